/*
 * Provides the plane geometry for strokes: vector and point helpers, polyline filters, a convex
 * overlap test, and drawing of polygons and lines into images. The filters rework a whole point
 * list and mostly build the result in a separate vector, replacing the destination at the end.
 * Thinning by dropClosePoints comes first in resampling and in both polyline drawing functions.
 * The polygon fill is a scanline method: edges wait in a table sorted by first row, join an active
 * list, and are stepped in integers from row to row, with pairs of crossings bounding the filled
 * spans.
 */
#include "core/geometry/PlaneGeometry.h"

#include "core/raster/ImageSampling.h"
#include "core/system/SharedRandom.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    /** Truncates toward zero, holding huge values at +-2^24 (NaN gives 0) so that loops over
        the covered rows and columns stay bounded. */
    int64_t wholePixel (float v) noexcept
    {
        // Up to 2^24 a float holds every whole number exactly. The limit also keeps the 64-bit
        // products in the edge and line code far from overflow, since coordinate differences stay
        // within 2^25.
        const float limit = 16777216.0f;
        if (! (v == v))    return 0;
        if (v >= limit)    return (int64_t) limit;
        if (v <= -limit)   return -(int64_t) limit;
        return (int64_t) v;
    }
}

//==============================================================================
float square (float v) noexcept                                         { return v * v; }

float pointDistance (const StrokePoint& a, const StrokePoint& b) noexcept
{
    return std::sqrt (squaredDistance (a, b));
}

float squaredDistance (const StrokePoint& a, const StrokePoint& b) noexcept
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

StrokePoint midpoint (const StrokePoint& a, const StrokePoint& b) noexcept
{
    return StrokePoint { (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f };
}

// The vector (3, 1) becomes (1, -3) when clockwise is set and (-1, 3) otherwise; the length is
// unchanged.
StrokePoint perpendicular (const StrokePoint& v, bool clockwise) noexcept
{
    return clockwise ? StrokePoint { v.y, -v.x } : StrokePoint { -v.y, v.x };
}

void rotateVector (StrokePoint& v, float angle) noexcept
{
    const float c = std::cos (angle), s = std::sin (angle);
    // Both inputs are saved first because v.x is overwritten before v.y is computed from it. The
    // angle is in radians.
    const float x = v.x, y = v.y;
    v.x = x * c - y * s;
    v.y = y * c + x * s;
}

void rotatePointAround (StrokePoint& p, float angle, const StrokePoint& centre) noexcept
{
    StrokePoint d = p;
    d.x -= centre.x;
    d.y -= centre.y;
    rotateVector (d, angle);
    p.x = d.x + centre.x;
    p.y = d.y + centre.y;
}

// Maps a point from a frame of oldSize to one of newSize. With an old size of 100 x 50 and a new
// size of 200 x 200 the ratios are 2 and 4, so (10, 10) becomes (20, 40) in mode 1, (40, 40) in
// mode 2, (20, 20) in mode 3 and (20, 70) in mode 4. Other modes leave the point alone. Both
// components of oldSize are divisors and must not be zero.
void scaleBetweenSizes (StrokePoint& p, const StrokePoint& newSize, const StrokePoint& oldSize, int mode) noexcept
{
    const float rx = newSize.x / oldSize.x;
    const float ry = newSize.y / oldSize.y;

    switch (mode)
    {
        case 1:
            p.x = p.x * rx;
            p.y = p.y * ry;
            break;

        case 2:
        case 3:
        {
            const float s = mode == 2 ? std::max (rx, ry) : std::min (rx, ry);
            p.x = (float) ((double) s * (double) p.x);
            p.y = (float) ((double) s * (double) p.y);
            break;
        }

        case 4:
        {
            const float s = std::min (rx, ry);
            const double sd = s;
            // The first term is half the space left over on this axis, which centres the scaled
            // frame. In the example above, y has (200 - 50 * 2) * 0.5 = 50 to spare on each side.
            p.x = (float) (((double) newSize.x - (double) oldSize.x * sd) * 0.5 + (double) (float) (s * p.x));
            p.y = (float) (((double) newSize.y - (double) oldSize.y * sd) * 0.5 + (double) (float) (s * p.y));
            break;
        }

        default:
            break;
    }
}

void normalizeVector3 (float& x, float& y, float& z) noexcept
{
    // Needs a non-zero vector, since the length is a divisor.
    const float k = 1.0f / std::sqrt (x * x + y * y + z * z);
    x *= k;
    y *= k;
    z *= k;
}

// Rewrites p in the frame of the segment: x is the fraction of the way from a to b, and y is the
// signed offset from the line, in segment lengths. For a = (0, 0), b = (10, 0) and p = (5, 2) the
// result is (0.5, 0.2). The segment length is divided by twice, so a and b must differ.
void toSegmentLocalCoordinates (StrokePoint& p, const StrokePoint& a, const StrokePoint& b) noexcept
{
    const double dx = (double) b.x - a.x, dy = (double) b.y - a.y;
    const double L = std::sqrt (dx * dx + dy * dy);
    const double ex = dx / L, ey = dy / L;
    const double qx = (double) p.x - a.x, qy = (double) p.y - a.y;
    p.x = (float) ((qx * ex + qy * ey) / L);
    p.y = (float) ((qy * ex - qx * ey) / L);
}

bool isZeroVector (const StrokePoint& v) noexcept    { return v.x == 0.0f && v.y == 0.0f; }

void clampPointToRect (StrokePoint& p, const PixelRect& r) noexcept
{
    // The high bounds are tested last, so they win if the rectangle is inverted.
    if (p.x < r.left)   p.x = r.left;
    if (p.x > r.right)  p.x = r.right;
    if (p.y < r.top)    p.y = r.top;
    if (p.y > r.bottom) p.y = r.bottom;
}

// Divides the cross product by the length of a to b, which gives the distance to the endless line,
// not to the segment. The point (5, 3) and the line from (0, 0) to (10, 0) give |5 * 0 - 3 * 10| /
// 10 = 3. The two line points must differ.
float distanceToLine (const StrokePoint& p, const StrokePoint& a, const StrokePoint& b) noexcept
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::abs ((p.x - a.x) * dy - (p.y - a.y) * dx) / std::sqrt (dx * dx + dy * dy);
}

