/*
 * Checks a range of pixel filters, mostly on images small enough to work out by hand: placing,
 * displacement, alpha curves, a sliding median, layer blending, tinting, emboss lighting and tone
 * changes. Each test builds its own images and compares exact values where rounding is settled, or
 * bounds where it is not. Several reuse one target for successive calls, so a later check also
 * shows that the earlier result was fully replaced. Alpha is checked along with colour, because
 * the filters treat it differently.
 */
#include "FilterTestImages.h"

#include "core/raster/PackedArgb.h"
#include "imaging/MedianFilter.h"
#include "imaging/filters/AlphaTextureFilters.h"
#include "imaging/filters/DisplacementFilters.h"
#include "imaging/filters/PerPixelFilters.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace filtertest;
using PackedArgb::fromArgb;

TEST (PixelFilters, PlacingImagesAndMasks)
{
    auto target = blankRgba (10, 8);
    target->fill (fromArgb (255, 0, 0, 0));
    auto source = blankRgba (2, 2);
    source->fill (fromArgb (255, 200, 100, 50));
    // The position need not be whole: a width of 4 from x = 1.5 ends at 5.5 and touches five
    // columns, whereas a height of 3 from y = 2.0 covers exactly three rows.
    compositeRgbaAt (*target, *source, 4, 3, 1.5f, 2.0f);   // resized to 4 x 3, columns 1 .. 5, rows 2 .. 4
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ (target->getPixel (x, y) == fromArgb (255, 200, 100, 50), x >= 1 && x <= 5 && y >= 2 && y <= 4)
                << x << "," << y;

    // Rectangles reaching past the target are clipped.
    compositeRgbaAt (*target, *source, 6, 6, 7.0f, -3.0f);
    // This rectangle lies wholly outside the target, so no pixel may be written. The pixel checked
    // next comes from the call before, whose 6 x 6 area from (7, -3) is cut to columns 7 to 9 and
    // rows 0 to 2.
    compositeRgbaAt (*target, *source, 6, 6, -1e9f, 1e9f);
    EXPECT_EQ (target->getPixel (9, 0), fromArgb (255, 200, 100, 50));

    auto mask = constantAlpha (3, 3, 128);
    auto painted = blankRgba (6, 6);
    painted->fill (fromArgb (255, 0, 0, 0));
    compositeColourMaskAt (*painted, *mask, fromArgb (255, 255, 255, 255), 3, 3, 4.0f, 4.0f);
    // White over black at a coverage of 128 / 255 gives 128 per channel, and alpha stays full. The
    // mask reaches from 4 to 6 and is cut at the last column and row, 5.
    EXPECT_EQ (painted->getPixel (5, 5), fromArgb (255, 128, 128, 128));
    EXPECT_EQ (painted->getPixel (3, 3), fromArgb (255, 0, 0, 0));
}

TEST (PixelFilters, DisplacementByTexture)
{
    auto source = randomRgba (24, 16, 3);
    auto target = blankRgba (24, 16);
    displaceByTexture (*source, *target, *blankAlpha (8, 8), 1.0f, 10.0f);   // c = 0: nothing moves
    EXPECT_EQ (wordsOf (*target), wordsOf (*source));

    // c = 64 / 255 everywhere: each pixel moves right by about 2 and up by a hair
    // (cos(2 pi c) is just below 0), which truncates to one row up.
    auto quarter = constantAlpha (8, 8, 64);
    displaceByTexture (*source, *target, *quarter, 1.0f, 8.0f);
    // The distance is c * 8 = 0.251 * 8, about 2.01, so source (3, 4) lands two columns right and
    // one row up.
    EXPECT_EQ (target->getPixel (5, 3), source->getPixel (3, 4));
    // With every pixel moving two columns right, columns 0 and 1 receive none. They keep the
    // source's values because the target starts as a copy.
    EXPECT_EQ (target->getPixel (0, 4), source->getPixel (0, 4));   // nothing lands there: the copy stays

    // In place reads the unchanged copy; absurd scales leave a plain copy.
    auto inPlace = sxAdopt (source->clone());
    displaceByTexture (*inPlace, *inPlace, *quarter, 1.0f, 8.0f);
    EXPECT_EQ (wordsOf (*inPlace), wordsOf (*target));
    displaceByTexture (*source, *target, *quarter, 0.0f, 8.0f);
    // The target still held the displaced picture, so equality shows that even a rejected scale
    // rewrites all of it.
    EXPECT_EQ (wordsOf (*target), wordsOf (*source));
}

