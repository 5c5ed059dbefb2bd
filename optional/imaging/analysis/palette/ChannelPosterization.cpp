/*
 * Reduces the four channels of an image to one shared set of byte levels. posterizeImage drives
 * the path: the pixels become a weighted histogram, a median cut places the first levels, repeated
 * refinement moves them until the error stands still, and lookup tables then rewrite the pixels.
 * The palette is a 256-entry array that marks its own members, and the small search helpers walk
 * it up or down from a level. Distances are compared in linear light through one table, whereas
 * the refinement step averages the plain byte levels.
 */
#include "optional/imaging/analysis/palette/ChannelPosterization.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr double kStartError = 65535.0;
    constexpr int kMaxRefinements = 100;

    /** lin(v) = (v / 255)^2.2 for every level. */
    const std::array<double, 256>& linearTable() noexcept
    {
        // Built on first use and kept, since rangeVariance and the nearest-level search look
        // values up far too often to call pow each time.
        static const std::array<double, 256> table = []
        {
            std::array<double, 256> t {};
            for (int v = 0; v < 256; ++v)
                t[(std::size_t) v] = std::pow ((double) v / 255.0, 2.2);
            return t;
        }();
        return table;
    }

    double lin (int v) noexcept { return linearTable()[(std::size_t) v]; }

    /** The level of a linear value. */
    unsigned levelOfLinear (double m) noexcept
    {
        // The factor is 256 and not 255, so that the floor brings a level back to itself: 128
        // becomes 128 / 255 * 256 = 128.5 and then 128. A linear value of 1 gives 256, which the
        // cap below turns into 255.
        const double x = std::pow (m, 0.45454545454545453) * 256.0;
        return x < 255.0 ? (unsigned) std::floor (x) : 255u;
    }

    // A zeroed entry means "absent" for every level but 0, where it means "present"; a cleared
    // palette therefore still holds level 0.
    bool inPalette (const LevelPalette& palette, int v) noexcept { return palette[(std::size_t) v] == (unsigned) v; }

    /** The largest palette level not above v (0 at worst). */
    int lowerLevel (int v, const LevelPalette& palette) noexcept
    {
        // The walk ends at 0 without testing it, so a result exists even for a palette with
        // nothing below v. levelAbove relies on 255 in the same way.
        while (v > 0 && ! inPalette (palette, v))
            --v;
        return v;
    }

    /** The smallest palette level above v (255 when v is 255). */
    int levelAbove (int v, const LevelPalette& palette) noexcept
    {
        if (v >= 255)
            return 255;
        ++v;
        while (v < 255 && ! inPalette (palette, v))
            ++v;
        return v;
    }

    /** The largest palette level below v (0 when v is 0). */
    int levelBelow (int v, const LevelPalette& palette) noexcept
    {
        if (v <= 0)
            return 0;
        --v;
        while (v > 0 && ! inPalette (palette, v))
            --v;
        return v;
    }

    // A half-open span of levels: start belongs to it, end does not. The spans of a cut cover 1 ..
    // 254 without overlap.
    struct Range
    {
        double sum = 0.0, variance = 0.0;
        int start = 0, end = 0;
    };

    double weightSum (int start, int end, const LevelHistogram& h) noexcept
    {
        double sum = 0.0;
        for (int v = start; v < end; ++v)
            sum += h[(std::size_t) v];
        return sum;
    }

    // Ranges whose means land on the same level share one entry, so the palette can hold fewer
    // levels than there are ranges. A range without weight has mean 0 and adds nothing beyond
    // level 0.
    void paletteFromRanges (const std::vector<Range>& ranges, const LevelHistogram& h, LevelPalette& palette) noexcept
    {
        palette.fill (0);
        for (const auto& r : ranges)
        {
            const unsigned level = levelOfLinear (rangeMean (r.start, r.end, h));
            palette[level] = level;
        }
        palette[0] = 0;
        palette[255] = 255;
    }

    std::array<std::uint8_t, 256> nearestTable (const LevelPalette& palette) noexcept
    {
        std::array<std::uint8_t, 256> table {};
        for (int v = 0; v < 256; ++v)
            table[(std::size_t) v] = (std::uint8_t) nearestPaletteLevel (v, palette);
        return table;
    }
}

