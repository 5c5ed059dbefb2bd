#pragma once

#include "core/geometry/PixelRect.h"

class SxImageRgbaBytes;

/** The cubic convolution kernel with a = -0.5: for t = |x| < 1 it is
    1.5 t^3 - 2.5 t^2 + 1, otherwise -0.5 t^3 + 2.5 t^2 - 4 t + 2 (0 beyond 2). */
float bicubicWeight (float x) noexcept;

/** Smooth interpolation between p1 (t = 0) and p2 (t = 1), shaped by p0 and p3;
    single precision. */
float curveInterpolate (float t, float p0, float p1, float p2, float p3) noexcept;

/** Draws a frame from nine pieces (top-left, top, top-right, left, centre, right,
    bottom-left, bottom, bottom-right; the centre may be null) into the frame
    rectangle of the destination, each piece scaled by `scale` and drawn whole
    with drawScaled mode 1. The caller keeps its references to the pieces. */
void drawNinePieceFrame (SxImageRgbaBytes& destination, const SxImageRgbaBytes* const pieces[9],
                         float scale, const PixelRect& frame);
