#include "optional/imaging/analysis/spline/NaturalSpline.h"
#include "optional/imaging/pencil/ToneCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

/* The natural cubic spline against second derivatives worked out by hand, the
   smoothness of the curve it gives, and the pencil's tone curves built on it. */
namespace
{
    std::vector<StrokePoint> pointsOf (const std::vector<std::pair<float, float>>& xy)
    {
        std::vector<StrokePoint> points;
        for (const auto& p : xy)
            points.push_back (StrokePoint { p.first, p.second });
        return points;
    }
}

TEST (NaturalSpline, SecondDerivativesMatchHandSolvedSystems)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> points;
        std::vector<float> expected;
    };
    const Case cases[] = {
        { "no point", {}, {} },
        { "one point", { { 0.5f, 0.5f } }, {} },
        { "two points: a straight line", { { 0.0f, 0.0f }, { 1.0f, 1.0f } }, { 0.0f, 0.0f } },
        // row 1: (1/12, 1/3, 1/12), right-hand side (0 - 1) / 0.5 - (1 - 0) / 0.5 = -4
        { "arch", { { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f } }, { 0.0f, -12.0f, 0.0f } },
        // 4 M1 + M2 = -12 and M1 + 4 M2 = 12
        { "zigzag", { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 2.0f, 0.0f }, { 3.0f, 1.0f } }, { 0.0f, -4.0f, 4.0f, 0.0f } },
        // y = x² at 0, 1, 3: row 1 reads (1/6, 1, 1/3) with right-hand side 8/2 - 1 = 3
        { "uneven gaps", { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 3.0f, 9.0f } }, { 0.0f, 3.0f, 0.0f } },
        { "points on one line", { { 0.0f, 1.0f }, { 0.2f, 0.8f }, { 0.7f, 0.3f }, { 1.0f, 0.0f } }, { 0.0f, 0.0f, 0.0f, 0.0f } },
        // a repeated x breaks the curve there instead of dividing by zero
        { "repeated x", { { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 0.5f, 0.0f }, { 1.0f, 1.0f } }, { 0.0f, 0.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto m = naturalSplineSecondDerivatives (pointsOf (c.points));
        ASSERT_EQ (m.size(), c.expected.size());
        for (std::size_t i = 0; i < m.size(); ++i)
            EXPECT_NEAR (m[i], c.expected[i], 1.0e-4f) << "M" << i;
    }
}

TEST (NaturalSpline, CurveIsSmoothAtEveryInnerPoint)
{
    const auto points = pointsOf ({ { 0.0f, 0.1f }, { 0.15f, 0.7f }, { 0.4f, 0.2f }, { 0.45f, 0.9f }, { 0.8f, 0.4f }, { 1.0f, 0.6f } });
    const auto m = naturalSplineSecondDerivatives (points);
    ASSERT_EQ (m.size(), points.size());
    EXPECT_EQ (m.front(), 0.0f);
    EXPECT_EQ (m.back(), 0.0f);

    // The slope arriving at point i from the left equals the slope leaving it.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
    {
        const double h0 = points[i].x - points[i - 1].x, h1 = points[i + 1].x - points[i].x;
        const double in = (points[i].y - points[i - 1].y) / h0 + h0 * (m[i - 1] + 2.0 * m[i]) / 6.0;
        const double out = (points[i + 1].y - points[i].y) / h1 - h1 * (2.0 * m[i] + m[i + 1]) / 6.0;
        EXPECT_NEAR (in, out, 1.0e-3) << "at point " << i;
    }
}

TEST (ToneCurve, EndPointsAreAddedOnlyWhereMissing)
{
    auto closed = pointsOf ({ { 0.0f, 0.2f }, { 0.5f, 0.5f }, { 1.0f, 0.8f } });
    evaluateToneCurve (0.3f, closed);
    EXPECT_EQ (closed.size(), 3u);

    auto open = pointsOf ({ { 0.3f, 0.2f }, { 0.7f, 0.9f } });
    evaluateToneCurve (0.5f, open);
    ASSERT_EQ (open.size(), 4u);
    EXPECT_EQ (open.front().x, 0.0f);
    EXPECT_EQ (open.front().y, 0.2f);
    EXPECT_EQ (open.front().pressure, 1.0f);
    EXPECT_EQ (open.back().x, 1.0f);
    EXPECT_EQ (open.back().y, 0.9f);
}

TEST (ToneCurve, ValuesAreReadOnTheStepGridOfTheirInterval)
{
    // On a straight curve the value is the grid point x_i + n/255 first not below x.
    const StrokePoint p0 { 0.0f, 0.0f }, p1 { 0.25f, 0.25f }, p2 { 0.75f, 0.75f }, p3 { 1.0f, 1.0f };
    EXPECT_NEAR (evaluateToneCurveFourPoints (0.3f, p0, p1, p2, p3), 0.25f + 13.0f / 255.0f, 1.0e-5f);
    EXPECT_NEAR (evaluateToneCurveFourPoints (0.25f, p0, p1, p2, p3), 0.25f, 1.0e-6f);
    EXPECT_EQ (evaluateToneCurveFourPoints (1.0f, p0, p1, p2, p3), 1.0f);   // beyond the last interval: y3

    // A lone point gives a flat curve; an empty list the identity.
    auto single = pointsOf ({ { 0.5f, 0.3f } });
    for (float x : { 0.0f, 0.2f, 0.5f, 0.9f, 1.0f })
        EXPECT_FLOAT_EQ (evaluateToneCurve (x, single), 0.3f) << x;
    std::vector<StrokePoint> none;
    EXPECT_FLOAT_EQ (evaluateToneCurve (0.4f, none), 0.4f);
    EXPECT_TRUE (none.empty());

    // An arch overshoots 1 between its points and is held to 0..1.
    auto arch = pointsOf ({ { 0.0f, 0.0f }, { 0.3f, 1.0f }, { 1.0f, 0.0f } });
    EXPECT_EQ (evaluateToneCurve (0.4f, arch), 1.0f);
}

TEST (ToneCurve, TablesClampPointsAndStayInRange)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> points;
        int expectedFirst, expectedLast;
    };
    const Case cases[] = {
        { "identity, last point beyond 1", { { 0.0f, 0.0f }, { 1.2f, 1.0f } }, 0, 255 },
        { "flat", { { 0.5f, 0.3f } }, 76, 76 },
        { "inverted", { { 0.0f, 1.0f }, { 1.0f, 0.0f } }, 255, 0 },
        { "both points clamped onto x = 1", { { 1.2f, 0.4f }, { 1.5f, 0.6f } }, 102, 102 },
        { "empty", {}, 0, 255 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto points = pointsOf (c.points);
        const auto table = buildToneCurveTable (points);
        ASSERT_EQ (table.size(), 256u);
        EXPECT_EQ (table.front(), c.expectedFirst);
        EXPECT_EQ (table.back(), c.expectedLast);
        for (int v : table)
        {
            EXPECT_GE (v, 0);
            EXPECT_LE (v, 255);
        }
        for (const auto& p : points)
        {
            EXPECT_GE (p.x, 0.0f);
            EXPECT_LE (p.x, 1.0f);
        }
    }

    auto line = pointsOf ({ { 0.0f, 0.0f }, { 1.2f, 1.0f } });
    const auto identity = buildToneCurveTable (line);
    EXPECT_EQ (line.back().x, 1.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR (identity[(std::size_t) i], i, 1) << i;
}
