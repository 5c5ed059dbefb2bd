/*
 * Checks palette work: drawing swatches, finding the nearest entry, replacing image colours,
 * posterizing, snapping hues and mapping brightness onto ramps. Tables of small cases pin down
 * rounding and ties, and whole-image tests compare the threaded replacement with the plain one.
 * Replacement with sorting reorders the caller's palette, so each such call gets its own copy.
 * Empty or too short palettes have defined results, which are checked beside the normal cases.
 */
#include "FilterTestImages.h"

#include "core/raster/PackedArgb.h"
#include "imaging/palette/ColourPalette.h"

#include <gtest/gtest.h>

using namespace filtertest;
using PackedArgb::fromArgb;

namespace
{
    constexpr std::uint32_t kBlack = fromArgb (255, 0, 0, 0);
}

TEST (ColourPalette, SwatchGridLayout)
{
    struct Case { int count; int cellW, cellH; };
    // 5 colours: 2 columns, 3 rows of 100 x 66; 4: 2 x 2; 1: whole image.
    const Case cases[] = { { 5, 100, 66 }, { 4, 100, 100 }, { 1, 200, 200 }, { 10, 66, 50 } };
    for (const auto& c : cases)
    {
        ColourList colours;
        for (int k = 0; k < c.count; ++k)
            colours.push_back (fromArgb (255, (std::uint8_t) (10 + k), 20, 30));

        auto image = blankRgba (200, 200);
        drawColourSwatchGrid (*image, colours);
        const int columns = 200 / c.cellW;
        for (int k = 0; k < c.count; ++k)
        {
            // Cells fill row by row: with 10 colours, colour 4 starts at x = 66, y = 50. The first
            // and last pixel of the cell are both checked, which catches a size that is off by
            // one.
            const int x = (k % columns) * c.cellW, y = (k / columns) * c.cellH;
            EXPECT_EQ (image->getPixel (x, y), colours[k]) << c.count << " colour " << k;
            EXPECT_EQ (image->getPixel (x + c.cellW - 1, y + c.cellH - 1), colours[k]);
        }
    }

    auto image = blankRgba (200, 200);
    drawColourSwatchGrid (*image, ColourList (5, fromArgb (255, 9, 9, 9)));
    EXPECT_EQ (image->getPixel (150, 150), kBlack);   // sixth cell stays black
    EXPECT_EQ (image->getPixel (50, 198), kBlack);    // rows below the last full row
    // Three rows of 66 end at y = 197, so this is the last painted line and 198 is the first black
    // one.
    EXPECT_EQ (image->getPixel (50, 197), fromArgb (255, 9, 9, 9));

    // An empty list still clears the image, since the pixel at 0, 0 was coloured by the call
    // before.
    drawColourSwatchGrid (*image, {});
    EXPECT_EQ (image->getPixel (0, 0), kBlack);
}

TEST (ColourPalette, NearestColourAndReplacement)
{
    const ColourList palette = { fromArgb (255, 250, 250, 250), fromArgb (128, 0, 0, 0), fromArgb (255, 200, 0, 0),
                                 fromArgb (7, 0, 0, 0) };
    struct Case { std::uint32_t colour; int index; };
    // Alpha plays no part in the distance: the first colour has alpha 0 and still matches the
    // opaque light entry.
    const Case cases[] = {
        { fromArgb (0, 240, 240, 240), 0 },
        { fromArgb (255, 10, 10, 10), 1 },    // equally near entries 1 and 3: the first wins
        { fromArgb (255, 150, 20, 10), 2 },
        { fromArgb (255, 60, 0, 0), 1 },      // 0.3 * 60 = 18 against 0.3 * 140 = 42
    };
    for (const auto& c : cases)
        EXPECT_EQ (nearestPaletteIndex (palette, c.colour), c.index);
    // The 0 returned for an empty palette is not a usable index, so callers must check the size
    // first. findColourIndex reports a missing colour as -1 instead.
    EXPECT_EQ (nearestPaletteIndex ({}, kBlack), 0);

    EXPECT_EQ (findColourIndex ({}, kBlack), -1);
    EXPECT_EQ (findColourIndex ({ 1u, kBlack, kBlack }, kBlack), 1);
    EXPECT_EQ (findColourIndex ({ 1u }, kBlack), -1);

    // Sorting orders by luma in place; replacement writes the whole word.
    ColourList sorted = palette;
    auto image = randomRgba (17, 9, 3);
    // Cloned before the replacement, so that the threaded version starts from the same pixels.
    auto threaded = sxAdopt (image->clone());
    replaceColorsWithPalette (*image, sorted, true);
    // The two blacks differ only in alpha and so have equal luma; they keep their order from the
    // palette.
    EXPECT_EQ (sorted, (ColourList { fromArgb (128, 0, 0, 0), fromArgb (7, 0, 0, 0), fromArgb (255, 200, 0, 0),
                                     fromArgb (255, 250, 250, 250) }));
    for (std::size_t i = 0; i < image->getPixelCount(); ++i)
        EXPECT_NE (findColourIndex (sorted, image->pixels[i]), -1);

    ColourList again = palette;
    replaceColorsThreaded (*threaded, again, true);
    EXPECT_TRUE (threaded->equals (*image));

    // One colour: every pixel becomes it, alpha included; odd heights split 2 + 3.
    auto five = randomRgba (4, 5, 8);
    ColourList one = { fromArgb (3, 4, 5, 6) };
    replaceColorsThreaded (*five, one, false);
    for (std::size_t i = 0; i < five->getPixelCount(); ++i)
        EXPECT_EQ (five->pixels[i], one[0]);
}

