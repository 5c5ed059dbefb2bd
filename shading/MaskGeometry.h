#pragma once

#include "core/geometry/StrokePoint.h"
#include "core/geometry/SxSegment.h"

#include <vector>

class SxImageAlphaByte;

/** True when every pixel on the Bresenham line between the two points (truncated to
    pixels) is inside the mask with a value of at least the threshold; the end pixel
    is tested last. Equal ends test that one pixel. */
bool isLineInsideMask (const StrokePoint& from, const StrokePoint& to, int threshold, const SxImageAlphaByte& mask) noexcept;

/** Finds long straight reaches inside the mask's regions (values above 100): from
    seed points on a grid of the step, a walk over the region (neighbours at the
    stride) looks for the farthest point between 0.7 x minimum and 0.7 x maximum
    reach that the seed sees along a line inside the region, and appends the segment
    from the seed to it. Seeds on an already drawn segment are skipped. */
void findReachSegments (const SxImageAlphaByte& mask, std::vector<SxSegment>& segments,
                        float minimumReach, float maximumReach, float gridStep, float stride);

/** Fills the mask with fractal noise (cell size 5, extent 20, 4 octaves,
    persistence 0.75) sampled at (x / p, y / p), p = size / 15 x scale. */
void fillFractalNoise (SxImageAlphaByte& mask, float size, float scale, int seed);