float vectorLength (const StrokePoint& v) noexcept    { return std::sqrt (v.x * v.x + v.y * v.y); }

void curvePoint (StrokePoint& out, const StrokePoint& p0, const StrokePoint& p1,
                 const StrokePoint& p2, const StrokePoint& p3, float t) noexcept
{
    out.x = curveInterpolate (t, p0.x, p1.x, p2.x, p3.x);
    out.y = curveInterpolate (t, p0.y, p1.y, p2.y, p3.y);
}

void randomPointOnRectBorder (const PixelRect& r, StrokePoint& out)
{
    const int side = (int) (4.0f * systemRandomFloat());
    while ((int) (4.0f * systemRandomFloat()) == side) {}

    // Only the inclusive size of the rectangle is used, so the result lies on the border of a w by
    // h frame whose top-left is (0, 0).
    const int w = (int) (r.right - r.left + 1.0f);
    const int h = (int) (r.bottom - r.top + 1.0f);
    const float u = systemRandomFloat();

    switch (side)
    {
        case 0:  out.x = u * (float) w; out.y = 0.0f;           break;
        case 1:  out.x = (float) w;     out.y = u * (float) h;  break;
        case 2:  out.x = u * (float) w; out.y = (float) h;      break;
        default: out.x = 0.0f;          out.y = u * (float) h;  break;
    }
}

//==============================================================================
void translatePoints (std::vector<StrokePoint>& points, const StrokePoint& offset)
{
    for (auto& p : points)
    {
        p.x += offset.x;
        p.y += offset.y;
    }
}

void assignPoints (std::vector<StrokePoint>& points, const std::vector<StrokePoint>& source)
{
    points = source;
}

void smoothPolyline (std::vector<StrokePoint>& points, float weight)
{
    const size_t n = points.size();
    if (n < 3)
        return;

    const float keep = (float) (1.0 - (double) weight);

    for (size_t i = 1; i + 1 < n; ++i)
    {
        const StrokePoint& prev = points[i - 1];
        const StrokePoint& next = points[i + 1];
        StrokePoint smoothed = prev;
        smoothed.x = (prev.x + next.x) * 0.5f * weight + keep * points[i].x;
        smoothed.y = (prev.y + next.y) * 0.5f * weight + keep * points[i].y;
        points[i] = smoothed;
    }
}

