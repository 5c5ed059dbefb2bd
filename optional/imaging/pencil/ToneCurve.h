#pragma once

#include "core/geometry/StrokePoint.h"

#include <vector>

/* Tone curves of the pencil sketches: a natural cubic spline through control points
   in the unit square (x and y in 0..1, x increasing), evaluated on a grid of 1/255
   steps and turned into a 256-entry table. A list whose first x is not 0 gets a point
   (0, first y) before it, one whose last x is not 1 a point (1, last y) after it, so
   the curve is flat beyond its outer control points. */

/** Puts the end points (0, first y) and (1, last y) into the list where its first x is
    not 0 or its last x is not 1. An empty list is left empty. */
void addToneCurveEndPoints (std::vector<StrokePoint>& points);

/** The curve through (0, y0), p0, p1, p2, p3, (1, y3) (end points only where needed)
    at x, in 0..1. x must lie below 1 to fall inside the curve; at 1 and beyond it
    gives y3. */
float evaluateToneCurveFourPoints (float x, const StrokePoint& p0, const StrokePoint& p1, const StrokePoint& p2,
                                   const StrokePoint& p3);

/** The curve through the list at x, in 0..1; the end points are added to the caller's
    list first. The spline is read at the first grid point x_i + n/255 of x's interval
    that is not below x (the interval's right end is included); beyond the last point
    it gives the last y. An empty list is the identity curve (x held to 0..1). */
float evaluateToneCurve (float x, std::vector<StrokePoint>& points);

/** The 256-entry table of the curve: every point's x is first held to 0..1 in the
    caller's list and the end points are added; entry i is trunc(255 ×
    evaluateToneCurve (i / 255)). */
std::vector<int> buildToneCurveTable (std::vector<StrokePoint>& points);
