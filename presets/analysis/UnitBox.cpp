/*
 * Checks, compares and merges detection boxes, and measures the area they cover together. Merging
 * relies on the overlap ratio to recognise repeated detections, while the union area counts shared
 * regions once by cutting the boxes into vertical strips.
 */
#include "presets/analysis/UnitBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool isValidUnitBox (const UnitBox& b) noexcept
{
    if (! std::isfinite (b.x0) || ! std::isfinite (b.y0) || ! std::isfinite (b.x1)
        || ! std::isfinite (b.y1) || ! std::isfinite (b.score))
        return false;
    return b.x0 >= 0.0f && b.x0 < b.x1 && b.x1 <= 1.0f
        && b.y0 >= 0.0f && b.y0 < b.y1 && b.y1 <= 1.0f
        && b.score >= 0.0f && b.score <= 1.0f;
}

float unitBoxOverlap (const UnitBox& a, const UnitBox& b) noexcept
{
    // Clamping each side at 0 matters: two negative extents would otherwise multiply into a
    // positive intersection.
    const float iw = std::max (std::min (a.x1, b.x1) - std::max (a.x0, b.x0), 0.0f);
    const float ih = std::max (std::min (a.y1, b.y1) - std::max (a.y0, b.y0), 0.0f);
    const float inter = iw * ih;
    const float uni = a.area() + b.area() - inter;
    return uni > 0.0f ? inter / uni : 0.0f;
}

void mergeUnitBox (std::vector<UnitBox>& boxes, const UnitBox& box)
{
    for (auto& kept : boxes)
    {
        if (unitBoxOverlap (kept, box) >= kSameBoxOverlap)
        {
            if (box.score > kept.score)
                kept = box;
            // The search ends at the first match, so a replacement is not compared with later
            // boxes.
            return;
        }
    }
    boxes.push_back (box);
}

float boxUnionArea (const std::vector<UnitBox>& boxes)
{
    if (boxes.empty())
        return 0.0f;

    std::vector<float> xs;
    xs.reserve (boxes.size() * 2);
    for (const auto& b : boxes)
    {
        xs.push_back (b.x0);
        xs.push_back (b.x1);
    }
    std::sort (xs.begin(), xs.end());

    float area = 0.0f;
    std::vector<std::pair<float, float>> spans;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        const float a = xs[i], b = xs[i + 1];
        // Equal edges give a strip without width.
        if (! (a < b))
            continue;
        spans.clear();
        for (const auto& box : boxes)
            if (box.x0 < b && box.x1 > a)
                spans.emplace_back (box.y0, box.y1);
        std::sort (spans.begin(), spans.end(),
                   [] (const auto& p, const auto& q) { return p.first < q.first; });
        // Spans arrive sorted by top, so only the part below the lowest bottom so far is new:
        // 0.1..0.5 and 0.3..0.7 add 0.4 and 0.2.
        float covered = 0.0f, top = 0.0f;
        for (const auto& [y0, y1] : spans)
        {
            covered += std::max (y1 - std::max (y0, top), 0.0f);
            top = std::max (top, y1);
        }
        area += (b - a) * covered;
    }
    return area;
}
