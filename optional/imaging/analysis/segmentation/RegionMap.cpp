/*
 * Groups the pixels of a label image into regions keyed by colour, then merges, averages, snaps
 * and paints them. buildPaletteRegions runs the chain: buildRegionMap comes first, because the
 * adjacency pass reads the keys it writes back into the label image, then means, snapping and
 * mergeAndPaint, which relies on means that equal palette colours exactly. The regions, keys and
 * adjacency tables describe the same set; mergeRegions changes them together, while the merge in
 * mergeAndPaint replaces regions and keys only.
 */
#include "optional/imaging/analysis/segmentation/RegionMap.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "optional/imaging/analysis/segmentation/LabelGridTools.h"
#include "optional/imaging/analysis/segmentation/RuntimeRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
    // Alpha is dropped, so pixels that differ in alpha alone compare equal. The result runs from 0
    // to 16777215; (1, 2, 3) gives 65536 + 512 + 3 = 66051.
    std::int32_t colourValue (std::uint32_t pixel) noexcept
    {
        return (std::int32_t) PackedArgb::getRed (pixel) * 65536 + (std::int32_t) PackedArgb::getGreen (pixel) * 256
             + (std::int32_t) PackedArgb::getBlue (pixel);
    }

    std::int32_t colourValueAt (const SxImageRgbaBytes& image, const RegionPoint& p) noexcept
    {
        return colourValue (image.getPixel (p.x, p.y));
    }

    // std::remove shifts the kept entries forward in their order and erase cuts the tail, so an
    // ascending list stays ascending.
    void removeAll (std::vector<std::int32_t>& list, std::int32_t key)
    {
        list.erase (std::remove (list.begin(), list.end(), key), list.end());
    }

    bool contains (const std::vector<std::int32_t>& list, std::int32_t key)
    {
        return std::find (list.begin(), list.end(), key) != list.end();
    }
}

// The buffers come from malloc(), so they go back through free() and not delete; a null entry is
// ignored by free().
RegionAttachments::~RegionAttachments()
{
    for (void* buffer : buffers)
        std::free (buffer);
}

//==============================================================================
void pointListBounds (int& x, int& y, int& width, int& height, const std::vector<RegionPoint>& points) noexcept
{
    // There is no first point to start the minima from, so an empty list gives a zero box. A width
    // of 0 tells it apart, since a box around points has sides of at least 1.
    if (points.empty())
    {
        x = y = width = height = 0;
        return;
    }
    int minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const auto& p : points)
    {
        minX = std::min (minX, (int) p.x);
        maxX = std::max (maxX, (int) p.x);
        minY = std::min (minY, (int) p.y);
        maxY = std::max (maxY, (int) p.y);
    }
    x = minX;
    y = minY;
    // Both end columns belong to the box, hence the + 1: columns 3 to 7 give a width of 5.
    width = maxX - minX + 1;
    height = maxY - minY + 1;
}

void ColourRegion::bounds (int& x, int& y, int& width, int& height) const noexcept
{
    pointListBounds (x, y, width, height, pixels);
}

bool isLargerRegion (const ColourRegion& a, const ColourRegion& b) noexcept
{
    if (a.pixels.size() != b.pixels.size())
        return a.pixels.size() > b.pixels.size();
    // Keys are unique within a map, so this tie-break gives sortKeysBySize one definite order.
    return a.key < b.key;
}

// Equal brightness gives false both ways, so a sort by this test may leave such regions in either
// order.
bool isBrighterRegion (const ColourRegion& a, const ColourRegion& b) noexcept
{
    return perceivedColourBrightness (a.meanRed, a.meanGreen, a.meanBlue) > perceivedColourBrightness (b.meanRed, b.meanGreen, b.meanBlue);
}

//==============================================================================
ColourRegion* RegionMap::findRegion (std::int32_t key) const
{
    // The returned pointer leads to the heap object behind the unique_ptr, so it outlives growth
    // of the table but not the removal of the region.
    const auto it = regions.find (key);
    return it != regions.end() ? it->second.get() : nullptr;
}

// The copy lets mergeRegions and mergeUniformNeighbours walk a list while the adjacency table is
// being changed.
std::vector<std::int32_t> RegionMap::neighboursOf (std::int32_t key) const
{
    const auto it = adjacency.find (key);
    return it != adjacency.end() ? it->second : std::vector<std::int32_t>();
}

// Repeats are not removed here; callers check with contains before they add a key. An existing
// list is replaced.
void RegionMap::setNeighbours (std::int32_t key, std::vector<std::int32_t> list)
{
    std::sort (list.begin(), list.end());
    adjacency[key] = std::move (list);
}

