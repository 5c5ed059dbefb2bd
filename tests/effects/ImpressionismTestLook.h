#pragma once

#include "effects/impressionism/Impressionism.h"

/** One fixed look of the Impressionism family for render tests: every setting
    that draws at random when a layer is made is set, so renders compare by bytes. */
inline void setImpressionismTestLook (Impressionism& e, float extraPaintDetail)
{
    e.look.seed = 42.0f;
    e.look.brushStyle = 1;
    e.look.mBrushSize = 0.35f;
    e.look.brushThickness = 0.7f;
    e.look.mVariation = 0.3f;
    e.look.saturation = 0.2f;
    e.look.strokeColorShift = 0.2f;
    e.impressionism.paintDetail = 0.6f;
    e.impressionism.extraPaintDetail = extraPaintDetail;
    e.impressionism.bristleCanvasStyle = 0;
    e.look.bristleDepth = 0.5f;
    e.look.bristleStrength = 0.6f;
    e.look.canvasDepth = 0.3f;
}
