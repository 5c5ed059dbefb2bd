#pragma once

#include "layers/LayerControls.h"
#include "layers/RenderRequest.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/geometry/SxPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class AddonCallback;
class LayerCallback;
class LayerManager;
class LayerTool;
class SxPropertySet;
template <typename Owner> struct SettingKeyTable;

/** The base class of every document layer: the base image layer, every painting
    effect, every finishing layer and every sub-layer.

    A layer's rendered image is the composite of everything up to and including
    that layer: the stack hands each layer the image composited so far
    (RenderRequest::belowImage); the layer paints over a copy of it with its own
    opacity and masks and returns the result, which becomes the next layer's image
    below. The output is cached until the layer is marked dirty.

    Sub-layers are applied before (to the source image) or after (to the painted
    image) their parent. Render operations run on a rendering thread; a subclass
    whose render draws holds the global render lock for its whole render (the base
    takes no lock). Everything else runs on the message thread.

    Controls are built through the installed LayerControlFactory and canvas tools
    are reached through LayerTool; the layer owns its tools, add-ons, tab pages and
    panel. Button and slider events and combo-box choices all lead to
    controlChanged, which passes them on to the add-ons. */
class Layer : public juce::Button::Listener,
              public juce::Slider::Listener,
              public juce::MultiTimer
{
public:
    /** The two sub-layer stages. */
    enum SubLayerStage
    {
        stageBefore = 0, /**< Changes the parent's source image before it paints. */
        stageAfter  = 1  /**< Changes the parent's painted image before it is blended. */
    };

    /** A layer with the default settings (opacity 1, visible, dirty). */
    Layer();

    /** Deletes the caches, sub-layers, images, add-ons, tools and panel. */
    ~Layer() override;

    //==============================================================================
    // Events of the layer's controls

    /** A thumbnail list reported a choice; empty here. */
    virtual void imageListItemSelected (juce::Component* list, int index) {}

    /** A segment controller reported a choice; empty here. */
    virtual void segmentChanged (int index, juce::Component* controller) {}

    /** The one dispatcher of the layer's controls: passes the component on to every
        add-on. Effects override it with their own dispatch by name. */
    virtual void controlChanged (juce::Component* component);

    /** A combo box of the layer's controls changed: calls controlChanged. */
    virtual void comboBoxChanged (juce::Component* comboBox);

    /** Calls controlChanged with the button. */
    void buttonClicked (juce::Button* button) override;

    /** Calls controlChanged with the slider. */
    void sliderValueChanged (juce::Slider* slider) override;

    /** Stops the timer that fired; subclasses that use timers override it. */
    void timerCallback (int timerID) override;

    //==============================================================================
    // Identity, tools and controls

    /** Deletes every tool (releasing the application's current tool first when it is
        one of them), empties the list and clears the active tool. */
    virtual void deleteTools();

    /** A new default-constructed object of the same class; every class overrides it. */
    virtual std::unique_ptr<Layer> createInstance() const;

    /** Copies another layer's settings and sub-layers through a saved key set. */
    virtual void copySettingsFrom (Layer* other);

    /** The layer-panel row (through the installed control factory; null without one). */
    virtual std::unique_ptr<juce::Component> createLayerItem();

    /** Whether the row carries a composite-mode combo box; false. */
    virtual bool usesCompositeModeItem() const                { return false; }

    /** Tears down the controls: sub-layers', add-ons', the current tool, tab pages
        and the panel. */
    virtual void destroyControls();

    /** Called before the application builds the selected layer's controls; empty. */
    virtual void controlsWillShow() {}

    /** Whether the layer panel shows an opacity slider for this layer. */
    virtual bool showsOpacitySlider() const                   { return opacitySliderShown; }

    /** Whether the layer panel shows a source-image button for this layer. */
    virtual bool showsSourceImageButton() const               { return sourceImageButtonShown; }

    /** Sets the reset values; empty here. */
    virtual void resetToDefaults() {}

    /** Reserved; empty. */
    virtual void reservedHookA() {}

    /** Draws a random look; empty here. */
    virtual void randomize() {}

    /** The recipe engine's randomisation: calls randomize. */
    virtual void randomizeForRecipe()                         { randomize(); }

    /** The name shown to the user: "Layer". */
    virtual juce::String getDisplayName() const               { return "Layer"; }

    /** The persistent key naming the preset folder: the display name. */
    virtual juce::String getTypeKey() const                   { return getDisplayName(); }

    /** The user's layer name, or the display name when it is empty. */
    virtual juce::String getLayerName() const;

    /** Appends a tool (owned from now on; a tool already listed is not listed twice);
        with makeActive the first tool becomes active. */
    virtual void addTool (LayerTool* tool, bool makeActive);

    /** Removes the tool without deleting it (the caller owns it again). */
    virtual void removeTool (LayerTool* tool);

    /** The tool last activated through this layer. */
    virtual LayerTool* getActiveTool() const                  { return activeTool; }

    /** Whether the layer holds at least one tool. */
    virtual bool hasTools() const                             { return ! tools.isEmpty(); }

    /** The layer's tools in the order they were added (owned by the layer). */
    std::vector<LayerTool*> getTools() const                  { return { tools.begin(), tools.end() }; }

    /** Lets each add-on create its tools; returns the tool strip (null here). */
    virtual juce::Component* createToolStrip();

    /** Whether the tool may become active; true. */
    virtual bool canActivateTool (LayerTool* tool)            { return true; }

    /** Makes the tool the current canvas tool (unless already selected) and active. */
    virtual void activateTool (LayerTool* tool);

    /** Reserved; empty. */
    virtual void reservedHookB() {}

    /** Registers an add-on (owned from now on). */
    virtual void addAddon (AddonCallback* addon);

    /** Unregisters an add-on without deleting it. */
    virtual void removeAddon (AddonCallback* addon);

    /** Empties the tool list without deleting the tools and creates the tab pages. */
    virtual void createControls();

    /** Called after the controls and tool strip are placed; empty. */
    virtual void controlsDidShow() {}

    /** The style of every tab page: 0. */
    virtual int getControlPanelStyle() const                  { return 0; }

    /** Creates max(1, getTabPageCount()) tab pages through the control factory. */
    virtual void createTabPages();

    /** The number of tab pages the class asks for: 0 (one page is made). */
    virtual int getTabPageCount() const                       { return 0; }

    /** Refreshes every tab page, bound control and add-on. */
    virtual void updateControls();

    /** Asks the owner to record an undo snapshot. */
    virtual void pushUndoState();

    /** A copy of the tab-page list (pages stay owned by the layer). */
    virtual std::vector<LayerTabPage*> getTabPages() const;

    /** The application's pan tool. */
    virtual LayerTool* getPanTool() const;

    /** Whether the preset folder of the type key holds more than one visible file. */
    virtual bool hasPresets() const;

    /** Run for every prototype when the built-in presets are installed; empty. */
    virtual void installDefaultPresets() {}

    /** Writes the add-ons' keys, then "layerName", "subLayersShown",
        "layerOpacity", "visible" and "compositeMode". */
    virtual void saveSettings (SxPropertySet& set, const LayerSaveOptions* options);

    /** Reads the keys written by saveSettings (missing keys take the defaults) and
        marks the layer dirty. */
    virtual void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options);

    /** setNeedsRender(true). */
    virtual void markDirty()                                  { setNeedsRender (true); }

    /** The source image changed: drops the caches, tells the sub-layers and add-ons,
        frees the output. */
    virtual void sourceChanged (SxImageRgbaBytes* image, bool flag);

    /** Frees every cached image of the layer and of its sub-layers. */
    virtual void freeCachedImages();

    /** The image to use as the full-size source: its argument. */
    virtual SxImageRgbaBytes* hiResSourceImage (SxImageRgbaBytes* image) { return image; }

    /** Reserved; empty. */
    virtual void reservedHookC() {}

    /** Maps stored edits from image a's size to image b's size (sub-layers, add-ons). */
    virtual void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b);

    /** The reverse mapping of rescaleEditsFrom. */
    virtual void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b);

    /** Asks for a render of this layer: the whole image when rect is null. */
    virtual void requestRender (const PixelRect* rect);

    /** Whether the layer stays directly above the base: false. */
    virtual bool isPinnedAboveBase() const                    { return false; }

    /** The selection state. */
    virtual bool isSelected() const                           { return selected; }

    /** Sets the selection state. */
    virtual void setSelected (bool shouldBeSelected)          { selected = shouldBeSelected; }

    /** The stored tab index, or getDefaultTabIndex when none is stored. */
    virtual int getInitialTabIndex() const;

    /** The tab page to open first by default: 0. */
    virtual int getDefaultTabIndex() const                    { return 0; }

    /** Whether the layer is shown. */
    virtual bool isVisible() const                            { return visible; }

    /** Shows or hides the layer. */
    virtual void setVisible (bool shouldBeVisible)            { visible = shouldBeVisible; }

    /** Whether the layer must render before its output is used. */
    virtual bool needsRender() const                          { return dirty; }

    /** Sets the dirty flag; a set flag also drops the source caches of this layer
        and of every ancestor, makes the ancestors dirty and reaches the BEFORE
        sub-layers. */
    virtual void setNeedsRender (bool flag);

    /** Renders the output image: drops the source cache, runs the add-ons' render
        hooks and prepares the output. Every effect overrides it. */
    virtual void render (const RenderRequest& request);

    /** Copies the region of the image below into the target and blends the layer
        image over it by the composite mode (opacity not applied). */
    virtual void compositeWithMode (const RenderRequest& request, const SxImageRgbaBytes* layerImage,
                                    SxImageRgbaBytes* target);

    /** The output for the request: the cached output when clean and of the size of
        the image below, otherwise a fresh render. Not owned by the caller. */
    virtual SxImageRgbaBytes* getRenderedImage (const RenderRequest& request);

    /** Keeps the output when it has the size of the image below, otherwise
        allocates a cleared one of that size. */
    virtual void prepareOutputImage (const RenderRequest& request);

    /** Deletes the output image. */
    virtual void freeOutputImage();

    /** Whether the row hides its visibility toggle (such a layer always composites). */
    virtual bool hidesVisibilityToggle() const                { return false; }

    /** Whether the layer has a final pass over the finished composite: false. */
    virtual bool hasFinalPass() const                         { return false; }

    /** The final pass over the finished composite; null here. */
    virtual SxImageRgbaBytes* applyFinalPass (const RenderRequest& request) { return nullptr; }

    /** Deletes the final-pass image. */
    virtual void freeAuxImage();

    /** The canvas overlay paint hook of the selected layer; empty. */
    virtual void reservedHookD (juce::Graphics& g, juce::Component* view, const PixelRect& imageRect,
                                const PixelRect& viewRect) {}

    /** A key press for the layer; false (not used). */
    virtual bool keyPressed (const juce::KeyPress& key)       { return false; }

    /** A key went down or up while the layer is selected (before the current tool
        hears of it); false (not used). */
    virtual bool keyStateChanged (bool isKeyDown)             { return false; }

    /** Reserved; 0. */
    virtual int reservedHookE()                               { return 0; }

    /** Reserved; empty. */
    virtual void reservedHookF() {}

    /** The layer's copy of the last request. */
    virtual RenderRequest* getRenderParams()                  { return &renderParams; }

    /** Asks the application to composite again inside the rectangle. */
    virtual void requestRegionRender (const PixelRect& rect, bool interactive);

    /** As requestRegionRender for the whole output (or the owner's working image). */
    virtual void requestFullRender (bool interactive);

    /** As prepareOutputImage for the scratch image. */
    virtual void prepareScratchImage (const RenderRequest& request);

    /** Reserved; empty. */
    virtual void reservedHookG() {}

    /** Whether BEFORE sub-layers may be attached: false. */
    virtual bool acceptsBeforeSubLayers() const               { return false; }

    /** Whether AFTER sub-layers may be attached: false. */
    virtual bool acceptsAfterSubLayers() const                { return false; }

    /** The stage this layer runs in as a sub-layer: BEFORE. */
    virtual int getSubLayerStage() const                      { return stageBefore; }

    /** Whether a sub-layer row shows "BEFORE" or "AFTER": true. */
    virtual bool showsStageLabel() const                      { return true; }

    /** Whether sub-layers may be attached at all: true. */
    virtual bool acceptsSubLayers() const                     { return true; }

    /** The image the layer paints from: the request's base image. */
    virtual SxImageRgbaBytes* selectSourceImage (const RenderRequest& request) { return request.baseImage; }

    /** The source image with the BEFORE sub-layers applied (cached), or the source
        itself when no BEFORE sub-layer is visible. Not owned by the caller. */
    virtual SxImageRgbaBytes* getSourceImage (const RenderRequest& request);

    /** Attaches a sub-layer after the last one (owned from now on). */
    virtual void addSubLayer (Layer* sub);

    /** Attaches a sub-layer near the index, every BEFORE one ahead of every AFTER
        one; refuses null, this layer and its ancestors. */
    virtual void insertSubLayer (Layer* sub, int index);

    /** Detaches the sub-layer (not deleted; the caller owns it again). */
    virtual void removeSubLayer (Layer* sub);

    /** Rescales the sub-layers' edits to the full size once. */
    virtual void rescaleSubLayersFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b);

    /** Undoes rescaleSubLayersFrom once. */
    virtual void rescaleSubLayersTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b);

    /** Passes a message to every sub-layer (SubLayer::receiveBroadcast). */
    virtual void broadcastToSubLayers (int a, int b);

    /** Applies every visible BEFORE sub-layer to the image, in list order. */
    virtual void applyBeforeSubLayers (const RenderRequest& request, SxImageRgbaBytes* image);

    /** Applies every visible AFTER sub-layer to the image, in list order. */
    virtual void applyAfterSubLayers (const RenderRequest& request, SxImageRgbaBytes* image);

    //==============================================================================
    // Non-virtual operations

    /** Sets the owner on the layer and all its sub-layers. */
    void visitOwner (LayerCallback* newOwner);

    /** Sets the manager on the layer and all its sub-layers. */
    void visitManager (LayerManager* newManager);

    /** The owner (not owned). */
    LayerCallback* getOwner() const noexcept                  { return owner; }

    /** The stack the layer belongs to (not owned). */
    LayerManager* getManager() const noexcept                 { return manager; }

    /** The parent when the layer is a sub-layer. */
    Layer* getParent() const noexcept                         { return parent; }

    /** The sub-layers in order, BEFORE ones first (a copy of the list; the layer owns them). */
    std::vector<Layer*> getSubLayers() const                  { return { subLayers.begin(), subLayers.end() }; }

    /** Whether the layer panel may attach the candidate (by its stage). */
    bool acceptsSubLayer (const Layer* candidate) const;

    /** Whether some sub-layer is visible, has an opacity above 0 and stage AFTER. */
    bool hasVisibleAfterSubLayer() const;

    /** Copies the rectangle of the image into the after-copy (optionally dividing the
        colours by alpha); null when no AFTER sub-layer would use it. */
    SxImageRgbaBytes* unpremultipliedCopy (const SxImageRgbaBytes* image, const PixelRect& rect, bool divideByAlpha);

    /** Attaches the new sub-layer in front of an existing one. */
    void insertSubLayerBefore (Layer* newSub, Layer* existing);

    /** The output image (not owned by the caller). */
    SxImageRgbaBytes* getOutputImage() const noexcept         { return outputImage.get(); }

    /** The final-pass image (not owned by the caller). */
    SxImageRgbaBytes* getAuxImage() const noexcept            { return auxImage.get(); }

    /** Gives up the output image: the caller owns the returned reference. */
    SxImageRgbaBytes* takeOutputImage() noexcept              { return outputImage.release(); }

    /** Deletes the source cache and forgets its key. */
    void freeSourceCache();

    /** As prepareOutputImage for the final-pass image. */
    void prepareAuxImage (const RenderRequest& request);

    /** The layer's preset folder for a category (the type key when empty). Invalid
        when the category is not a plain folder name inside the preset folder. */
    juce::File getPresetFolder (const juce::String& category) const;

    /** Writes the bytes atomically as fileName inside the preset folder of the
        category (the type key when empty). False, writing nothing, when the file
        name or category would leave the preset folder or a write fails. */
    bool writePresetFile (const juce::String& fileName, const void* data, size_t size, const juce::String& category);

    /** The layer's control panel, created through the control factory (or as an
        empty component) on first use. */
    juce::Component* getPanel();

    /** The bound controls updateControls refreshes. */
    std::vector<LayerBoundControl*>& getBoundControls() noexcept { return boundControls; }

    //==============================================================================
    // Settings (read and written by the stack, the layer panel and subclasses)

    /** Blend mode 0-11, saved and loaded; the render path does not apply it. */
    int compositeMode = 0;
    /** Layer opacity 0..1. */
    float opacity = 1.0f;
    /** The user's layer name. */
    juce::String name;
    /** Tab page to open first; -1 = getDefaultTabIndex. */
    int storedTabIndex = -1;
    /** Placement of items the subclass positions on the canvas (not saved here). */
    SxPlacement placement;
    /** Whether the layer may be written into a layer preset. */
    bool saveable = true;
    /** Whether the layer row shows its sub-layer rows. */
    bool subLayersShown = true;
    /** Whether the painted content is computed from the layers below. */
    bool dependsOnLowerLayers = true;

