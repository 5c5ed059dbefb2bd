#pragma once

#include <cstdint>

/* The painted edge's shape as pure functions of unit image coordinates: a hard
   square border or the ragged oil-study frame built from seeded one-dimensional
   value noise. Coordinates u, v run 0..1 over the image; aspect is width / height.
   Distances inside the frame are in units of the image's shorter side. */

/** x * x * (3 - 2x). */
float edgeSmooth (float x) noexcept;

/** One-dimensional value noise in 0..1: hashed lattice values at floor(x) and
    floor(x) + 1 blended by the smoothed fraction. The hash wraps modulo 2^32. */
float hashValueNoise1D (float x, std::int32_t seed) noexcept;

/** Coverage of one side of the oil-study frame at distance d from that side and
    position p along it (side length sideLength), for the frame width base and the
    stroke width w. */
float edgeSideProfile (float d, float p, float sideLength, float base, float w, std::int32_t seed) noexcept;

/** 1 inside a hard border 2.5 % of the shorter side wide, 0 in it. */
float squareEdgeCoverage (float u, float v, float aspect) noexcept;

/** The ragged frame: 0 outside the unit square, 1 well inside it, the minimum of
    the four side profiles near the sides. */
float oilStudyEdgeCoverage (float u, float v, float aspect, float thickness, float edgeStrokeSize,
                            std::int32_t seed) noexcept;

class SxImageAlphaByte;

/** The edge styles of the canvas layer (2 is never stored). */
enum class CanvasEdgeStyle { none = 0, squareEdge = 1, oilStudy = 3 };

/** Fills the mask with the edge frame at its own size: for pixel (j, i) the
    coverage at u = (j + 0.5) / W, v = (i + 0.5) / H (square edge for style 1, the
    oil-study frame with thickness 0 otherwise), stored as int(value x 255 + 0.5).
    Rows are split over worker threads (joined before it returns). */
void drawEdgeCoverageMask (SxImageAlphaByte& mask, CanvasEdgeStyle style, float edgeStrokeSize, std::int32_t seed);
