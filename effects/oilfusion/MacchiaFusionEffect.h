#pragma once

#include "effects/oilfusion/OilFusionStyle.h"

/** Macchia Fusion's own look, with a new layer's value: whether palette-knife strokes
    are mixed in with the multi-colour dabs. */
struct MacchiaFusionLook
{
    int mixKnifeStrokes = 1;   ///< 1: palette-knife strokes mixed in, 0: Macchia dabs only ("Stroke Mix")
};

/** "Macchia Fusion": the oil-fusion painting done with the Macchia multi-colour
    brush, optionally mixing palette-knife strokes in ("Stroke Mix"). A style of the
    Macchia family holding the knife's part and painted with Oil Fusion's part, from
    its traits row, one brush row and its look (key after the oil-fusion keys); its
    brush style is always 0. */
class MacchiaFusionEffect : public Macchia
{
public:
    /** Macchia's construction, the knife's and the oil's new layer's values, brush
        style 0 and the look's value. */
    MacchiaFusionEffect();

    //==============================================================================
    // Layer

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<MacchiaFusionEffect>(); }
    /** The oil-fusion row with "Macchia Fusion": both atlas sheets at width 1 and the
        brush pattern widened (participation 0.7, reach 0.85, overlap relaxed 0.35). */
    static KnifeTraits traitsRow();
    /** The oil-fusion reset, brush style 0 and the look's reset value. */
    void resetToDefaults() override;
    /** The oil-fusion random look with brush style 0. */
    void randomize() override;
    /** Brush style 0, the oil-fusion keys, then the look's. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The oil-fusion keys, brush style 0, then the look's (a set without it: no knife mixing). */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Wet pick-up dab by dab, then Macchia's manual dabs. */
    void drawManualDabs (const RenderRequest& request) override;
    /** The knife page, the "Stroke Mix" segment and the fusion sliders. */
    void createControls() override;

    //==============================================================================
    // Family hooks

    /** followContours clamped to 0..0.5. */
    float getChainAmount() const override;
    /** One row: the multi-colour sheet (density 0.7866066, size 0.375, bristle 1). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** The combined normal map of the last brush load, handed over once; else Macchia's. */
    SxImageRgbaBytes* loadNormalMapImage() const override;
    /** The oil-fusion record with full thinning relief complete at the chain amount. */
    StrokeChainParameters getStrokeChainParameters() const override;
    /** Doubles width and height whatever the style. */
    std::array<float, 6> scaleDabSizeForStyle (std::array<float, 6>& size) const override;
    /** The knife's brush (the combined atlas with knife mixing) with √1.25 of its density. */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
    /** Always the wet-oil renderer, with the guide images when blending or melting. */
    std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createSpriteRenderer (const MacchiaRendererSettings& settings) override;

    /** The class's row with the knife's section. */
    const KnifeTraits& traits() const noexcept                { return knife.traits(); }
    /** How far further the brush pattern reaches (traits row). */
    float getPatternReachBoost() const noexcept               { return traits().patternReachBoost; }
    /** Knife mixing. */
    bool usesCombinedKnifeAtlas() const                       { return macchiaFusionLook().mixKnifeStrokes != 0; }
    /** "PaletteKnife-1" with knife mixing, else "MultiColor-1" (for either sheet). */
    juce::String getKnifeSheetName (int) const                { return macchiaFusionLook().mixKnifeStrokes != 0 ? "PaletteKnife-1" : "MultiColor-1"; }
    /** The knife mixing flag: the "Stroke Mix" control is shown and edits it. */
    int* getStrokeMixSetting()                                { return &macchiaFusion.mixKnifeStrokes; }

    /** The live oil look: what the controls, a load and a reset write. A render paints
        from the copy it takes of it as it starts (oilFusionLook()), never from this. */
    OilFusionLook oilFusion;
    /** The live look (knife mixing): what the "Stroke Mix" control, a load and a reset
        write. A render paints from the copy it takes of it as it starts
        (macchiaFusionLook()), never from this. */
    MacchiaFusionLook macchiaFusion;
    /** The looks this thread paints with: the render's copies inside its render and
        composite, else the live ones (as heldLook.look()). */
    const OilFusionLook& oilFusionLook() const noexcept       { return heldLook.isHeld() ? renderOilFusionLook : oilFusion; }
    const MacchiaFusionLook& macchiaFusionLook() const noexcept { return heldLook.isHeld() ? renderMacchiaFusionLook : macchiaFusion; }

protected:
    /** Copies the looks beside the family's. */
    void holdFamilyLooks (PaintingLook& heldBase) override;

private:
    PaletteKnifeStyle knife { traitsRow() };       ///< the knife's row, look rules and brush
    OilFusionLook renderOilFusionLook;             ///< the copy the last render took of the oil look
    MacchiaFusionLook renderMacchiaFusionLook;     ///< the copy the last render took of the look
    JUCE_DECLARE_NON_COPYABLE (MacchiaFusionEffect)
};