protected:
    /** Shown by showsOpacitySlider; subclasses set it. */
    bool opacitySliderShown = false;
    /** Shown by showsSourceImageButton; subclasses set it. */
    bool sourceImageButtonShown = false;

    /** What render produced. */
    SxRef<SxImageRgbaBytes> outputImage;
    /** Result of the final pass. */
    SxRef<SxImageRgbaBytes> auxImage;
    /** Work image of prepareScratchImage. */
    SxRef<SxImageRgbaBytes> scratchImage;
    /** The source image with the BEFORE sub-layers applied. */
    SxRef<SxImageRgbaBytes> sourceCache;
    /** The source image sourceCache was made from (not owned; compared only). */
    const SxImageRgbaBytes* sourceCacheKey = nullptr;
    /** Copy of the painted image handed to the AFTER sub-layers. */
    SxRef<SxImageRgbaBytes> afterCopy;
    /** The layer's copy of the last request. */
    RenderRequest renderParams;
    /** Guard: the sub-layers have been rescaled to the full size. */
    bool rescaled = false;
    /** Selection state (not saved). */
    bool selected = false;
    /** Whether the layer is shown. */
    bool visible = true;
    /** Whether the layer must render before its output is used. */
    bool dirty = true;

    /** Controls that updateControls refreshes (not owned). */
    std::vector<LayerBoundControl*> boundControls;
    /** The pages of the layer's controls. */
    std::vector<std::unique_ptr<LayerTabPage>> tabPages;
    /** The layer's control panel; made on first use. */
    std::unique_ptr<juce::Component> panel;

    /** The size of the owner's working image; false when there is no owner or no image. */
    bool getWorkingImageSize (int& width, int& height) const;

    /** The prologue of a painting layer's getRenderedImage: renders (and clears the
        dirty flag) when the layer needs it or its cached images do not fit the image
        below, then gives the region to composite in `region`: the whole output after
        a render, else the request's region (all of it when unset), clipped to the
        output. Returns the output image, null when there is none after a render. */
    SxImageRgbaBytes* renderIfStale (const RenderRequest& request, bool cachedImagesFit, PixelRect& region);

    /** The owner. */
    LayerCallback* owner = nullptr;
    /** The stack the layer belongs to. */
    LayerManager* manager = nullptr;

private:
    LayerTool* activeTool = nullptr;
    juce::OwnedArray<LayerTool> tools;
    juce::OwnedArray<AddonCallback> addons;
    juce::OwnedArray<Layer> subLayers;
    Layer* parent = nullptr;

    void releaseCurrentToolIfOwned();
    void deletePanelUnlessParented();
    /** The base keys: "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode". */
    static const SettingKeyTable<Layer>& layerKeys();
    static void prepareImageLike (SxRef<SxImageRgbaBytes>& image, const RenderRequest& request);

    JUCE_DECLARE_NON_COPYABLE (Layer)
};
