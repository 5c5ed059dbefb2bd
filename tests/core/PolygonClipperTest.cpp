/*
 * Checks polygon clipping mainly by comparing areas, since the start vertex, direction and
 * splitting of the result are not fixed. Small helpers build contours, wrap them as polygons, run
 * one operation and sum the area of what comes out. Intersections are compared with areas worked
 * out by hand, and the other operations are then checked against the intersection area. The last
 * test covers how contours and their hole flags are stored, replaced and cleared.
 */
#include "core/geometry/PolygonClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
    // The vertices are taken as given, with no closing vertex added, so the tests can also pass
    // open contours.
    ClipContour contour (std::initializer_list<ClipVertex> v)   { return ClipContour { v }; }

    /** A w x h rectangle centred at (cx, cy) turned by angle, closed like the transforms close theirs. */
    ClipContour rotatedRect (double cx, double cy, double w, double h, double angle)
    {
        const double c = std::cos (angle), s = std::sin (angle);
        // Turns the offset (u, v) about the origin first and then moves it to the centre. Doing it
        // the other way round would swing the centre as well.
        auto at = [&] (double u, double v) { return ClipVertex { cx + u * c - v * s, cy + u * s + v * c }; };
        const ClipVertex c0 = at (-w / 2, -h / 2), c1 = at (-w / 2, h / 2), c2 = at (w / 2, -h / 2), c3 = at (w / 2, h / 2);
        // The corners are listed by side, so c3 must come before c2 to walk the outline. In the
        // order c0, c1, c2, c3 the edges would cross. The repeated c0 makes five vertices.
        return contour ({ c0, c1, c3, c2, c0 });
    }

    ClipPolygon polygonOf (const ClipContour& c, int hole = 0)
    {
        ClipPolygon p;
        addPolygonContour (p, c, hole);
        return p;
    }

    // Shoelace formula. The modulo joins the last vertex to the first, so open and closed contours
    // give the same area, as a repeated closing vertex adds zero. A 10 x 10 square centred at (5,
    // 5) sums to -200, which gives 100; the absolute value removes the winding. An empty contour
    // gives 0.
    double area (const ClipContour& c)
    {
        double sum = 0.0;
        const auto& v = c.vertices;
        for (size_t i = 0; i < v.size(); ++i)
            sum += v[i].x * v[(i + 1) % v.size()].y - v[(i + 1) % v.size()].x * v[i].y;
        return std::abs (sum) * 0.5;
    }

    // Hole flags are ignored and overlapping contours count twice. That is useful here: pieces
    // that overlapped would push the sum above the expected area.
    double totalArea (const ClipPolygon& p)
    {
        double sum = 0.0;
        for (const auto& c : p.contours)
            sum += area (c);
        return sum;
    }

    // a is the subject and b the clip, which matters for the difference. Each result is also
    // checked to have one hole flag per contour.
    double clippedArea (int op, const ClipContour& a, const ClipContour& b)
    {
        ClipPolygon r;
        clipPolygons (op, polygonOf (a), polygonOf (b), r);
        EXPECT_EQ (r.holeFlags.size(), r.contours.size());
        return totalArea (r);
    }
}