// Folds the smaller region into the larger and rewires the neighbours. This relies on symmetric
// adjacency: if d lists kept, kept already lists d. With lists 1: [2], 2: [1, 3], 3: [2] and
// region 2 absorbed by 1, the outcome is 1: [3] and 3: [1]. The keeper's mean is not updated, so
// computeMeans has to run again before the mean is used.
void RegionMap::mergeRegions (std::pair<std::int32_t, std::int32_t> keyPair)
{
    ColourRegion* a = findRegion (keyPair.first);
    ColourRegion* b = findRegion (keyPair.second);
    // The same key twice must stop here, since the region would otherwise absorb itself and then
    // be erased.
    if (a == nullptr || b == nullptr || a == b)
        return;
    ColourRegion& absorbed = a->pixels.size() < b->pixels.size() ? *a : *b;
    ColourRegion& keeper = &absorbed == a ? *b : *a;
    // Copies, because the final erase destroys the object that holds absorbed.key.
    const std::int32_t gone = absorbed.key, kept = keeper.key;

    keeper.pixels.insert (keeper.pixels.end(), absorbed.pixels.begin(), absorbed.pixels.end());
    absorbed.pixels.clear();

    const auto at = std::find (keys.begin(), keys.end(), gone);
    if (at != keys.end())
        keys.erase (at);

    auto keeperList = neighboursOf (kept);
    removeAll (keeperList, gone);
    for (const std::int32_t d : neighboursOf (gone))
    {
        if (d == kept)
            continue;
        auto list = neighboursOf (d);
        removeAll (list, gone);
        // A neighbour that touched both regions already has the link in both lists; adding it
        // again would create a repeat.
        if (! contains (list, kept))
        {
            list.push_back (kept);
            keeperList.push_back (d);
        }
        setNeighbours (d, std::move (list));
    }
    setNeighbours (kept, std::move (keeperList));
    adjacency.erase (gone);

    keeper.valueListA.insert (keeper.valueListA.end(), absorbed.valueListA.begin(), absorbed.valueListA.end());
    keeper.valueListB.insert (keeper.valueListB.end(), absorbed.valueListB.begin(), absorbed.valueListB.end());
    // This comes last because it destroys the absorbed region, whose value lists are read just
    // above, together with its attachments.
    regions.erase (gone);
}

// An empty list gives true, since no point contradicts the value.
bool RegionMap::pixelsHaveColour (const SxImageRgbaBytes& colourImage, std::int32_t value, const std::vector<RegionPoint>& points)
{
    for (const auto& p : points)
        if (colourValueAt (colourImage, p) != value)
            return false;
    return true;
}

bool RegionMap::isRegionUniform (const SxImageRgbaBytes& colourImage, std::int32_t key) const
{
    const ColourRegion* region = findRegion (key);
    // Separates the two cases without a first pixel: an unknown key is not uniform, a region
    // without pixels is.
    if (region == nullptr || region->pixels.empty())
        return region != nullptr;
    return pixelsHaveColour (colourImage, colourValueAt (colourImage, region->pixels[0]), region->pixels);
}

bool RegionMap::regionMatchesColourOf (const SxImageRgbaBytes& colourImage, const ColourRegion& region, std::int32_t key) const
{
    const ColourRegion* other = findRegion (key);
    if (other == nullptr)
        return false;
    if (region.pixels.empty())
        return other->pixels.empty();
    return pixelsHaveColour (colourImage, colourValueAt (colourImage, region.pixels[0]), other->pixels);
}

// Uniformity is tested once per key and keeps holding, because a merge requires all pixels of g to
// have the colour of a's first pixel, so the grown region is uniform again.
void RegionMap::mergeUniformNeighbours (const SxImageRgbaBytes& colourImage)
{
    // Collected beforehand because mergeRegions erases from keys, which would invalidate a walk
    // over keys itself.
    std::vector<std::int32_t> uniform;
    for (const std::int32_t key : keys)
        if (isRegionUniform (colourImage, key))
            uniform.push_back (key);

    for (const std::int32_t a : uniform)
    {
        if (findRegion (a) == nullptr)
            continue;
        for (const std::int32_t g : neighboursOf (a))
        {
            // Looked up again for each neighbour, since the previous merge may have absorbed a:
            // that happens when g was larger or, on equal counts, had the smaller key.
            const ColourRegion* regionA = findRegion (a);
            if (regionA == nullptr)
                break;
            if (findRegion (g) != nullptr && regionMatchesColourOf (colourImage, *regionA, g))
                mergeRegions (orderedPair (a, g));
        }
    }
}

void RegionMap::sortKeysBySize()
{
    // Each key must have a region, as the comparison dereferences findRegion unchecked;
    // mergeRegions upholds this by removing the key and the region together.
    std::sort (keys.begin(), keys.end(), [this] (std::int32_t a, std::int32_t b)
               { return isLargerRegion (*findRegion (a), *findRegion (b)); });
}

