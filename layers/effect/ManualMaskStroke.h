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

class SxImageAlphaByte;

/** Applies the strokes to the mask in order: each stroke's points are stamped with
    a hard round brush of its whole-pixel diameter into a scratch image, scaled by
    the stroke's opacity, and then raise the mask toward 255 (brush-on) or lower it
    (brush-off) inside the stroke's bounds grown by half the brush plus 3 pixels
    (the whole image for a stroke without points). */
void applyManualMaskStrokes (SxImageAlphaByte& mask, const std::vector<ManualMaskStroke>& strokes);
