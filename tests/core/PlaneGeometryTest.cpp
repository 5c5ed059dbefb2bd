/*
 * Tests the plane geometry behind strokes: point arithmetic, reworking of point lists, overlap of
 * convex polygons, and the drawing of polygons and lines into masks and colour images. Most list
 * functions change their argument in place or fill an output list, so the tests start from small
 * literal lists and compare the result. Besides positions, many checks follow the other point
 * fields, since some functions keep them and others replace them.
 */
#include "core/geometry/PlaneGeometry.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    StrokePoint pt (float x, float y, float pressure = 1.0f, float a = 0.0f)
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        p.pressure = pressure;
        p.orientation = a;
        return p;
    }

    std::vector<StrokePoint> points (std::initializer_list<std::pair<float, float>> xy)
    {
        std::vector<StrokePoint> v;
        for (auto& p : xy)
            v.push_back (pt (p.first, p.second));
        return v;
    }

    // The size assertion leaves only this helper, not the calling test, but it does keep the loop
    // from indexing past a list that is too short.
    void expectXY (const std::vector<StrokePoint>& list, std::initializer_list<std::pair<float, float>> expected, const char* what)
    {
        ASSERT_EQ (list.size(), expected.size()) << what;
        size_t i = 0;
        for (auto& e : expected)
        {
            EXPECT_FLOAT_EQ (list[i].x, e.first) << what << " point " << i;
            EXPECT_FLOAT_EQ (list[i].y, e.second) << what << " point " << i;
            ++i;
        }
    }

    // Counts pixels that aren't 0, whatever their value, so it also shows whether stray pixels
    // were written.
    int countSet (const SxImageAlphaByte& m)
    {
        int n = 0;
        for (size_t i = 0; i < m.getPixelCount(); ++i)
            n += m.pixels[i] != 0;
        return n;
    }
}

TEST (PlaneGeometry, ScaleBetweenSizes)
{
    struct Case { int mode; StrokePoint newSize, oldSize, in; float x, y; };
    // Sizes travel as points, x for width and y for height. Mode 1 stretches each axis by its own
    // ratio. Modes 2 and 3 use one ratio for both. Mode 4 also uses the smaller ratio but centres
    // the result: from 1000 x 1000 to 2000 x 1000 the ratio is 1 and the offset (2000 - 1000) / 2
    // = 500, so (500, 500) goes to (1000, 500). Modes 0 and 5 leave the point alone.
    const Case cases[] =
    {
        { 4, pt (2000, 1000), pt (1000, 1000), pt (500, 500), 1000.0f, 500.0f },
        { 1, pt (2000, 1000), pt (1000, 1000), pt (500, 500), 1000.0f, 500.0f },
        { 1, pt (2000, 1000), pt (1000, 1000), pt (0, 0),        0.0f,   0.0f },
        { 4, pt (2000, 1000), pt (1000, 1000), pt (0, 0),      500.0f,   0.0f },
        { 2, pt (200, 400),   pt (100, 100),   pt (100, 50),   400.0f, 200.0f },   // fill: larger ratio 4
        { 3, pt (200, 400),   pt (100, 100),   pt (100, 50),   200.0f, 100.0f },   // fit: smaller ratio 2
        { 4, pt (200, 400),   pt (100, 100),   pt (100, 50),   200.0f, 200.0f },   // offset (0, 100)
        { 0, pt (200, 400),   pt (100, 100),   pt (7, 9),        7.0f,   9.0f },
        { 5, pt (200, 400),   pt (100, 100),   pt (7, 9),        7.0f,   9.0f },
    };

    for (const auto& c : cases)
    {
        StrokePoint p = c.in;
        // Differs from the default 1, so a reset of this field would show.
        p.pressure = 0.25f;
        scaleBetweenSizes (p, c.newSize, c.oldSize, c.mode);
        EXPECT_FLOAT_EQ (p.x, c.x) << "mode " << c.mode;
        EXPECT_FLOAT_EQ (p.y, c.y) << "mode " << c.mode;
        EXPECT_EQ (p.pressure, 0.25f) << "other fields are kept";
    }

    // A zero old size gives non-finite values, not a crash.
    StrokePoint p = pt (1, 1);
    scaleBetweenSizes (p, pt (10, 10), pt (0, 0), 1);
    EXPECT_FALSE (std::isfinite (p.x));
}

