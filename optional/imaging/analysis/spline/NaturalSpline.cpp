/*
 * Sets up one equation per point and solves the tridiagonal system in two sweeps, the forward one
 * clearing the lower entries and the backward one the upper, until each row holds a single
 * unknown.
 */
#include "optional/imaging/analysis/spline/NaturalSpline.h"

std::vector<float> naturalSplineSecondDerivatives (const std::vector<StrokePoint>& points)
{
    const std::size_t n = points.size();
    if (n < 2)
        return {};

    // One row per point: lower, diagonal, upper and right-hand side. The end rows
    // (and rows beside a gap that is not positive) read Mi = 0.
    std::vector<float> lower (n, 0.0f), diagonal (n, 1.0f), upper (n, 0.0f), rhs (n, 0.0f);

    // For (0,0), (1,1), (2,0) the middle row gets 1/6, 2/3, 1/6 and right side -1 - 1 = -2, so M1
    // = -3.
    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        const float before = points[i].x - points[i - 1].x;
        const float after = points[i + 1].x - points[i].x;
        // Negated, so a gap that is not a number is skipped too.
        if (! (before > 0.0f && after > 0.0f))
            continue;

        lower[i] = before / 6.0f;
        diagonal[i] = (points[i + 1].x - points[i - 1].x) / 3.0f;
        upper[i] = after / 6.0f;
        rhs[i] = (points[i + 1].y - points[i].y) / after - (points[i].y - points[i - 1].y) / before;
    }

    for (std::size_t i = 1; i < n; ++i)
    {
        const float f = lower[i] / diagonal[i - 1];
        diagonal[i] -= f * upper[i - 1];
        lower[i] = 0.0f;
        rhs[i] -= f * rhs[i - 1];
    }

    for (std::size_t i = n - 1; i-- > 0;)
    {
        const float f = upper[i] / diagonal[i + 1];
        // The forward sweep zeroed lower, so the diagonal keeps its value here.
        diagonal[i] -= f * lower[i + 1];
        upper[i] = 0.0f;
        rhs[i] -= f * rhs[i + 1];
    }

    std::vector<float> secondDerivatives;
    secondDerivatives.reserve (n);
    for (std::size_t i = 0; i < n; ++i)
        secondDerivatives.push_back (rhs[i] / diagonal[i]);
    return secondDerivatives;
}
