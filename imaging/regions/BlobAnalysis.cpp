/*
 * Finds connected areas of an alpha image, boxes them, and tidies a mask by their number. One
 * stack-driven scanline fill does the flooding for floodLabel and floodFillRescaled, which differ
 * in the two callables they pass: one tests a pixel, the other writes it. findBlobs scans rows for
 * unlabelled pixels and hands each to floodLabel, so the label map is what stops a blob from being
 * reported twice. cleanMaskToBlobLimit runs findBlobs on a working copy, at most twice, and writes
 * to the caller's image as its last step.
 */
#include "imaging/regions/BlobAnalysis.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/MedianFilter.h"

#include <algorithm>
#include <cstring>

namespace
{
    // A place where a row run is entered. The caller's seed is pushed unchecked, so it may lie
    // outside the image.
    struct ScanPoint { int x, y; };

    /** The scanline fill shared by floodLabel and floodFillRescaled: qualifies(x, y)
        says whether a pixel may be filled, mark(x, y) fills it. At most
        width * height - 1 points are taken from the stack. */
    template <typename Qualifies, typename Mark>
    void scanlineFill (int w, int h, int seedX, int seedY, PixelRect& bounds, Qualifies&& qualifies, Mark&& mark)
    {
        // The box starts at the seed before any pixel is tested, so it contains the seed even when
        // nothing gets filled.
        bounds = PixelRect ((float) seedX, (float) seedY, (float) seedX, (float) seedY);
        if (w <= 0 || h <= 0)
            return;

        std::vector<ScanPoint> stack { { seedX, seedY } };
        const long long limit = (long long) w * (long long) h - 1;
        for (long long taken = 0; taken < limit && ! stack.empty(); ++taken)
        {
            const ScanPoint p = stack.back();
            stack.pop_back();
            bounds.top = std::min (bounds.top, (float) p.y);
            bounds.bottom = std::max (bounds.bottom, (float) p.y);
            if (p.y < 0 || p.y >= h)
                continue;

            // The right pass takes the entry pixel itself and the left pass starts one column
            // before it, so no pixel is visited by both.
            for (int direction : { 1, -1 })
            {
                bool runAbove = false, runBelow = false;
                for (int x = direction > 0 ? p.x : p.x - 1; x >= 0 && x < w; x += direction)
                {
                    if (! qualifies (x, p.y))
                        break;
                    // mark must make qualifies fail for this pixel. That is the sole record of
                    // visited pixels; without it neighbouring rows would keep pushing each other
                    // until the point limit ends the loop.
                    mark (x, p.y);
                    if (direction > 0)
                        bounds.right = std::max (bounds.right, (float) x);
                    else
                        bounds.left = std::min (bounds.left, (float) x);

                    for (int dy : { -1, 1 })
                    {
                        const int ny = p.y + dy;
                        bool& inRun = dy < 0 ? runAbove : runBelow;
                        if (ny < 0 || ny >= h)
                            continue;
                        // A point is pushed where a qualifying stretch of the neighbouring row
                        // begins, not for each of its pixels: if columns 4 to 9 qualify there, a
                        // right pass coming from column 2 pushes column 4 alone. The flags restart
                        // for the left pass, so a stretch can be pushed twice; the later point
                        // finds its pixels already filled.
                        const bool q = qualifies (x, ny);
                        if (q && ! inRun)
                            stack.push_back ({ x, ny });
                        inRun = q;
                    }
                }
            }
        }
    }

    StrokePoint seedPoint (int x, int y) noexcept
    {
        StrokePoint p;
        p.x = (float) x;
        p.y = (float) y;
        p.pressure = 1.0f;
        return p;
    }
}

//==============================================================================
BlobLabelMap::BlobLabelMap (int w, int h)
    : width (std::max (w, 0)), height (std::max (h, 0)),
      labels (new std::int16_t[(std::size_t) std::max (w, 0) * (std::size_t) std::max (h, 0)]())
{
}

void BlobLabelMap::clear() noexcept
{
    std::fill (labels.get(), labels.get() + (std::size_t) width * (std::size_t) height, (std::int16_t) 0);
}

void floodLabel (const SxImageAlphaByte& image, BlobLabelMap& labels, std::uint8_t threshold, PixelRect& bounds,
                 int seedX, int seedY, std::int16_t label)
{
    const int w = image.width, h = image.height;
    if (image.pixels == nullptr || labels.width != w || labels.height != h)
    {
        bounds = PixelRect ((float) seedX, (float) seedY, (float) seedX, (float) seedY);
        return;
    }
    // The label has to be non-zero, because a 0 in the map means the pixel is still free.
    scanlineFill (w, h, seedX, seedY, bounds,
                  [&] (int x, int y) { return image.pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x] >= threshold
                                              && labels.at (x, y) == 0; },
                  [&] (int x, int y) { labels.at (x, y) = label; });
}