TEST (ColourPalette, PosterizeAndDistinctColours)
{
    struct Case { int levels; int in; int out; };
    // A value is divided by 256 / levels in whole numbers, then multiplied by 255 / (levels - 1).
    // With 3 levels these are 85 and 127: 169 gives 1 * 127, 170 gives 2 * 127 = 254, and 255
    // gives 3 * 127 = 381, held to 255.
    const Case cases[] = { { 2, 0, 0 }, { 2, 127, 0 }, { 2, 128, 255 }, { 2, 255, 255 },
                           { 4, 63, 0 }, { 4, 64, 85 }, { 4, 255, 255 }, { 3, 255, 255 }, { 3, 169, 127 }, { 3, 170, 254 } };
    for (const auto& c : cases)
    {
        auto rgba = blankRgba (1, 1);
        rgba->pixels[0] = fromArgb (77, (std::uint8_t) c.in, (std::uint8_t) c.in, 0);
        posterize (*rgba, c.levels);
        // Alpha 77 must come through unchanged, although the alpha-only image below is posterized
        // itself.
        EXPECT_EQ (rgba->pixels[0], fromArgb (77, (std::uint8_t) c.out, (std::uint8_t) c.out, 0)) << c.levels << " " << c.in;

        auto alpha = blankAlpha (1, 1);
        alpha->pixels[0] = (std::uint8_t) c.in;
        posterize (*alpha, c.levels);
        EXPECT_EQ (alpha->pixels[0], c.out);
    }
    auto untouched = randomRgba (3, 3, 1);
    auto copy = sxAdopt (untouched->clone());
    // One level would make levels - 1 a zero divisor, so the image is left alone.
    posterize (*untouched, 1);
    EXPECT_TRUE (untouched->equals (*copy));

    auto image = blankRgba (3, 2);
    const std::uint32_t words[] = { 5, 7, 5, 9, 7, 5 };
    std::copy (std::begin (words), std::end (words), image->pixels);
    EXPECT_EQ (collectDistinctColours (*image), (ColourList { 5, 7, 9 }));
}

TEST (ColourPalette, HuesRampsAndGradients)
{
    // Both hues are 10 away from 0 when measured round the circle, and the first one wins.
    EXPECT_EQ (nearestHue ({ 10, 350 }, 0), 10);
    EXPECT_EQ (nearestHue ({ 10, 350 }, 355), 350);
    EXPECT_EQ (nearestHue ({ 120, 240 }, 200), 240);
    // With no hues to choose from, the input comes back.
    EXPECT_EQ (nearestHue ({}, 42), 42);

    // A pure red pixel snapped to the green hue keeps saturation and value.
    auto image = blankRgba (1, 1);
    image->pixels[0] = fromArgb (90, 255, 0, 0);
    // Only the palette entry's hue of 120 is taken. Its value of 200 is ignored, so the pixel
    // becomes full green, 255.
    quantiseToPaletteHues ({ fromArgb (255, 0, 200, 0) }, *image);
    EXPECT_EQ (image->pixels[0], fromArgb (90, 0, 255, 0));

    // A grey ramp: every pixel lands within the dither of its own grey level; alpha kept.
    auto ramp = randomRgba (8, 8, 4);
    for (std::size_t i = 0; i < ramp->getPixelCount(); ++i)
    {
        const auto v = (std::uint8_t) (ramp->pixels[i] >> 8);
        // The alpha is the pixel's index, 0 to 63, so a lost or swapped alpha shows up.
        ramp->pixels[i] = fromArgb ((std::uint8_t) i, v, v, v);
    }
    auto before = sxAdopt (ramp->clone());
    mapToPaletteRamp (*ramp, { fromArgb (255, 0, 0, 0), fromArgb (255, 255, 255, 255) });
    for (std::size_t i = 0; i < ramp->getPixelCount(); ++i)
    {
        EXPECT_EQ (PackedArgb::getAlpha (ramp->pixels[i]), (std::uint8_t) i);
        EXPECT_LE (std::abs (PackedArgb::getRed (ramp->pixels[i]) - PackedArgb::getRed (before->pixels[i])), 2);
    }

    // The five-colour map: a flat black image takes the first ramp entry, flat white the last.
    const ColourList five = { fromArgb (255, 255, 0, 0), fromArgb (255, 0, 255, 0), fromArgb (255, 0, 0, 255),
                              fromArgb (255, 9, 9, 9), fromArgb (200, 250, 250, 250) };
    auto dark = blankRgba (6, 6);
    dark->fill (fromArgb (255, 0, 0, 0));
    gradientMapFiveColours (*dark, five);
    EXPECT_EQ (dark->pixels[0], five[0]);
    auto light = blankRgba (6, 6);
    light->fill (fromArgb (255, 255, 255, 255));
    gradientMapFiveColours (*light, five);
    // 63 steps per run: the last entry is 62/63 of the way from colour 3 to colour 4.
    EXPECT_EQ (light->pixels[35], fromArgb (200, 246, 246, 246));

    auto kept = blankRgba (2, 2);
    // Four colours are one too few, so the blank image must stay 0.
    gradientMapFiveColours (*kept, ColourList (4, kBlack));
    EXPECT_EQ (kept->pixels[0], 0u);
}