LevelHistogram levelHistogram (const std::uint32_t* pixels, std::size_t count) noexcept
{
    LevelHistogram h {};
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = pixels[i];
        const unsigned alpha = p & 0xffu;
        if (alpha == 0)
        {
            // One count for each of the four channels, so a clear pixel weighs as much as an
            // opaque one, and its hidden colour has no influence.
            h[0] += 4.0;
            continue;
        }
        // Colour counts by its visibility: at alpha 51 each colour byte adds 0.2, while the alpha
        // byte itself still adds 1.
        const double w = (double) alpha / 255.0;
        h[(p >> 8) & 0xffu] += w;
        h[(p >> 16) & 0xffu] += w;
        h[p >> 24] += w;
        h[alpha] += 1.0;
    }
    return h;
}

double rangeMean (int start, int end, const LevelHistogram& h) noexcept
{
    double weight = 0.0, sum = 0.0;
    for (int v = start; v < end; ++v)
    {
        weight += h[(std::size_t) v];
        sum += lin (v) * h[(std::size_t) v];
    }
    return weight != 0.0 ? sum / weight : 0.0;
}

// The sum is not divided by the weight. Heavily used ranges therefore count for more, and the
// values of two neighbouring parts can be added to judge a split.
double rangeVariance (int start, int end, const LevelHistogram& h) noexcept
{
    const double mean = rangeMean (start, end, h);
    double variance = 0.0;
    for (int v = start; v < end; ++v)
    {
        const double d = mean - lin (v);
        variance += d * d * h[(std::size_t) v];
    }
    return variance;
}

// A level already in the palette returns itself, and an exact tie goes to the upper level. With
// just 0 and 255 present, 186 (linear 0.4995) goes to 0 and 187 (linear 0.5054) to 255.
int nearestPaletteLevel (int v, const LevelPalette& palette) noexcept
{
    const int lower = lowerLevel (v, palette);
    const int upper = levelAbove (lower, palette);
    return lin (v) - lin (lower) < lin (upper) - lin (v) ? lower : upper;
}

void medianCutLevels (int maxRanges, double targetError, const LevelHistogram& h, LevelPalette& palette) noexcept
{
    // The variance of 1.0 is a placeholder: any value above 0 gets the sole range picked in the
    // first round, and both parts receive real variances after the split.
    std::vector<Range> ranges { Range { weightSum (1, 255, h), 1.0, 1, 255 } };

    while ((int) ranges.size() < maxRanges)
    {
        int picked = -1;
        double widest = 0.0;
        // One-level ranges cannot be split and ranges of zero variance gain nothing from it. When
        // no others are left the cut ends early, with fewer ranges than allowed.
        for (std::size_t i = 0; i < ranges.size(); ++i)
            if (ranges[i].end - ranges[i].start > 1 && ranges[i].variance > widest)
            {
                widest = ranges[i].variance;
                picked = (int) i;
            }
        if (picked < 0)
            break;

        const Range r = ranges[(std::size_t) picked];
        int split = 0;
        double least = kStartError;
        // k is the first level of the upper part, so starting at start + 1 and stopping before end
        // leaves both parts at least one level. On equal sums the lowest k stays.
        for (int k = r.start + 1; k < r.end; ++k)
        {
            const double s = rangeVariance (r.start, k, h) + rangeVariance (k, r.end, h);
            if (s < least)
            {
                least = s;
                split = k;
            }
        }

        Range lowPart;
        lowPart.start = r.start;
        lowPart.end = split;
        lowPart.sum = r.start < split ? weightSum (r.start, split, h) : 0.0;
        lowPart.variance = rangeVariance (r.start, split, h);
        auto& highPart = ranges[(std::size_t) picked];
        highPart.start = split;
        highPart.sum -= lowPart.sum;
        highPart.variance = rangeVariance (split, highPart.end, h);
        // This must come last, because push_back may move the vector's storage and leave the
        // reference highPart dangling.
        ranges.push_back (lowPart);

        if (targetError > 0.0)
        {
            paletteFromRanges (ranges, h, palette);
            voronoiRefineLevels (h, palette);
            if (levelPaletteError (h, palette) < targetError)
                return;
        }
    }
    paletteFromRanges (ranges, h, palette);
}

