#include "effects/finedetail/FineDetailPaint.h"

namespace
{
    /** The value clamped into lo..hi; a value that is no number gives lo. */
    float clampOrLow (float v, float lo, float hi) noexcept
    {
        return v >= lo ? (v <= hi ? v : hi) : lo;
    }
}

FineDetailLooks FineDetailPaint (FineDetailLooks looks, const FineDetailTraits& detail) noexcept
{
    auto& painting = looks.painting;
    painting.mBrushSize = clampOrLow (painting.mBrushSize, detail.minSize, detail.maxSize);
    painting.bristleDepth = clampOrLow (painting.bristleDepth, 0.0f, detail.maxBristleDepth);
    painting.brushThickness = 0.65f;
    painting.brushStyle = 0;
    painting.overlayStrength = 0.0f;
    painting.spill = 0.0f;
    painting.strokeColorShift = 0.05f;
    painting.saturation = 0.15f;
    painting.bristleStrength = detail.usesBristleControls ? clampOrLow (painting.bristleStrength, 0.0f, 1.0f) : 0.35f;
    if (detail.heldFillStyle)
    {
        painting.strokeFillStyle = *detail.heldFillStyle;
        painting.conformToMask = false;
    }

    looks.impressionism.paintDetail = 0.0f;
    looks.impressionism.extraPaintDetail = 0.0f;

    auto& macchia = looks.macchia;
    macchia.followContours = 0.0f;
    macchia.castShadowStrength = 0.15f;
    macchia.paintGloss = 0.15f;
    if (detail.heldWetness)
        macchia.wetness = *detail.heldWetness;

    if (detail.heldBlendAcross)
        looks.oilFusion.blendAcross = *detail.heldBlendAcross;
    if (detail.heldReliefFusion)
        looks.oilFusion.reliefFusion = *detail.heldReliefFusion;
    return looks;
}
