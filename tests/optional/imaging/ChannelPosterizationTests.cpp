/*
 * Checks the reduction of an image's bytes to a few levels, first step by step and then as a whole
 * on photos. A histogram of weighted levels goes into a median cut, which fills a palette;
 * refinement moves or drops its levels, and remapping writes them into the pixels, with or without
 * dithering. The palette is a table from each byte value to its output, in which a value that maps
 * to itself is a level. All four channels share one palette, and 0 and 255 belong to it in every
 * result checked here.
 */
#include "AnalysisTestImages.h"

#include "optional/imaging/analysis/palette/ChannelPosterization.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace analysis_test;

namespace
{
    // Builds a palette from its levels alone. Entries that are not listed stay 0 and so are no
    // levels, while 0 itself becomes one; an empty list therefore gives just 0 and 255.
    LevelPalette paletteOf (std::initializer_list<unsigned> levels)
    {
        LevelPalette palette {};
        for (unsigned v : levels)
            palette[v] = v;
        palette[255] = 255;
        return palette;
    }

    // Reads the levels back as the values that map to themselves, in rising order: paletteOf ({ 32
    // }) gives 0, 32, 255.
    std::vector<unsigned> levelsOf (const LevelPalette& palette)
    {
        std::vector<unsigned> levels;
        for (unsigned v = 0; v < 256; ++v)
            if (palette[v] == v)
                levels.push_back (v);
        return levels;
    }

