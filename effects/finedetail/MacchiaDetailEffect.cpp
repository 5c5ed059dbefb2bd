#include "effects/finedetail/MacchiaDetailEffect.h"

PaintingEffectTraits MacchiaDetailEffect::traitsRow()
{
    auto row = Macchia::traitsRow();
    row.displayName = "Macchia Detail";
    row.depthFactor = 0.375f;
    row.brushSizeScale = 1.0f;
    row.foundationDensity = 1.8f;
    return row;
}

MacchiaDetailEffect::MacchiaDetailEffect()
{
    useTraits (traitsRow());
    initDetailSettings();
}

void MacchiaDetailEffect::enforceDetailSettings()
{
    FineDetailPaint<Macchia>::enforceDetailSettings();
    wetness = 0.1f;
}

void MacchiaDetailEffect::initDetailSettings()
{
    mBrushSize = 0.025f + 0.035f * systemRandomFloat();
    bristleDepth = 0.12f + 0.13f * systemRandomFloat();
    opacity = 0.45f + 0.15f * systemRandomFloat();
    enforceDetailSettings();
    Layer::updateControls();
}
