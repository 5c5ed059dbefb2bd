#pragma once

#include "core/geometry/StrokePoint.h"

#include <memory>
#include <vector>

class SxPropertySet;
class Sprite;
class SpriteList;
class SpriteSheet;

/** The manual dab lists of a painting effect as they are stored and rescaled, and the
    one erase dab every brush-off step lays. */
namespace ManualDabs
{
    /** Writes "StrokeListSize", then each list under "SpriteList_<n>". */
    void save (const std::vector<std::unique_ptr<SpriteList>>& lists, SxPropertySet& set);

    /** Replaces the lists by the stored ones, scaling positions and sizes by (kx, ky). */
    void load (std::vector<std::unique_ptr<SpriteList>>& lists, const SxPropertySet& set, float kx, float ky);

    /** Scales every dab's position and size by (kx, ky). */
    void scale (std::vector<std::unique_ptr<SpriteList>>& lists, float kx, float ky);

    /** The brush-off dab: a white square dab of `size` centred on the whole-pixel point,
        upright, drawn with the renderer's default brush (frame 0 of `defaultBrush`
        when there is one). */
    std::unique_ptr<Sprite> makeEraseDab (const StrokePoint& point, float size, SpriteSheet* defaultBrush);
}