TEST (PlaneGeometry, PointHelpers)
{
    EXPECT_EQ (square (3.0f), 9.0f);
    EXPECT_EQ (pointDistance (pt (0, 0), pt (3, 4)), 5.0f);
    EXPECT_EQ (squaredDistance (pt (1, 1), pt (4, 5)), 25.0f);
    EXPECT_EQ (vectorLength (pt (3, 4)), 5.0f);
    EXPECT_FLOAT_EQ (distanceToLine (pt (5, 3), pt (0, 0), pt (10, 0)), 3.0f);
    // Negative zero counts as zero, but there is no tolerance for tiny values.
    EXPECT_TRUE (isZeroVector (pt (0, -0.0f)));
    EXPECT_FALSE (isZeroVector (pt (0, 1e-30f)));

    // Both ends share pressure 0.5 and orientation 3, yet the midpoint has 1 and 0: only the
    // position is averaged.
    const StrokePoint m = midpoint (pt (0, 0, 0.5f, 3), pt (4, 6, 0.5f, 3));
    EXPECT_EQ (m.x, 2.0f);
    EXPECT_EQ (m.y, 3.0f);
    EXPECT_EQ (m.pressure, 1.0f);
    EXPECT_EQ (m.orientation, 0.0f);

    // The clockwise turn maps (x, y) to (y, -x), the other one to (-y, x).
    const StrokePoint cw = perpendicular (pt (1, 2), true), ccw = perpendicular (pt (1, 2), false);
    EXPECT_EQ (cw.x, 2.0f);  EXPECT_EQ (cw.y, -1.0f);
    EXPECT_EQ (ccw.x, -2.0f); EXPECT_EQ (ccw.y, 1.0f);

    StrokePoint v = pt (1, 0, 0.3f);
    rotateVector (v, 1.5707964f);
    EXPECT_NEAR (v.x, 0.0f, 1e-7f);
    EXPECT_NEAR (v.y, 1.0f, 1e-7f);
    EXPECT_EQ (v.pressure, 0.3f);

    StrokePoint q = pt (12, 10);
    // Half a turn takes the point from 2 right of the centre to 2 left of it.
    rotatePointAround (q, 3.14159265f, pt (10, 10));
    EXPECT_NEAR (q.x, 8.0f, 1e-5f);
    EXPECT_NEAR (q.y, 10.0f, 1e-5f);

    float x = 3, y = 0, z = 4;
    // The length of (3, 0, 4) is 5, which gives 0.6 and 0.8.
    normalizeVector3 (x, y, z);
    EXPECT_FLOAT_EQ (x, 0.6f);
    EXPECT_FLOAT_EQ (z, 0.8f);

    StrokePoint c = pt (-5, 50);
    clampPointToRect (c, PixelRect (0, 0, 9, 19));
    EXPECT_EQ (c.x, 0.0f);
    EXPECT_EQ (c.y, 19.0f);

    // Local segment coordinates: along, and across to the right of travel (y down).
    struct Local { StrokePoint p; float along, across; };
    // Both coordinates are fractions of the segment's length: on a length of 10, the point (5, 2)
    // is 0.5 along and 0.2 across.
    const Local locals[] = { { pt (10, 0), 1, 0 }, { pt (0, 0), 0, 0 }, { pt (5, 2), 0.5f, 0.2f }, { pt (5, -2), 0.5f, -0.2f } };
    for (const auto& l : locals)
    {
        StrokePoint p = l.p;
        toSegmentLocalCoordinates (p, pt (0, 0), pt (10, 0));
        EXPECT_FLOAT_EQ (p.x, l.along);
        EXPECT_FLOAT_EQ (p.y, l.across);
    }
    StrokePoint b = pt (7, 9);
    toSegmentLocalCoordinates (b, pt (1, 2), pt (7, 9));
    EXPECT_FLOAT_EQ (b.x, 1.0f);
    EXPECT_NEAR (b.y, 0.0f, 1e-7f);
}

