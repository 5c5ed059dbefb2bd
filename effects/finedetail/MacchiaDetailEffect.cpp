#include "effects/finedetail/MacchiaDetailEffect.h"

MacchiaDetailEffect::MacchiaDetailEffect()
{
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
