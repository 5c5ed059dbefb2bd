#pragma once

#include "finishing/abrasion/AbrasionSettings.h"
#include "finishing/abrasion/AbrasionTextureCache.h"
#include "finishing/abrasion/TextureRelief.h"
#include "finishing/masking/MaskedLayer.h"

#include "layers/FinishSubLayer.h"
#include "layers/SubLayer.h"
#include "layers/effect/SxLightToolCallback.h"

#include "core/system/SxSmartPtr.h"

#include <memory>
#include <vector>

class SxBrush;
class SxShading;

/** The abrasion layer ("Texture Relief"): ages a painting either by wearing the
    paint through along seeded wear textures ("Wear Through": the output's alpha
    falls, so what lies beneath shows) or by embossing a lit canvas relief whose
    raised tips are rubbed away in worn patches ("Texture Relief"). Where it acts is
    limited by the abrasion mask (fill, selective mask, two mask brushes).

    render and getRenderedImage run on the rendering thread under the render lock;
    everything else on the message thread. The brush values, the live stroke image
    and the composed wear texture are process-wide (the texture under its own lock). */
class AbrasionEffect : public MaskedLayer<SubLayer>,
                       public SxLightToolCallback
{
public:
    /** Empty edits, full fill, then a random look in the wear-through style with the
        default light. */
    AbrasionEffect();
    ~AbrasionEffect() override;

    //==============================================================================
    // Layer

    /** A new abrasion layer. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<AbrasionEffect>(); }
    /** "Texture Relief". */
    juce::String getDisplayName() const override              { return "Texture Relief"; }
    /** "Abrasion". */
    juce::String getTypeKey() const override                  { return "Abrasion"; }
    /** Makes the brush-on and brush-off tools and the relief light tool through the
        installed tool factory, selects the remembered brush and returns the panel. */
    juce::Component* createToolStrip() override;
    /** The "Adjust" page: selective mask, style, the texture-relief rows and the
        wear mask button. */
    void createControls() override;
    /** Reloads every bound control, then the style rows. */
    void updateControls() override;
    /** Shows the style segment unless the layer is a finish form, the relief rows in
        the texture-relief style only, the wear mask button always; placed at once. */
    void updateStyleRows();
    /** The page's own buttons and texture choice: writes what they change; true when
        nothing more is to be done (the selective-mask button). */
    bool adjustPageControlChanged (juce::Component* component);
    /** Forgets the tools (remembering the selected one), then the base teardown. */
    void destroyControls() override;
    /** Clears the selective mask and strokes, fill on, a random look, then the
        wear-through style and the default light. */
    void resetToDefaults() override;
    /** A random look and a random light. */
    void randomize() override;
    /** The mask buttons and sliders by component ID; any other control records an
        undo state and asks for a render. */
    void controlChanged (juce::Component* component) override;
    /** Writes the settings, the light and the mask edits. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Reads them, mapping the edits to the working image. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Drops the caches, the shared wear texture and the painted strokes. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** Drops every working image and the live brush. */
    void freeCachedImages() override;
    /** Builds the abrasion mask and the style's wear mask or relief. */
    void render (const RenderRequest& request) override;
    /** Renders when stale, then composites the region. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;

    //==============================================================================
    // Abrasion mask

    /** Toggles the selective mask's inversion (when enabled), the fill and every stroke. */
    virtual void invertMask();
    /** Drops the strokes, the live brush and the live stroke image. */
    virtual void clearStrokes()                               { clearMaskStrokes(); }
    /** Fills the mask: the selective mask (bands or outlines, inverted when asked)
        when enabled, else the fill; then the strokes. */
    virtual void buildAbrasionMask (SxImageAlphaByte& mask);
    /** The selective mask off, not inverted and cleared; bands and recipe reset. */
    void clearSelectiveMask();
    /** Takes the selective mask and switches it on, not inverted (strokes dropped);
        a render when asked. */
    void setSelectMask (const SelectMaskData& data, bool shouldRender) override;

    //==============================================================================
    // Composite and relief

    /** Fills the rectangle (clipped) of the output: the input, the lit relief blended
        through the mask, the alpha lowered through the wear mask. */
    void compositeOutput (const RenderRequest& request, const PixelRect& rect);
    /** The texture-relief step of render. */
    void prepareTextureRelief (const RenderRequest& request);
    /** Fills the lit relief image from the input. */
    void lightRelief (const RenderRequest& request);
    /** Replaces the lights with the default relief light (randomized when asked). */
    void resetLight (bool randomizeLight);
    /** Frees the light-offset tables and the relief textures and masks. */
    void freeReliefCaches();

    /** One texture pixel spans this many output pixels. */
    float reliefScale (const RenderRequest& request) const;
    /** textureDepth x 6 + 0.5. */
    float reliefHeight() const;

    SxImageAlphaByte* getAbrasionMask() const noexcept        { return abrasionMask.get(); }
    SxImageAlphaByte* getWearMask() const noexcept            { return wearMask.get(); }
    SxImageRgbaBytes* getLitRelief() const noexcept           { return litRelief.get(); }
    SxImageAlphaByte* getWornPatches() const noexcept         { return wornPatches.get(); }
    SxImageAlphaByte* getVariationMask() const noexcept       { return variationMask.get(); }
    SxImageAlphaByte* getPlanedTexture() const noexcept       { return planedTexture.get(); }
    SxShading* getShading() const noexcept                    { return shading.get(); }

    //==============================================================================
    // Brush tools

    /** The mask brush values every abrasion layer shares. */
    static MaskBrushValues& sharedBrush();

    //==============================================================================
    // Light tool

    /** The relief light moved: updateControls, undo snapshot, render. */
    void lightChanged (SxLight* light) override;
    /** updateControls. */
    void lightSelected (SxLight* light) override;
    /** updateControls. */
    void refreshLightControls() override;

    //==============================================================================
    AbrasionSettings settings;      ///< the look

protected:
    SxRef<SxImageAlphaByte>& paintedMask() override           { return abrasionMask; }
    /** A mask made for a stroke starts as the abrasion mask. */
    void preparePaintedMask (SxImageAlphaByte& mask) override { buildAbrasionMask (mask); }

private:
    std::unique_ptr<SxShading> shading;
    SxRef<SxImageAlphaByte> abrasionMask, wearMask;
    SxRef<SxImageRgbaBytes> litRelief;
    SxRef<SxImageAlphaByte> reliefTexture, planedTexture, variationMask, wornPatches;
    // Per pixel, what the relief light adds to a channel; tables 1 and 3 at a quarter of
    // the height, 2 and 3 from the planed texture. Made without clearing: every entry
    // is written in row bands.
    std::unique_ptr<std::int16_t[]> lightOffsets[4];
    size_t lightOffsetCount[4] = {};

    LayerTool* lightTool = nullptr;

    void lightImageWithVariation (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, const SxImageRgbaBytes& input,
                                  float scale, float height, const ReliefLightValues& light);
    /** Fills a table of lightOffsets from the light of heightMap on the probe (refilled
        with its flat colour here, so one probe serves every table). */
    void computeLightOffsets (int table, SxImageRgbaBytes& probe, const SxImageAlphaByte& heightMap, float height,
                              float scale, const ReliefLightValues& light);
    int reliefChannelValue (int channel, int table, size_t index, float f) const noexcept;
    void dropEverything();

    JUCE_DECLARE_NON_COPYABLE (AbrasionEffect)
};

/** The finish form: lays the texture relief onto the result of the layer it is
    attached to (stage AFTER). */
class TextureReliefSubLayer : public FinishSubLayer<AbrasionEffect>
{
public:
    /** An abrasion layer in the texture-relief style. */
    TextureReliefSubLayer();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<TextureReliefSubLayer>(); }
    /** "Texture Relief FX". */
    juce::String getTypeKey() const override                  { return "Texture Relief FX"; }
    /** The abrasion reset, then the texture-relief style. */
    void resetToDefaults() override;
    /** The abrasion randomize, then the texture-relief style. */
    void randomize() override;
    /** The abrasion load, then the texture-relief style. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
};
