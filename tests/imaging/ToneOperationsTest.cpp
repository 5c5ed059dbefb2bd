/*
 * Exercises levels, brightness masks, masked blends and the shadow and highlight toning built for
 * RGBA pictures. Small flat images give exact expected bytes, while random ones serve to show that
 * a neutral setting or an empty mask leaves every word as it should be. The toning tests look
 * mainly at direction, comparing mean red before and after, because the results depend on the
 * whole picture. Images of unequal size and calls with one image at both ends are covered too.
 */
#include "FilterTestImages.h"

#include "core/raster/PackedArgb.h"
#include "imaging/tone/AutoLevels.h"
#include "imaging/tone/MaskedBlends.h"
#include "imaging/tone/ShadowHighlightToning.h"

#include <gtest/gtest.h>

using namespace filtertest;
using PackedArgb::fromArgb;

namespace
{
    RgbaRef greyImage (int w, int h, std::uint8_t v, std::uint8_t a = 255)
    {
        auto image = blankRgba (w, h);
        image->fill (fromArgb (a, v, v, v));
        return image;
    }

    double meanRed (const SxImageRgbaBytes& image)
    {
        // Every pixel counts, transparent ones included, and the image must have at least one
        // pixel. Red alone is enough here to show whether a picture got lighter or darker.
        double sum = 0;
        for (std::size_t i = 0; i < image.getPixelCount(); ++i)
            sum += PackedArgb::getRed (image.pixels[i]);
        return sum / (double) image.getPixelCount();
    }
}

TEST (ToneOperations, LevelsHistogramAndAutoLevels)
{
    auto image = randomRgba (16, 16, 2);
    image->pixels[3] &= 0xffffff00u;   // transparent: untouched
    const auto before = wordsOf (*image);
    // A range of 0 to 255 with 0.5 and 1.0 is the neutral setting, so the picture must come back
    // word for word.
    levelsRgba (*image, 0, 255, 0.5f, 1.0f);
    EXPECT_EQ (wordsOf (*image), before);

    struct Case { int black, white; int in, out; };
    // With black above white the range acts as a threshold at white: 99 gives 0 and 100 gives 255.
    // In the normal order the range is stretched, (100 - 50) / 100 * 255 = 127.5, cut to 127, and
    // values past either end are clamped.
    for (const auto& c : { Case { 200, 100, 99, 0 }, Case { 200, 100, 100, 255 }, Case { 200, 100, 150, 255 },
                           Case { 50, 150, 100, 127 }, Case { 50, 150, 50, 0 }, Case { 50, 150, 151, 255 } })
    {
        auto one = greyImage (1, 1, (std::uint8_t) c.in, 9);
        levelsRgba (*one, c.black, c.white, 0.5f, 1.0f);
        EXPECT_EQ (one->pixels[0], fromArgb (9, (std::uint8_t) c.out, (std::uint8_t) c.out, (std::uint8_t) c.out))
            << c.black << " " << c.white << " " << c.in;
    }

    // The histogram counts per 10000 opaque pixels, whatever is transparent.
    auto flat = greyImage (40, 30, 90);
    // All 1200 pixels fall in one bin, which therefore reads 10000 and not 1200. Clearing 600 of
    // them below must not change that, as only the opaque ones form the total.
    EXPECT_EQ (brightnessHistogram (*flat)[90], 10000);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 40; ++x)
            flat->setPixel (0, x, y);
    const auto halfBins = brightnessHistogram (*flat);
    EXPECT_EQ (halfBins[90], 10000);
    EXPECT_EQ (halfBins[0], 0);
    // With no opaque pixel the total is zero, and the bins must still come back as 0.
    EXPECT_EQ (brightnessHistogram (*blankRgba (5, 5))[0], 0);

    // Auto levels stretch a dull ramp to the full range.
    auto ramp = blankRgba (100, 1);
    // Integer division gives the levels 100 to 149, each used twice, so the ends that must reach 0
    // and 255 are the first and last pixels.
    for (int x = 0; x < 100; ++x)
        ramp->setPixel (fromArgb (255, (std::uint8_t) (100 + x / 2), (std::uint8_t) (100 + x / 2), (std::uint8_t) (100 + x / 2)), x, 0);
    autoLevels (*ramp, 1.0f);
    EXPECT_EQ (PackedArgb::getRed (ramp->getPixel (0, 0)), 0);
    EXPECT_EQ (PackedArgb::getRed (ramp->getPixel (99, 0)), 255);
}

