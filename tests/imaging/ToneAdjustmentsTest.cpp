/*
 * Checks the brightness, contrast, hue, gamma and solarize operations against values worked out by
 * hand. The table-driven forms are read through alphaCurve, which runs all 256 byte values through
 * brightnessContrastAlpha, so one vector shows a whole curve and can be compared with another or
 * with the cached per-pixel forms. The later tests use tiny images to pin clipping, alpha handling
 * and use in place. Many expected numbers depend on results being truncated to a byte, so a change
 * of rounding shows up here.
 */
#include "imaging/BlendOperations.h"
#include "imaging/ToneAdjustments.h"

#include "BlendTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace blendtest;

namespace
{
    /** A 256 x 1 alpha image holding every value once. */
    SxRef<SxImageAlphaByte> allValues()
    {
        auto image = alpha (256, 1);
        for (int i = 0; i < 256; ++i)
            image->pixels[i] = (std::uint8_t) i;
        return image;
    }

    /** brightnessContrastAlpha of every value. */
    std::vector<int> alphaCurve (float a, float b)
    {
        // Source pixel i holds i, so element i of the returned vector is the output for input i.
        auto src = allValues();
        auto dst = alpha (256, 1);
        brightnessContrastAlpha (*dst, *src, a, b);
        return std::vector<int> (dst->pixels, dst->pixels + 256);
    }
}