void smoothCurveThroughPoints (std::vector<StrokePoint>& points)
{
    const size_t n = points.size();
    if (n == 0)
        return;

    // Samples go to a separate vector because every curve piece still reads the unchanged control
    // points. Without an inner point, that is with one or two points, just the first point
    // remains.
    std::vector<StrokePoint> result;
    result.reserve (1 + (n > 2 ? (n - 2) * 20 : 0));
    result.push_back (points[0]);

    for (size_t i = 1; i + 1 < n; ++i)
    {
        const StrokePoint& p0 = points[i - 1];
        const StrokePoint& p1 = points[i];
        const StrokePoint& p2 = points[i + 1];
        // For the last inner point i + 2 equals n, so the index wraps and the first point serves
        // as the fourth control point.
        const StrokePoint& p3 = points[(i + 2) % n];

        // t accumulates in single precision: 0, 0.05, ... about 0.95, twenty samples.
        for (float t = 0.0f; t < 1.0f; t += 0.05f)
        {
            StrokePoint sample = points[0];
            curvePoint (sample, p0, p1, p2, p3, t);
            result.push_back (sample);
        }
    }

    points = std::move (result);
}

// Measures from the last point kept, not from the previous point, so many small steps add up until
// they reach the spacing. The end point is kept even when it is too close: x values 0, 1, 2, 3
// with spacing 2 become 0, 2, 3.
void dropClosePoints (std::vector<StrokePoint>& points, float spacing)
{
    const size_t n = points.size();
    if (n < 2)
        return;

    std::vector<StrokePoint> kept;
    kept.reserve (n);
    kept.push_back (points[0]);
    size_t lastKept = 0;

    for (size_t i = 1; i < n; ++i)
    {
        if (pointDistance (kept.back(), points[i]) >= spacing)
        {
            kept.push_back (points[i]);
            lastKept = i;
        }
    }

    if (lastKept != n - 1)
        kept.push_back (points[n - 1]);

    points = std::move (kept);
}

// Writes count evenly spaced points per segment, each ending on the segment's far end. The very
// first source point is not written: x values 0, 10, 20 with a count of 2 give 5, 10, 15, 20. A
// count of 1 or less copies the source whole, first point included. The result is built apart, so
// source and output may be the same vector.
void subdivideSegments (const std::vector<StrokePoint>& source, std::vector<StrokePoint>& output, int count)
{
    if (count <= 1)
    {
        output = source;
        return;
    }

    std::vector<StrokePoint> result;
    const float step = 1.0f / (float) count;

    for (size_t i = 1; i < source.size(); ++i)
    {
        const StrokePoint& a = source[i - 1];
        const StrokePoint& b = source[i];

        for (int k = 1; k <= count; ++k)
            result.push_back (StrokePoint { a.x + (b.x - a.x) * step * (float) k,
                                            a.y + (b.y - a.y) * step * (float) k });
    }

    output = std::move (result);
}

// Places points at equal spacing along the polyline and ends with its last point. The input list
// is thinned as a side effect. With spacing 2, x values 0, 5, 10 give steps = 2.5 and the points 2
// and 4, then continue from 4 with steps = 3 and the points 6 and 8, for a result of 0, 2, 4, 6,
// 8, 10.
void resamplePolyline (std::vector<StrokePoint>& points, std::vector<StrokePoint>& output, float spacing)
{
    dropClosePoints (points, spacing);

    std::vector<StrokePoint> result;
    if (points.empty())
    {
        output = std::move (result);
        return;
    }

    result.push_back (points[0]);
    float startX = points[0].x, startY = points[0].y;

    for (size_t i = 1; i < points.size(); ++i)
    {
        const StrokePoint& p = points[i];
        const float d = pointDistance (StrokePoint { startX, startY }, p);
        const float steps = std::max (d / spacing, 1.0f);
        const float stepX = (p.x - startX) / steps, stepY = (p.y - startY) / steps;
        bool appended = false;

        // The float counter runs while below steps; a non-finite step count appends nothing.
        for (int k = 1; (float) k < steps; ++k)
        {
            result.push_back (StrokePoint { startX + stepX * (float) k, startY + stepY * (float) k });
            appended = true;
        }

        // Measuring resumes from the last point written rather than from the vertex, which carries
        // the leftover distance into the next segment. If nothing was written, the start stays put
        // and the vertex is passed over.
        if (appended)
        {
            startX = result.back().x;
            startY = result.back().y;
        }
    }

    result.push_back (points.back());
    output = std::move (result);
}

