#pragma once

#include "finishing/stylize/StylizedColorSettings.h"
#include "finishing/stylize/StylizedRenderer.h"

#include "layers/SubLayer.h"
#include "layers/effect/SelectiveMaskDelegate.h"

#include "core/system/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/** Makes a new random palette (colour words, alpha 255) from the current one, a seeded
    generator and the most colours wanted. The preset library installs it. */
using StylizedPaletteGenerator = std::function<std::vector<std::uint32_t> (const std::vector<std::uint32_t>& current,
                                                                           juce::Random& random, int maximumCount)>;

/** Installs the random palette generator (empty uninstalls it). Without one, a palette
    randomisation steps the palette seed and keeps the colours. */
void setStylizedPaletteGenerator (StylizedPaletteGenerator generator);

/** The stylized colour layer ("Stylized Color", type key "StylizedColorV4"): reduces
    the source photo to flat colour regions through the region analysis, or recolours
    it with the editable palette, and blends the result over the layers below with
    the layer opacity and the selective mask.

    The analysis of the last preview render is cached: colour-only changes (colour
    mode, palette, variation) repaint from it; mask, simplification and photo changes
    analyse again. Renders run on a rendering thread and take no global render lock
    (the layer draws nothing on the GPU); the layer's own lock guards the status text,
    the analysis cache, the cached source stamp and the hand-over of the stylized
    image and effect mask, so that a change on the message thread never frees them
    under a running render. */
