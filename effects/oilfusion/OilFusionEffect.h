#pragma once

#include "effects/paletteknife/PaletteKnifeEffect.h"

/** Oil Fusion's own look, with a new layer's values: how far wet paint is pulled
    across neighbouring strokes and how strongly the relief ridges between them melt. */
struct OilFusionLook
{
    float blendAcross = 0.55f;    ///< wet paint pulled across neighbouring strokes (the renderer gets 0.3 x this)
    float reliefFusion = 0.35f;   ///< melt strength of the renderer's field pass
};

/** "Oil Fusion": the palette knife's combined brush always drawn through the wet-oil
    renderer, so that wet paint is pulled across neighbouring strokes ("Blend
    Across") and the relief ridges between strokes melt together ("Relief Fusion").
    The renderer is guided by three images built from the photo: its flow, a stripe
    image of noise smeared along the flow, and a gating image of the structure
    coherence and edge strength. The knife's pipeline paints it from its traits row
    and its look (keys after the knife's); the guided renderer is its strategy. */
class OilFusionEffect : public PaletteKnifeEffect,
                        public OilFusionLook
{
public:
    /** The palette knife's construction, then the oil defaults. */
    OilFusionEffect();

    //==============================================================================
    // Layer

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<OilFusionEffect>(); }
    /** The palette knife's row with "Oil Fusion": shininess 14, always the wet-oil renderer. */
    static KnifeTraits traitsRow();
    /** The palette knife's reset, the oil defaults, chains 0.325 and gloss 0.4. */
    void resetToDefaults() override;
    /** The palette knife's random look, then blend, fusion and chain strength. */
    void randomize() override;
    /** The palette knife's keys, then the look's (with six retired keys, always 0). */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The look's keys (missing ones: a new layer's values), then the palette knife's. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Wet pick-up dab by dab, then Macchia's manual dabs. */
    void drawManualDabs (const RenderRequest& request) override;
    /** The knife page, the "Stroke Mix" segment (where offered) and the fusion sliders. */
    void createControls() override;

    //==============================================================================
    // Family hooks

    /** Macchia's record with the thinning relief set to the chain amount. */
    StrokeChainParameters getStrokeChainParameters() const override;
    /** The palette knife's brush with √1.25 of its density. */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
    /** Always the wet-oil renderer, with the guide images when blending or melting. */
    std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createSpriteRenderer (const MacchiaRendererSettings& settings) override;

    //==============================================================================
    // The oil family's hooks

    /** How many more dabs join the brush pattern (traits row). */
    float getPatternParticipationBoost() const noexcept       { return traits().patternParticipationBoost; }
    /** How much further the pattern reaches (traits row). */
    float getPatternReachBoost() const noexcept               { return traits().patternReachBoost; }
    /** How much the pattern's overlap test relaxes (traits row). */
    float getPatternOverlapRelaxation() const noexcept        { return traits().patternOverlapRelaxation; }
    /** The setting the "Stroke Mix" control edits; null (no such control). */
    virtual int* getStrokeMixSetting()                        { return nullptr; }

    /** The family's detail hold, then the oil values a fine-detail pass holds. */
    void enforceDetailSettings() override;

    /** The look's reset values, chain values reset, followContours = the chain amount. */
    void applyOilDefaults() noexcept;

    /** The look this thread paints with: the render's copy inside its render and
        composite, else the live one (as paintingLook()). */
    const OilFusionLook& oilFusionLook() const noexcept       { return paintsFromHeldLook() ? renderOilFusionLook : *this; }

protected:
    /** Copies the look beside the family's (a fine-detail pass holds the values its row fixes). */
    void holdFamilyLooks (PaintingLook& heldBase) override;

private:
    OilFusionLook renderOilFusionLook;   ///< the copy the last render took of the look
    JUCE_DECLARE_NON_COPYABLE (OilFusionEffect)
};
