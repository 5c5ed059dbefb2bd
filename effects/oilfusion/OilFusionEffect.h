#pragma once

#include "effects/oilfusion/OilFusionStyle.h"

/** "Oil Fusion": the palette knife's combined brush always drawn through the wet-oil
    renderer, so that wet paint is pulled across neighbouring strokes ("Blend
    Across") and the relief ridges between strokes melt together ("Relief Fusion").
    A style of the Macchia family holding the knife's part (PaletteKnifeStyle) and
    painted with Oil Fusion's part (OilFusionStyle): the family's pipeline paints it
    from its traits row and its look (keys after the knife's); the guided renderer is
    its strategy. */
class OilFusionEffect : public Macchia
{
public:
    /** Macchia's construction, then the knife's and the oil's new layer's values. */
    OilFusionEffect();

    //==============================================================================
    // Layer

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<OilFusionEffect>(); }
    /** The palette knife's row with "Oil Fusion": shininess 14, always the wet-oil renderer. */
    static KnifeTraits traitsRow();
    /** Macchia's reset, the knife's values, the oil defaults, chains 0.325 and gloss 0.4. */
    void resetToDefaults() override;
    /** Macchia's random look, the knife's values, then blend, fusion and chain strength. */
    void randomize() override;
    /** The knife's keys, then the look's (with six retired keys, always 0). */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The look's keys (missing ones: a new layer's values), then the knife's. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Wet pick-up dab by dab, then Macchia's manual dabs. */
    void drawManualDabs (const RenderRequest& request) override;
    /** The knife page and the fusion sliders. */
    void createControls() override;

    //==============================================================================
    // Family hooks

    /** followContours clamped to 0..0.5. */
    float getChainAmount() const override;
    /** One row: the knife sheet "PaletteKnife-1" (density 1, size 0.45, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** The combined normal map of the last brush load, handed over once; else Macchia's. */
    SxImageRgbaBytes* loadNormalMapImage() const override;
    /** Macchia's record with the thinning relief set to the chain amount. */
    StrokeChainParameters getStrokeChainParameters() const override;
    /** The knife's combined brush with √1.25 of its density. */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
    /** Always the wet-oil renderer, with the guide images when blending or melting. */
    std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createSpriteRenderer (const MacchiaRendererSettings& settings) override;

    /** The class's row with the knife's section. */
    const KnifeTraits& traits() const noexcept                { return knife.traits(); }
    /** How many more dabs join the brush pattern (traits row). */
    float getPatternParticipationBoost() const noexcept       { return traits().patternParticipationBoost; }
    /** How much further the pattern reaches (traits row). */
    float getPatternReachBoost() const noexcept               { return traits().patternReachBoost; }
    /** How much the pattern's overlap test relaxes (traits row). */
    float getPatternOverlapRelaxation() const noexcept        { return traits().patternOverlapRelaxation; }
    /** The setting a "Stroke Mix" control edits: none. */
    int* getStrokeMixSetting()                                { return nullptr; }

    /** The live oil look: what the controls, a load and a reset write. A render paints
        from the copy it takes of it as it starts (oilFusionLook()), never from this. */
    OilFusionLook oilFusion;
    /** The look this thread paints with: the render's copy inside its render and
        composite, else the live one (as heldLook.look()). */
    const OilFusionLook& oilFusionLook() const noexcept       { return heldLook.isHeld() ? renderOilFusionLook : oilFusion; }

protected:
    /** Copies the look beside the family's. */
    void holdFamilyLooks (PaintingLook& heldBase) override;

private:
    PaletteKnifeStyle knife { traitsRow() };   ///< the knife's row, look rules and brush
    OilFusionLook renderOilFusionLook;         ///< the copy the last render took of the look
    JUCE_DECLARE_NON_COPYABLE (OilFusionEffect)
};
