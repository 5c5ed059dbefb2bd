#pragma once

#include "effects/oilfusion/OilFusionStyle.h"

/** "Oil Detail": small oil-fusion strokes over the painting, with short thin chains. A
    fine-detail style of the Macchia family holding the knife's part and painted with
    Oil Fusion's part: the family holds the detail look and builds the detail page; the
    class draws a detail look after Oil Fusion's values and shortens the chains. */
class OilDetailEffect : public Macchia
{
public:
    /** Macchia's construction, the knife's and the oil's new layer's values, then a
        detail look of its own. */
    OilDetailEffect();

    //==============================================================================
    // Layer

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<OilDetailEffect>(); }
    /** The oil-fusion row with "Oil Detail", depth 1.5 and the detail row (sizes
        0.06..0.2 drawn over the whole range, brush size x 0.3 (1.18 - 0.08 t), density
        x 0.8944272, no blend across and relief fusion 0.2 held). */
    static KnifeTraits traitsRow();
    /** The oil-fusion reset, then a detail look. */
    void resetToDefaults() override;
    /** The oil-fusion random look, then a detail look. */
    void randomize() override;
    /** The knife's keys, then the oil look's. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The oil look's keys, then the knife's. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Wet pick-up dab by dab, then Macchia's manual dabs. */
    void drawManualDabs (const RenderRequest& request) override;
    /** The detail page. */
    void createControls() override;

    //==============================================================================
    // Family hooks

    /** followContours clamped to 0..0.5. */
    float getChainAmount() const override;
    /** One row: the knife sheet "PaletteKnife-1" (density 1, size 0.45, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** The combined normal map of the last brush load, handed over once; else Macchia's. */
    SxImageRgbaBytes* loadNormalMapImage() const override;
    /** The oil-fusion record with shorter, thinner chains and no overlap or cross blend. */
    StrokeChainParameters getStrokeChainParameters() const override;
    /** A detail pass's chains: shorter and thinner, without overlap or cross blend. */
    static StrokeChainParameters shortenChains (StrokeChainParameters p) noexcept;
    /** The knife's combined brush with √1.25 of its density, scaled as a detail brush. */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
    /** Always the wet-oil renderer, with the guide images when blending or melting. */
    std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createSpriteRenderer (const MacchiaRendererSettings& settings) override;
    /** The family's detail hold, then the oil values the detail pass holds. */
    void enforceDetailSettings() override;

    /** The class's row with the knife's section. */
    const KnifeTraits& traits() const noexcept                { return knife.traits(); }
    /** The live oil look: what a load and a reset write (the detail pass holds its
        values). A render paints from the copy it takes of it as it starts
        (oilFusionLook()), never from this. */
    OilFusionLook oilFusion;
    /** The look this thread paints with: the render's copy inside its render and
        composite, else the live one (as heldLook.look()). */
    const OilFusionLook& oilFusionLook() const noexcept       { return heldLook.isHeld() ? renderOilFusionLook : oilFusion; }

protected:
    /** Copies the look beside the family's, as the detail pass holds it. */
    void holdFamilyLooks (PaintingLook& heldBase) override;

private:
    PaletteKnifeStyle knife { traitsRow() };   ///< the knife's row, look rules and brush
    OilFusionLook renderOilFusionLook;         ///< the copy the last render took of the look
    JUCE_DECLARE_NON_COPYABLE (OilDetailEffect)
};
