#pragma once

#include "effects/impressionism/Impressionism.h"

/** One fixed look of the Impressionism family for render tests: every setting
    that draws at random when a layer is made is set, so renders compare by bytes. */
inline void setImpressionismTestLook (Impressionism& e, float extraPaintDetail)
{
    e.seed = 42.0f;
    e.brushStyle = 1;
    e.mBrushSize = 0.35f;
    e.brushThickness = 0.7f;
    e.mVariation = 0.3f;
    e.saturation = 0.2f;
    e.strokeColorShift = 0.2f;
    e.paintDetail = 0.6f;
    e.extraPaintDetail = extraPaintDetail;
    e.bristleCanvasStyle = 0;
    e.bristleDepth = 0.5f;
    e.bristleStrength = 0.6f;
    e.canvasDepth = 0.3f;
}