TEST (PlaneGeometry, ListThinningAndResampling)
{
    auto list = points ({ { 0, 0 }, { 25, 0 } });
    std::vector<StrokePoint> out;
    // A point every 10 units, and the end point even though it is only 5 after the last step.
    resamplePolyline (list, out, 10.0f);
    expectXY (out, { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 25, 0 } }, "resample");

    list = points ({ { 0, 0 }, { 3, 0 }, { 5, 0 }, { 10, 0 }, { 11, 0 } });
    // Distance is measured from the last kept point, and exactly 5 is enough to stay. So 3 goes, 5
    // and 10 stay, and 11 survives only as the end.
    dropClosePoints (list, 5.0f);
    expectXY (list, { { 0, 0 }, { 5, 0 }, { 10, 0 }, { 11, 0 } }, "drop keeps the last point");

    std::vector<StrokePoint> empty;
    resamplePolyline (empty, out, 10.0f);
    // out still held the earlier result, so an empty input must clear it.
    EXPECT_TRUE (out.empty());

    // Each segment gives its middle and its end, so the very first point is missing. With one
    // part, below, the list is copied whole.
    subdivideSegments (points ({ { 0, 0 }, { 10, 0 }, { 10, 10 } }), out, 2);
    expectXY (out, { { 5, 0 }, { 10, 0 }, { 10, 5 }, { 10, 10 } }, "subdivide");
    subdivideSegments (points ({ { 1, 2 }, { 3, 4 } }), out, 1);
    expectXY (out, { { 1, 2 }, { 3, 4 } }, "subdivide copy");

    list = points ({ { 1, 1 }, { 2, 2 } });
    translatePoints (list, pt (10, -1));
    expectXY (list, { { 11, 0 }, { 12, 1 } }, "translate");
    // The destination comes first.
    assignPoints (out, list);
    expectXY (out, { { 11, 0 }, { 12, 1 } }, "assign");
}

TEST (PlaneGeometry, Smoothing)
{
    auto two = points ({ { 0, 0 }, { 10, 10 } });
    two[1].pressure = 0.2f;
    // Two points have no interior, so nothing changes, not even the pressure.
    smoothPolyline (two, 0.5f);
    EXPECT_EQ (two[1].pressure, 0.2f);
    EXPECT_EQ (two[1].x, 10.0f);

    // Weight 0 keeps positions but copies the first point's other fields forward.
    std::vector<StrokePoint> list { pt (0, 0, 0.7f, 2), pt (10, 10, 0.1f, 5), pt (20, 0, 0.3f, 9), pt (30, 5, 0.4f, 1) };
    auto still = list;
    smoothPolyline (still, 0.0f);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (still[i].x, list[i].x);
        EXPECT_EQ (still[i].pressure, 0.7f);
        EXPECT_EQ (still[i].orientation, 2.0f);
    }
    // The last point keeps its own fields; only those before it take over the first point's.
    EXPECT_EQ (still[3].pressure, 0.4f);

    // Weight 1: each interior point moves to the middle of its (already smoothed) neighbours.
    auto full = list;
    smoothPolyline (full, 1.0f);
    EXPECT_FLOAT_EQ (full[1].x, 10.0f);
    EXPECT_FLOAT_EQ (full[1].y, 0.0f);
    EXPECT_FLOAT_EQ (full[2].x, 20.0f);
    EXPECT_FLOAT_EQ (full[2].y, 2.5f);   // (0 + 5) / 2 using the smoothed point 1
    EXPECT_EQ (full[3].x, 30.0f);

    // Curve through points: first point, then 20 samples per span from point 1, last point dropped.
    auto curve = list;
    smoothCurveThroughPoints (curve);
    // Four points make two spans, 1 to 2 and 2 to 3, so 1 + 2 * 20 = 41 samples.
    ASSERT_EQ (curve.size(), 1u + 2u * 20u);
    EXPECT_EQ (curve[0].x, 0.0f);
    EXPECT_NEAR (curve[1].x, 10.0f, 1e-5f);    // t = 0 of span 1 -> 2 is point 1
    EXPECT_NEAR (curve[21].x, 20.0f, 1e-5f);   // t = 0 of span 2 -> 3 is point 2
    for (const auto& p : curve)
        EXPECT_EQ (p.pressure, 0.7f);

    // Simplify: at most two points return count - 1; close points go.
    auto shortList = points ({ { 0, 0 }, { 1, 1 } });
    // The return value is the index of the last remaining point, not the number of points: three
    // points are left below and 2 is returned.
    EXPECT_EQ (simplifyPolyline (shortList), 1);
    auto close = points ({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 10, 0 } });
    EXPECT_EQ (simplifyPolyline (close), 2);
    expectXY (close, { { 0, 0 }, { 2, 0 }, { 10, 0 } }, "simplify");
    auto backTurn = points ({ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 10, 1 }, { 30, 0 } });
    simplifyPolyline (backTurn);
    // Only the shortening is required here, not which point goes.
    EXPECT_LT (backTurn.size(), 5u);
}

