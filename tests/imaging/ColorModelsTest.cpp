/*
 * Checks the integer conversions between RGB and HSV, HSL and CMYK against tables of worked
 * values, plus one sweep from RGB to HSV and back. Hues are in degrees and the other components
 * run from 0 to 255. The converters change their arguments in place, so the tests hand them copies
 * and compare what the copies hold afterwards.
 */
#include "imaging/ColorModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
    // Holds RGB, HSV, HSL or CMY values in that order, depending on the test; the operators below
    // let gtest compare and print it.
    struct Triple { int a, b, c; };
    bool operator== (const Triple& x, const Triple& y) { return x.a == y.a && x.b == y.b && x.c == y.c; }
    std::ostream& operator<< (std::ostream& o, const Triple& t) { return o << "(" << t.a << ", " << t.b << ", " << t.c << ")"; }

    // The by-value parameter is the working copy, so the table rows stay intact for the failure
    // message.
    Triple hsv (Triple t) { rgbToHsvInt (t.a, t.b, t.c); return t; }
    Triple fromHsv (Triple t) { hsvToRgbInt (t.a, t.b, t.c); return t; }
    Triple hsl (Triple t) { rgbToHslInt (t.a, t.b, t.c); return t; }
    Triple fromHsl (Triple t) { hslToRgbInt (t.a, t.b, t.c); return t; }
}

TEST (ColorModels, RgbToHsv)
{
    // For (200, 100, 50) the spread is 150: hue 60 * (100 - 50) / 150 = 20, saturation 255 * 150 /
    // 200 = 191.25, so 191, and value 200, the maximum.
    const struct { Triple rgb, hsv; } cases[] = {
        { { 255, 0, 0 }, { 0, 255, 255 } },
        { { 128, 128, 128 }, { 0, 0, 128 } },
        { { 0, 0, 0 }, { 0, 0, 0 } },
        { { 0, 255, 0 }, { 120, 255, 255 } },
        { { 0, 0, 255 }, { 240, 255, 255 } },
        { { 255, 255, 0 }, { 60, 255, 255 } },
        { { 200, 100, 50 }, { 20, 191, 200 } },
        { { 255, 0, 1 }, { 0, 255, 255 } },     // 359.76 rounds to 360, reported as 0
        { { 255, 0, 3 }, { 359, 255, 255 } },   // 359.29
    };
    for (const auto& c : cases)
        EXPECT_EQ (hsv (c.rgb), c.hsv) << c.rgb;
}

