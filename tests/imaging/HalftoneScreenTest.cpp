/*
 * Checks halftone screening from the single cell up to the whole image. makeSpotThresholdMatrix
 * turns a spot shape into a square of thresholds, halftoneScreen applies such cells to the colour
 * channels, and thresholdAgainstMap does the same comparison against a given alpha image. Colour
 * channels come out as 0 or 255 while alpha passes through unchanged. The cell tests fix the
 * threshold range on which the image tests then depend.
 */
#include "FilterTestImages.h"

#include "core/raster/PackedArgb.h"
#include "imaging/filters/HalftoneScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace filtertest;
using PackedArgb::fromArgb;

TEST (HalftoneScreen, SpotCellShapes)
{
    EXPECT_STREQ (spotFunctionTable[3].name, "PS Square (Euclidean Dot)");
    EXPECT_TRUE (spotFunctionTable[2].balanced);

    // 5 x 5 cells: (spot, x, y, threshold).
    struct Case { int spot, x, y, value; };
    // Apart from the balanced diamond, a sample of rank k gets k * 255 / 25 in integers: ranks 1,
    // 4, 15 and 24 give 10, 40, 153 and 244. Equal distances are ranked in scan order, which is
    // why the four round corners read 0, 10, 20 and 30.
    const Case cases[] = {
        { 0, 2, 2, 244 }, { 0, 0, 0, 0 }, { 0, 4, 0, 10 }, { 0, 0, 4, 20 }, { 0, 4, 4, 30 },  // round: corners first
        { 1, 0, 2, 0 }, { 1, 4, 2, 40 }, { 1, 0, 0, 153 }, { 1, 4, 4, 244 },                   // line: middle row first
        { 2, 2, 2, 0 }, { 2, 0, 0, 254 }, { 2, 1, 2, 31 }, { 2, 0, 2, 127 },                    // diamond: balanced
        { 3, 2, 2, 244 }, { 3, 0, 0, 0 },
        { 4, 2, 2, 244 }, { 4, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto matrix = makeSpotThresholdMatrix (c.spot, 5);
        EXPECT_EQ (matrix[c.y * 5 + c.x], c.value) << c.spot << " " << c.x << "," << c.y;
    }

    // An unbalanced cell holds every rank once, scaled to 0..254.
    const auto round = makeSpotThresholdMatrix (0, 16);
    std::vector<int> sorted (round.get(), round.get() + 256), ranks;
    std::sort (sorted.begin(), sorted.end());
    // The highest rank gives 255 * 255 / 256 = 254. With no threshold at 255, a full channel
    // exceeds every sample of the cell.
    for (int k = 0; k < 256; ++k)
        ranks.push_back (k * 255 / 256);
    EXPECT_EQ (sorted, ranks);

    EXPECT_EQ (makeSpotThresholdMatrix (2, 1)[0], 0);
    EXPECT_EQ (makeSpotThresholdMatrix (0, 1)[0], 0);
}

TEST (HalftoneScreen, ScreensKeepTheExtremesAndAlpha)
{
    auto source = randomRgba (30, 20, 5);
    // The first two rows become pure magenta with alphas 0 to 59, so they contain only the channel
    // values 0 and 255.
    for (int i = 0; i < 60; ++i)
        source->pixels[i] = fromArgb ((std::uint8_t) i, 255, 0, 255);

    for (int spot : { 0, 1, 3, 4 })
        for (int screen : { 0, 1, 3 })
        {
            auto out = blankRgba (30, 20);
            halftoneScreen (*source, *out, 6.0f, 3, screen, spot, 30);
            // A channel must be strictly above its threshold to turn on. Thresholds run from 0 to
            // 254, so 0 never passes and 255 always does, whatever the shape or screen.
            for (int i = 0; i < 60; ++i)
                ASSERT_EQ (out->pixels[i], source->pixels[i]) << spot << " " << screen;
            for (std::size_t i = 0; i < out->getPixelCount(); ++i)
                ASSERT_EQ (PackedArgb::getAlpha (out->pixels[i]), PackedArgb::getAlpha (source->pixels[i]));
        }

    // Screen type 2 is the separate-angle screen; one-sample cells threshold at 0.
    auto a = blankRgba (30, 20), b = blankRgba (30, 20);
    // One comparison covers two rules: a negative cell size acts as its magnitude, and screen type
    // 2 gives the same pixels as type 1.
    halftoneScreen (*source, *a, -4.0f, 2, 2, 0, 0);
    halftoneScreen (*source, *b, 4.0f, 2, 1, 0, 0);
    EXPECT_EQ (wordsOf (*a), wordsOf (*b));

    auto tiny = blankRgba (30, 20);
    // Half a pixel with one sample per pixel shrinks to a one-sample cell, so any channel above 0
    // becomes 255.
    halftoneScreen (*source, *tiny, 0.5f, 1, 0, 0, 0);
    for (std::size_t i = 0; i < tiny->getPixelCount(); ++i)
        for (int c = 1; c < 4; ++c)
            ASSERT_EQ (byteOf (tiny->pixels[i], c), byteOf (source->pixels[i], c) > 0 ? 255 : 0);

    // Absurd cells and oversampling are limited and finish at once; bad numbers count as 1.
    auto limited = blankRgba (6, 4);
    halftoneScreen (*source, *limited, 1.0e9f, 1000000, 1, 9, 0);
    halftoneScreen (*source, *limited, std::nanf (""), -5, 0, -1, 0);

    // A mid-grey through a fine round screen comes out about half covered.
    auto grey = blankRgba (64, 64), screened = blankRgba (64, 64);
    grey->fill (fromArgb (255, 128, 128, 128));
    // In an 8 x 8 cell the thresholds are k * 255 / 64, and 128 exceeds those of k = 0 to 32. That
    // is 33 of 64 samples, or 0.516, and the tolerance leaves room for cells cut by the border.
    halftoneScreen (*grey, *screened, 8.0f, 1, 3, 0, 0);
    double sum = 0;
    for (std::size_t i = 0; i < screened->getPixelCount(); ++i)
        sum += PackedArgb::getRed (screened->pixels[i]);
    EXPECT_NEAR (sum / (255.0 * 64 * 64), 0.5, 0.06);
}

TEST (HalftoneScreen, ThresholdAgainstAMap)
{
    struct Case { int map; int in; int out; };
    // Equality counts as off: 100 against 100 gives 0 and 101 gives 255. A map value of 255
    // therefore blanks even a full channel.
    const Case cases[] = { { 0, 0, 0 }, { 0, 1, 255 }, { 100, 100, 0 }, { 100, 101, 255 }, { 255, 255, 0 } };
    for (const auto& c : cases)
    {
        auto source = blankRgba (3, 3), target = blankRgba (3, 3);
        source->fill (fromArgb (42, (std::uint8_t) c.in, (std::uint8_t) c.in, 0));
        auto map = constantAlpha (3, 3, (std::uint8_t) c.map);
        thresholdAgainstMap (*source, *target, *map);
        EXPECT_EQ (target->getPixel (1, 1), fromArgb (42, (std::uint8_t) c.out, (std::uint8_t) c.out, 0)) << c.map << " " << c.in;
    }
}
