#pragma once

#include "effects/paletteknife/PaletteKnifeStyle.h"

/** Adaptive Oil's own look, with a new layer's values: how strongly and how far
    compatible paint settles along the flow after the strokes are drawn, what holds
    it back, and how often it settles. The pass count is kept as a float (it is
    stored as one and edited on a slider with whole steps). */
struct AdaptiveOilLook
{
    float alongBleed = 0.65f;        ///< 0..1, colour settling along the flow (0: none)
    float bleedReach = 0.4f;         ///< 0..1, how far paint and relief mix in one pass
    float edgeProtection = 0.85f;    ///< 0..1, how strongly source edges stop the mixing
    float colourTolerance = 0.45f;   ///< 0..1, how different neighbouring colours may be and still mix
    float blendPasses = 4.0f;        ///< whole numbers 1..8
    float reliefBlend = 0.5f;        ///< 0..1, settling of the normals and relief height (0: none)

    /** Whether any settling runs: along bleed or relief blend above 0. */
    bool settles() const noexcept    { return alongBleed > 0.0f || reliefBlend > 0.0f; }
};

/** "Adaptive Oil": the palette knife's single knife sheet in contour-following chains,
    painted through an AdaptiveOilRenderer whose finishing lets neighbouring paint of
    compatible colour settle into each other along the photo's flow while strong
    source edges stay crisp; the relief and cast shadows deepen with the follow amount.
    Its look (keys after the palette knife's) steers the settling; every render covers
    the whole picture, since the settling reaches across any region. */
class AdaptiveOilEffect : public Macchia
{
public:
    /** The palette knife's construction, then gloss 0.4, follow contours 0.5 and the look's values. */
    AdaptiveOilEffect();

    //==============================================================================
    // Layer

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<AdaptiveOilEffect>(); }
    /** The palette knife's row with "Adaptive Oil": shininess 14, the single knife sheet,
        always the wet-oil family's renderer. */
    static KnifeTraits traitsRow();
    /** The palette knife's reset, then the look's values, follow contours 0.5 and gloss 0.4. */
    void resetToDefaults() override;
    /** The palette knife's random look, then bleed, reach, protection, tolerance, relief
        (passes 4) and follow contours 0.25..0.475, one draw each in that order. */
    void randomize() override;
    /** The palette knife's keys (follow contours held to 0..0.5), then the look's. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The palette knife's keys, then the look's: missing keys take their defaults
        (relief 0), values are held to their ranges and the pass count to whole 1..8. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Macchia's lit paint, always of the whole picture. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;
    /** The knife page with the six settling sliders. */
    void createControls() override;
    /** Macchia's rows, then the four shared settling sliders while anything settles. */
    void enableDetailControls (bool immediately) override;

    //==============================================================================
    // Family hooks

    /** Macchia's record, with the fill compensation of long chains growing with the
        follow amount (complete at 0.5). */
    StrokeChainParameters getStrokeChainParameters() const override;
    /** One row: the knife sheet "PaletteKnife-1" at √1.25 of the knife's density. */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** An AdaptiveOilRenderer with the look's settling and, while anything settles, the
        photo's flow image. */
    std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createSpriteRenderer (const MacchiaRendererSettings& settings) override;
    /** Wet pick-up dab by dab, then Macchia's manual dabs. */
    void drawManualDabs (const RenderRequest& request) override;

    /** Puts the six settling values back to a new layer's (nothing else). */
    void setAdaptiveDefaults() noexcept;
    /** followContours clamped to 0..0.5. */
    float getChainAmount() const override;
    /** The combined normal map of the last brush load, handed over once; else Macchia's. */
    SxImageRgbaBytes* loadNormalMapImage() const override;
    /** The knife's brush (its single sheet or the combined atlas, as the row says). */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
    /** The class's row with the knife's section. */
    const KnifeTraits& traits() const noexcept                { return knife.traits(); }
    /** Whether the brush is the combined knife atlas: as the traits row says. */
    bool usesCombinedKnifeAtlas() const                       { return traits().combinedKnifeAtlas; }

    /** The live settling look: what the controls, a load and a reset write. A render
        paints from the copy it takes of it as it starts (adaptiveOilLook()), never from this. */
    AdaptiveOilLook adaptiveOil;
    /** The settling look this thread paints with: the render's copy inside its render
        and composite, else the live one (as heldLook.look()). */
    const AdaptiveOilLook& adaptiveOilLook() const noexcept   { return heldLook.isHeld() ? renderAdaptiveOilLook : adaptiveOil; }

protected:
    /** Copies the settling look beside the family's. */
    void holdFamilyLooks (PaintingLook& heldBase) override;

private:
    PaletteKnifeStyle knife { traitsRow() };   ///< the knife's row, look rules and brush
    AdaptiveOilLook renderAdaptiveOilLook;     ///< the copy the last render took of the settling look
    JUCE_DECLARE_NON_COPYABLE (AdaptiveOilEffect)
};
