/*
 * Checks segments against hand-worked values: length and direction, crossings with segments and
 * rectangles, distances, and storage in a property set. Segments are built from two end points by
 * the helpers below, and the larger tests run through tables whose rows hold input and expected
 * result. Direction, length and inverse length are refreshed by updateMetrics, which can also move
 * the second end point, so it has to run before those fields are read.
 */
#include "core/geometry/SxSegment.h"

#include "core/formats/SxPropertySet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    StrokePoint pt (float x, float y)   { StrokePoint p; p.x = x; p.y = y; return p; }
    SxSegment seg (float x1, float y1, float x2, float y2)   { return SxSegment (pt (x1, y1), pt (x2, y2)); }
}

TEST (SxSegment, UpdateMetricsNudgesFlatSegments)
{
    // With both deltas zero, each coordinate of the end point is moved by 0.01, which gives a
    // length of 0.01 * sqrt (2) = 0.01414 instead of 0, so a direction and an inverse length can
    // still be computed.
    SxSegment point = seg (5, 5, 5, 5);
    EXPECT_NEAR (point.updateMetrics(), 0.01414, 1e-4);
    EXPECT_EQ (point.mPt2.x, 5.01f);
    EXPECT_EQ (point.mPt2.y, 5.01f);

    // Just the flat axis is moved: y goes from 2 to 2.01 and x stays. The length becomes sqrt (100
    // + 0.0001), close enough to 10 for the tolerance.
    SxSegment horizontal = seg (0, 2, 10, 2);
    const double length = horizontal.updateMetrics();
    EXPECT_EQ (horizontal.mPt2.y, 2.01f);
    EXPECT_EQ (horizontal.mPt2.x, 10.0f);
    EXPECT_NEAR (length, 10.0, 1e-4);

    SxSegment diagonal = seg (0, 0, 3, 4);
    EXPECT_DOUBLE_EQ (diagonal.updateMetrics(), 5.0);
    EXPECT_DOUBLE_EQ (diagonal.directionX, 0.6);
    EXPECT_DOUBLE_EQ (diagonal.directionY, 0.8);
    EXPECT_DOUBLE_EQ (diagonal.inverseLength, 0.2);
    EXPECT_DOUBLE_EQ (diagonal.dx, 3.0);
}

