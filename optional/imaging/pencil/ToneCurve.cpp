/*
 * Turns a handful of control points into a tone curve, a natural cubic spline, and samples it into
 * 256 whole levels. The table builder first puts the caller's list in order, then evaluates the
 * curve once per entry. Each evaluation finds the interval around x and blends its two y values
 * with the second derivatives at its ends. The four-point form works on a list of its own, while
 * the other two change the caller's.
 */
#include "optional/imaging/pencil/ToneCurve.h"

#include "optional/imaging/analysis/spline/NaturalSpline.h"

#include <algorithm>
#include <cmath>

namespace
{
    StrokePoint controlPoint (float x, float y) noexcept   { return StrokePoint { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }

    float clampUnit (float v) noexcept
    {
        // NaN is the one value unequal to itself. std::clamp would hand it on, and the table's
        // cast to int would then be undefined.
        return v == v ? std::clamp (v, 0.0f, 1.0f) : 0.0f;
    }

    /** The spline on the interval from point i to point i + 1, read at the first grid
        point x_i + n/255 that is not below x. */
    float evaluateOnInterval (float x, const std::vector<StrokePoint>& points, const std::vector<float>& second,
                              std::size_t i)
    {
        const StrokePoint& a = points[i];
        const StrokePoint& b = points[i + 1];
        const float gap = b.x - a.x;
        if (! (gap > 0.0f))
            return clampUnit (b.y);

        float gridPoint = a.x;
        // With a.x = 0 and x = 0.01 the walk passes 1/255 and 2/255 and stops at 3/255, about
        // 0.0118.
        while (gridPoint < x)
        {
            const float next = gridPoint + 1.0f / 255.0f;
            if (next == gridPoint)   // too far out for the step to count: read at x
            {
                gridPoint = x;
                break;
            }
            gridPoint = next;
        }
        if (gridPoint > b.x)
            return clampUnit (b.y);

        const float t = (gridPoint - a.x) / gap;
        const float l = 1.0f - t;
        // Both cubic factors vanish at t = 0 and t = 1, so the curve meets a.y and b.y there; at t
        // = 0.5 each is 0.125 - 0.5 = -0.375.
        const float value = l * a.y + t * b.y
                            + ((l * l * l - l) * second[i] + (t * t * t - t) * second[i + 1]) * gap * gap / 6.0f;
        return clampUnit (value);
    }

    /** The curve at x through a list that already holds its end points; the interval
        test takes x = x_(i+1) as inside only when includeRightEnd is set. */
    float evaluateThroughList (float x, const std::vector<StrokePoint>& points, bool includeRightEnd)
    {
        const auto second = naturalSplineSecondDerivatives (points);
        // A joint between two intervals goes to the left one when includeRightEnd is set,
        // otherwise to the right one. Intervals of zero width are passed over.
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
        {
            const float left = points[i].x, right = points[i + 1].x;
            const bool inside = left <= x && (x < right || (includeRightEnd && x == right));
            if (inside && right > left)
                return evaluateOnInterval (x, points, second, i);
        }
        return clampUnit (points.back().y);
    }
}

void addToneCurveEndPoints (std::vector<StrokePoint>& points)
{
    if (points.empty())
        return;
    // After one run the ends sit at 0 and 1, so the repeated calls made for each table entry add
    // nothing more.
    if (points.front().x != 0.0f)
        points.insert (points.begin(), controlPoint (0.0f, points.front().y));
    if (points.back().x != 1.0f)
        points.push_back (controlPoint (1.0f, points.back().y));
}

float evaluateToneCurveFourPoints (float x, const StrokePoint& p0, const StrokePoint& p1, const StrokePoint& p2,
                                   const StrokePoint& p3)
{
    std::vector<StrokePoint> points { p0, p1, p2, p3 };
    addToneCurveEndPoints (points);
    return evaluateThroughList (x, points, false);
}

float evaluateToneCurve (float x, std::vector<StrokePoint>& points)
{
    if (points.empty())
        return clampUnit (x);
    addToneCurveEndPoints (points);
    return evaluateThroughList (x, points, true);
}

std::vector<int> buildToneCurveTable (std::vector<StrokePoint>& points)
{
    // This must come before the end points: a last x of 1.2 left as it is would be followed by a
    // point at 1, and the list would run backwards.
    for (auto& p : points)
        p.x = clampUnit (p.x);
    addToneCurveEndPoints (points);

    std::vector<int> table (256);
    // The cast truncates: a curve value of 0.5 gives 127.5 and is stored as 127.
    for (int i = 0; i < 256; ++i)
        table[(std::size_t) i] = (int) (255.0f * evaluateToneCurve ((float) i / 255.0f, points));
    return table;
}
