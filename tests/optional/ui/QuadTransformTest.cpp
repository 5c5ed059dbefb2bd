// The quadrilateral transform: the unit square's corners land exactly on the
// corners, points round-trip through a parallelogram, the centre and the box test
// follow the corners as given, the cache keeps the corners of the last mapping, and
// degenerate shapes (collinear, coincident, crossed corners) map to the defined
// unit origin without a division by zero.

#include "optional/ui/transform/SxQuadTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    StrokePoint at (float x, float y) { return { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }

    struct Quad
    {
        const char* what;
        StrokePoint c0, c1, c2, c3;
        float width, height;
        bool parallelogram;
    };

    const std::vector<Quad> shapes {
        { "unit square", at (0, 0), at (0, 1), at (1, 0), at (1, 1), 1.0f, 1.0f, true },
        { "upright rectangle, wide unit space", at (10, 20), at (10, 120), at (210, 20), at (210, 120), 640.0f, 480.0f, true },
        { "turned rectangle", at (100, 50), at (40, 130), at (180, 110), at (120, 190), 1.0f, 1.0f, true },
        { "sheared parallelogram", at (0, 0), at (30, 60), at (100, 10), at (130, 70), 50.0f, 20.0f, true },
        { "trapezoid", at (0, 0), at (-20, 100), at (100, 0), at (120, 100), 1.0f, 1.0f, false },
        { "free quadrilateral", at (5, 7), at (12, 96), at (140, -4), at (170, 120), 300.0f, 200.0f, false },
    };
}

TEST (QuadTransform, CornersAndRoundTrips)
{
    for (const auto& q : shapes)
    {
        SCOPED_TRACE (q.what);
        SxQuadTransform t (q.c0, q.c1, q.c2, q.c3);
        t.width = q.width;
        t.height = q.height;
        EXPECT_FALSE (t.isDegenerate());
        const float tol = 1e-3f * std::max (q.width, q.height);

        // Canvas to unit: corners 0, 1 and 2 always exactly, corner 3 for parallelograms.
        struct Corner { StrokePoint p; float u, v; bool always; };
        const Corner corners[] = { { q.c0, 0, 0, true }, { q.c1, 0, q.height, true }, { q.c2, q.width, 0, true },
                                   { q.c3, q.width, q.height, false } };
        for (const auto& c : corners)
        {
            float x = c.p.x, y = c.p.y;
            t.canvasToUnit (x, y);
            if (c.always || q.parallelogram)
            {
                EXPECT_NEAR (x, c.u, tol);
                EXPECT_NEAR (y, c.v, tol);
            }
            // Unit to canvas: every corner of the unit space lands on its corner.
            float u = c.u, v = c.v;
            t.unitToCanvas (u, v);
            EXPECT_NEAR (u, c.p.x, 1e-3f);
            EXPECT_NEAR (v, c.p.y, 1e-3f);
        }

        // Inner points go out and come back on a parallelogram.
        if (q.parallelogram)
            for (float s : { 0.1f, 0.37f, 0.5f, 0.9f })
                for (float r : { 0.05f, 0.5f, 0.77f })
                {
                    float u = s * q.width, v = r * q.height;
                    t.unitToCanvas (u, v);
                    t.canvasToUnit (u, v);
                    EXPECT_NEAR (u, s * q.width, tol);
                    EXPECT_NEAR (v, r * q.height, tol);
                }
    }
}

