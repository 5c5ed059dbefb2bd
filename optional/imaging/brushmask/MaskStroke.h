#pragma once

#include "core/geometry/StrokePoint.h"

#include <vector>

/** One painted point of a mask stroke. */
struct MaskPoint
{
    float x = 0.0f;         ///< column in mask pixels (a whole number)
    float y = 0.0f;         ///< row in mask pixels (a whole number)
    float size = 0.0f;      ///< 0.75 x the brush size it was painted with
    float angle = 0.0f;     ///< dab direction, radians
    float opacity = 0.0f;   ///< 0..1

    /** Exact comparison. */
    bool operator== (const MaskPoint& o) const noexcept
    {
        return x == o.x && y == o.y && size == o.size && angle == o.angle && opacity == o.opacity;
    }
};

/** How stored points follow a change of the mask's size, with rx = new width / old
    width and ry = new height / old height. */
enum class MaskRescaleMode
{
    stretch = 1,             ///< x by rx, y by ry, size by max (rx, ry)
    fitLarger = 2,           ///< x, y and size by max (rx, ry)
    fitSmaller = 3,          ///< x, y and size by min (rx, ry)
    fitSmallerCentred = 4    ///< by e = min (rx, ry), the result centred in the new size
};

/** The points of one mask stroke and whether it erases. Copied by value when stored. */
struct MaskStroke
{
    std::vector<MaskPoint> points;   ///< in painting order
    bool erase = false;              ///< the stroke removes coverage instead of adding it

    /** Moves and scales every point from a mask of oldSize to one of newSize (x and y of
        each are width and height) by the mode; any other mode value, or an old size
        without area, changes nothing. */
    void rescalePoints (const StrokePoint& newSize, const StrokePoint& oldSize, MaskRescaleMode mode);
};