    // Gathers the bytes of all four channels, alpha included, in one set, because the number of
    // levels asked for applies to the channels together.
    std::set<int> distinctBytes (const SxImageRgbaBytes& image)
    {
        std::set<int> bytes;
        for (std::size_t i = 0; i < image.getPixelCount(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.insert ((int) ((image.pixels[i] >> shift) & 0xffu));
        return bytes;
    }
}

TEST (ChannelPosterizationTests, TwoLevelsSplitEachChannelAtHalfLinearLight)
{
    // (186 / 255)^2.2 = 0.4995 goes down, (187 / 255)^2.2 = 0.5054 goes up; levels 2 and
    // below alike, alpha included.
    struct Case { int levels; std::uint32_t in, out; };
    // In the last case 90 is 0.10 in linear light and goes to 0, while 200 is 0.59 and goes to
    // 255. The second case puts 187 into alpha, which is split like a colour.
    for (const Case c : { Case { 2, rgb (186, 187, 0, 255), rgb (0, 255, 0, 255) },
                          Case { 1, rgb (255, 186, 187, 187), rgb (255, 0, 255, 255) },
                          Case { -5, rgb (90, 200, 186, 255), rgb (0, 255, 0, 255) } })
    {
        auto image = filledImage (3, 2, c.in);
        posterizeImage (*image, c.levels, false);
        EXPECT_TRUE (image->equals (*filledImage (3, 2, c.out))) << "levels " << c.levels;
    }
}

TEST (ChannelPosterizationTests, ThreeLevelsKeepTheMeanOfOneRange)
{
    // One range over 1 .. 254: its level is that of the linear-light mean of the
    // weighted levels, ((lin(100) + lin(200)) / 2)^(1 / 2.2) * 256 = 160.24.
    LevelHistogram h {};
    h[100] = 1.0;
    h[200] = 1.0;
    LevelPalette palette {};
    // The first argument counts the levels between 0 and 255, so 1 gives a palette of three.
    medianCutLevels (1, 0.0, h, palette);
    EXPECT_EQ (levelsOf (palette), (std::vector<unsigned> { 0, 160, 255 }));

    // Two ranges split the pair; refinement keeps both levels where they are.
    medianCutLevels (2, 0.0, h, palette);
    // The 160 of the first cut is gone although the same palette was passed in again, so the cut
    // must replace old levels.
    EXPECT_EQ (levelsOf (palette), (std::vector<unsigned> { 0, 100, 200, 255 }));
    voronoiRefineLevels (h, palette);
    EXPECT_EQ (levelsOf (palette), (std::vector<unsigned> { 0, 100, 200, 255 }));
    EXPECT_EQ (levelPaletteError (h, palette), 0.0);
}

TEST (ChannelPosterizationTests, HeavySplitsEndInOneMiddleLevel)
{
    // Every split of three heavy levels costs more than 65535, so each cut is an empty
    // range and the cut ends with 0, one middle level and 255.
    LevelHistogram h {};
    h[50] = h[120] = h[200] = 1.0e9;
    LevelPalette palette {};
    medianCutLevels (3, 0.0, h, palette);
    const auto levels = levelsOf (palette);
    ASSERT_EQ (levels.size(), 3u);
    EXPECT_EQ (levels[1], palette[levels[1]]);
    // For comparison, the linear-light mean of 50, 120 and 200 at equal weight is about 140.
    EXPECT_GT (levels[1], 120u);
}

TEST (ChannelPosterizationTests, RefinementDropsLevelsNoWeightReaches)
{
    LevelHistogram h {};
    h[30] = 5.0;
    h[34] = 5.0;
    // 0 and 255 get no weight either but stay, unlike 90 and 150.
    auto palette = paletteOf ({ 32, 90, 150 });
    voronoiRefineLevels (h, palette);
    EXPECT_EQ (levelsOf (palette), (std::vector<unsigned> { 0, 32, 255 })) << "30 and 34 meet at 32; 90 and 150 get nothing";
}

TEST (ChannelPosterizationTests, TransparentPixelsCountFourAtZeroAndComeOutClear)
{
    // The clear pixel adds 1 for each of its four channels at level 0, and its colours are
    // ignored. In the other, alpha 51 is 51 / 255 = 0.2, the weight of each colour: 100 occurs
    // twice and gets 0.4, while alpha itself counts fully at 51.
    const auto h = levelHistogram (std::vector<std::uint32_t> { rgb (10, 20, 30, 0), rgb (100, 100, 200, 51) }.data(), 2);
    EXPECT_DOUBLE_EQ (h[0], 4.0);
    EXPECT_DOUBLE_EQ (h[100], 0.4);
    EXPECT_DOUBLE_EQ (h[200], 0.2);
    EXPECT_DOUBLE_EQ (h[51], 1.0);
    EXPECT_DOUBLE_EQ (h[10], 0.0);

    auto image = imageOfRows ({ { rgb (10, 20, 30, 0), rgb (250, 250, 250, 255) } });
    posterizeImage (*image, 4, true);
    EXPECT_EQ (image->getPixel (0, 0), 0u);
    EXPECT_EQ (image->getPixel (1, 0), rgb (250, 250, 250, 255)) << "the only weight inside 1 .. 254 is a level of its own";
}

TEST (ChannelPosterizationTests, DitherGivesACheckerboardOnlyBetweenTwoCloseLevels)
{
    // Palette {0, 255}: the upward table (x + y even) rises from lin(v) >= 1/3 (v 155),
    // the downward table (odd) falls below lin(v) < 2/3 (v 213).
    struct Case { int v; int even, odd; };
    // The second row tests both sides of each limit: 154 and 155 are 0.330 and 0.335 in linear
    // light, 212 and 213 are 0.666 and 0.673.
    for (const Case c : { Case { 128, 0, 0 }, Case { 170, 255, 0 }, Case { 200, 255, 0 }, Case { 230, 255, 255 },
                          Case { 154, 0, 0 }, Case { 155, 255, 0 }, Case { 212, 255, 0 }, Case { 213, 255, 255 } })
    {
        auto image = filledImage (4, 3, rgb (c.v, c.v, c.v, 255));
        remapLevels (image->pixels, 4, 3, paletteOf ({}), true);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // The pattern must follow x + y. With an even width of 4, counting pixels through
                // the buffer instead would give stripes, as every row would start alike.
                const int expected = (x + y) % 2 == 0 ? c.even : c.odd;
                EXPECT_EQ (image->getPixel (x, y), rgb (expected, expected, expected, 255)) << c.v << " at " << x << "," << y;
            }
    }
}

TEST (ChannelPosterizationTests, PhotosKeepAtMostTheLevelsAskedFor)
{
    for (const char* name : samplePhotoNames())
        for (int levels : { 3, 5, 8 })
            for (bool dither : { false, true })
            {
                auto photo = naturePhoto (name, 160);
                ASSERT_NE (photo, nullptr);
                posterizeImage (*photo, levels, dither);
                const auto bytes = distinctBytes (*photo);
                // Dithering has to keep this limit too, since it may only choose between levels of
                // the palette.
                EXPECT_LE ((int) bytes.size(), levels) << name << " levels " << levels;
                EXPECT_EQ (bytes.count (255), 1u) << "opaque alpha stays";
                // The result is a fixed point without dithering.
                if (! dither)
                {
                    // The copy is taken after the first pass, so the second pass is compared with
                    // its own input.
                    const SxRef<SxImageRgbaBytes> once (photo->clone());
                    posterizeImage (*photo, levels, false);
                    EXPECT_TRUE (photo->equals (*once)) << name << " levels " << levels;
                }
            }
}

TEST (ChannelPosterizationTests, TinyAndEmptyImagesAreDefined)
{
    // One pixel already holds four different bytes, more than the three levels allowed.
    auto one = filledImage (1, 1, rgb (12, 140, 250, 255));
    posterizeImage (*one, 3, true);
    EXPECT_LE (distinctBytes (*one).size(), 3u);
    EXPECT_EQ (PackedArgb::getAlpha (one->getPixel (0, 0)), 255);

    const SxRef<SxImageRgbaBytes> empty (SxImageRgbaBytes::createEmpty());
    posterizeImage (*empty, 4, true);
    EXPECT_EQ (empty->getPixelCount(), 0u);

    // A byte has 256 values, so 257 is the smallest request that no palette can fill.
    for (int levels : { 257, 100000 })
    {
        auto photo = naturePhoto ("Storm.jpg", 64);
        ASSERT_NE (photo, nullptr);
        posterizeImage (*photo, levels, false);
        EXPECT_LE (distinctBytes (*photo).size(), 256u);
    }
}
