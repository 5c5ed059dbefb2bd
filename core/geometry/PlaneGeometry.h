#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Free functions on 2-D points and point lists, in single-precision canvas pixels with y down.
// They read and write only x and y of a StrokePoint unless stated; points they create have
// pressure 1 and 0 in the three further fields. Divisions by zero lengths or sizes are not
// guarded: they give non-finite values, never a crash.

//==============================================================================
// Points and vectors

/** v * v. */
float square (float v) noexcept;

/** The distance between two points. */
float pointDistance (const StrokePoint& a, const StrokePoint& b) noexcept;

/** The squared distance between two points. */
float squaredDistance (const StrokePoint& a, const StrokePoint& b) noexcept;

/** A new point halfway between a and b. */
StrokePoint midpoint (const StrokePoint& a, const StrokePoint& b) noexcept;

/** A new vector at right angles: (v.y, -v.x) when clockwise, else (-v.y, v.x). */
StrokePoint perpendicular (const StrokePoint& v, bool clockwise) noexcept;

/** Turns a vector in place by the angle in radians (x toward y). */
void rotateVector (StrokePoint& v, float angle) noexcept;

/** Turns a point in place by the angle in radians about the centre. */
void rotatePointAround (StrokePoint& p, float angle, const StrokePoint& centre) noexcept;

/**
    Maps a point (or a size) in place from an image of size oldSize to one of size newSize:
    mode 1 stretches per axis, 2 scales by the larger ratio (fill), 3 by the smaller (fit),
    4 fits and centres (for positions; map sizes with mode 3). Other modes leave it unchanged.
*/
void scaleBetweenSizes (StrokePoint& p, const StrokePoint& newSize, const StrokePoint& oldSize, int mode) noexcept;

/** Scales (x, y, z) in place to unit length; the caller passes a non-zero vector. */
void normalizeVector3 (float& x, float& y, float& z) noexcept;

/**
    Re-expresses a point in place relative to the segment a -> b, in segment lengths: x is the
    fraction along the segment and y the distance across it (positive to the right of the
    direction of travel on screen).
*/
void toSegmentLocalCoordinates (StrokePoint& p, const StrokePoint& a, const StrokePoint& b) noexcept;

/** True when x and y are both 0. */
bool isZeroVector (const StrokePoint& v) noexcept;

/** Clamps x into [left, right] and y into [top, bottom]. */
void clampPointToRect (StrokePoint& p, const PixelRect& r) noexcept;

/** The distance from p to the infinite line through a and b (a must differ from b). */
float distanceToLine (const StrokePoint& p, const StrokePoint& a, const StrokePoint& b) noexcept;

/** The length of a vector. */
float vectorLength (const StrokePoint& v) noexcept;

/** Sets out's x and y to the smooth interpolation between p1 (t = 0) and p2 (t = 1) shaped by p0 and p3. */
void curvePoint (StrokePoint& out, const StrokePoint& p0, const StrokePoint& p1,
                 const StrokePoint& p2, const StrokePoint& p3, float t) noexcept;

/** A point on the border of the rectangle, relative to its top-left corner, drawn from the
    process-wide random generator; only out's x and y are written. */
void randomPointOnRectBorder (const PixelRect& r, StrokePoint& out);

//==============================================================================
// Point lists

/** Adds the offset to every point. */
void translatePoints (std::vector<StrokePoint>& points, const StrokePoint& offset);

/** Makes the list a copy of the source. */
void assignPoints (std::vector<StrokePoint>& points, const std::vector<StrokePoint>& source);

/**
    Pulls every interior point toward the middle of its neighbours by the weight, in order (each
    point sees its already smoothed predecessor); interior points also take the first point's
    pressure and further fields. Lists of fewer than three points are unchanged.
*/
void smoothPolyline (std::vector<StrokePoint>& points, float weight);

/** Replaces the list by its first point and 20 curve samples over each span from point 1 on
    (the index after the last point wraps to the first). */
void smoothCurveThroughPoints (std::vector<StrokePoint>& points);

/** Keeps the first point, each later one at least the spacing from the last kept one, and always the final one. */
void dropClosePoints (std::vector<StrokePoint>& points, float spacing);

/** Splits every segment of the source into count equal steps (count <= 1 copies the source). */
void subdivideSegments (const std::vector<StrokePoint>& source, std::vector<StrokePoint>& output, int count);

/**
    Thins the list in place with dropClosePoints, then writes to output the first point, evenly
    spaced points along the path and the last point.
*/
void resamplePolyline (std::vector<StrokePoint>& points, std::vector<StrokePoint>& output, float spacing);

/** Removes sharp back-turns and points closer than 4 pixels, re-smoothing around removals;
    returns the index where the scan stopped (count - 1 for lists of at most two points). */
int simplifyPolyline (std::vector<StrokePoint>& points);

/** Separating-axis test of two convex polygons. */
bool convexPolygonsOverlap (const std::vector<StrokePoint>& a, const std::vector<StrokePoint>& b);

//==============================================================================
// Drawing into images

/**
    Scan-fills the polygon into the mask with the value, whole pixels strictly between each pair
    of edge crossings on a row; pixels outside the mask are never written. A list whose last point
    differs from its first comes back closed with a copy of the first point appended.
*/
void fillPolygon (std::vector<StrokePoint>& points, SxImageAlphaByte& mask, std::uint8_t value);

/** Draws the line between two points by whole-pixel stepping (along the longer axis), writing
    only pixels inside the image. */
void drawIntegerLineAlpha (SxImageAlphaByte& mask, const StrokePoint& a, const StrokePoint& b, std::uint8_t value) noexcept;

/** Draws the path's segments from point 1 on (point 0 to 1 is not drawn) in opaque white,
    after thinning a copy with spacing 1. */
void drawPolylineRgba (const std::vector<StrokePoint>& points, SxImageRgbaBytes& image);

/** Draws the path's segments from point 1 on with value 255 by whole-pixel stepping, after
    thinning a copy with spacing 1. */
void drawPolylineAlpha (const std::vector<StrokePoint>& points, SxImageAlphaByte& mask);
