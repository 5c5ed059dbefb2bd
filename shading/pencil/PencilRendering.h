#pragma once

#include "core/geometry/StrokePoint.h"

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;
class SxBrush;
class SxStroke;

/* Pencil stroke renderers and the paper grain. The renderers draw stroke lists
   into a private copy of the canvas, stamp by stamp with the pencil brush's dab,
   and lay the copy over the canvas at the end. A dab of w x h pixels at (x, y)
   puts its pixel (u, v) on (trunc(x - w / 2) + u, trunc(y - h / 2) + v); only
   pixels inside the target are touched and dab value 0 stamps nothing. */

/** Blends one dab of the colour into the target with coverage d * p * opacity /
    65025, d the dab value and p the paper factor: 255 without a texture, else the
    tiled texture value times (paperGain + 0.15), held to 0..255. */
void stampPencilDab (SxImageRgbaBytes& target, const StrokePoint& point, std::uint32_t colour, SxBrush& brush,
                     float opacity, float paperGain, const SxImageAlphaByte* paperTexture);

/** The taper of a stroke of m points at point j: 1 up to the middle, then
    (1 - (j - h) / (m - h))^2 with h = trunc(m / 2). */
float pencilTaperWeight (int j, int m) noexcept;

/** Draws every stroke with stampPencilDab (strokes shuffled by a generator seeded
    with shuffleSeed; with shouldResample each stroke's points are first respaced by
    brush size * 0.0405). A point equal to the one before it is not stamped, nor is
    the first point of a stroke of several points; a one-point stroke is stamped
    once. With a paper texture the drawn copy's alpha is then cut by the paper
    (applyTextureToAlpha at the paper scale, level paperStrength * 0.75,
    stretched). The copy is composited over the canvas. The stroke list is
    reordered (and resampled) in place. */
void drawPencilStrokeList (SxImageRgbaBytes& canvas, std::vector<SxStroke>& strokes, SxBrush& brush,
                           float paperStrength, const SxImageAlphaByte* paperTexture, float paperScale,
                           bool shouldResample, int shuffleSeed = 0);

/** Blends one dab chosen by the angle (radians; a table of 360 dabs indexed by whole
    degrees, or the brush's dab without one) with coverage d * opacityFactor / 255. */
void stampOrientedPencilDab (SxImageRgbaBytes& target, const StrokePoint& point, std::uint32_t colour, SxBrush& brush,
                             float angle, float opacityFactor, SxImageAlphaByte* const* dabTable);

/** The table index of an angle: trunc(angle / 2pi * 360), wrapped once by 360 and
    held to 0..359. */
int orientedDabIndex (float angle) noexcept;

/** drawPencilStrokeList without the paper, every stamp an oriented dab at angle 0. */
void drawOrientedPencilStrokeList (SxImageRgbaBytes& canvas, std::vector<SxStroke>& strokes, SxBrush& brush,
                                   bool shouldResample, int shuffleSeed = 0);

/** Draws the strokes of more than five points with wet-brush dabs that pick canvas
    paint up into a reservoir and lay it down, each dab turned along the stroke with a
    small drift drawn per stroke from the seed. */
void drawWetBrushStrokeList (SxImageRgbaBytes& target, std::vector<SxStroke>& strokes, SxBrush& brush,
                             float opacityFactor, int seed, bool shouldResample, float pickupStrength);

/** Fills the target with paper grain: fractal noise and film grain of the scale and
    seed, the grain darkened by the noise. The last grain made is kept and copied
    again while the same size, seed and scale are asked for. */
void paperGrainImage (SxImageAlphaByte& target, int seed, float scale);
