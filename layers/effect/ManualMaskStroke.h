#pragma once

#include "core/geometry/StrokePoint.h"

#include <vector>

/** One manual brush-on or brush-off stroke of a painting effect's mask, in
    working-image pixels. */
struct ManualMaskStroke
{
    std::vector<StrokePoint> points;  ///< the points the brush passed through
    float brushSize = 0.0f;           ///< brush diameter (pixels)
    float brushOpacity = 0.5f;        ///< 0..1
    bool shouldRemove = false;        ///< removes the effect instead of adding it back
};