TEST (PolygonClipper, IntersectionCases)
{
    const double pi = 3.14159265358979;
    // The turned square reaches 50 * sqrt(2), about 70.71, along the axes and cuts a right
    // triangle off each corner of the upright one. Its legs are 100 - 70.71 = 29.29, its area
    // about 428.9, so four of them leave about 8284.3.
    const double octagon = 100.0 * 100.0 - 4.0 * 0.5 * std::pow (100.0 - 50.0 * std::sqrt (2.0), 2.0);

    struct Case { const char* name; ClipContour a, b; double expectedArea; size_t contours; };
    // Shapes that merely touch must give no contour at all, not one of zero area. A clip that is
    // flat, non-convex, self-crossing or not finite also gives an empty result, even where it lies
    // inside the subject. The opposite winding case shows that the clip's direction does not
    // matter.
    const Case cases[] =
    {
        { "partial overlap",   rotatedRect (0, 0, 100, 100, 0),  rotatedRect (50, 50, 100, 100, 0),   2500.0, 1 },
        { "fully inside",      rotatedRect (0, 0, 100, 100, 0),  rotatedRect (10, -5, 20, 30, 0.3),    600.0, 1 },
        { "fully containing",  rotatedRect (10, -5, 20, 30, 0.3), rotatedRect (0, 0, 100, 100, 0),     600.0, 1 },
        { "disjoint",          rotatedRect (0, 0, 10, 10, 0),    rotatedRect (100, 0, 10, 10, 0.5),      0.0, 0 },
        { "touching edge",     rotatedRect (0, 0, 10, 10, 0),    rotatedRect (10, 0, 10, 10, 0),         0.0, 0 },
        { "touching corner",   rotatedRect (0, 0, 10, 10, 0),    rotatedRect (10, 10, 10, 10, 0),        0.0, 0 },
        { "same square",       rotatedRect (5, 5, 10, 10, 0),    rotatedRect (5, 5, 10, 10, 0),        100.0, 1 },
        { "turned 45 degrees", rotatedRect (0, 0, 100, 100, 0),  rotatedRect (0, 0, 100, 100, pi / 4), octagon, 1 },
        { "opposite winding",  rotatedRect (0, 0, 100, 100, 0),
                               contour ({ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }),          2500.0, 1 },
        { "degenerate clip",   rotatedRect (0, 0, 100, 100, 0),  contour ({ { 0, 0 }, { 10, 10 }, { 20, 20 } }), 0.0, 0 },
        { "zero-size rect",    rotatedRect (0, 0, 100, 100, 0),  rotatedRect (0, 0, 0, 50, 0),          0.0, 0 },
        { "non-convex clip",   rotatedRect (0, 0, 100, 100, 0),
                               contour ({ { -10, -10 }, { 10, -10 }, { 0, 0 }, { 10, 10 }, { -10, 10 } }), 0.0, 0 },
        { "bow tie",           rotatedRect (0, 0, 100, 100, 0),
                               contour ({ { -10, -10 }, { 10, 10 }, { 10, -10 }, { -10, 10 } }),        0.0, 0 },
        { "not finite",        rotatedRect (0, 0, 100, 100, 0),
                               contour ({ { 0, 0 }, { NAN, 10 }, { 10, 10 } }),                         0.0, 0 },
    };

    for (const auto& c : cases)
    {
        ClipPolygon r;
        clipPolygons (clipIntersection, polygonOf (c.a), polygonOf (c.b), r);
        EXPECT_EQ (r.contours.size(), c.contours) << c.name;
        // The contour count alone would accept a wrong shape, and the area alone would accept
        // stray contours of zero area, so both are checked.
        EXPECT_NEAR (totalArea (r), c.expectedArea, 1e-6) << c.name;
        for (const auto& contourOut : r.contours)
            EXPECT_GE (contourOut.vertices.size(), 3u) << c.name;
    }
}

// The squares span -50 to 50 and 0 to 100 on both axes, so the overlap spans 0 to 50. Comparing
// bounds pins its position without relying on vertex order.
TEST (PolygonClipper, IntersectionVerticesOfOffsetSquares)
{
    ClipPolygon r;
    clipPolygons (clipIntersection, polygonOf (rotatedRect (0, 0, 100, 100, 0)),
                  polygonOf (rotatedRect (50, 50, 100, 100, 0)), r);
    // This must stop the test on failure, because the first contour is indexed below.
    ASSERT_EQ (r.getNumContours(), 1);
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const auto& v : r.contours[0].vertices)
    {
        minX = std::min (minX, v.x); maxX = std::max (maxX, v.x);
        minY = std::min (minY, v.y); maxY = std::max (maxY, v.y);
    }
    EXPECT_DOUBLE_EQ (minX, 0.0);
    EXPECT_DOUBLE_EQ (minY, 0.0);
    EXPECT_DOUBLE_EQ (maxX, 50.0);
    EXPECT_DOUBLE_EQ (maxY, 50.0);
    EXPECT_EQ (r.holeFlags[0], 0);
}

