#include "effects/finedetail/MacchiaDetailEffect.h"

MacchiaTraits MacchiaDetailEffect::traitsRow()
{
    auto row = Macchia::traitsRow();
    row.displayName = "Macchia Detail";
    row.depthFactor = 0.375f;
    row.brushSizeScale = 1.0f;
    row.foundationDensity = 1.8f;

    FineDetailTraits detail;
    detail.minSize = 0.0f;
    detail.maxSize = 0.08f;
    detail.sizeScale = 0.25f;
    detail.usesBristleControls = false;
    detail.firstSizeLow = 0.025f;
    detail.firstSizeSpan = 0.035f;
    detail.heldWetness = 0.1f;
    row.fineDetail = detail;
    return row;
}

MacchiaDetailEffect::MacchiaDetailEffect()
{
    useTraits (traitsRow());
    drawDetailLook();
}

void MacchiaDetailEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    drawDetailLook();
}

void MacchiaDetailEffect::randomize()
{
    Macchia::randomize();
    drawDetailLook();
}
