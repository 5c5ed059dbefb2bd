#include "effects/finedetail/OilDetailEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

KnifeTraits OilDetailEffect::traitsRow()
{
    auto row = OilFusionEffect::traitsRow();
    row.displayName = "Oil Detail";
    row.depthFactor = 1.5f;

    FineDetailTraits detail;
    detail.minSize = 0.06f;
    detail.maxSize = 0.2f;
    detail.sizeScale = 0.3f;
    detail.sizeTaper = 1.18f;
    detail.sizeTaperSlope = 0.08f;
    detail.densityScale = 0.8944272f;
    detail.firstSizeLow = detail.minSize;
    detail.firstSizeSpan = detail.maxSize - detail.minSize;
    detail.heldBlendAcross = 0.0f;
    detail.heldReliefFusion = 0.2f;
    row.fineDetail = detail;
    return row;
}

OilDetailEffect::OilDetailEffect()
{
    useTraits (traitsRow());
    PaletteKnifeStyle::applyNewLayerValues (*this);
    OilFusionStyle::applyNewLayerValues (*this, oilFusion);
    drawDetailLook();
}

//==============================================================================
void OilDetailEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    PaletteKnifeStyle::applyResetValues (*this);
    OilFusionStyle::applyResetValues (*this, oilFusion);
    drawDetailLook();
}

void OilDetailEffect::randomize()
{
    Macchia::randomize();
    PaletteKnifeStyle::applyRandomValues (*this);
    OilFusionStyle::applyRandomValues (*this, oilFusion);
    drawDetailLook();
}

void OilDetailEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    OilFusionStyle::prepareSave (*this);
    PaletteKnifeStyle::keepChainInRange (macchia);
    Macchia::saveSettings (set, options);
    OilFusionStyle::saveLook (oilFusion, set);
}

void OilDetailEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    OilFusionStyle::loadLook (oilFusion, set);
    Macchia::loadSettings (set, options);
    PaletteKnifeStyle::applyLoadedValues (*this);
    OilFusionStyle::applyLoadedValues (*this);
}

void OilDetailEffect::enforceDetailSettings()
{
    Macchia::enforceDetailSettings();
    if (isFineDetail())
        oilFusion = OilFusionStyle::detailLook (*this, oilFusion);
}

void OilDetailEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    Macchia::holdFamilyLooks (heldBase);
    renderOilFusionLook = oilFusion;
    if (isFineDetail())
        renderOilFusionLook = OilFusionStyle::detailLook (*this, renderOilFusionLook);
}

void OilDetailEffect::drawManualDabs (const RenderRequest& request)
{
    OilFusionStyle::prepareManualDabs (spriteRenderer.get());
    Macchia::drawManualDabs (request);
}

void OilDetailEffect::createControls()
{
    createDetailPage();
}

//==============================================================================
float OilDetailEffect::getChainAmount() const
{
    return PaletteKnifeStyle::chainRange (macchiaLook().followContours);
}

std::vector<BrushStyleEntry> OilDetailEffect::getBrushStyleTable() const
{
    return { PaletteKnifeStyle::knifeSheetRow() };
}

SxImageRgbaBytes* OilDetailEffect::loadNormalMapImage() const
{
    if (auto* normals = knife.takeNormalMap())
        return normals;
    return Macchia::loadNormalMapImage();
}

StrokeChainParameters OilDetailEffect::getStrokeChainParameters() const
{
    return shortenChains (OilFusionStyle::thinChains (Macchia::getStrokeChainParameters(), getChainAmount()));
}

StrokeChainParameters OilDetailEffect::shortenChains (StrokeChainParameters p) noexcept
{
    p.lengthGain *= 0.45f;
    p.widthGain *= 0.25f;
    p.dabLengthGain *= 0.35f;
    p.overlap = 0.0f;
    p.crossBlend = 0.0f;
    return p;
}

MacchiaBrush OilDetailEffect::loadMacchiaBrush (const RenderRequest&) const
{
    auto brush = knife.loadBrush ({ getBrushStyleTable(), traits().combinedKnifeAtlas, { "PaletteKnife-1", "Flat-1" } });
    brush.sheet.density *= OilFusionStyle::brushDensityScale;
    scaleDetailBrush (brush);
    return brush;
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> OilDetailEffect::createSpriteRenderer (const MacchiaRendererSettings& settings)
{
    return OilFusionStyle::createRenderer (settings, { oilFusionLook(), getColorSource(), heldLook.look().spill * getSpillFactor(),
                                                       heldLook.look().bristleDepth * getDepthFactor(), heldLook.light(), &traits(),
                                                       getChainAmount(), getStrokeChainParameters().unused });
}