TEST (PolygonClipper, OtherOperationsAsConvexPieces)
{
    const double pi = 3.14159265358979;
    struct Pair { const char* name; ClipContour a, b; };
    const Pair pairs[] =
    {
        { "offset squares", rotatedRect (0, 0, 100, 100, 0), rotatedRect (50, 50, 100, 100, 0) },
        { "turned square",  rotatedRect (0, 0, 100, 100, 0), rotatedRect (20, 0, 80, 60, pi / 5) },
        { "inside",         rotatedRect (0, 0, 100, 100, 0), rotatedRect (0, 0, 10, 10, 0.2) },
        { "disjoint",       rotatedRect (0, 0, 10, 10, 0),   rotatedRect (50, 0, 10, 10, 0) },
    };

    for (const auto& p : pairs)
    {
        const double a = area (p.a), b = area (p.b);
        const double both = clippedArea (clipIntersection, p.a, p.b);
        // For the offset squares a and b are 10000 and the overlap is 2500, so each difference is
        // 7500, the union 17500 and the exclusive-or 15000. The difference is tried both ways
        // because it is not symmetric.
        EXPECT_NEAR (clippedArea (clipDifference, p.a, p.b), a - both, 1e-6) << p.name;
        EXPECT_NEAR (clippedArea (clipDifference, p.b, p.a), b - both, 1e-6) << p.name;
        EXPECT_NEAR (clippedArea (clipUnion, p.a, p.b), a + b - both, 1e-6) << p.name;
        EXPECT_NEAR (clippedArea (clipExclusiveOr, p.a, p.b), a + b - 2.0 * both, 1e-6) << p.name;

        // The difference pieces lie outside the clip: none of them overlaps it.
        ClipPolygon diff;
        // The right area could still lie in the wrong place, so each piece is fed back as a
        // subject and intersected with the clip.
        clipPolygons (clipDifference, polygonOf (p.a), polygonOf (p.b), diff);
        for (const auto& piece : diff.contours)
            EXPECT_NEAR (clippedArea (clipIntersection, piece, p.b), 0.0, 1e-6) << p.name;
    }

    // A square minus a square that covers it leaves nothing.
    EXPECT_EQ (clippedArea (clipDifference, rotatedRect (0, 0, 10, 10, 0), rotatedRect (0, 0, 20, 20, 0.1)), 0.0);
}

TEST (PolygonClipper, ContourBookkeeping)
{
    ClipPolygon p;
    addPolygonContour (p, rotatedRect (0, 0, 10, 10, 0), 0);
    addPolygonContour (p, rotatedRect (100, 0, 10, 10, 0), 0);
    addPolygonContour (p, rotatedRect (0, 0, 4, 4, 0), 1);
    EXPECT_EQ (p.getNumContours(), 3);
    EXPECT_EQ (p.holeFlags[2], 1);
    // The repeated closing vertex is stored too, not stripped.
    EXPECT_EQ (p.contours[0].vertices.size(), 5u);

    // Two subject contours against one clip covering both; the hole contour is not clipped.
    ClipPolygon result;
    addPolygonContour (result, rotatedRect (0, 0, 1, 1, 0), 0);   // replaced, not appended to
    // The clip spans -50 to 150 by -25 to 25 and covers both 10 x 10 squares, giving 200. The 4 x
    // 4 hole neither appears as a third contour nor is subtracted, which would give 184.
    clipPolygons (clipIntersection, p, polygonOf (rotatedRect (50, 0, 200, 50, 0)), result);
    EXPECT_EQ (result.getNumContours(), 2);
    EXPECT_NEAR (totalArea (result), 200.0, 1e-9);

    // An unknown operation must empty the result, which still holds two contours from the call
    // before.
    clipPolygons (99, p, p, result);
    EXPECT_EQ (result.getNumContours(), 0);

    ClipPolygon empty;
    clipPolygons (clipIntersection, empty, p, result);
    EXPECT_EQ (result.getNumContours(), 0);

    // Contours and hole flags must be cleared together, since they are matched by index.
    freePolygon (p);
    EXPECT_EQ (p.getNumContours(), 0);
    EXPECT_TRUE (p.holeFlags.empty());
}