class StylizedColorEffect : public SubLayer,
                            public SelectiveMaskDelegate
{
public:
    /** The default look (default palette), opacity slider shown. */
    StylizedColorEffect();
    /** Frees the images, the cache and the mask data. */
    ~StylizedColorEffect() override;

    //==============================================================================
    // Layer

    /** A new default StylizedColorEffect. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<StylizedColorEffect>(); }
    /** Forgets the control references, then the base teardown. */
    void destroyControls() override;
    /** The defaults, the default palette, masks cleared. */
    void resetToDefaults() override;
    /** A colour mode other than the current one, a new variation and, in the
        palette modes, a new palette. */
    void randomize() override;
    /** "Stylized Color". */
    juce::String getDisplayName() const override             { return "Stylized Color"; }
    /** "StylizedColorV4". */
    juce::String getTypeKey() const override                 { return "StylizedColorV4"; }
    /** 1. */
    int getControlPanelStyle() const override                { return 1; }
    /** 1. */
    int getTabPageCount() const override                     { return 1; }
    /** The "Adjust" page: fill style, mask, status, colours, strength, colour mode,
        keep palette and the colour variation. */
    void createControls() override;
    /** The base refresh, the rows of the fill style and colour mode, the variation
        texts, then the mask status. */
    void updateControls() override;
    /** Shows the mask status on its label (the page's 150 ms timer polls it). */
    void updateMaskStatus();
    /** The mask status timer. */
    void timerCallback (int timerID) override;
    /** The colour-mode combo box's item: colorMode + 1, 8 for the custom palette. */
    int colorModeItemId = 1;
    /** The controls of the "Adjust" page, by component ID. Choosing "Selective Mask"
        with a mask recipe asks the owner to make the recipe's mask for the current
        photo first (LayerCallback::regenerateRecipe). */
    void controlChanged (juce::Component* component) override;
    /** The layer keys, then the stylized colour keys. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The layer keys, then the stylized colour keys (older layouts converted). */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Drops the masks (the recipe may make a new one) and the analysis. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** The base behaviour, then invalidate(false). */
    void freeCachedImages() override;
    /** The base behaviour, then invalidate(false) (the masks are normalised). */
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** The base behaviour, then invalidate(false). */
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** Stylizes the source at the size of the image below. */
    void render (const RenderRequest& request) override;
    /** The stylized image blended over the image below inside the region. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;
    /** True. */
    bool acceptsBeforeSubLayers() const override             { return true; }
    /** The request's base image, or the image below without one. */
    SxImageRgbaBytes* selectSourceImage (const RenderRequest& request) override;

    //==============================================================================
    // Selective mask wizard

    /** Takes the wizard's mask (in document pixels) as the effective region. */
    void applySelectMask (const SelectMaskData& mask) override;
    /** Stores the wizard's recipe and asks for a render. */
    void setSelectMaskRecipe (const SelectMaskRecipe& recipe) override;
    /** Returns to the pan tool. */
    void selectMaskCancelled() override;

    //==============================================================================
    // Own operations

    /** Recipes: the bands (in width x height pixels) become the mask. */
    void setDensityBands (const DensityBandList& bands, int width, int height);
    /** Scales the source to width x height and stylizes it into the stylized image;
        maskInside lets the analysis weight its blend by the effect mask, fullStrength
        uses strength 1. Nothing without a source or a positive size. */
    void stylize (const RenderRequest& request, const SxImageRgbaBytes* source, int width, int height,
                  bool maskInside, bool fullStrength);
    /** Frees the stylized image and effect mask, marks the layer dirty, clears the
        status and, with clearAnalysis, the analysis cache. */
    void invalidate (bool clearAnalysis);
    /** invalidate, updateControls, an undo snapshot and a render request. */
    void commitChange (bool clearAnalysis);
    /** The effect mask for the size: null for Full; else the subject mask (or the
        density bands) filled, inverted with invertSubject; all 0 without a mask. */
    SxRef<SxImageAlphaByte> buildMask (int width, int height) const;
    /** A new palette from the generator (unless keepPalette), Artistic Palette mode. */
    void randomizePalette();
    /** Steps the variation seed; Artistic Palette never keeps seed 1. */
    void advanceVariationSeed();
    /** Replaces seed 1 by a random seed of at least 2 in the Artistic Palette mode. */
    void ensureVariationSeed();
    /** The text the mask status label shows now. */
    juce::String getMaskStatusText() const;

    /** The colour-mode combo box chose an item (ID = colorMode + 1, 8 = custom palette). */
    void chooseColorModeItem (int itemId);
    /** "Randomize Colors": a new variation (and palette), or in the Artistic Palette
        mode a new colour assignment. */
    void varyColorAssignments();
    /** As "Randomize Colors" outside the Artistic Palette mode, in every mode (so in
        that mode it also draws a new palette), without recording an undo step. */
    void varyColors();

    /** What stylize gives for the whole source at its own size and full strength. */
    struct StylizedResult
    {
        SxRef<SxImageRgbaBytes> image;   ///< the stylized image (null without a source)
        SxRef<SxImageAlphaByte> mask;    ///< the effect mask (null for Full)
        float amount = 0.0f;             ///< strength x opacity, each kept to 0..1
    };

    /** Stylizes the source at its own size with full strength and hands the result out. */
    StylizedResult getStylizedResult (const RenderRequest& request, const SxImageRgbaBytes* source);

    /** The "Selective Mask" button: with the owner's working image and the page
        built, the document size becomes the working image's and the wizard opens on
        a copy of the subject mask in its pixels (inverted for editing when the
        effect applies outside it) and of the recipe. */
    void openSelectiveMaskWizard();
    /** Turns a mask of the region outside which the effect applies into the region
        itself: outlines flipped, a filled rectangle from (-w, 0) to (2w, 1.01 h)
        first, strokes dropped; the recipe's invert flag toggled where a generated
        mask can simply be inverted, else the recipe reset. */
    static void invertForEditing (SelectMaskData& mask, SelectMaskRecipe& recipe, float width, float height);

    /** The palette, padded with empty words to 27 entries, becomes the shared colour
        history's list (the palette picker shows it). */
    void syncPaletteHistory();
    /** The palette picker's reset: a new random palette unless keepPalette. */
    void resetPaletteFromPicker();
    /** The palette picker changed: the palette becomes the shared colour history's
        opaque entries (at most 27), Artistic Palette mode. */
    void takePaletteFromColorHistory();

    /** The stylized image of the last stylize (the caller's reference; may be null). */
    SxRef<SxImageRgbaBytes> getStylizedImage() const;
    /** The effect mask of the last stylize (the caller's reference; may be null). */
    SxRef<SxImageAlphaByte> getEffectMask() const;
    /** Whether an analysis is cached. */
    bool hasCachedAnalysis() const;
    /** How many analyses ran without reusing the cache (tests count work with it). */
    int getAnalysisCount() const noexcept                    { return analysisCount.load(); }

    //==============================================================================
    // Settings

    StylizedColorSettings settings;                 ///< the stored look
    float documentWidth = 1.0f;                     ///< working image size when the mask wizard last opened
    float documentHeight = 1.0f;                    ///< working image size when the mask wizard last opened
    std::uint32_t currentPaletteColour = 0;         ///< the colour bound to the palette picker

protected:
    /** Blends the stylized image over the image below inside the region. */
    void blendRegion (const RenderRequest& request, const PixelRect& region, const SxImageRgbaBytes& stylized,
                      const SxImageAlphaByte* mask);

private:
    mutable juce::CriticalSection lock;
    SxRef<SxImageRgbaBytes> stylizedImage;
    SxRef<SxImageAlphaByte> effectMask;
    std::int32_t cachedSourceStamp = 0;
    juce::String statusText;
    std::shared_ptr<const StylizedRenderer::Output> analysisCache;
    std::atomic<int> analysisCount { 0 };

    void activatePanTool();
    /** A seed of at least 2 from the process-wide generator (unseeded in use). */
    std::int32_t randomSeedOfAtLeastTwo() const;

    JUCE_DECLARE_NON_COPYABLE (StylizedColorEffect)
};

/** The stylized colour layer as a BEFORE sub-layer: it stylizes its parent's source
    image in place before the parent paints. */
class StylizedColorSubLayer : public StylizedColorEffect
{
public:
    StylizedColorSubLayer() = default;

    /** A new default StylizedColorSubLayer. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<StylizedColorSubLayer>(); }
    /** False. */
    bool acceptsBeforeSubLayers() const override             { return false; }
    /** Moves the opaque pixels of the image toward the stylized colours by the opacity. */
    void applyBefore (const RenderRequest& request, SxImageRgbaBytes* image) override;
};