TEST (PlaneGeometry, ConvexOverlapAndRandomBorderPoint)
{
    // This local name hides the function square() within the test.
    const auto square = points ({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
    struct Case { const char* name; std::vector<StrokePoint> other; bool overlap; };
    // Sharing just an edge counts as overlap, while an empty polygon overlaps nothing.
    const Case cases[] =
    {
        { "overlapping", points ({ { 5, 5 }, { 15, 5 }, { 15, 15 }, { 5, 15 } }), true },
        { "inside",      points ({ { 2, 2 }, { 3, 2 }, { 3, 3 } }), true },
        { "touching",    points ({ { 10, 0 }, { 20, 0 }, { 20, 10 }, { 10, 10 } }), true },
        { "apart",       points ({ { 11, 0 }, { 20, 0 }, { 20, 10 }, { 11, 10 } }), false },
        { "diagonal gap", points ({ { 12, 9 }, { 21, 0 }, { 30, 9 }, { 21, 18 } }), false },
        { "empty",       {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (convexPolygonsOverlap (square, c.other), c.overlap) << c.name;

    const PixelRect r (5, 5, 14, 24);   // 10 x 20
    for (int i = 0; i < 50; ++i)
    {
        // Starts off the border on both axes, so a coordinate left unwritten fails the checks.
        StrokePoint p = pt (-1, -1, 0.5f);
        randomPointOnRectBorder (r, p);
        // The point is relative to the rectangle's own corner: it runs from 0 to 10 and 0 to 20,
        // not from 5 to 14 and 5 to 24.
        const bool onBorder = p.x == 0.0f || p.y == 0.0f || p.x == 10.0f || p.y == 20.0f;
        EXPECT_TRUE (onBorder) << p.x << "," << p.y;
        EXPECT_GE (p.x, 0.0f); EXPECT_LE (p.x, 10.0f);
        EXPECT_GE (p.y, 0.0f); EXPECT_LE (p.y, 20.0f);
        EXPECT_EQ (p.pressure, 0.5f);
    }
}

TEST (PlaneGeometry, FillPolygon)
{
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (32, 32));

    auto square = points ({ { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 } });
    fillPolygon (square, *mask, 200);
    // The fill closes the caller's list by appending the first point.
    ASSERT_EQ (square.size(), 5u);
    EXPECT_EQ (square[4].x, 10.0f);
    EXPECT_EQ (square[4].y, 10.0f);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // The top row belongs to the fill but the bottom row doesn't, and both side columns
            // stay empty, so 10 to 20 fills rows 10 to 19 and columns 11 to 19.
            const bool inside = y >= 10 && y <= 19 && x >= 11 && x <= 19;
            ASSERT_EQ (mask->pixels[y * 32 + x], inside ? 200 : 0) << x << "," << y;
        }

    // Already closed: no point added.
    auto closed = points ({ { 1, 1 }, { 5, 1 }, { 5, 5 }, { 1, 1 } });
    fillPolygon (closed, *mask, 1);
    EXPECT_EQ (closed.size(), 4u);

    // Larger than the mask: every pixel strictly between the edges is set, nothing else written.
    auto small = sxAdopt (SxImageAlphaByte::createBlank (8, 6));
    auto big = points ({ { -50, -50 }, { 150, -50 }, { 150, 150 }, { -50, 150 } });
    fillPolygon (big, *small, 9);
    // All 8 * 6 pixels.
    EXPECT_EQ (countSet (*small), 48);

    // A flat polygon writes nothing.
    auto flatMask = sxAdopt (SxImageAlphaByte::createBlank (8, 8));
    // All heights lie between 3 and 4, so no row boundary is crossed.
    auto flat = points ({ { 0, 3.2f }, { 7, 3.9f }, { 4, 3.5f } });
    fillPolygon (flat, *flatMask, 255);
    EXPECT_EQ (countSet (*flatMask), 0);

    // A triangle: rows from its top, symmetric about its axis.
    auto triMask = sxAdopt (SxImageAlphaByte::createBlank (21, 12));
    auto tri = points ({ { 10, 0 }, { 20, 10 }, { 0, 10 } });
    fillPolygon (tri, *triMask, 255);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 21; ++x)
            EXPECT_EQ (triMask->pixels[y * 21 + x], triMask->pixels[y * 21 + (20 - x)]) << x << "," << y;
    EXPECT_EQ (triMask->pixels[5 * 21 + 10], 255);
    EXPECT_EQ (triMask->pixels[11 * 21 + 10], 0);

    // A polygon reaching above the mask fills exactly as the same polygon moved down into a taller
    // mask: the rows above are skipped without changing the edges' crossings.
    const auto shape = points ({ { 3, -37 }, { 29, -5 }, { 17, 9 }, { 38, 30 }, { 2, 21 }, { 11, 4 }, { -6, -11 } });
    auto above = sxAdopt (SxImageAlphaByte::createBlank (40, 32));
    auto shifted = sxAdopt (SxImageAlphaByte::createBlank (40, 32 + 50));
    auto shapeAbove = shape, shapeShifted = shape;
    fillPolygon (shapeAbove, *above, 255);
    // The top at -37 moves to 13 and the bottom at 30 to 80, which puts every row of the shape
    // inside the taller mask.
    translatePoints (shapeShifted, pt (0, 50));
    fillPolygon (shapeShifted, *shifted, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (above->pixels[y * 40 + x], shifted->pixels[(y + 50) * 40 + x]) << x << "," << y;
    // Without this, two empty masks would pass the comparison.
    EXPECT_GT (countSet (*above), 200);

    // Hostile coordinates neither crash nor hang.
    auto hostile = points ({ { 0, -1e30f }, { std::numeric_limits<float>::quiet_NaN(), 5 }, { 1e30f, 1e30f } });
    fillPolygon (hostile, *triMask, 7);
    std::vector<StrokePoint> none;
    fillPolygon (none, *triMask, 7);
}

TEST (PlaneGeometry, DrawPolylines)
{
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (10, 10));
    drawPolylineAlpha (points ({ { 0, 0 }, { 5, 0 }, { 5, 5 } }), *mask);
    for (int y = 0; y <= 5; ++y)
        EXPECT_EQ (mask->pixels[y * 10 + 5], 255) << y;
    EXPECT_EQ (mask->pixels[2], 0) << "the segment from point 0 to point 1 is not drawn";
    // Rows 0 to 5 of column 5 and nothing more.
    EXPECT_EQ (countSet (*mask), 6);

    // Steep stepping: x = x0 + (y - y0) dx / dy with integer division; ends outside are clipped.
    auto steep = sxAdopt (SxImageAlphaByte::createBlank (10, 10));
    drawIntegerLineAlpha (*steep, StrokePoint { 0, 0 }, StrokePoint { 2, 9 }, 255);
    // One pixel for each row: the division gives x = 0 up to row 4, 1 from row 5 and 2 at row 9.
    for (int y = 0; y <= 9; ++y)
        EXPECT_EQ (steep->pixels[y * 10 + (y * 2 / 9)], 255) << y;
    EXPECT_EQ (countSet (*steep), 10);

    auto clipped = sxAdopt (SxImageAlphaByte::createBlank (10, 10));
    // Ends far outside on both sides must still fill the whole of row 5, all ten columns.
    drawIntegerLineAlpha (*clipped, StrokePoint { -100, 5 }, StrokePoint { 1e9f, 5 }, 3);
    EXPECT_EQ (countSet (*clipped), 10);
    // Both ends are cut to (4, 4), so the line is one pixel, at index 4 * 10 + 4.
    drawIntegerLineAlpha (*clipped, StrokePoint { 4, 4 }, StrokePoint { 4.9f, 4.2f }, 8);
    EXPECT_EQ (clipped->pixels[44], 8);

    auto rgba = sxAdopt (SxImageRgbaBytes::createBlank (10, 10));
    drawPolylineRgba (points ({ { 0, 0 }, { 5, 0 }, { 5, 5 } }), *rgba);
    EXPECT_EQ (rgba->getPixel (5, 3), 0xFFFFFFFFu);
    // As with the mask, the first segment isn't drawn.
    EXPECT_EQ (rgba->getPixel (2, 0), 0u);
}
