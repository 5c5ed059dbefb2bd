#include "effects/finedetail/OilDetailEffect.h"

PaintingEffectTraits OilDetailEffect::traitsRow()
{
    auto row = OilFusionEffect::traitsRow();
    row.displayName = "Oil Detail";
    row.depthFactor = 1.5f;
    return row;
}

OilDetailEffect::OilDetailEffect()
{
    useTraits (traitsRow());
    initDetailSettings();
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

void OilDetailEffect::enforceDetailSettings()
{
    FineDetailPaint<OilFusionEffect>::enforceDetailSettings();
    blendAcross = 0.0f;
    reliefFusion = 0.2f;
}

void OilDetailEffect::initDetailSettings()
{
    const float lo = getMinDetailSize(), hi = getMaxDetailSize();
    mBrushSize = lo + (hi - lo) * systemRandomFloat();
    bristleDepth = 0.12f + 0.13f * systemRandomFloat();
    opacity = 0.45f + 0.15f * systemRandomFloat();
    enforceDetailSettings();
    Layer::updateControls();
}