void RegionMap::computeMeans (const SxImageRgbaBytes& colourImage)
{
    for (const std::int32_t key : keys)
    {
        ColourRegion* region = findRegion (key);
        // An empty region keeps its earlier mean, which avoids dividing by a count of 0.
        if (region == nullptr || region->pixels.empty())
            continue;
        // 64-bit sums, because a 32-bit sum of channel values of 255 would overflow beyond 8421504
        // pixels.
        std::int64_t red = 0, green = 0, blue = 0;
        for (const auto& p : region->pixels)
        {
            const std::uint32_t pixel = colourImage.getPixel (p.x, p.y);
            red += PackedArgb::getRed (pixel);
            green += PackedArgb::getGreen (pixel);
            blue += PackedArgb::getBlue (pixel);
        }
        const auto n = (float) region->pixels.size();
        region->meanRed = (float) red / n;
        region->meanGreen = (float) green / n;
        region->meanBlue = (float) blue / n;
    }
}

void RegionMap::snapToPalette (const std::vector<std::uint32_t>& palette)
{
    if (palette.empty())
        return;
    for (const std::int32_t key : keys)
    {
        ColourRegion* region = findRegion (key);
        if (region == nullptr)
            continue;
        // Larger than any distance between two 8-bit colours, which is at most sqrt(3 * 255^2),
        // about 441.7, so the first palette entry is taken and later ones have to beat it.
        float best = 65535.0f;
        std::uint32_t nearest = palette[0];
        for (const std::uint32_t c : palette)
        {
            const float dr = (float) PackedArgb::getRed (c) - region->meanRed;
            const float dg = (float) PackedArgb::getGreen (c) - region->meanGreen;
            const float db = (float) PackedArgb::getBlue (c) - region->meanBlue;
            const float d = std::sqrt (dr * dr + dg * dg + db * db);
            // The strict test keeps the first of equal distances: a mean red of 100 against
            // palette reds 90 and 110, in that order and with the other channels equal, takes 90.
            if (d < best)
            {
                best = d;
                nearest = c;
            }
        }
        // Whole numbers from 0 to 255 are exact in a float, which lets mergeAndPaint compare means
        // with palette colours by ==.
        region->meanRed = PackedArgb::getRed (nearest);
        region->meanGreen = PackedArgb::getGreen (nearest);
        region->meanBlue = PackedArgb::getBlue (nearest);
    }
}

void RegionMap::mergeAndPaint (SxImageRgbaBytes& target, const std::vector<std::uint32_t>& palette, bool paint, bool merge)
{
    if (merge)
    {
        // Regions are walked in ascending key order, so a merged region keeps the
        // smallest key of its group.
        std::vector<std::int32_t> walk;
        walk.reserve (regions.size());
        for (const auto& entry : regions)
            walk.push_back (entry.first);
        std::sort (walk.begin(), walk.end());

        // One group per palette entry. The pointers lead into regions, so that table must stay
        // untouched until the merged copies are complete.
        std::vector<std::vector<const ColourRegion*>> groups (palette.size());
        for (const std::int32_t key : walk)
        {
            const ColourRegion& region = *regions[key];
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (region.meanRed == (float) PackedArgb::getRed (palette[i])
                    && region.meanGreen == (float) PackedArgb::getGreen (palette[i])
                    && region.meanBlue == (float) PackedArgb::getBlue (palette[i]))
                {
                    // Only the first matching entry gets the region, so a colour listed twice in
                    // the palette still yields one merged region. A region that matches no entry
                    // joins no group.
                    groups[i].push_back (&region);
                    break;
                }
        }

        std::unordered_map<std::int32_t, std::unique_ptr<ColourRegion>> newRegions;
        std::vector<std::int32_t> newKeys;
        for (const auto& group : groups)
        {
            if (group.empty())
                continue;
            // The new region takes over key, mean and pixels; value lists and attachments end with
            // the old regions.
            auto merged = std::make_unique<ColourRegion> (group[0]->key);
            merged->meanRed = group[0]->meanRed;
            merged->meanGreen = group[0]->meanGreen;
            merged->meanBlue = group[0]->meanBlue;
            for (const ColourRegion* member : group)
                merged->pixels.insert (merged->pixels.end(), member->pixels.begin(), member->pixels.end());
            newKeys.push_back (merged->key);
            newRegions[merged->key] = std::move (merged);
        }
        regions = std::move (newRegions);
        keys = std::move (newKeys);
    }

    if (paint)
        for (const std::int32_t key : keys)
        {
            const ColourRegion* region = findRegion (key);
            if (region == nullptr)
                continue;
            // The casts cut off fractions, so a mean of 127.9 paints as 127; after snapToPalette
            // there is no fraction to lose.
            const std::uint32_t word = PackedArgb::fromArgb (255, (std::uint8_t) (int) region->meanRed,
                                                             (std::uint8_t) (int) region->meanGreen,
                                                             (std::uint8_t) (int) region->meanBlue);
            for (const auto& p : region->pixels)
                target.setPixel (word, p.x, p.y);
        }
}