int simplifyPolyline (std::vector<StrokePoint>& points)
{
    if (points.size() <= 2)
        return (int) points.size() - 1;

    int i = 1;

    for (; i < (int) points.size() - 1; ++i)
    {
        const StrokePoint prev = points[(size_t) i - 1];
        const StrokePoint cur = points[(size_t) i];
        const StrokePoint next = points[(size_t) i + 1];
        // Dot product of the incoming and outgoing steps. It is zero for a right angle and
        // negative for a sharper reversal, so such corners fall below 0.1 and are removed; very
        // short steps can fall below it too. Steps of (10, 0) followed by (10, 0) give 100 and
        // pass.
        const float t = (next.y - cur.y) * (cur.y - prev.y) + (next.x - cur.x) * (cur.x - prev.x);

        if ((double) t < 0.1)
        {
            points.erase (points.begin() + i);
            const int count = (int) points.size();

            // Evens out the gap left by the removal by moving up to three points on either side to
            // the midpoint of their neighbours. The limits 1 and count - 2 keep both end points in
            // place.
            for (int j = std::max (i - 3, 1); j <= std::min (i + 3, count - 2); ++j)
            {
                StrokePoint m = points[(size_t) j - 1];
                m.x = (points[(size_t) j - 1].x + points[(size_t) j + 1].x) * 0.5f;
                m.y = (points[(size_t) j - 1].y + points[(size_t) j + 1].y) * 0.5f;
                points[(size_t) j] = m;
            }
        }
        else if (pointDistance (prev, cur) < 4.0f)
        {
            points.erase (points.begin() + i);
        }
    }

    return i;
}

