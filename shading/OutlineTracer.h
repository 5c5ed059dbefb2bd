#pragma once

#include "shading/SxBezierCurve.h"

#include <vector>

class SxImageAlphaByte;

/** Traces an alpha mask into Bézier outlines through potrace.

    The mask becomes a one-bit bitmap: with lo = -1 a value of 76 or more is
    foreground, otherwise a value in lo .. hi is. potrace traces it with its default
    parameters but for turdsize (speckle size) and alphamax (corner threshold).
    Curves are in mask pixels, y growing downward, points in potrace's order along
    each path (outlines and holes wind in opposite directions). A failed trace
    writes a line to the standard error stream and adds no curves. */

/** Appends one open curve per traced path: the first anchor sits on the path's
    start with both handles on it, a curve segment adds one anchor (the second
    control point, with the first as its incoming handle and the end point as its
    outgoing one), a corner segment two handle-less anchors (corner, end).
    positivePath is true for an outline, false for a hole. */
void traceAlphaToBezierCurves (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask,
                               int turdsize, int lo, int hi, float alphamax);

/** Appends one closed curve per traced path (alphamax 1), with an anchor on each
    segment's end point, its incoming handle that segment's second control point and
    its outgoing handle the next segment's first control point. */
void traceAlphaToClosedCurves (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask,
                               int turdsize, int lo, int hi);

/** Traces the source mask (alphamax 1) and fills every traced outline into the
    target, in potrace's path order: outlines with 255, holes with 0, after smoothing
    the handles by the amount and flattening at 100 steps per segment. In band mode
    the bitmap's one-pixel frame stays background. */
void traceAndFillOutlines (const SxImageAlphaByte& source, SxImageAlphaByte& target,
                           int turdsize, int lo, int hi, float smoothing);
