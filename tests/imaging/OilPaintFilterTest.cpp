/*
 * Checks the oil paint filters, which group the pixels under a kernel by brightness and average
 * the colour groups with weights that favour the fullest ones. The averaging step is tested first
 * on hand-made histograms, since the brute-force disc filter relies on it. That filter then serves
 * to check the fast disc filter, and the mask-shaped filter is compared between its single and its
 * split form. All of them work in place, so each comparison clones the picture before filtering.
 */
#include "FilterTestImages.h"

#include "core/raster/PackedArgb.h"
#include "imaging/filters/OilPaintFilter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace filtertest;
using PackedArgb::fromArgb;

namespace
{
    /** The disc filter straight from its definition: a full 256-bin histogram per pixel. */
    RgbaRef referenceCircle (const SxImageRgbaBytes& image, int size)
    {
        // The averaging writes only the three colour bytes, so alpha survives from this clone.
        // Windows keep reading the untouched input image.
        auto out = sxAdopt (image.clone());
        // The halving drops the remainder, so size 3 gives radius 1 and size 6 gives radius 3.
        const int r = size / 2;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                OilPaintHistogram h;
                std::memset (&h, 0, sizeof (h));
                for (int v = y - r; v <= y + r; ++v)
                    for (int u = x - r; u <= x + r; ++u)
                        if (image.isInside (u, v) && (u - x) * (u - x) + (v - y) * (v - y) <= r * r)
                        {
                            const auto p = image.getPixel (u, v);
                            // The weights add up to 1, so the bin stays within 0 to 255. The
                            // fraction is cut off, not rounded, and the choice of bin decides
                            // which colours are averaged together.
                            const int bin = (int) (0.2126 * PackedArgb::getRed (p) + 0.7152 * PackedArgb::getGreen (p)
                                                   + 0.0722 * PackedArgb::getBlue (p));
                            ++h.counts[bin];
                            h.sums[1][bin] += PackedArgb::getRed (p);
                            h.sums[2][bin] += PackedArgb::getGreen (p);
                            h.sums[3][bin] += PackedArgb::getBlue (p);
                        }
                weightedAverageColour (h.counts, h.sums, 8.0f,
                                       reinterpret_cast<std::uint8_t*> (out->pixels + y * image.width + x), 4);
            }
        return out;
    }
}

