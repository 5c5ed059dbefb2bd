/*
 * Stores, restores and rescales the lists of hand-painted dabs, and builds the dab used for
 * erasing. Each list is saved under its index, so the order of the lists survives a round trip.
 */
#include "layers/effect/kit/ManualDabs.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"

namespace
{
    constexpr double kHalfPi = 1.5707963267948966;

    // Position and size are scaled together, so dabs keep their place and extent relative to the
    // picture; unequal factors stretch them.
    void scaleList (SpriteList& list, float kx, float ky)
    {
        for (auto& dab : list.sprites)
        {
            dab->position.x *= kx;
            dab->size.x *= kx;
            dab->position.y *= ky;
            dab->size.y *= ky;
        }
    }
}

void ManualDabs::save (const std::vector<std::unique_ptr<SpriteList>>& lists, SxPropertySet& set)
{
    set.setInt ("StrokeListSize", (int) lists.size());
    for (size_t i = 0; i < lists.size(); ++i)
        lists[i]->saveToPropertySet (set, "SpriteList_" + juce::String ((int) i));
}

void ManualDabs::load (std::vector<std::unique_ptr<SpriteList>>& lists, const SxPropertySet& set, float kx, float ky)
{
    lists.clear();
    const int count = set.getStoredCount ("StrokeListSize");
    for (int i = 0; i < count; ++i)
    {
        auto list = std::make_unique<SpriteList>();
        list->loadFromPropertySet (set, "SpriteList_" + juce::String (i));
        // Factors of exactly 1 leave the loaded values as they are.
        if (kx != 1.0f || ky != 1.0f)
            scaleList (*list, kx, ky);
        lists.push_back (std::move (list));
    }
}

void ManualDabs::scale (std::vector<std::unique_ptr<SpriteList>>& lists, float kx, float ky)
{
    for (auto& list : lists)
        scaleList (*list, kx, ky);
}

std::unique_ptr<Sprite> ManualDabs::makeEraseDab (const StrokePoint& point, float size, SpriteSheet* defaultBrush)
{
    auto dab = std::make_unique<Sprite>();
    dab->setSize (size, size);
    if (defaultBrush != nullptr)
        dab->setSheetFrame (*defaultBrush, 0);
    dab->setCanvasStrength (0.0f);
    // The position is the dab's top left corner, so half the size is taken off to centre it. The
    // point is cut to whole pixels first: x = 100.7 with size 40 gives 80.
    dab->setPosition ((float) (int) point.x - size / 2.0f, (float) (int) point.y - size / 2.0f);
    dab->setOpacity (1.0f);
    dab->colour1 = dab->colour2 = PackedArgb::fromArgb (255, 255, 255, 255);
    dab->setOptions (0.0f, 0.0f, 0.0f);
    dab->setRotation ((float) kHalfPi);
    return dab;
}