TEST (ToneAdjustments, BrightnessTables)
{
    const auto identity = alphaCurve (0.0f, 0.0f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (identity[(std::size_t) i], i);

    for (int v : alphaCurve (-1.0f, 0.0f))
        ASSERT_EQ (v, 0);

    // Brightness 1 lifts to 255, except 31 values that the single-precision sum leaves at 254.
    const auto lifted = alphaCurve (1.0f, 0.0f);
    // The count and the two positions pin the exact float arithmetic. Reordering the sum or
    // widening its type can move them by one level.
    int at254 = 0;
    for (int v : lifted)
    {
        EXPECT_TRUE (v == 255 || v == 254);
        at254 += v == 254 ? 1 : 0;
    }
    EXPECT_EQ (at254, 31);
    EXPECT_EQ (lifted[65], 254);
    EXPECT_EQ (lifted[67], 254);
}

TEST (ToneAdjustments, ContrastCurvesAndLimits)
{
    struct Case { float b; int value, expected; };
    // The values fit a power curve mirrored about the middle, with exponent 1 / (1 - b) for
    // positive b and 1 + b for negative. For 64 at 0.5, 0.5 * (2 * 64 / 255)^2 * 255 = 32.1, cut
    // to 32; for 191 the mirrored result 222.9 is cut to 222.
    const Case cases[] = { { 0.5f, 64, 32 }, { 0.5f, 191, 222 }, { -0.5f, 64, 90 }, { -0.5f, 191, 164 } };
    for (const auto& c : cases)
        EXPECT_EQ (alphaCurve (0.0f, c.b)[(std::size_t) c.value], c.expected) << c.b << " " << c.value;

    // Contrast beyond 0.99 on either side must give the same table as the limit itself.
    EXPECT_EQ (alphaCurve (0.0f, 1.5f), alphaCurve (0.0f, 0.99f));
    EXPECT_EQ (alphaCurve (0.0f, -7.0f), alphaCurve (0.0f, -0.99f));

    // The cached forms apply the same tables and rebuild them when the settings change.
    for (float b : { 0.5f, -0.5f, 0.5f })
    {
        std::uint32_t p = argb (9, 64, 191, 0);
        brightnessContrastPixelCached (p, 0.0f, b);
        std::uint8_t v = 191;
        brightnessContrastValueCached (v, 0.0f, b);
        const auto curve = alphaCurve (0.0f, b);
        EXPECT_EQ (p, argb (9, curve[64], curve[191], curve[0])) << b;
        EXPECT_EQ (v, curve[191]) << b;
    }

    // Same image as source and destination.
    auto image = allValues();
    // Each output depends on its own input pixel alone, so working in place still maps 64 to 32.
    brightnessContrastAlpha (*image, *image, 0.0f, 0.5f);
    EXPECT_EQ (image->pixels[64], 32);
}

TEST (ToneAdjustments, UnitCurve)
{
    struct Case { float v, a, c, expected; };
    // Negative brightness scales towards 0, 0.3 * 0.5 = 0.15; positive brightness closes part of
    // the gap to 1, 0.3 + 0.7 * 0.5 = 0.65.
    const Case cases[] = { { 0.25f, 0.0f, 0.5f, 0.125f }, { 0.75f, 0.0f, 0.5f, 0.875f },
                           { 0.3f, -0.5f, 0.0f, 0.15f }, { 0.3f, 0.5f, 0.0f, 0.65f } };
    for (const auto& c : cases)
        EXPECT_NEAR (brightnessContrastUnit (c.v, c.a, c.c), c.expected, 1.0e-6f) << c.v << " " << c.a << " " << c.c;
    // At full contrast 1 / (1 - c) has no finite value; the expected exponent is 127, which leaves
    // practically zero.
    EXPECT_NEAR (brightnessContrastUnit (0.25f, 0.0f, 1.0f), 0.5f * std::pow (0.5f, 127.0f), 1.0e-9f);
}

TEST (ToneAdjustments, RgbaBrightnessContrastAndLevels)
{
    auto src = rgba (3, 2, argb (77, 240, 10, 128));
    struct Case { float br; int hi, lo; };
    // The levels form shifts by 100 levels per unit of brightness and saturates: 240 + 20 stops at
    // 255, and 10 - 20 stops at 0.
    const Case cases[] = { { 0.2f, 255, 30 }, { -0.2f, 220, 0 } };
    for (const auto& c : cases)
    {
        auto dst = rgba (3, 2);
        brightnessContrastRgbaLevels (*dst, *src, c.br, 0.0f);
        EXPECT_EQ (byteOf (dst->getPixel (2, 1), 1), c.hi) << c.br;
        EXPECT_EQ (byteOf (dst->getPixel (2, 1), 2), c.lo) << c.br;
        EXPECT_EQ (byteOf (dst->getPixel (2, 1), 0), 77);
    }

    // Only the rectangle (clipped to the source) changes; alpha is copied.
    auto dst = rgba (3, 2, 0x01010101u);
    brightnessContrastRgba (*dst, *src, -1.0f, 0.0f, PixelRect (1, 1, 10, 10));
    EXPECT_EQ (dst->getPixel (0, 0), 0x01010101u);
    EXPECT_EQ (dst->getPixel (1, 0), 0x01010101u);
    EXPECT_EQ (dst->getPixel (2, 1), argb (77, 0, 0, 0));

    // A destination smaller than the source is written only where it exists.
    auto small = rgba (1, 1);
    brightnessContrastRgba (*small, *src, 0.0f, 0.5f);
    EXPECT_EQ (small->pixels[0], argb (77, 253, 0, 128));
}

TEST (ToneAdjustments, HueShiftGammaSolarize)
{
    // Find a colour whose hue byte is 200; a shift of 1 adds 100 levels (300 wraps to 44).
    std::uint32_t found = 0;
    for (int r = 0; r < 220 && found == 0; ++r)
    {
        // Full alpha keeps a match non-zero, so 0 can mean that nothing was found.
        std::uint32_t p = argb (255, r, 0, 220);
        pixelRgbToHsl (p);
        if (byteOf (p, 1) == 200)
            found = argb (255, r, 0, 220);
    }
    ASSERT_NE (found, 0u);
    auto image = rgba (2, 1, found);
    shiftHue (*image, 1.0f);
    std::uint32_t expected = found;
    pixelRgbToHsl (expected);
    // Only the hue byte in bits 8 to 15 is replaced; the other three stay as converted.
    expected = (expected & 0xffff00ffu) | (44u << 8);
    pixelHslToRgb (expected);
    EXPECT_EQ (image->pixels[1], expected);

    auto g = rgba (1, 1, argb (7, 0, 128, 255));
    // Gamma is the exponent: 255 * (128 / 255)^2 = 64.3, cut to 64, while 0 and 255 stay fixed.
    applyGamma (*g, 2.0f);
    EXPECT_EQ (g->pixels[0], argb (7, 0, 64, 255));
    auto ga = alpha (3, 1);
    ga->pixels[1] = 128;
    ga->pixels[2] = 255;
    applyGamma (*ga, 2.0f);
    // Three pixels are packed into one decimal number, 255064000, so one check covers them all.
    EXPECT_EQ (ga->pixels[0] + 1000 * ga->pixels[1] + 1000000 * ga->pixels[2], 0 + 64000 + 255000000);

    auto s = rgba (1, 1);
    // Levels above 127 become 255 minus themselves, so 128 gives 127 and 255 gives 0; alpha 5 is
    // kept.
    solarize (*s, *rgba (1, 1, argb (5, 127, 128, 255)));
    EXPECT_EQ (s->pixels[0], argb (5, 127, 127, 0));
}
