#pragma once

#include "core/geometry/StrokePoint.h"

#include <vector>

/** The second derivatives M0 … Mn-1 of the natural cubic spline through the points
    (only x and y are read; x is meant to increase strictly), one per point, with
    M0 = Mn-1 = 0. On [xi, xi+1], with h = xi+1 - xi, B = (x - xi) / h and A = 1 - B,
    the curve is A yi + B yi+1 + ((A³ - A) Mi + (B³ - B) Mi+1) h² / 6.

    The tridiagonal system is solved in single precision by one forward and one
    backward elimination. A point whose gap to a neighbour is not positive (a repeated
    or backward x) is held at second derivative 0, so the curve breaks there instead of
    filling the list with infinities. Fewer than two points give an empty list. */
std::vector<float> naturalSplineSecondDerivatives (const std::vector<StrokePoint>& points);