TEST (QuadTransform, DegenerateShapesGiveTheUnitOrigin)
{
    struct Case { const char* what; StrokePoint c0, c1, c2, c3; bool degenerate; StrokePoint probe; };
    const Case cases[] = {
        { "all four corners on one line (zero area)", at (0, 0), at (50, 0), at (100, 0), at (150, 0), true, at (60, 10) },
        { "corner 2 on corner 0", at (10, 10), at (10, 90), at (10, 10), at (90, 90), true, at (40, 40) },
        { "every corner on one point", at (7, 7), at (7, 7), at (7, 7), at (7, 7), true, at (7, 7) },
        { "corner 1 on the top edge's line", at (0, 0), at (50, 0), at (100, 0), at (100, 100), true, at (50, 50) },
        { "corner 3 on the top edge's line", at (0, 0), at (0, 100), at (100, 0), at (200, 0), true, at (50, 50) },
        // A bow-tie: the mapping folds over where the edges cross (t = 0.5 here).
        { "crossed corners, the fold point", at (0, 0), at (100, 100), at (100, 0), at (0, 100), false, at (80, 50) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SxQuadTransform t (c.c0, c.c1, c.c2, c.c3);
        t.width = 200.0f;
        t.height = 100.0f;
        EXPECT_EQ (t.isDegenerate(), c.degenerate);
        float x = c.probe.x, y = c.probe.y;
        t.canvasToUnit (x, y);
        EXPECT_EQ (x, 0.0f);
        EXPECT_EQ (y, 0.0f);
        // Other points are finite too, and unitToCanvas stays on the corners.
        for (float px : { -30.0f, 0.0f, 33.0f, 250.0f })
        {
            float u = px, v = px * 0.5f;
            t.canvasToUnit (u, v);
            EXPECT_TRUE (std::isfinite (u) && std::isfinite (v));
        }
        float u = 0.0f, v = 0.0f;
        t.unitToCanvas (u, v);
        EXPECT_EQ (u, c.c0.x);
        EXPECT_EQ (v, c.c0.y);
    }

    // A zero-sized unit space maps onto corner 0's side instead of dividing by zero.
    SxQuadTransform t (at (0, 0), at (0, 10), at (10, 0), at (10, 10));
    t.width = 0.0f;
    t.height = 0.0f;
    float u = 5.0f, v = 5.0f;
    t.unitToCanvas (u, v);
    EXPECT_EQ (u, 0.0f);
    EXPECT_EQ (v, 0.0f);
}

TEST (QuadTransform, CentreBoxAndTheCachedMapping)
{
    StrokePoint first = at (0, 0);
    first.pressure = 0.5f;
    first.tiltX = 0.25f;
    SxQuadTransform t (first, at (0, 10), at (20, 0), at (20, 10));
    const auto centre = t.getCentre();
    EXPECT_EQ (centre.x, 10.0f);
    EXPECT_EQ (centre.y, 5.0f);
    EXPECT_EQ (centre.pressure, 0.5f);
    EXPECT_EQ (centre.tiltX, 0.25f);

    // The box test uses corner 0, corner 2's x and corner 3's y only.
    t.setCorner (3, at (60, 10));
    EXPECT_TRUE (t.boxContains (at (20, 10)));
    EXPECT_FALSE (t.boxContains (at (21, 5)));     // right of corner 2, though corner 3 lies further right
    EXPECT_FALSE (t.boxContains (at (5, 10.5f)));
    EXPECT_EQ (t.getCentre().x, 20.0f);            // the centre already follows the new corner

    // Until updateMapping runs, canvasToUnit keeps the old corners.
    t.setCorner (2, at (40, 0));
    float x = 20.0f, y = 0.0f;
    t.canvasToUnit (x, y);
    EXPECT_NEAR (x, 1.0f, 1e-6f);
    float u = 1.0f, v = 0.0f;
    t.unitToCanvas (u, v);
    EXPECT_EQ (u, 40.0f);                          // unitToCanvas reads the corners directly
    t.updateMapping();
    x = 20.0f, y = 0.0f;
    t.canvasToUnit (x, y);
    EXPECT_NEAR (x, 0.5f, 1e-6f);

    // Out-of-range corner indices are ignored and read as zero points.
    t.setCorner (4, at (99, 99));
    EXPECT_EQ (t.getCorner (4).x, 0.0f);
    EXPECT_EQ (t.getCorner (2).x, 40.0f);
}