TEST (ToneOperations, BandMasks)
{
    struct Case { int brightness, band, upper; };
    // brightnessBandMask (0, 75, 25) and upperSoftBandMask (100, 150, 25).
    for (const auto& c : { Case { 0, 255, 0 }, Case { 75, 255, 0 }, Case { 80, 204, 0 }, Case { 99, 10, 0 }, Case { 100, 0, 255 }, Case { 101, 0, 255 },
                           Case { 149, 0, 255 }, Case { 150, 0, 255 }, Case { 160, 0, 153 },
                           Case { 175, 0, 0 } })
    {
        auto image = greyImage (2, 2, (std::uint8_t) c.brightness);
        auto mask = blankAlpha (2, 2);
        brightnessBandMask (*image, *mask, 0, 75, 25);
        EXPECT_EQ (mask->pixels[0], c.band) << c.brightness;
        upperSoftBandMask (*image, *mask, 100, 150, 25);
        EXPECT_EQ (mask->pixels[0], c.upper) << c.brightness;
    }
    auto image = greyImage (2, 2, 60);
    auto mask = blankAlpha (2, 2);
    // A feather of 0 leaves no width to divide by; 60 lies above the band's end at 50 and must
    // simply give 0.
    upperSoftBandMask (*image, *mask, 10, 50, 0);   // no feather: hard edges
    EXPECT_EQ (mask->pixels[0], 0);
}

TEST (ToneOperations, MaskedBlendsLeaveTheBaseWhereTheMaskIsEmpty)
{
    struct Case { int o; std::uint32_t f, b, out; };
    // Mask 0 returns b and 255 returns f. At 128 the colours mix by the mask alone, even though f
    // has alpha 0: 200 * 128 / 255 is cut to 100 and 100 * 127 / 255 to 49. Alpha does not follow
    // that mix, as it stays 255.
    const Case steps[] = { { 0, fromArgb (255, 200, 0, 0), fromArgb (100, 0, 50, 0), fromArgb (100, 0, 50, 0) },
                           { 255, fromArgb (255, 200, 0, 0), fromArgb (100, 0, 50, 0), fromArgb (255, 200, 0, 0) },
                           { 128, fromArgb (0, 200, 0, 0), fromArgb (255, 0, 100, 0), fromArgb (255, 100, 49, 0) } };
    for (const auto& s : steps)
        EXPECT_EQ (maskOverPixel (s.f, s.b, s.o), s.out) << s.o;

    auto base = randomRgba (12, 9, 1), layer = randomRgba (12, 9, 2);
    auto empty = blankAlpha (12, 9);
    using Blend = void (*) (SxImageRgbaBytes&, const SxImageRgbaBytes&, const SxImageRgbaBytes&, const SxImageAlphaByte&);
    // The lambdas capture nothing, so they convert to the plain function pointer type; the last
    // one also fixes the trailing argument that this type has no place for.
    const Blend blends[] = {
        blendDodgeBurnThroughMask, blendGreyLightnessThroughMask, blendGreyBurnThroughMask, blendGreyDodgeThroughMask,
        [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& b, const SxImageRgbaBytes& l, const SxImageAlphaByte& m)
        { blendGreyOverlayThroughMask (d, b, l, m); },
        [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& b, const SxImageRgbaBytes& l, const SxImageAlphaByte& m)
        { blendGreyDodgeBurnThroughMask (d, b, l, m, 1.0f); },
    };
    int index = 0;
    for (auto blend : blends)
    {
        // The destination starts with other random content than the base, so the blend must
        // actually write the base everywhere. Leaving the destination alone would fail.
        auto destination = randomRgba (12, 9, 3);
        blend (*destination, *base, *layer, *empty);
        EXPECT_EQ (wordsOf (*destination), wordsOf (*base)) << "blend " << index++;
    }

    // Multiplies: an empty mask keeps the destination; a full one with white gives the product.
    auto destination = randomRgba (12, 9, 3);
    const auto kept = wordsOf (*destination);
    // Unlike the blends above, these two work on what the destination already holds. Both run
    // before the comparison, so a change made by either one shows.
    blendMultiplyThroughMask (*destination, *base, *layer, *empty, 1.0f);
    blendSquaredMultiplyThroughMask (*destination, *base, *layer, *empty, 1.0f);
    EXPECT_EQ (wordsOf (*destination), kept);
    auto white = greyImage (12, 9, 255);
    auto full = constantAlpha (12, 9, 255);
    auto product = greyImage (12, 9, 0);
    blendMultiplyThroughMask (*product, *greyImage (12, 9, 200), *white, *full, 1.0f, PixelRect (0, 0, 5, 8));
    // The expected value is about 197.5, and the tolerance of 1 leaves room for the integer
    // arithmetic.
    EXPECT_NEAR (PackedArgb::getRed (product->getPixel (2, 2)), 199 * 255 / 65535.0 * 255, 1.0);
    EXPECT_EQ (product->getPixel (8, 2), fromArgb (255, 0, 0, 0));   // outside the rectangle

    // Soft light of mid-grey at amount 0 keeps the base; alpha is the layer's.
    auto soft = blankRgba (12, 9);
    customSoftLightBlend (*soft, *base, *greyImage (12, 9, 128, 77), 0.0f);
    for (std::size_t i = 0; i < soft->getPixelCount(); ++i)
    {
        EXPECT_EQ (PackedArgb::getAlpha (soft->pixels[i]), 77);
        EXPECT_NEAR (PackedArgb::getRed (soft->pixels[i]), PackedArgb::getRed (base->pixels[i]), 1);
    }

    // Images of unequal sizes: only the common area is touched, nothing is read outside.
    auto smallMask = constantAlpha (4, 4, 255);
    // The sizes are 20 x 20, 12 x 9 and 4 x 4, so the area common to all of them is the mask's 4 x
    // 4.
    auto wide = randomRgba (20, 20, 5);
    blendDodgeBurnThroughMask (*wide, *base, *layer, *smallMask);
}

