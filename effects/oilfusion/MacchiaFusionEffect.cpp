/*
 * Builds a knife-and-oil pass by joining Macchia with the shared knife and oil-fusion parts.
 * Reset, randomize, save and load each run through those parts in turn, and then set or store what
 * belongs to this class. The brush table has a single row, so the brush style is put back to 0
 * wherever those steps could have changed it. holdFamilyLooks copies the oil look and the class's
 * own look for a render, which then paints from the copies while the live values may change.
 */
#include "effects/oilfusion/MacchiaFusionEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"

#include "layers/LayerControls.h"
#include "layers/SettingKeyTable.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

namespace
{
    using Look = MacchiaFusionLook;

    /** The look's key, written after the oil-fusion keys as 0 or 1; a set without it
        mixes no knife strokes in, any other number than 0 mixes them. */
    const SettingKeyTable<Look>& lookKeys()
    {
        // The lambda runs once, at the first call, because the repair function has to be attached
        // to the key before the table is built. A stored 5 becomes 1, a stored -2 also 1, and 0
        // stays 0.
        static const SettingKeyTable<Look> table { [] {
            SettingKey<Look> mix { "mixKnifeStrokes", settingMember<Look, &Look::mixKnifeStrokes>, StoredAs::integer, 0.0, 1.0 };
            mix.repairInteger = [] (int v) { return v != 0 ? 1 : 0; };
            return std::vector<SettingKey<Look>> { mix };
        }() };
        return table;
    }
}

MacchiaFusionEffect::MacchiaFusionEffect()
{
    // The row goes in before the new-layer values, so they are applied with this class's traits in
    // place.
    useTraits (traitsRow());
    PaletteKnifeStyle::applyNewLayerValues (*this);
    OilFusionStyle::applyNewLayerValues (*this, oilFusion);
    look.brushStyle = 0;
}

KnifeTraits MacchiaFusionEffect::traitsRow()
{
    auto row = OilFusionEffect::traitsRow();
    row.displayName = "Macchia Fusion";
    row.flatSheetWidthScale = 1.0f;
    row.patternParticipationBoost = 0.7f;
    row.patternReachBoost = 0.85f;
    row.patternOverlapRelaxation = 0.35f;
    return row;
}

//==============================================================================
void MacchiaFusionEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    PaletteKnifeStyle::applyResetValues (*this);
    OilFusionStyle::applyResetValues (*this, oilFusion);
    look.brushStyle = 0;
    lookKeys().reset (macchiaFusion);
}

void MacchiaFusionEffect::randomize()
{
    Macchia::randomize();
    PaletteKnifeStyle::applyRandomValues (*this);
    OilFusionStyle::applyRandomValues (*this, oilFusion);
    // Set last, so a style picked by the random steps is replaced by the only row there is. The
    // knife-stroke mix is left as it was.
    look.brushStyle = 0;
}

void MacchiaFusionEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    // Set before Macchia writes the settings, so the saved style is 0 too.
    look.brushStyle = 0;
    OilFusionStyle::prepareSave (*this);
    PaletteKnifeStyle::keepChainInRange (macchia);
    Macchia::saveSettings (set, options);
    OilFusionStyle::saveLook (oilFusion, set);
    lookKeys().save (macchiaFusion, set);
}

void MacchiaFusionEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    OilFusionStyle::loadLook (oilFusion, set);
    Macchia::loadSettings (set, options);
    PaletteKnifeStyle::applyLoadedValues (*this);
    OilFusionStyle::applyLoadedValues (*this);
    look.brushStyle = 0;
    // The mix is read after the family and oil values are loaded and applied, straight from the
    // caller's set.
    lookKeys().load (macchiaFusion, set);
}

void MacchiaFusionEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    // The family's look is held first; the two copies then keep later edits of the live looks out
    // of the render.
    Macchia::holdFamilyLooks (heldBase);
    renderOilFusionLook = oilFusion;
    renderMacchiaFusionLook = macchiaFusion;
}

void MacchiaFusionEffect::drawManualDabs (const RenderRequest& request)
{
    OilFusionStyle::prepareManualDabs (spriteRenderer.get());
    Macchia::drawManualDabs (request);
}

void MacchiaFusionEffect::createControls()
{
    OilFusionStyle::createControls (*this, oilFusion, getStrokeMixSetting());
}

//==============================================================================
float MacchiaFusionEffect::getChainAmount() const
{
    return PaletteKnifeStyle::chainRange (macchiaLook().followContours);
}

std::vector<BrushStyleEntry> MacchiaFusionEffect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "MultiColor-1", "MultiColor-1_Atlas", 0.7866066f, 0.375f, 1.0f } };
}

SxImageRgbaBytes* MacchiaFusionEffect::loadNormalMapImage() const
{
    // The knife hands its map over once per brush load; when it has none left, Macchia's own
    // loading is used.
    if (auto* normals = knife.takeNormalMap())
        return normals;
    return Macchia::loadNormalMapImage();
}

StrokeChainParameters MacchiaFusionEffect::getStrokeChainParameters() const
{
    auto p = OilFusionStyle::thinChains (Macchia::getStrokeChainParameters(), getChainAmount());
    // Both thinning fields are written after thinChains, so they replace whatever it put there,
    // and the full amount follows the current chain amount.
    p.thinningRelief = 1.0f;
    p.thinningFullAmount = getChainAmount();
    return p;
}

std::array<float, 6> MacchiaFusionEffect::scaleDabSizeForStyle (std::array<float, 6>& size) const
{
    // Changes the caller's array and also returns a copy of it. A dab of 0.5 by 0.25 becomes 1.0
    // by 0.5, four times the area; the other four values stay.
    size[0] *= 2.0f;
    size[1] *= 2.0f;
    return size;
}

MacchiaBrush MacchiaFusionEffect::loadMacchiaBrush (const RenderRequest&) const
{
    auto brush = knife.loadBrush ({ getBrushStyleTable(), usesCombinedKnifeAtlas(), { getKnifeSheetName (0), getKnifeSheetName (1) } });
    brush.sheet.density *= OilFusionStyle::brushDensityScale;
    // Runs on the density already multiplied above, so the detail scaling sees the oil-fusion
    // density.
    scaleDetailBrush (brush);
    return brush;
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> MacchiaFusionEffect::createSpriteRenderer (const MacchiaRendererSettings& settings)
{
    // The oil look, spill, bristle depth and light are read through the held look, while the chain
    // values come from the methods above, so the renderer and the stroke layout use the same chain
    // amount.
    return OilFusionStyle::createRenderer (settings, { oilFusionLook(), getColorSource(), heldLook.look().spill * getSpillFactor(),
                                                       heldLook.look().bristleDepth * getDepthFactor(), heldLook.light(), &traits(),
                                                       getChainAmount(), getStrokeChainParameters().unused });
}