// Separating-axis test, valid for convex polygons only. Both polygons are projected onto the
// normal of each edge in turn, and a gap on any one axis proves that they are apart. The normals
// need no unit length because both projections are scaled alike.
bool convexPolygonsOverlap (const std::vector<StrokePoint>& a, const std::vector<StrokePoint>& b)
{
    auto project = [] (const std::vector<StrokePoint>& poly, double ax, double ay, double& lo, double& hi)
    {
        lo = 655350.0;
        hi = -655350.0;
        for (const auto& p : poly)
        {
            const double v = (double) p.x * ax + (double) p.y * ay;
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
    };

    for (const auto* poly : { &a, &b })
    {
        const size_t n = poly->size();
        for (size_t j = 0; j < n; ++j)
        {
            const StrokePoint& p = (*poly)[j];
            const StrokePoint& q = (*poly)[(j + 1) % n];
            const double dx = (double) q.x - p.x, dy = (double) q.y - p.y;

            double loA, hiA, loB, hiB;
            project (a, -dy, dx, loA, hiA);
            project (b, -dy, dx, loB, hiB);

            // Strict comparisons, so polygons that merely touch count as overlapping. For squares
            // spanning 0..10 and 20..30 in x, an upward edge gives the axis (-10, 0) and the
            // ranges -100..0 and -300..-200, so the test ends here.
            if (loB > hiA || hiB < loA)
                return false;
        }
    }

    return true;
}

//==============================================================================
namespace
{
    // A polygon edge directed towards growing y. The fields x and err are the running state, err
    // being twice the remainder so that half-pixel tests stay in integers. The start point x0,
    // yLower stays fixed so that advanceEdge can compute any row directly.
    struct ScanEdge
    {
        int64_t x;        // current crossing
        int64_t yUpper;
        int64_t dx, dy;   // dy > 0
        int64_t err;
        int64_t x0, yLower;
    };

    /** True when edge a goes before edge b in the active list. */
    bool goesBefore (const ScanEdge& a, const ScanEdge& b) noexcept
    {
        if (a.x != b.x)
            return a.x < b.x;
        // Cross-multiplying compares the slopes without division and is valid because both dy are
        // positive. Equality counts as before, so a new edge goes ahead of an identical one
        // already listed.
        return a.dx * b.dy <= b.dx * a.dy;   // a's slope not larger than b's
    }

    /** One row's step of an edge: x moves by dx / dy, the error term carries the remainder. */
    void stepEdge (ScanEdge& e) noexcept
    {
        if (e.dx == 0)
            return;

        e.x += e.dx / e.dy;
        e.err += 2 * (e.dx % e.dy);

        // Past half a pixel, x moves one further and err drops by a whole pixel, so x is the
        // rounded crossing. With dx = 3 and dy = 4, err runs 6 to -2, then 4, 10 to 2, and 8 to 0,
        // while x advances to 1, 1, 2, 3. An exact half, as in the second step, does not carry.
        if (e.err > e.dy || e.err < -e.dy)
        {
            if (e.dx > 0) { e.x += 1; e.err -= 2 * e.dy; }
            else          { e.x -= 1; e.err += 2 * e.dy; }
        }
    }

    int64_t ceilDiv (int64_t a, int64_t b) noexcept    // b > 0
    {
        return a >= 0 ? (a + b - 1) / b : -((-a) / b);
    }

    /** The state stepEdge reaches after k steps from the edge's start, in closed form. */
    void advanceEdge (ScanEdge& e, int64_t k) noexcept
    {
        if (e.dx == 0 || k <= 0)
        {
            e.x = e.x0;
            e.err = 0;
            return;
        }

        const int64_t q = e.dx / e.dy, r = e.dx % e.dy;
        // Counts how often stepEdge would have carried in k steps. For dx = 3, dy = 4, k = 2 this
        // is ceil ((12 - 4) / 8) = 1, giving x0 + 1 and err = 4, the same as stepping twice. It
        // has to stay in agreement with stepEdge.
        const int64_t carries = std::max ((int64_t) 0, ceilDiv (2 * std::abs (r) * k - e.dy, 2 * e.dy));

        if (e.dx > 0) { e.x = e.x0 + k * q + carries; e.err = 2 * r * k - 2 * e.dy * carries; }
        else          { e.x = e.x0 + k * q - carries; e.err = 2 * r * k + 2 * e.dy * carries; }
    }

    void insertEdge (std::vector<ScanEdge>& active, const ScanEdge& e)
    {
        // The place in the list is decided at insertion; later steps change x without sorting
        // again.
        auto at = std::find_if (active.begin(), active.end(),
                                [&e] (const ScanEdge& other) { return goesBefore (e, other); });
        active.insert (at, e);
    }

    void dropEdgesEndingBy (std::vector<ScanEdge>& active, int64_t y)
    {
        active.erase (std::remove_if (active.begin(), active.end(),
                                      [y] (const ScanEdge& e) { return e.yUpper <= y; }),
                      active.end());
    }
}

// Fills the inside of a polygon and leaves its boundary crossings unwritten. A square with corners
// (0, 0) and (4, 4) sets columns 1 to 3 on rows 0 to 3; row 4 stays empty because both sides end
// there. The caller's list is closed if it was open.
void fillPolygon (std::vector<StrokePoint>& points, SxImageAlphaByte& mask, std::uint8_t value)
{
    if (points.empty())
        return;

    if (points.front().x != points.back().x || points.front().y != points.back().y)
        points.push_back (points.front());

    const size_t n = points.size();
    std::vector<int64_t> xs (n), ys (n);
    int64_t yMin = 5000000, yMax = 0;

    for (size_t i = 0; i < n; ++i)
    {
        xs[i] = wholePixel (points[i].x);
        ys[i] = wholePixel (points[i].y);
        yMin = std::min (yMin, ys[i]);
        yMax = std::max (yMax, ys[i]);
    }

    // The edge table, ordered by lower y; within one row the most recently made edge comes first.
    struct PendingEdge { size_t order; ScanEdge edge; };
    std::vector<PendingEdge> pending;

    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        // Horizontal edges have no crossing per row and would break the rule that dy is above 0.
        // This also discards the zero-length edge from the repeated closing point back to the
        // first.
        if (ys[i] == ys[j])
            continue;

        const bool iLower = ys[i] < ys[j];
        const size_t lo = iLower ? i : j, hi = iLower ? j : i;
        pending.push_back ({ pending.size(), { xs[lo], ys[hi], xs[hi] - xs[lo], ys[hi] - ys[lo], 0, xs[lo], ys[lo] } });
    }

    std::sort (pending.begin(), pending.end(), [] (const PendingEdge& a, const PendingEdge& b)
    {
        // The order number settles ties because std::sort does not preserve the order of equal
        // elements, and insertion order affects how coinciding edges are placed.
        return a.edge.yLower != b.edge.yLower ? a.edge.yLower < b.edge.yLower : a.order > b.order;
    });

    std::vector<ScanEdge> active;
    size_t next = 0;

    // Rows above the mask write nothing: jump over them, settling the active list as the row by
    // row scan would have left it (edges join at their first row in order of their crossings).
    const int64_t firstRow = std::max (yMin, (int64_t) 0);

    for (; next < pending.size() && pending[next].edge.yLower < firstRow; ++next)
    {
        const int64_t y = pending[next].edge.yLower;
        dropEdgesEndingBy (active, y);
        for (auto& e : active)
            advanceEdge (e, y - e.yLower);
        insertEdge (active, pending[next].edge);
    }

    // Edges are settled at the row before firstRow because the main loop steps them once before
    // filling. An edge starting at row -5 with firstRow 0 is advanced 4 steps here and takes its
    // fifth in the loop.
    dropEdgesEndingBy (active, firstRow - 1);
    for (auto& e : active)
        advanceEdge (e, firstRow - 1 - e.yLower);

    const int64_t lastRow = std::min (yMax, (int64_t) mask.height - 1);

    for (int64_t y = firstRow; y <= lastRow; ++y)
    {
        // Drop the edges that end here and step the others.
        active.erase (std::remove_if (active.begin(), active.end(),
                                      [y] (const ScanEdge& e) { return e.yUpper == y; }),
                      active.end());

        // Stepping comes before joining so that a new edge is used at its starting x on its first
        // row.
        for (auto& e : active)
            stepEdge (e);

        // Join the edges starting on this row.
        for (; next < pending.size() && pending[next].edge.yLower == y; ++next)
            insertEdge (active, pending[next].edge);

        if (mask.pixels == nullptr)
            continue;

        uint8_t* row = mask.pixels + (size_t) y * (size_t) mask.width;

        for (size_t k = 0; k + 1 < active.size(); k += 2)
        {
            // Crossings pair up as entry and exit, and both crossing columns are left out:
            // crossings at 2 and 6 fill columns 3 to 5. Clamping to the mask width keeps the
            // writes within the row.
            const int64_t from = std::max (active[k].x + 1, (int64_t) 0);
            const int64_t to = std::min (active[k + 1].x - 1, (int64_t) mask.width - 1);
            for (int64_t px = from; px <= to; ++px)
                row[px] = value;
        }
    }
}

