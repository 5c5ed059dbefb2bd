/*
 * Carries stored mask points over to a new mask size by scaling them in place, deriving the
 * factors for position and dab size from the width and height ratios.
 */
#include "optional/imaging/brushmask/MaskStroke.h"

#include <algorithm>

void MaskStroke::rescalePoints (const StrokePoint& newSize, const StrokePoint& oldSize, MaskRescaleMode mode)
{
    // Ratios against a size without area would be infinite.
    if (! (oldSize.x > 0.0f) || ! (oldSize.y > 0.0f))
        return;
    const float rx = newSize.x / oldSize.x, ry = newSize.y / oldSize.y;
    const float larger = std::max (rx, ry), smaller = std::min (rx, ry);
    for (auto& p : points)
    {
        switch (mode)
        {
            case MaskRescaleMode::stretch:
                p.x *= rx; p.y *= ry; p.size *= larger;
                break;
            case MaskRescaleMode::fitLarger:
                p.x *= larger; p.y *= larger; p.size *= larger;
                break;
            case MaskRescaleMode::fitSmaller:
                p.x *= smaller; p.y *= smaller; p.size *= smaller;
                break;
            // From 100 x 100 to 300 x 200 the smaller ratio is 2, so x gets the offset (300 - 200)
            // / 2 = 50 and y gets 0; a point at (10, 10) lands on (70, 20).
            case MaskRescaleMode::fitSmallerCentred:
                p.x = (newSize.x - oldSize.x * smaller) / 2.0f + p.x * smaller;
                p.y = (newSize.y - oldSize.y * smaller) / 2.0f + p.y * smaller;
                p.size *= smaller;
                break;
            default:
                return;
        }
    }
}