TEST (SxSegment, Intersections)
{
    struct Case { const char* name; SxSegment a, b; bool crosses; float x, y; };
    // Overlapping collinear segments count as not crossing, while a shared end point counts as a
    // crossing. In the far line row one side product is 100000 * -30000 = -3e9, below the signed
    // 32-bit range. Wrapped, it would turn positive while the other end gives -1e9, and a crossing
    // would be reported.
    const Case cases[] =
    {
        { "cross",            seg (0, 0, 10, 10),  seg (0, 10, 10, 0),   true,  5, 5 },
        { "parallel",         seg (0, 0, 10, 0),   seg (0, 1, 10, 1),    false, 0, 0 },
        { "collinear",        seg (0, 0, 10, 0),   seg (5, 0, 15, 0),    false, 0, 0 },
        { "truncation to 0",  seg (-0.9f, -5, 0.9f, 5), seg (-5, 0.5f, 5, -0.5f), true, 0, 0 },
        { "touching end",     seg (0, 0, 10, 0),   seg (10, 0, 10, 10),  true,  10, 0 },
        { "short of",         seg (0, 0, 10, 0),   seg (11, -5, 11, 5),  false, 0, 0 },
        { "rounded crossing", seg (0, 0, 10, 3),   seg (0, 3, 10, 0),    true,  5, 2 },   // 1.5 rounds away from 0
        { "degenerate point", seg (3, 3, 3, 3),    seg (0, 0, 10, 10),   false, 0, 0 },
        // Products beyond 32 bits: both ends of b lie on one side of a.
        { "far line",         seg (-50000, 30000, 50000, 30000), seg (0, 0, 0, 20000), false, 0, 0 },
        { "far cross",        seg (-60000, -60000, 60000, 60000), seg (-60000, 60000, 60000, -60000), true, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // No crossing row expects (-1, -1), so a write to the output on a miss would show.
        juce::Point<float> p (-1, -1);
        EXPECT_EQ (c.a.intersect (c.b, p), c.crosses) << c.name;
        if (c.crosses)
        {
            EXPECT_EQ (p.x, c.x) << c.name;
            EXPECT_EQ (p.y, c.y) << c.name;
        }
        else
        {
            EXPECT_EQ (p.x, -1.0f) << c.name << ": output untouched";
        }
    }

    // Non-finite and huge coordinates are held in range: no crash, a definite answer.
    juce::Point<float> p;
    // The result is left unchecked; the call just has to return. Converting NaN or 1e30 to an
    // integer is undefined in C++.
    seg (NAN, 0, 1e30f, -1e30f).intersect (seg (0, 0, 10, 10), p);
}

TEST (SxSegment, Distances)
{
    const SxSegment s = seg (0, 0, 10, 0);
    struct Case { StrokePoint p; float d; };
    // Beyond an end, the distance is taken to that end and not to the endless line: (-3, 4) is
    // sqrt (9 + 16) = 5 from (0, 0).
    const Case cases[] = { { pt (5, 3), 3 }, { pt (-3, 4), 5 }, { pt (13, -4), 5 }, { pt (10, 0), 0 } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (s.distanceTo (c.p), c.d) << c.p.x << "," << c.p.y;

    EXPECT_FLOAT_EQ (seg (2, 2, 2, 2).distanceTo (pt (5, 6)), 5.0f);   // a point segment

    EXPECT_EQ (seg (0, 0, 10, 10).distanceToSegment (seg (0, 10, 10, 0)), 0.0f);
    EXPECT_FLOAT_EQ (s.distanceToSegment (seg (0, 3, 10, 3)), 3.0f);
    EXPECT_FLOAT_EQ (s.distanceToSegment (seg (15, 0, 20, 0)), 5.0f);
    // The nearest point is an end of the argument, (5, 2), above the middle of s, so the ends of
    // both segments matter.
    EXPECT_FLOAT_EQ (s.distanceToSegment (seg (5, 2, 5, 9)), 2.0f);
    // The gap is 999990, yet 65535 comes back, so a far result is not a true distance.
    EXPECT_EQ (s.distanceToSegment (seg (1e6f, 0, 1e6f + 1, 0)), 65535.0f);
}

TEST (SxSegment, AgainstRectangles)
{
    const PixelRect r (0, 0, 10, 10);
    struct Case { const char* name; SxSegment s; bool crosses; float x, y; };
    // A segment wholly inside gives false, since it meets no edge; a caller that wants overlap has
    // to test containment too. When both top and bottom are met, the top crossing is the one
    // reported.
    const Case cases[] =
    {
        { "through top",       seg (5, -5, 5, 5),   true,  5, 0 },
        { "right only",        seg (5, 5, 15, 5),   true,  10, 5 },
        { "top before bottom", seg (3, -5, 3, 15),  true,  3, 0 },
        { "left",              seg (-5, 4, 5, 4),   true,  0, 4 },
        { "inside",            seg (2, 2, 8, 8),    false, 0, 0 },
        { "outside",           seg (20, 20, 30, 30), false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        juce::Point<float> p;
        EXPECT_EQ (intersectRectWithSegment (r, c.s, p), c.crosses) << c.name;
        if (c.crosses)
        {
            EXPECT_EQ (p.x, c.x) << c.name;
            EXPECT_EQ (p.y, c.y) << c.name;
        }
    }
}

TEST (SxSegment, SaveAndLoad)
{
    SxPropertySet parent;
    SxSegment s = seg (1.5f, -2, 300, 4.25f);
    s.saveToPropertySet (parent, "edge");

    const auto nested = parent.getChildSetValue ("edge");
    // Coordinates are stored as text in a nested set under the given key, without trailing zeros.
    EXPECT_EQ (nested.getValue ("mPt1.x"), "1.5");
    EXPECT_EQ (nested.getValue ("mPt1.y"), "-2");
    EXPECT_EQ (nested.getValue ("mPt2.x"), "300");
    EXPECT_EQ (nested.getValue ("mPt2.y"), "4.25");

    SxSegment loaded;
    loaded.loadFromPropertySet (parent, "edge");
    EXPECT_EQ (loaded.mPt1.x, 1.5f);
    EXPECT_EQ (loaded.mPt1.y, -2.0f);
    EXPECT_EQ (loaded.mPt2.x, 300.0f);
    EXPECT_EQ (loaded.mPt2.y, 4.25f);
    EXPECT_EQ (loaded.length, 0.0) << "loading does not refresh the metrics";

    // Missing key or a value that is not XML: unchanged.
    parent.setValue ("text", juce::var ("not xml"));
    for (const char* key : { "missing", "text" })
    {
        SxSegment untouched = seg (7, 8, 9, 10);
        untouched.loadFromPropertySet (parent, key);
        EXPECT_EQ (untouched.mPt1.x, 7.0f) << key;
        EXPECT_EQ (untouched.mPt2.y, 10.0f) << key;
    }
}