TEST (ColorModels, HsvToRgb)
{
    // A hue outside 0..360 is refused, not wrapped, and all three arguments keep their input
    // values.
    const struct { Triple hsv, rgb; } cases[] = {
        { { 0, 255, 255 }, { 255, 0, 0 } },
        { { 360, 255, 255 }, { 255, 0, 0 } },     // 360 is 0
        { { 120, 255, 255 }, { 0, 255, 0 } },
        { { 77, 0, 99 }, { 99, 99, 99 } },        // no saturation: grey of the value
        { { -10, 200, 100 }, { -10, 200, 100 } }, // out of range: unchanged
        { { 400, 200, 100 }, { 400, 200, 100 } },
        { { 20, 191, 200 }, { 200, 100, 50 } },
        { { 300, 255, 128 }, { 128, 0, 128 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fromHsv (c.hsv), c.rgb) << c.hsv;
}

TEST (ColorModels, HsvRoundTripStaysClose)
{
    // Steps of 15 reach both ends, since 17 * 15 = 255, and include greys and pure colours.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15)
            {
                const Triple back = fromHsv (hsv ({ r, g, b }));
                // Hue is stored in whole degrees and one degree is up to 255 / 60 = 4.25 levels of
                // a channel, so half a degree of rounding costs about 2; saturation rounding adds
                // a little more.
                ASSERT_LE (std::max ({ std::abs (back.a - r), std::abs (back.b - g), std::abs (back.c - b) }), 3)
                    << Triple { r, g, b } << " -> " << back;
            }
}

TEST (ColorModels, RgbToHslAndBack)
{
    // For (200, 100, 50) lightness is (200 + 50) / 2 = 125 and saturation 255 * 150 / 250 = 153. A
    // hue that rounds to 360 stays 360 here, while the HSV conversion reports 0.
    const struct { Triple rgb, hsl; int lightness; } cases[] = {
        { { 255, 0, 0 }, { 0, 255, 128 }, 128 },    // lightness 127.5 + 0.5 truncated
        { { 128, 128, 128 }, { 0, 0, 128 }, 128 },
        { { 0, 0, 0 }, { 0, 0, 0 }, 0 },
        { { 0, 0, 255 }, { 240, 255, 128 }, 128 },
        { { 255, 0, 1 }, { 360, 255, 128 }, 128 },  // 359.76: not folded
        { { 200, 100, 50 }, { 20, 153, 125 }, 125 },
        { { 255, 255, 255 }, { 0, 0, 255 }, 255 },
    };
    for (const auto& c : cases)
    {
        Triple t = c.rgb;
        // Lightness is both returned and stored as the third component, so the two results are
        // checked separately.
        EXPECT_EQ (rgbToHslInt (t.a, t.b, t.c), c.lightness) << c.rgb;
        EXPECT_EQ (t, c.hsl) << c.rgb;
    }

    // Lightness 128 is just over one half, so full saturation leaves the low channels at 2 * 128 -
    // 255 = 1, not 0.
    const struct { Triple hsl, rgb; } back[] = {
        { { 0, 0, 77 }, { 77, 77, 77 } },
        { { 0, 255, 128 }, { 255, 1, 1 } },
        { { 240, 255, 128 }, { 1, 1, 255 } },
        { { 120, 255, 64 }, { 0, 128, 0 } },
        { { 480, 255, 128 }, { 1, 255, 1 } },  // folded once: 600 -> 240, 480 -> 120, 360 stays
    };
    for (const auto& c : back)
        EXPECT_EQ (fromHsl (c.hsl), c.rgb) << c.hsl;
}

TEST (ColorModels, HslHueToChannel)
{
    // The channel climbs from m1 to m2 over 0..60, holds m2 to 180, falls back by 240 and then
    // stays at m1. Hue 210 is halfway down: 127.5 rounds to 128; hue 300 gives 0.2 * 255 = 51.
    const struct { double m1, m2, hue; int expected; } cases[] = {
        { 0.0, 1.0, 0.0, 0 }, { 0.0, 1.0, 30.0, 128 }, { 0.0, 1.0, 60.0, 255 }, { 0.0, 1.0, 179.9, 255 },
        { 0.0, 1.0, 210.0, 128 }, { 0.0, 1.0, 240.0, 0 }, { 0.2, 0.8, 300.0, 51 },
        { 0.0, 1.0, 390.0, 128 },   // above 360: minus 360
        { 0.0, 1.0, -330.0, 128 },  // below 0: plus 360
    };
    for (const auto& c : cases)
        EXPECT_EQ (hslHueToChannel (c.m1, c.m2, c.hue), c.expected) << c.hue;
}

TEST (ColorModels, LightnessAndCmyk)
{
    // Lightness is the mean of the largest and smallest channel: (255 + 0) / 2 = 127.5, so 128.
    EXPECT_EQ (rgbLightness (255, 0, 0), 128);
    EXPECT_EQ (rgbLightness (1, 0, 0), 1);   // 0.5 rounds up
    EXPECT_EQ (rgbLightness (10, 20, 30), 20);
    EXPECT_EQ (rgbLightness (0, 0, 0), 0);

    // (R, G, B, percentage) -> (C, M, Y, K)
    const struct { int r, g, b, p, c, m, y, k; } toCmyk[] = {
        { 0, 0, 0, 100, 0, 0, 0, 255 },
        { 0, 0, 0, 250, 0, 0, 0, 255 },      // beyond 100 counts as 100
        { 10, 20, 30, 0, 245, 235, 225, 0 }, // no removal
        { 10, 20, 30, 50, 236, 218, 200, 112 },   // g = 112; (245 - 112) * 256 / 144 = 236
        { 255, 255, 255, 100, 0, 0, 0, 0 },
        { 10, 20, 30, -5, 245, 235, 225, 0 },
    };
    for (const auto& c : toCmyk)
    {
        // p goes in as the percentage of black to remove and comes out as K. For (10, 20, 30) at
        // 50 the smallest ink is 225, and half of it is cut to 112. The divisor 144 is 256 - 112,
        // which is still 1 when K is 255.
        int r = c.r, g = c.g, b = c.b, p = c.p;
        rgbToCmykInt (r, g, b, p);
        EXPECT_EQ ((Triple { r, g, b }), (Triple { c.c, c.m, c.y })) << c.p;
        EXPECT_EQ (p, c.k);
    }

    // (C, M, Y, K) -> (R, G, B), G also the result.
    const struct { int c, m, y, k, r, g, b; } toRgb[] = {
        { 0, 0, 0, 0, 255, 255, 255 },
        { 245, 235, 225, 0, 10, 20, 30 },
        { 0, 0, 0, 255, 0, 0, 0 },
        { 236, 218, 200, 112, 11, 21, 31 },      // (144 * 236 >> 8) + 112 = 244
        { 100, 0, 255, 128, 77, 127, 0 },
    };
    // Each ink is scaled by 256 - K, K is added and the sum is taken from 255. For C 100 and K
    // 128: (128 * 100 >> 8) + 128 = 178, so red is 77. Truncation both ways turns (10, 20, 30)
    // into (11, 21, 31) at 50 percent.
    for (const auto& c : toRgb)
    {
        int r = c.c, g = c.m, b = c.y;
        EXPECT_EQ (cmykToRgbInt (r, g, b, c.k), c.g);
        EXPECT_EQ ((Triple { r, g, b }), (Triple { c.r, c.g, c.b })) << c.k;
    }
}