// Draws a one-pixel line with both ends included, after truncating the ends to whole pixels. Parts
// outside the mask are skipped.
void drawIntegerLineAlpha (SxImageAlphaByte& mask, const StrokePoint& a, const StrokePoint& b, std::uint8_t value) noexcept
{
    if (mask.pixels == nullptr || mask.width <= 0 || mask.height <= 0)
        return;

    const int64_t x0 = wholePixel (a.x), y0 = wholePixel (a.y);
    const int64_t x1 = wholePixel (b.x), y1 = wholePixel (b.y);
    const int64_t w = mask.width, h = mask.height;

    auto plot = [&] (int64_t x, int64_t y)
    {
        if (x >= std::min (x0, x1) && x <= std::max (x0, x1) && y >= std::min (y0, y1) && y <= std::max (y0, y1)
             && x >= 0 && x < w && y >= 0 && y < h)
            mask.pixels[(size_t) (y * w + x)] = value;
    };

    if (x0 == x1 && y0 == y1)
    {
        plot (x0, y0);
        return;
    }

    const int64_t dx = x1 - x0, dy = y1 - y0;

    // Loops along the longer axis so that the line has no gaps, and derives the other coordinate
    // by integer division. From (0, 0) to (4, 2) the y values for x = 0 to 4 are 0, 0, 1, 1, 2.
    // The loop range is cut to the mask on the long axis, while plot checks the short one. The
    // divisor cannot be zero, since equal end points have already returned.
    if (std::abs (dx) < std::abs (dy))
    {
        const int64_t from = std::max (std::min (y0, y1), (int64_t) 0);
        const int64_t to = std::min (std::max (y0, y1), h - 1);
        for (int64_t y = from; y <= to; ++y)
            plot (x0 + (y - y0) * dx / dy, y);
    }
    else
    {
        const int64_t from = std::max (std::min (x0, x1), (int64_t) 0);
        const int64_t to = std::min (std::max (x0, x1), w - 1);
        for (int64_t x = from; x <= to; ++x)
            plot (x, y0 + (x - x0) * dy / dx);
    }
}

void drawPolylineRgba (const std::vector<StrokePoint>& points, SxImageRgbaBytes& image)
{
    // Thins a copy so that the caller's points stay unchanged.
    auto thinned = points;
    dropClosePoints (thinned, 1.0f);

    for (size_t i = 2; i < thinned.size(); ++i)
        image.drawLine ({ thinned[i - 1].x, thinned[i - 1].y }, { thinned[i].x, thinned[i].y }, 0xFFFFFFFFu);
}

void drawPolylineAlpha (const std::vector<StrokePoint>& points, SxImageAlphaByte& mask)
{
    auto thinned = points;
    dropClosePoints (thinned, 1.0f);

    // The first segment drawn joins the second and third points kept, so a list that thins to
    // fewer than three points draws nothing.
    for (size_t i = 2; i < thinned.size(); ++i)
        drawIntegerLineAlpha (mask, thinned[i - 1], thinned[i], 255);
}
