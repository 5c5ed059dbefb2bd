/*
 * Stacks three sets of values on one layer, Macchia's, then the palette knife's, then the oil's,
 * so that a later set overwrites an earlier one on construction, reset and randomising. For a
 * render, holdFamilyLooks copies the live oil look and createSpriteRenderer builds from that copy.
 * loadMacchiaBrush and loadNormalMapImage share the knife part: the brush is loaded first and its
 * normal map taken afterwards.
 */
#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

OilFusionEffect::OilFusionEffect()
{
    useTraits (traitsRow());
    PaletteKnifeStyle::applyNewLayerValues (*this);
    OilFusionStyle::applyNewLayerValues (*this, oilFusion);
}

KnifeTraits OilFusionEffect::traitsRow()
{
    auto row = PaletteKnifeEffect::traitsRow();
    row.displayName = "Oil Fusion";
    row.shininess = 14.0f;
    row.wetOilRendererAlways = true;
    return row;
}

//==============================================================================
void OilFusionEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    PaletteKnifeStyle::applyResetValues (*this);
    // Stays last because it sets followContours to 0.325 and paintGloss to 0.4 over whatever the
    // two steps before left there.
    OilFusionStyle::applyResetValues (*this, oilFusion);
}

void OilFusionEffect::randomize()
{
    Macchia::randomize();
    PaletteKnifeStyle::applyRandomValues (*this);
    OilFusionStyle::applyRandomValues (*this, oilFusion);
}

void OilFusionEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    // Changes the live layer too: the chain value is clamped in place before Macchia writes it to
    // the set.
    OilFusionStyle::prepareSave (*this);
    PaletteKnifeStyle::keepChainInRange (macchia);
    Macchia::saveSettings (set, options);
    OilFusionStyle::saveLook (oilFusion, set);
}

void OilFusionEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    OilFusionStyle::loadLook (oilFusion, set);
    Macchia::loadSettings (set, options);
    // These corrections work on the values Macchia has just read; run before the load, they would
    // leave an out-of-range chain value from the set unclamped.
    PaletteKnifeStyle::applyLoadedValues (*this);
    OilFusionStyle::applyLoadedValues (*this);
}

void OilFusionEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    Macchia::holdFamilyLooks (heldBase);
    // While the look is held, oilFusionLook() reads this copy, so without it a render would paint
    // with the previous render's values.
    renderOilFusionLook = oilFusion;
}

//==============================================================================
float OilFusionEffect::getChainAmount() const
{
    return PaletteKnifeStyle::chainRange (macchiaLook().followContours);
}

std::vector<BrushStyleEntry> OilFusionEffect::getBrushStyleTable() const
{
    return { PaletteKnifeStyle::knifeSheetRow() };
}

SxImageRgbaBytes* OilFusionEffect::loadNormalMapImage() const
{
    if (auto* normals = knife.takeNormalMap())
        return normals;
    return Macchia::loadNormalMapImage();
}

StrokeChainParameters OilFusionEffect::getStrokeChainParameters() const
{
    return OilFusionStyle::thinChains (Macchia::getStrokeChainParameters(), getChainAmount());
}

MacchiaBrush OilFusionEffect::loadMacchiaBrush (const RenderRequest&) const
{
    auto brush = knife.loadBrush ({ getBrushStyleTable(), traits().combinedKnifeAtlas, { "PaletteKnife-1", "Flat-1" } });
    // The factor is about 1.118, so the knife sheet's density of 1 becomes 1.118.
    brush.sheet.density *= OilFusionStyle::brushDensityScale;
    scaleDetailBrush (brush);
    return brush;
}

void OilFusionEffect::drawManualDabs (const RenderRequest& request)
{
    OilFusionStyle::prepareManualDabs (spriteRenderer.get());
    Macchia::drawManualDabs (request);
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> OilFusionEffect::createSpriteRenderer (const MacchiaRendererSettings& settings)
{
    // The chain record's field named unused does have an effect here: it arrives as chainFusion
    // and becomes the renderer's reliefFusion once the chain amount is above 0.01.
    return OilFusionStyle::createRenderer (settings, { oilFusionLook(), getColorSource(), heldLook.look().spill * getSpillFactor(),
                                                       heldLook.look().bristleDepth * getDepthFactor(), heldLook.light(), &traits(),
                                                       getChainAmount(), getStrokeChainParameters().unused });
}