TEST (PixelFilters, AlphaTextureFilters)
{
    struct Case { int in, out; };
    // The expected values fit a rise from 0 to 193 at input 20, a fall to 128 at 50 and a level
    // line after that. Input 19 gives 193 * 19 / 20 = 183.35, and 49 gives 193 - 65 * 29 / 30 =
    // 130.17, both cut to whole numbers. The cases sit on either side of each bend.
    for (const auto& c : { Case { 0, 0 }, Case { 19, 183 }, Case { 20, 193 }, Case { 49, 130 }, Case { 50, 128 }, Case { 255, 128 } })
    {
        auto image = constantAlpha (1, 1, (std::uint8_t) c.in);
        darkPeakCurve (*image);
        EXPECT_EQ (image->pixels[0], c.out) << c.in;
    }

    auto flat = constantAlpha (30, 30, 90), band = blankAlpha (30, 30);
    bandPassAlpha (*flat, *band, 3.0f);
    // A flat image has no detail in any band, so the result is 0 everywhere, borders included.
    EXPECT_EQ (bytesOf (*band), std::vector<std::uint8_t> (900, 0));

    auto dot = blankAlpha (30, 30);
    dot->pixels[15 * 30 + 15] = 255;
    bandPassAlpha (*dot, *band, 2.0f);
    EXPECT_EQ (*std::max_element (band->pixels, band->pixels + 900), 255);
    // Together with the maximum above, this places the peak on the dot itself.
    EXPECT_EQ (band->pixels[15 * 30 + 15], 255);
    EXPECT_EQ (band->pixels[0], 0);

    // Without the fibre texture in the bundle the image is left alone.
    auto fibre = randomAlpha (6, 6, 2);
    const auto before = bytesOf (*fibre);
    applyFibreTexture (*fibre, "No such group", 1.5f);
    EXPECT_EQ (bytesOf (*fibre), before);
}

TEST (PixelFilters, SlidingMedianMatchesTheSquareMedian)
{
    auto source = randomRgba (21, 17, 9);
    for (float radius : { 1.0f, 2.4f, 3.0f })
    {
        auto sliding = blankRgba (21, 17), square = blankRgba (21, 17);
        medianFilterRgbSliding (*source, *sliding, radius);
        medianFilterRgba (*source, *square, (int) std::round (radius));
        for (std::size_t i = 0; i < sliding->getPixelCount(); ++i)
        {
            // Alpha is the low byte, and setting it to 255 on both sides leaves only the colours
            // to compare. The square filter takes the median of alpha too, while the sliding one
            // keeps the source's, which the next line checks.
            ASSERT_EQ (sliding->pixels[i] | 0xffu, square->pixels[i] | 0xffu) << radius << " at " << i;
            ASSERT_EQ (PackedArgb::getAlpha (sliding->pixels[i]), PackedArgb::getAlpha (source->pixels[i]));
        }
    }
    auto copy = blankRgba (21, 17);
    medianFilterRgbSliding (*source, *copy, 0.4f);   // a 1 x 1 window
    EXPECT_EQ (wordsOf (*copy), wordsOf (*source));
    // The limit is on three times the radius: 18 exceeds the height of 17.
    medianFilterRgbSliding (*source, *copy, 6.0f);   // 3r above the height: a copy
    EXPECT_EQ (wordsOf (*copy), wordsOf (*source));
}