TEST (ToneOperations, ShadowAndHighlightToning)
{
    auto source = randomRgba (40, 30, 4);
    for (std::size_t i = 0; i < source->getPixelCount(); ++i)
        source->pixels[i] = (source->pixels[i] & 0x3f3f3f00u) | 0xffu;   // a dark picture
    auto target = blankRgba (40, 30);
    // Shadow and highlight amounts of 0 must give an exact copy, not one that is merely close.
    shadowHighlight (*target, *source, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ (wordsOf (*target), wordsOf (*source));

    shadowHighlight (*target, *source, 1.0f, 1.0f, 1.0f);
    EXPECT_GT (meanRed (*target), meanRed (*source) + 5.0);   // shadows lifted

    auto grey = blankRgba (40, 30);
    shadowGreyTone (*grey, *source, 1.0f);
    EXPECT_NE (wordsOf (*grey), wordsOf (*source));
    // The same target is used again, so amount 0 has to overwrite all of the toned result with the
    // source.
    shadowGreyTone (*grey, *source, 0.0f);
    EXPECT_EQ (wordsOf (*grey), wordsOf (*source));

    auto bright = greyImage (40, 30, 230);
    auto toned = blankRgba (40, 30);
    highlightTone (*toned, *bright, 1.0f);
    EXPECT_LT (meanRed (*toned), 230.0);   // highlights pulled down

    // The composite operations run and keep alpha; unequal sizes are left alone.
    auto detail = blankRgba (40, 30), banded = blankRgba (40, 30);
    shadowHighlightDetail (*detail, *source, 0.5f, 0.5f, 0.5f, 1.0f);
    shadowHighlightWithBandBlends (*banded, *source, 0.5f, 0.5f, 1.0f);
    for (std::size_t i = 0; i < detail->getPixelCount(); ++i)
    {
        EXPECT_EQ (PackedArgb::getAlpha (detail->pixels[i]), 255);
        EXPECT_GE (PackedArgb::getAlpha (banded->pixels[i]), 254);   // the alpha mix truncates
    }
    // A 10 x 10 target does not match the 40 x 30 source, so its 100 words must all stay 0.
    auto other = blankRgba (10, 10);
    shadowHighlight (*other, *source, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (wordsOf (*other), std::vector<std::uint32_t> (100, 0u));

    // Fractional blurs: radius 0 copies, the same image may be both ends.
    auto alpha = randomAlpha (20, 20, 6);
    auto copy = blankAlpha (20, 20);
    blurAlphaFractional (*alpha, *copy, 0.0f);
    EXPECT_EQ (bytesOf (*copy), bytesOf (*alpha));
    // The separate copy has to be blurred first, because the next call replaces the source. Equal
    // bytes then show that blurring in place never reads pixels already overwritten.
    blurAlphaFractional (*alpha, *copy, 2.5f);
    blurAlphaFractional (*alpha, *alpha, 2.5f);
    EXPECT_EQ (bytesOf (*copy), bytesOf (*alpha));

    // The mid-tone toning gives the pixel back at m = 128.
    std::uint32_t p = fromArgb (255, 10, 100, 200);
    // Only green is compared, and two levels of difference are allowed for the conversions on the
    // way.
    midtoneKeptTonePixel (p, 128, 1.0f);
    EXPECT_NEAR (PackedArgb::getGreen (p), 100, 2);
}
