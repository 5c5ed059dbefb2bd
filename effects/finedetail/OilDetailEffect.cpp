#include "effects/finedetail/OilDetailEffect.h"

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
    drawDetailLook();
}

void OilDetailEffect::resetToDefaults()
{
    OilFusionEffect::resetToDefaults();
    drawDetailLook();
}

void OilDetailEffect::randomize()
{
    OilFusionEffect::randomize();
    drawDetailLook();
}

StrokeChainParameters OilDetailEffect::getStrokeChainParameters() const
{
    auto p = OilFusionEffect::getStrokeChainParameters();
    p.lengthGain *= 0.45f;
    p.widthGain *= 0.25f;
    p.dabLengthGain *= 0.35f;
    p.overlap = 0.0f;
    p.crossBlend = 0.0f;
    return p;
}