void floodFillRescaled (const SxImageAlphaByte& source, SxImageAlphaByte& target, std::uint8_t threshold,
                        PixelRect& bounds, int seedX, int seedY)
{
    const int w = source.width, h = source.height;
    if (source.pixels == nullptr || target.pixels == nullptr || target.width != w || target.height != h)
    {
        bounds = PixelRect ((float) seedX, (float) seedY, (float) seedX, (float) seedY);
        return;
    }
    const float t = threshold;
    scanlineFill (w, h, seedX, seedY, bounds,
                  [&] (int x, int y)
                  {
                      const std::size_t i = (std::size_t) y * (std::size_t) w + (std::size_t) x;
                      return source.pixels[i] >= threshold && target.pixels[i] == 0;
                  },
                  [&] (int x, int y)
                  {
                      const std::size_t i = (std::size_t) y * (std::size_t) w + (std::size_t) x;
                      // A threshold of 255 leaves only full values: they stay full.
                      const int value = threshold == 255 ? 255 : (int) ((source.pixels[i] - t) / (255.0f - t) * 255.0f);
                      // The added 1 keeps a filled pixel from being 0, which would read as
                      // unvisited. With a threshold of 128, a source of 128 gives 0 and is stored
                      // as 1, 200 gives 144 and is stored as 145, and 255 stays 255.
                      target.pixels[i] = (std::uint8_t) (value == 255 ? 255 : value + 1);
                  });
}

void findBlobs (const SxImageAlphaByte& image, BlobLabelMap* labels, std::vector<PixelRect>& rectangles,
                std::vector<StrokePoint>& seeds, std::uint8_t threshold, BlobSearch search, std::optional<PixelRect> region)
{
    const int w = image.width, h = image.height;
    if (labels != nullptr)
        labels->clear();
    if (image.pixels == nullptr || w <= 0 || h <= 0)
        return;

    const bool mapFits = labels != nullptr && labels->width == w && labels->height == h;
    PixelRect area = region ? *region : image.getPixelRect();
    area.clipTo (image.getPixelRect());
    // The sides are truncated to whole pixels and are inclusive, hence the width - 1 and height -
    // 1 limits and the <= in the loops below.
    const int left = std::max (0, (int) area.left), top = std::max (0, (int) area.top);
    const int right = std::min (w - 1, (int) area.right), bottom = std::min (h - 1, (int) area.bottom);
    auto value = [&] (int x, int y) { return image.pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x]; };

    if (search == BlobSearch::boundAll)
    {
        PixelRect box;
        bool any = false;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (value (x, y) >= threshold)
                {
                    box = any ? PixelRect (std::min (box.left, (float) x), std::min (box.top, (float) y),
                                           std::max (box.right, (float) x), std::max (box.bottom, (float) y))
                              : PixelRect ((float) x, (float) y, (float) x, (float) y);
                    any = true;
                    if (mapFits)
                        labels->at (x, y) = 1;
                }
        if (any)
            rectangles.push_back (box);
        // This mode adds no seed points and at most one rectangle, and it needs no private map
        // because nothing is flooded.
        return;
    }

    std::unique_ptr<BlobLabelMap> temporary;
    BlobLabelMap* map = labels;
    if (! mapFits)
    {
        temporary = std::make_unique<BlobLabelMap> (w, h);
        map = temporary.get();
    }

    // Numbering starts at 1 since 0 means unlabelled. The blob limit of 1000 keeps the labels well
    // within 16 bits.
    std::int16_t next = 1;
    std::size_t found = 0;
    for (int y = top; y <= bottom && found < (std::size_t) kMaxBlobCount; ++y)
        for (int x = left; x <= right && found < (std::size_t) kMaxBlobCount; ++x)
            if (value (x, y) >= threshold && map->at (x, y) == 0)
            {
                PixelRect bounds;
                // The area limits where seeds are looked for, not the fill: a blob that reaches
                // past the region is labelled and boxed in full.
                floodLabel (image, *map, threshold, bounds, x, y, next++);
                rectangles.push_back (bounds);
                seeds.push_back (seedPoint (x, y));
                ++found;
            }
}

bool cleanMaskToBlobLimit (SxImageAlphaByte& image, int maxBlobs)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return false;

    // All work happens on this copy, so every return of false leaves the caller's mask as it was.
    auto copy = sxAdopt (image.clone());
    for (std::size_t i = 0; i < copy->getPixelCount(); ++i)
        copy->pixels[i] = copy->pixels[i] >= 128 ? 255 : 0;

    const PixelRect full = copy->boundsAbove (200);
    // The four sides of the box are compared with the image's edges; the pixels inside it are not
    // examined here.
    if (full.left == 0 && full.top == 0 && full.right == (float) (image.width - 1) && full.bottom == (float) (image.height - 1))
        copy->invert();

    std::vector<PixelRect> rectangles;
    std::vector<StrokePoint> seeds;
    findBlobs (*copy, nullptr, rectangles, seeds, 200, BlobSearch::labelEachBlob);

    if ((int) rectangles.size() > maxBlobs)
    {
        // The strength grows with the longer side in integer arithmetic: 2048 gives 10, and
        // anything below 205 gives 0.
        medianFilterAlpha (*copy, *copy, std::max (image.width, image.height) * 5 / 1024);
        // findBlobs appends, so the first results must be dropped or they would be counted again.
        rectangles.clear();
        seeds.clear();
        findBlobs (*copy, nullptr, rectangles, seeds, 200, BlobSearch::labelEachBlob);
    }

    // A maxBlobs of 0 or less therefore ends in false, whatever the mask holds.
    if (rectangles.empty() || (int) rectangles.size() > maxBlobs)
        return false;
    image.copyPixelsFrom (*copy);
    return true;
}
