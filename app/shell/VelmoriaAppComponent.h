#pragma once

#include "app/shell/GenericAppComponentLayers.h"

/** The product's main component: its name and folder, the host modes, the layer
    stack, and the layer classes it offers. Its product switches: host modes, the
    layer stack, area-averaged working images, a preset folder, the Randomize
    button and its pulsing hint; the painting covers the whole image, so no host
    selection is blended back. */
class RandomizeStyleMenu;

class VelmoriaAppComponent : public GenericAppComponentLayers,
                             public juce::ComboBox::Listener
{
public:
    VelmoriaAppComponent();
    ~VelmoriaAppComponent() override;

    juce::String getApplicationFolderName() const override    { return "Quor Velmoria Studio"; }
    juce::String getContentBundleName() const override        { return "VelmoriaStudio"; }
    PixelRect getBrushReferenceBounds() const override        { return { 0.0f, 0.0f, 1500.0f, 1500.0f }; }
    /** The product's information page (the maker's page for this program,
        "productInfoPage"); nothing without its address. */
    void openProductInfoPage() override;
    juce::String getProductInfoPageAddress() const override;

    /** The generic controls, then the Photo Style and Painting Style menus, the
        Randomize button's colours and the top bar's final places. */
    void buildUserInterface() override;

    /** The style menus follow the main controls. */
    void enableMainControls() override;
    void disableMainControls() override;

    /** A style menu's choice: the photo category (0..5) or the painting style (0..6)
        that the next Randomize Painting reads. */
    void comboBoxChanged (juce::ComboBox* box) override;

    /** "Randomize Painting" works once a photo is loaded and the automatic
        painting is installed. */
    bool canRandomize() const override;

    /** "Randomize Painting": the automatic painting of the photo, at once during a
        batch run or a host's replay, else 50 ms later (timer 91001) so that a
        burst of presses paints once. */
    void randomize() override;

    /** Ends any render, replaces the layers above the photo with a new automatic
        painting (one undo step) and renders it. Needs a loaded photo. */
    void autoPaintFromPhoto();

    /** For a newly loaded photo: the painting style back to "Standard" (with
        resetChoices) and the photo category the classifier suggests, shown in
        the two menus. */
    void resetPhotoAnalysis (bool resetChoices);

    /** Recipe mixing with the recipes' saved stroke seeds, 50 ms later (timer 91002);
        nothing without a photo, a stack and a working image. No control of this
        program starts it (showsRecipeButtons is off). */
    void renderRecipe() override;

    /** Recipe mixing with fresh stroke seeds, 50 ms later (timer 91003). */
    void createNewPainting() override;

    /** Ends any render and replaces the layers above the photo with a mix of a base
        and an overlay recipe (one undo step), never the last combination of the same
        kind; the masks follow the photo. A failure shows its message and changes nothing. */
    void mixRecipes (bool fresh);

    void timerCallback (int timerID) override;

    /** The timer that runs a pending Randomize Painting. */
    static constexpr int kAutoPaintTimer = 91001;
    /** The timers of a pending recipe mix with saved and with fresh seeds. */
    static constexpr int kMixRecipeTimer = 91002, kNewPaintingTimer = 91003;

    /** The combination of the last mix with fresh seeds (-1: none yet). */
    int lastVariationIndex = -1;
    /** The combination of the last mix with saved seeds (-1: none yet). */
    int lastCombinationIndex = -1;

    int getPhotoCategory() const noexcept                     { return photoCategory; }
    int getPaintingStyle() const noexcept                     { return paintingStyle; }

    RandomizeStyleMenu* photoStyleMenu = nullptr;       ///< a child (not owned here)
    RandomizeStyleMenu* paintingStyleMenu = nullptr;    ///< a child (not owned here)

    /** The product's version code: 1.5.0 as major << 16, minor << 8, patch. */
    static constexpr int kVersionCode = 0x10500;

    void buildLayerPrototypes() override;

    /** One canvas layer, when its class is registered. */
    void createDefaultLayers() override;

    /** Rebuilds the stroke-direction fields from the new photo, then sets up the
        working image and the layers. */
    void setUpLayersAfterLoad (bool keepLayers) override;

    /** The first-run tour, when the program installed its documents: "Product
        Tips" forces it; start-up completion and every refresh ask for it. */
    bool offersProductTips() const override;
    void showProductTips() override;
    void onInitializeComplete() override;
    void refreshAfterChange() override;


private:
    int photoCategory = 0, paintingStyle = 0;
    juce::Random recipeRandom;   ///< the component's own generator: recipe mixing draws from it
    void setStyleMenusEnabled (bool enabled);
};