TEST (PixelFilters, LayersTintsLightsAndRows)
{
    auto bottom = blankRgba (4, 1), top = blankRgba (4, 1), upper = blankRgba (4, 1), lower = blankRgba (4, 1);
    bottom->fill (fromArgb (255, 0, 0, 0));
    top->fill (fromArgb (255, 255, 0, 0));
    upper->fill (fromArgb (255, 0, 255, 0));
    lower->fill (fromArgb (255, 0, 0, 255));
    auto mask = blankAlpha (4, 1);
    const std::uint8_t values[] = { 255, 127, 64, 0 };
    std::copy (values, values + 4, mask->pixels);
    blendLayersByMask (*bottom, *top, *upper, *lower, *mask);
    EXPECT_EQ (bottom->getPixel (0, 0), fromArgb (255, 255, 0, 0));    // top over upper, t = 1
    // A mask of 127 is just below the middle, where the red top layer has no share yet and the
    // green one covers almost fully.
    EXPECT_EQ (PackedArgb::getRed (bottom->getPixel (1, 0)), 0);       // upper middle over lower middle
    EXPECT_GT (PackedArgb::getGreen (bottom->getPixel (1, 0)), 240);
    EXPECT_EQ (bottom->getPixel (3, 0), fromArgb (255, 0, 0, 0));      // t = 0 keeps the bottom

    auto image = blankRgba (2, 1);
    image->fill (fromArgb (200, 200, 100, 50));
    auto tintMask = blankAlpha (2, 1);
    tintMask->pixels[0] = 255;
    multiplyTintByMask (*image, *tintMask, fromArgb (255, 128, 255, 0));
    // Red is 200 * 128 / 255 = 100.4, cut to 100, and blue times 0 is 0. Green ends at 99 although
    // its tint is 255, so a full tint is not an exact identity. Alpha is not tinted.
    EXPECT_EQ (image->getPixel (0, 0), fromArgb (200, 100, 99, 0));
    EXPECT_EQ (image->getPixel (1, 0), fromArgb (200, 200, 100, 50));

    EmbossLight light;
    // The angles are in degrees, so 90 as the second one puts the light straight overhead, all in
    // z. The return value is a square: 1530 / 10 = 153 for the width 10 below, while 0.5 gives
    // 1530 itself, as a width of 1 would.
    EXPECT_EQ (embossLightSetup (light, 0.0f, 90.0f, 0.5f), 1530 * 1530);
    EXPECT_EQ (light.lightX, 0);
    EXPECT_EQ (light.lightZ, 255);
    EXPECT_EQ (light.table[77], 77);
    EXPECT_EQ (embossLightSetup (light, 90.0f, 0.0f, 10.0f), 153 * 153);
    EXPECT_EQ (light.lightY, 255);
    EXPECT_EQ (light.normalZTimesLightZ, 0);

    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = (std::uint8_t) (255 - i);
    std::uint8_t rgba[] = { 255, 255, 255, 255, 100, 100, 100, 0, 0, 0, 0, 255 };
    // The row is converted in place to one byte per pixel, so the results of the three pixels lie
    // in the first three bytes. White becomes 0 and black 255. The middle pixel has alpha 0 and
    // gives 255, what a brightness of 0 gives, not the 155 of its grey 100.
    lumaLutRow (rgba, 3, 4, true, table);
    EXPECT_EQ (rgba[0], 0);
    EXPECT_EQ (rgba[1], 255);
    EXPECT_EQ (rgba[2], 255);
    std::uint8_t greyAlpha[] = { 200, 255, 200, 0 };
    lumaLutRow (greyAlpha, 2, 2, true, table);
    // With two channels, 200 at full alpha maps to 255 - 200 = 55, while the same grey at alpha 0
    // again counts as 0 and maps to 255.
    EXPECT_EQ (greyAlpha[0], 55);
    EXPECT_EQ (greyAlpha[1], 255);
}

TEST (PixelFilters, ToneHueAndTint)
{
    SxRef<SxImageRgbaBytes> source = sxAdopt (SxImageRgbaBytes::createBlank (4, 1));
    const uint32_t pixels[4] = { PackedArgb::fromArgb (255, 10, 128, 250), PackedArgb::fromArgb (100, 200, 30, 60),
                                 PackedArgb::fromArgb (255, 0, 0, 0), PackedArgb::fromArgb (255, 255, 0, 0) };
    std::copy (pixels, pixels + 4, source->pixels);
    SxRef<SxImageRgbaBytes> target = sxAdopt (SxImageRgbaBytes::createBlank (4, 1));

    // All zero: a copy.
    adjustToneHueTint (*target, *source, 0.0f, 0.0f, PackedArgb::fromArgb (255, 255, 0, 0), 0.0f, 0.0f);
    // A red tint colour was passed, but its amount is 0, so it must have no effect.
    EXPECT_TRUE (std::equal (pixels, pixels + 4, target->pixels));

    // Full brightness makes every colour white; alpha stays.
    adjustToneHueTint (*target, *source, 1.0f, 0.0f, 0u, 0.0f, 0.0f);
    EXPECT_EQ (target->pixels[1], PackedArgb::fromArgb (100, 255, 255, 255));

    // Contrast keeps black black and pushes a dark value darker, a light one lighter.
    adjustToneHueTint (*target, *source, 0.0f, 0.5f, 0u, 0.0f, 0.0f);
    EXPECT_EQ (target->pixels[2], pixels[2]);
    EXPECT_LT (PackedArgb::getRed (target->pixels[0]), 10);
    EXPECT_GT (PackedArgb::getBlue (target->pixels[0]), 250);

    // A hue shift of a whole circle (2.55 * 100 units) brings red back to red.
    adjustToneHueTint (*target, *source, 0.0f, 0.0f, 0u, 0.0f, 2.56f);
    // The shift of 2.56 overshoots the circle of 2.55 by 0.01, about 1.4 degrees. That would leave
    // roughly 6 in green, which explains the tolerance.
    EXPECT_NEAR (PackedArgb::getRed (target->pixels[3]), 255, 2);
    EXPECT_LE (PackedArgb::getGreen (target->pixels[3]), 8);

    // A target smaller than the source is written only where it lies.
    SxRef<SxImageRgbaBytes> small = sxAdopt (SxImageRgbaBytes::createBlank (2, 1));
    // The source is 4 x 1 and the target 2 x 1, so only the first two pixels may be written.
    adjustToneHueTint (*small, *source, 0.0f, 0.0f, 0u, 0.0f, 0.0f);
    EXPECT_EQ (small->pixels[1], pixels[1]);
}