TEST (OilPaintFilter, WeightedAverageOfOneHistogram)
{
    struct Bin { int bin, count, r, g, b; };
    struct Case { std::vector<Bin> bins; float exponent; int r, g, b; };
    // Each bin weighs (count / largest count)^exponent. Counts 4 and 2 with exponent 1 weigh 1 and
    // 0.5, so 255 * 0.5 / 1.5 = 85, expected as 84. Exponent 0.5 gives 0.707 / 1.707 * 255 =
    // 105.6, expected as 105. Whole results thus come out one lower, while others just lose their
    // fraction; a colour of 0 stays 0.
    const Case cases[] = {
        { { { 100, 4, 400, 800, 1020 } }, 8.0f, 99, 199, 254 },            // one colour: v - 1
        { { { 10, 1, 1, 0, 255 } }, 8.0f, 0, 0, 254 },
        { { { 10, 2, 0, 0, 0 }, { 200, 2, 510, 510, 510 } }, 8.0f, 127, 127, 127 },
        { { { 10, 4, 0, 0, 0 }, { 200, 2, 510, 510, 510 } }, 8.0f, 0, 0, 0 },  // (1/2)^8 / (1 + 1/256) of 255
        { { { 10, 4, 0, 0, 0 }, { 200, 2, 510, 510, 510 } }, 1.0f, 84, 84, 84 },
        { { { 10, 4, 0, 0, 0 }, { 200, 2, 510, 510, 510 } }, 0.5f, 105, 105, 105 },
        { {}, 8.0f, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        OilPaintHistogram h;
        std::memset (&h, 0, sizeof (h));
        for (const auto& b : c.bins)
        {
            h.counts[b.bin] = b.count;
            h.sums[1][b.bin] = b.r;
            h.sums[2][b.bin] = b.g;
            h.sums[3][b.bin] = b.b;
        }
        // The value 77 stands in the alpha byte and must survive. The other three start non-zero,
        // so the empty histogram passes only if zeros are really written.
        std::uint8_t pixel[4] = { 77, 1, 2, 3 };
        weightedAverageColour (h.counts, h.sums, c.exponent, pixel, 4);
        EXPECT_EQ (pixel[0], 77);
        EXPECT_EQ (pixel[1], c.r) << c.exponent;
        EXPECT_EQ (pixel[2], c.g);
        EXPECT_EQ (pixel[3], c.b);
    }
}

TEST (OilPaintFilter, UniformAreasAndEmptyKernels)
{
    auto image = blankRgba (9, 7);
    image->fill (fromArgb (50, 255, 1, 0));
    oilPaintCircle (*image, 5.0f);
    EXPECT_EQ (image->getPixel (4, 3), fromArgb (50, 254, 0, 0));

    auto full = constantAlpha (4, 4, 255), empty = constantAlpha (4, 4, 100);
    auto masked = blankRgba (9, 7);
    masked->fill (fromArgb (50, 200, 100, 9));
    weightedMaskFilter (*masked, *full, 0.3f);   // 1 x 1 kernel
    EXPECT_EQ (masked->getPixel (0, 0), fromArgb (50, 199, 99, 8));
    // Mask cells of 100 are too low to count, so each histogram is empty and the colour becomes 0,
    // as in the empty case above; alpha 50 remains.
    weightedMaskFilter (*masked, *empty, 4.0f);  // no cell takes part
    EXPECT_EQ (wordsOf (*masked), std::vector<std::uint32_t> (63, fromArgb (50, 0, 0, 0)));

    // Absurd sizes are limited to a window holding the whole picture.
    auto huge = randomRgba (8, 8, 5), whole = sxAdopt (huge->clone());
    oilPaintCircle (*huge, 1.0e9f);
    // Size 40 means radius 20, while the farthest pixels of an 8 x 8 picture are about 9.9 apart.
    // Every window already holds the whole picture, so a larger size can change nothing.
    oilPaintCircle (*whole, 40.0f);
    EXPECT_EQ (wordsOf (*huge), wordsOf (*whole));

    // Bad sizes behave as 0.
    auto a = randomRgba (6, 5, 3), b = sxAdopt (a->clone());
    oilPaintCircle (*a, std::nanf (""));
    oilPaintCircle (*b, -4.0f);
    EXPECT_EQ (wordsOf (*a), wordsOf (*b));
}

TEST (OilPaintFilter, DiscMatchesItsDefinitionAndThreadsMatchOneThread)
{
    auto image = randomRgba (23, 19, 11);
    // One odd and one even size cover both outcomes of the halving.
    for (int size : { 3, 6 })
    {
        auto filtered = sxAdopt (image->clone());
        oilPaintCircle (*filtered, (float) size);
        EXPECT_EQ (wordsOf (*filtered), wordsOf (*referenceCircle (*image, size))) << size;
    }

    auto mask = blockyAlpha (13, 11, 2);
    for (float size : { 2.0f, 5.5f, 9.0f })
    {
        auto single = randomRgba (31, 40, 4);
        // The clone must be taken before the first filter runs, otherwise the second would start
        // from filtered pixels. Equality also requires that rows beside a cut are read unfiltered
        // by the neighbouring part.
        auto split = sxAdopt (single->clone());
        weightedMaskFilter (*single, *mask, size);
        applyWeightedMask (*split, *mask, size);
        EXPECT_EQ (wordsOf (*single), wordsOf (*split)) << size;
    }

    // A picture too short to split is done in one piece.
    auto shortImage = randomRgba (20, 5, 9), shortCopy = sxAdopt (shortImage->clone());
    weightedMaskFilter (*shortImage, *mask, 6.0f);
    applyWeightedMask (*shortCopy, *mask, 6.0f);
    EXPECT_EQ (wordsOf (*shortImage), wordsOf (*shortCopy));
}