//==============================================================================
bool buildRegionMap (SxImageRgbaBytes& labelImage, RegionMap& map)
{
    // Runs of one label along a row find their region once.
    std::int32_t lastKey = 0;
    // The pointer stays valid while the table grows, since regions live on the heap, and a run may
    // continue from the end of one row into the next.
    ColourRegion* lastRegion = nullptr;
    for (int y = 0; y < labelImage.height; ++y)
    {
        std::uint32_t* row = getImageRow (labelImage, y);
        for (int x = 0; x < labelImage.width; ++x)
        {
            const std::int32_t key = regionKeyOf (colourValue (row[x]));
            // Keys are at most 16777215 and so fit the three colour bytes: pixel (0, 0, 255) has
            // value 255 and key 256, and is rewritten as (0, 1, 0).
            row[x] = PackedArgb::fromArgb (PackedArgb::getAlpha (row[x]), (std::uint8_t) (key >> 16),
                                           (std::uint8_t) (key >> 8), (std::uint8_t) key);
            if (lastRegion == nullptr || key != lastKey)
            {
                auto& region = map.regions[key];
                if (region == nullptr)
                    region = std::make_unique<ColourRegion> (key);
                lastKey = key;
                lastRegion = region.get();
            }
            lastRegion->addPixel (x, y);
        }
    }
    map.keys.clear();
    for (const auto& entry : map.regions)
        map.keys.push_back (entry.first);
    // The hash table has no defined order; sorting makes the key order repeatable.
    std::sort (map.keys.begin(), map.keys.end());
    return buildRegionAdjacency (labelImage, map);
}

// Pixel colours are taken as keys directly, without regionKeyOf, so the image must have been
// rewritten before. As all eight directions are tried from each pixel, a link is recorded from
// both sides, which gives the symmetry mergeRegions counts on.
bool buildRegionAdjacency (const SxImageRgbaBytes& labelImage, RegionMap& map)
{
    static constexpr int offsets[8][2] = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { 0, 1 }, { 1, 1 } };
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> lists;
    std::int32_t lastKey = 0;
    std::vector<std::int32_t>* list = nullptr;
    for (int y = 0; y < labelImage.height; ++y)
        for (int x = 0; x < labelImage.width; ++x)
        {
            const std::int32_t k = colourValue (labelImage.getPixel (x, y));
            if (list == nullptr || k != lastKey)
            {
                // References into an unordered_map survive its growth, so the pointer can be kept
                // over a run of equal labels.
                list = &lists[k];
                lastKey = k;
            }
            for (const auto& o : offsets)
            {
                if (! labelImage.isInside (x + o[0], y + o[1]))
                    continue;
                const std::int32_t other = colourValue (labelImage.getPixel (x + o[0], y + o[1]));
                if (other != k && ! contains (*list, other))
                    list->push_back (other);
            }
        }
    for (const std::int32_t key : map.keys)
        map.setNeighbours (key, std::move (lists[key]));
    return true;
}

// The label image comes back changed: its colours are now keys. A second call on the same image
// would derive new keys from those, so (0, 0, 5) turns into (0, 0, 6) and then (0, 0, 7).
RegionMap& buildPaletteRegions (RegionMap& map, SxImageRgbaBytes& target, const SxImageRgbaBytes& colourImage,
                                SxImageRgbaBytes& labelImage, const std::vector<std::uint32_t>& palette, bool paint,
                                bool merge, int seed)
{
    map.regions.clear();
    map.keys.clear();
    map.adjacency.clear();
    if (buildRegionMap (labelImage, map))
    {
        clearImage (target);
        // Happens with an empty palette too, so later draws from the shared generator depend on
        // this seed in either case. A negative seed wraps, -1 becoming 4294967295.
        seedRuntimeRandom ((std::uint32_t) seed);
        if (! palette.empty())
        {
            map.computeMeans (colourImage);
            map.snapToPalette (palette);
            map.mergeAndPaint (target, palette, paint, merge);
        }
    }
    return map;
}

RegionMap& buildPaletteRegionsFrom (RegionMap& map, const SxImageRgbaBytes& colourImage, SxImageRgbaBytes& labelImage,
                                    SxImageRgbaBytes& target, const std::vector<std::uint32_t>& palette, bool paint,
                                    bool merge, int seed)
{
    return buildPaletteRegions (map, target, colourImage, labelImage, palette, paint, merge, seed);
}
