#pragma once

#include "effects/oilfusion/OilFusionEffect.h"

/** Macchia Fusion's own look, with a new layer's value: whether palette-knife strokes
    are mixed in with the multi-colour dabs. */
struct MacchiaFusionLook
{
    int mixKnifeStrokes = 1;   ///< 1: palette-knife strokes mixed in, 0: Macchia dabs only ("Stroke Mix")
};

/** "Macchia Fusion": the oil-fusion painting done with the Macchia multi-colour
    brush, optionally mixing palette-knife strokes in ("Stroke Mix"). The oil-fusion
    pipeline paints it from its traits row, one brush row and its look (key after the
    oil-fusion keys); its brush style is always 0. */
class MacchiaFusionEffect : public OilFusionEffect,
                           public MacchiaFusionLook
{
public:
    /** The oil-fusion construction, brush style 0 and the look's value. */
    MacchiaFusionEffect();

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

    /** One row: the multi-colour sheet (density 0.7866066, size 0.375, bristle 1). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** The oil-fusion record with full thinning relief complete at the chain amount. */
    StrokeChainParameters getStrokeChainParameters() const override;
    /** Doubles width and height whatever the style. */
    std::array<float, 6> scaleDabSizeForStyle (std::array<float, 6>& size) const override;
    /** Knife mixing. */
    bool usesCombinedKnifeAtlas() const override              { return macchiaFusionLook().mixKnifeStrokes != 0; }
    /** "PaletteKnife-1" with knife mixing, else "MultiColor-1". */
    juce::String getKnifeSheetName (int index) const override { return macchiaFusionLook().mixKnifeStrokes != 0 ? "PaletteKnife-1" : "MultiColor-1"; }
    /** The look this thread paints with: the render's copy inside its render and
        composite, else the live one (as paintingLook()). */
    const MacchiaFusionLook& macchiaFusionLook() const noexcept { return paintsFromHeldLook() ? renderMacchiaFusionLook : *this; }
    /** The knife mixing flag: the "Stroke Mix" control is shown and edits it. */
    int* getStrokeMixSetting() override                       { return &mixKnifeStrokes; }

protected:
    /** Copies the look beside the family's. */
    void holdFamilyLooks (PaintingLook& heldBase) override
    {
        OilFusionEffect::holdFamilyLooks (heldBase);
        renderMacchiaFusionLook = *this;
    }

private:
    MacchiaFusionLook renderMacchiaFusionLook;   ///< the copy the last render took of the look
};
