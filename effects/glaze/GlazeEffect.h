#pragma once

#include "layers/effect/VelmoriaEffect.h"

/** Glaze's own look, with a new layer's value: which of the five glaze brush sets
    the dabs come from. */
struct GlazeLook
{
    int glazeStyle = 0;   ///< the glaze brush set 0..4
};

/** "Glaze": instead of colour strokes it scatters dabs of one of five glaze brush
    sets over the whole image, draws them on the GPU as a grey height field, shades
    that field from the effect's first light into a relief, and adds the relief to
    the layers below through the effect mask and the layer opacity.

    The glaze style is its look, stored after the base's keys; a set written without
    it keeps the style of the layer that loads it. A render copies it beside the
    base's look as it starts and paints from the copies. */
class GlazeEffect : public VelmoriaEffect
{
public:
    /** The glaze construction values, then a random look. */
    GlazeEffect();

    /** Frees the relief and the render state. */
    ~GlazeEffect() override;

    /** A new default GlazeEffect. */
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<GlazeEffect>(); }
    /** The base's row with "Glaze": mask strokes with the compact mask bar, the artistic
        finish over the colour source, no focus-ellipse tool, no sub-layers before or after. */
    static PaintingEffectTraits traitsRow();
    /** The glaze reset values, then randomize. */
    void resetToDefaults() override;
    /** The base's random look, then the glaze's own values and a lower light. */
    void randomize() override;
    /** Empty. */
    void installDefaultPresets() override {}
    /** Empty. */
    void reservedHookA() override {}
    /** The base keys, then the look's. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The base keys, then the look's when stored. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The base reaction, then the caches are freed. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** The layers below with the relief added through the mask. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;
    /** The Fill, Clear and Invert buttons switch the fill style; the rest goes to the base. */
    void controlChanged (juce::Component* component) override;
    /** The compact mask bar of each brush, extended by its mask row (addMaskRow):
        Brush Size, size slider, Opacity, opacity slider, Mask:, Fill, Clear, Invert. */
    void describeToolOptions (LayerTool* tool, std::vector<LayerControlSpec>& controls) override;
    /** Adds "Mask:", the Fill and Invert buttons beside the opacity slider of a bar
        and moves its Clear button between them; a bar without the named slider or
        Clear button is left alone. */
    static void addMaskRow (std::vector<LayerControlSpec>& controls, const juce::String& sliderName,
                            const juce::String& clearName, const juce::String& labelName,
                            const juce::String& fillName, const juce::String& invertName);
    /** The glaze "Adjust" page: mask holder, stroke size and volume, variation,
        bristle depth and the glaze style. */
    void createControls() override;
    /** Shows the mask holder (always) and lays the page out. */
    void enableDetailControls (bool immediately) override;

    /** The glaze brush set of glazeStyle. */
    StyleBrushSheet loadStyleBrushSheet (const RenderRequest& request) const override;
    /** The glaze brush-set table. */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** The glaze dab grid over the whole image. */
    void generateStrokes (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                          float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request) override;

    //==============================================================================
    // The glaze's own hooks, in slot order

    /** The dab size of a frame for the glaze style: style 3 three times as wide,
        style 4 three quarters as wide. */
    virtual StrokePoint adjustDabSize (const StrokePoint& size) const;
    /** The colour source: the source image with two saturation boosts, the artistic
        finish and the base image's alpha, fitted to the brush reference bounds. */
    virtual void prepareColorSource (const RenderRequest& request);

    /** The live glaze look: what the controls, a load and a reset write. A render
        paints from the copy it takes of it as it starts (glazeLook()), never from this. */
    GlazeLook glaze;

    /** The glaze look this thread paints with: the render's copy inside its render,
        else the live one (as heldLook.look()). */
    const GlazeLook& glazeLook() const noexcept               { return heldLook.isHeld() ? renderGlazeLook : glaze; }

    /** The relief of the last render (128 flat); null before the first. */
    SxImageAlphaByte* getReliefImage() const noexcept         { return reliefImage.get(); }

private:
    /** The shared reset values with the glaze's bristle strength, then the look's. */
    void resetGlazeLook();
    SxRef<SxImageAlphaByte> reliefImage;
    GlazeLook renderGlazeLook;   ///< the copy the last render took of the glaze look

    /** Copies the glaze look beside the base's. */
    void holdFamilyLooks (PaintingLook& heldBase) override;
    friend class GlazePainting;

    JUCE_DECLARE_NON_COPYABLE (GlazeEffect)
};