void voronoiRefineLevels (const LevelHistogram& h, LevelPalette& palette) noexcept
{
    // All weights are gathered before the palette is touched, because nearestPaletteLevel reads
    // the old levels for every v.
    std::array<double, 256> weights {}, sums {};
    for (int v = 0; v < 256; ++v)
    {
        const int p = nearestPaletteLevel (v, palette);
        if (p == 0 || p == 255)
            continue;
        weights[(std::size_t) p] += h[(std::size_t) v];
        sums[(std::size_t) p] += (double) v * h[(std::size_t) v];
    }
    for (int v = 1; v < 255; ++v)
        palette[(std::size_t) v] = 0;
    for (int p = 1; p < 255; ++p)
        if (weights[(std::size_t) p] != 0.0)
        {
            // Weight 1 at level 100 and weight 2 at 103 give 306 / 3 = 102. The floor cannot fall
            // below the lowest level of the group, so groups stay apart and none reaches 0 or 255.
            const auto level = (unsigned) std::floor (sums[(std::size_t) p] / weights[(std::size_t) p]);
            palette[level] = level;
        }
}

double levelPaletteError (const LevelHistogram& h, const LevelPalette& palette) noexcept
{
    double error = 0.0;
    for (int v = 0; v < 256; ++v)
    {
        const double d = lin (v) - lin (nearestPaletteLevel (v, palette));
        error += d * d * h[(std::size_t) v];
    }
    return error;
}

void remapLevels (std::uint32_t* pixels, int width, int height, const LevelPalette& palette, bool dither)
{
    if (pixels == nullptr || width < 1 || height < 1)
        return;

    // Tables for x + y even (upward-leaning when dithering) and odd.
    std::array<std::uint8_t, 256> even = nearestTable (palette), odd = even;
    if (dither)
        for (int v = 0; v < 256; ++v)
        {
            // Palette levels already map to themselves in both tables, so they need no dither
            // choice.
            if (inPalette (palette, v))
                continue;
            const int lower = lowerLevel (v, palette);
            const int upper = levelAbove (lower, palette);
            // Halving the distance to the lower level lets it win up to two thirds of the linear
            // gap; the even table mirrors this and goes up from one third. Between them the tables
            // disagree, which makes the pattern: with levels 0 and 255, 180 (linear 0.465) becomes
            // 0 on odd and 255 on even pixels.
            odd[(std::size_t) v] = (std::uint8_t) ((lin (v) - lin (lower)) / 2.0 < lin (upper) - lin (v) ? lower : upper);
            const int up = levelAbove (lower, palette);   // the smallest palette level not below v
            const int below = levelBelow (up, palette);
            even[(std::size_t) v] = (std::uint8_t) ((lin (up) - lin (v)) / 2.0 <= lin (v) - lin (below) ? up : below);
        }

    runRowBands (height, width, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            std::uint32_t* row = pixels + (std::size_t) y * (std::size_t) width;
            for (int x = 0; x < width; ++x)
            {
                // y is the row within the whole image, so the checkerboard runs on unbroken where
                // one band meets the next.
                const auto& table = ((x + y) & 1) == 0 ? even : odd;
                const std::uint32_t p = row[x];
                const std::uint32_t alpha = table[p & 0xffu];
                row[x] = alpha == 0 ? 0u
                                    : alpha | ((std::uint32_t) table[(p >> 8) & 0xffu] << 8)
                                        | ((std::uint32_t) table[(p >> 16) & 0xffu] << 16)
                                        | ((std::uint32_t) table[p >> 24] << 24);
            }
        }
    });
}

void posterizeImage (SxImageRgbaBytes& image, int levels, bool dither)
{
    const bool hasPixels = image.pixels != nullptr && image.width > 0 && image.height > 0;
    const LevelHistogram h = hasPixels ? levelHistogram (image.pixels, image.getPixelCount()) : LevelHistogram {};

    LevelPalette palette {};
    palette[255] = 255;
    // Levels 0 and 255 take two of the places, so a request for 5 leaves 3 ranges to cut. The
    // target error of 0 turns off the refinement inside the cut; the loop below does it instead.
    if (levels > 2)
        medianCutLevels (levels > 256 ? 254 : levels - 2, 0.0, h, palette);

    double last = kStartError;
    for (int i = 0; i < kMaxRefinements; ++i)
    {
        voronoiRefineLevels (h, palette);
        const double e = levelPaletteError (h, palette);
        // Exact comparison is enough here, since a palette that no longer changes yields the same
        // sum bit for bit. The loop limit covers the case where the error keeps moving.
        if (e == last)
            break;
        last = e;
    }

    if (hasPixels)
        remapLevels (image.pixels, image.width, image.height, palette, dither);
}
