/*
 * Checks colour operations on packed 32-bit words and on whole images: hue, saturation and
 * lightness jitter, band masks, alpha fades, luminance tints, channel curves, soft light and glow.
 * Small helpers build test colours and expected words. The tests then compare results with bytes
 * worked out by hand, with a clone taken before the call, or with the single-pixel form of the
 * same operation. Clones matter because many of these operations overwrite their input. Two rules
 * recur: an amount that is not a number acts as zero, and images of unequal size are touched only
 * where they overlap.
 */
#include "imaging/BlendOperations.h"
#include "imaging/color/ChannelCurves.h"
#include "imaging/color/ColourGlow.h"
#include "imaging/color/ColourJitter.h"
#include "imaging/color/LuminanceTint.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace filtertest;

namespace
{
    std::uint32_t word (int a, int r, int g, int b)
    {
        return PackedArgb::fromArgb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
    }

    /** The colour word whose hue, lightness and saturation bytes are h, l, s (alpha 200). */
    std::uint32_t fromHls (int h, int l, int s)
    {
        // The conversion works in place and reads hue, lightness and saturation from the red,
        // green and blue slots, so h, l and s are packed there first.
        std::uint32_t w = word (200, h, l, s);
        PackedArgb::fromHueLightnessSaturation (w);
        return w;
    }

    std::uint32_t toHls (std::uint32_t w)
    {
        // The parameter is a copy, so the caller's colour stays as it was. Afterwards byte 0 holds
        // alpha, byte 1 hue, byte 2 lightness and byte 3 saturation.
        PackedArgb::toHueLightnessSaturation (w);
        return w;
    }

    /** A colour whose HLS form has exactly hue h and byte i (2 lightness, 3
        saturation) equal to v; found near fromHls (h, l, s). */
    std::uint32_t colourWithHls (int h, int l, int s, int i, int v)
    {
        // Going from HLS to 8-bit channels and back rounds, so fromHls (h, l, s) may not read back
        // as the same three bytes. The search widens around the wanted values until a colour reads
        // back exactly.
        for (int dl = 0; dl <= 12; ++dl)
            for (int ds = 0; ds <= 12; ++ds)
                for (int dh = -3; dh <= 3; ++dh)
                    for (int sign : { 1, -1 })
                    {
                        // Hue is a circle, so it is masked to 8 bits (0 - 1 becomes 255), while
                        // lightness and saturation stop at 0 and 255. One sign serves both, so the
                        // two offsets move in the same direction.
                        const std::uint32_t c = fromHls ((h + dh) & 0xff, std::min (255, std::max (0, l + sign * dl)),
                                                         std::min (255, std::max (0, s + sign * ds)));
                        const std::uint32_t hls = toHls (c);
                        // Only the hue and byte i have to match. The remaining byte may differ
                        // from the one asked for, so a caller must not rely on it.
                        if (PackedArgb::getRed (hls) == h && ((hls >> (8 * i)) & 0xffu) == (std::uint32_t) v)
                            return c;
                    }
        // This marks the test as failed but does not stop it; the caller goes on with colour 0.
        ADD_FAILURE() << "no colour with hue " << h;
        return 0;
    }

    /** The colour with its HLS byte i (1 hue, 2 lightness, 3 saturation) replaced. */
    std::uint32_t withHlsByte (std::uint32_t colour, int i, int v)
    {
        std::uint32_t hls = toHls (colour);
        // The byte is cleared before the new value is put in. v must lie in 0..255, or its upper
        // bits would spill into the next byte.
        hls = (hls & ~(0xffu << (8 * i))) | ((std::uint32_t) v << (8 * i));
        PackedArgb::fromHueLightnessSaturation (hls);
        return hls;
    }

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST (ColourJitter, HueWrapsAndSaturationAndLightnessClamp)
{
    enum Kind { Hue, HueSat, HueLight };
    // h, l and s describe the starting colour, a1 is the hue amount and a2 the saturation or
    // lightness amount. byteIndex names the HLS byte that should change and expected is its new
    // value.
    struct Case { Kind kind; int h, l, s; float a1, a2; int byteIndex; int expected; };
    // Hue amounts count in hundredths: 250 + 0.1 * 100 = 260, stored as 4, and 3 - 10 = -7, stored
    // as 249. Saturation amounts are scaled by 255: 100 + 0.2 * 255 = 151, while 250 + 25 stops at
    // 255.
    const Case cases[] = {
        { Hue, 250, 128, 200, 0.1f, 0.0f, 1, 4 },       // 260 keeps its low 8 bits
        { Hue, 2, 128, 200, -0.03f, 0.0f, 1, 255 },     // trunc(-1) stored as 255
        { Hue, 3, 128, 200, -0.1f, 0.0f, 1, 249 },
        { Hue, 100, 128, 200, 0.5f, 0.0f, 1, 150 },
        { HueSat, 0, 120, 250, 0.0f, 0.1f, 3, 255 },    // clamped, not wrapped
        { HueSat, 0, 120, 10, 0.0f, -0.1f, 3, 0 },
        { HueSat, 85, 120, 100, 0.0f, 0.2f, 3, 151 },
        { HueLight, 0, 250, 100, 0.0f, 0.1f, 2, 255 },
        { HueLight, 170, 10, 100, 0.0f, -0.1f, 2, 0 },
    };
    for (const auto& c : cases)
    {
        // The byte about to be clamped must start at its exact value, or the expected sum would be
        // off. The hue is matched in any case, so the pure hue cases pin saturation instead.
        const int fixedByte = c.kind == HueLight ? 2 : 3;
        const std::uint32_t colour = colourWithHls (c.h, c.l, c.s, fixedByte, c.kind == HueLight ? c.l : c.s);
        // The expected word takes the trip through HLS and back as well, so both sides carry the
        // same rounding and can be compared exactly.
        const std::uint32_t expected = withHlsByte (colour, c.byteIndex, c.expected);

        std::uint32_t got = colour;
        if (c.kind == Hue)
            PackedArgb::jitterHue (got, c.a1);
        else if (c.kind == HueSat)
            PackedArgb::jitterHueAndSaturation (got, c.a1, c.a2);
        else
            PackedArgb::jitterHueAndLightness (got, c.a1, c.a2);
        EXPECT_EQ (got, expected) << "hls " << c.h << "," << c.l << "," << c.s << " amounts " << c.a1 << "," << c.a2;
        // fromHls gives its colours alpha 200, and the jitter has to pass it through.
        EXPECT_EQ (PackedArgb::getAlpha (got), 200);
    }
}

TEST (ColourJitter, AmountThatIsNotANumberCountsAsZero)
{
    const std::uint32_t colour = word (77, 200, 40, 90);
    std::uint32_t zero = colour, nan = colour, inf = colour;
    // The reference is the result for amount zero and not the colour itself, because the HLS round
    // trip alone may shift a channel.
    PackedArgb::jitterHueAndSaturation (zero, 0.0f, 0.0f);
    PackedArgb::jitterHueAndSaturation (nan, kNaN, kNaN);
    // Infinity has to count as zero too, here for the hue while saturation gets a NaN.
    PackedArgb::jitterHueAndSaturation (inf, std::numeric_limits<float>::infinity(), kNaN);
    EXPECT_EQ (nan, zero);
    EXPECT_EQ (inf, zero);

    std::uint32_t huge = colour;
    PackedArgb::jitterHue (huge, 1.0e30f);   // finite but far beyond int range: still one defined hue
    EXPECT_EQ (PackedArgb::getAlpha (huge), 77);
}

TEST (ColourJitter, JitterHueIntoWritesWhereTheTargetReaches)
{
    auto image = randomRgba (5, 4, 3);
    // jitterHueInto changes the source image as well as the target, so the expected pixels must
    // come from a clone taken before the call.
    auto reference = sxAdopt (image->clone());
    // The target is narrower but taller than the 5 x 4 source, so each image reaches past the
    // other in one direction.
    auto target = blankRgba (3, 6);
    jitterHueInto (*image, *target, 0.25f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
        {
            std::uint32_t expected = reference->getPixel (x, y);
            PackedArgb::jitterHue (expected, 0.25f);
            ASSERT_EQ (image->getPixel (x, y), expected);
            if (x < 3)
                ASSERT_EQ (target->getPixel (x, y), expected);
        }
    // Row 5 lies below the source's four rows and keeps its initial 0.
    EXPECT_EQ (target->getPixel (0, 5), 0u);
}

TEST (BandMask, InsideGetsValueOutsideItsComplement)
{
    // The band runs from low up to but not including high, so 256 is needed to take in the value
    // 255. Outside it a pixel gets 255 - value: 0x0f inside means 0xf0 outside.
    struct Case { int low, high, value; std::uint8_t in; std::uint8_t expected; };
    const Case cases[] = {
        { 0, 0, 255, 0, 0 },   { 0, 0, 255, 255, 0 },       // empty band: everything outside
        { 0, 256, 255, 0, 255 }, { 0, 256, 255, 255, 255 }, // band covers all
        { 0, 27, 255, 26, 255 }, { 0, 27, 255, 27, 0 },     // high is exclusive
        { 10, 20, 0x0f, 10, 0x0f }, { 10, 20, 0x0f, 9, 0xf0 },
    };
    for (const auto& c : cases)
    {
        auto image = constantAlpha (2, 2, c.in);
        setBandMask (*image, c.low, c.high, c.value);
        EXPECT_EQ (image->pixels[3], c.expected) << c.low << ".." << c.high << " v " << (int) c.in;
    }
}

TEST (AlphaValueOps, FadeAndNoisyRamp)
{
    auto image = constantAlpha (3, 1, 200);
    image->pixels[1] = 255;
    // The factor is 1 - 0.25: 200 becomes 150, and 255 becomes 191.25, cut to 191.
    fadeBy (*image, 0.25f);
    EXPECT_EQ (image->pixels[0], 150);
    EXPECT_EQ (image->pixels[1], 191);
    fadeBy (*image, kNaN);
    EXPECT_EQ (image->pixels[0], 150);
    // The factor is 1 - 2 = -1, so 150 would become -150 and is held at 0 instead of wrapping.
    fadeBy (*image, 2.0f);   // negative products stay at 0
    EXPECT_EQ (image->pixels[0], 0);

    auto ramp = blankAlpha (3, 1);
    ramp->pixels[0] = 0;     // x = 1: full 255 up to the dither
    ramp->pixels[1] = 200;   // beyond the width: x = 0
    ramp->pixels[2] = 50;    // x = 0.5: 191.25 +- dither
    // With x = 1 - v / 100 held to 0..1, the ramp is 255 * (1 - (1 - x)^2). For v = 50 that is 255
    // * 0.75 = 191.25, and the tolerances below leave room for the noise.
    invertSquareRampWithNoise (*ramp, 0, 100);
    EXPECT_GE (ramp->pixels[0], 253);
    EXPECT_LE (ramp->pixels[1], 1);
    EXPECT_NEAR (ramp->pixels[2], 191, 2);
    // Equal bounds would make the width a zero divisor. No value is checked, only that the call
    // returns.
    invertSquareRampWithNoise (*ramp, 40, 40);   // zero width: defined
}

TEST (LuminanceTint, DuotoneAndRectangle)
{
    const std::uint32_t tint = word (255, 200, 100, 50);
    auto image = blankRgba (3, 1);
    image->setPixel (word (9, 0, 0, 0), 0, 0);         // black stays black
    image->setPixel (word (9, 127, 127, 127), 1, 0);   // t = 2 * 381 / 765
    image->setPixel (word (9, 255, 255, 255), 2, 0);   // white stays white
    // Below the middle a pixel runs from black to the tint. Grey 127 has t = 0.996, giving 199.2,
    // 99.6 and 49.8, cut to 199, 99 and 49. Alpha stays the pixel's own 9, not the tint's 255.
    tintRectByLuminance (*image, tint, 1.0f);
    EXPECT_EQ (image->getPixel (0, 0), word (9, 0, 0, 0));
    EXPECT_EQ (image->getPixel (1, 0), word (9, 199, 99, 49));
    EXPECT_EQ (image->getPixel (2, 0), word (9, 255, 255, 255));

    auto untouched = randomRgba (4, 4, 8);
    auto copy = sxAdopt (untouched->clone());
    // Rectangles beyond the right and bottom or the left edge must select nothing, rather than
    // being pulled onto the border pixels.
    tintRectByLuminance (*untouched, tint, 1.0f, PixelRect (10.0f, 10.0f, 20.0f, 20.0f));   // wholly outside
    tintRectByLuminance (*untouched, tint, 1.0f, PixelRect (-9.0f, 1.0f, -1.0f, 2.0f));
    tintRectByLuminance (*untouched, tint, kNaN);
    EXPECT_TRUE (untouched->equals (*copy));

    std::uint32_t grey = word (90, 127, 127, 127);
    PackedArgb::tintByLuminance (grey, tint, 1.0f);
    EXPECT_EQ (grey, word (90, 199, 99, 49));

    std::uint32_t lut = word (90, 127, 127, 127);
    // This form takes its weight from the tint's alpha and sets the result's alpha to 255, unlike
    // the form below, which takes an amount and keeps alpha 90.
    PackedArgb::tintByLuminanceLut (lut, PackedArgb::withAlpha (tint, 0));
    EXPECT_EQ (lut, word (255, 127, 127, 127));   // weight 0: colours kept, alpha 255
    std::uint32_t pixel = word (90, 127, 127, 127);
    tintPixelByLuminanceLut (pixel, tint, 1.0f);
    EXPECT_EQ (PackedArgb::getAlpha (pixel), 90);
    // The table form may differ by one step from the direct result of 199 and 49.
    EXPECT_NEAR (PackedArgb::getRed (pixel), 199, 1);
    EXPECT_NEAR (PackedArgb::getBlue (pixel), 49, 1);
}

TEST (LuminanceTint, GradientWhiteAndColourList)
{
    auto image = blankRgba (2, 1);
    image->setPixel (word (5, 0, 0, 0), 0, 0);
    image->setPixel (word (6, 255, 255, 255), 1, 0);
    // Cloned before the gradient map overwrites the black and white pixels, which the second half
    // needs again.
    auto white = sxAdopt (image->clone());
    mapLuminanceToGradient (*image, word (255, 10, 20, 30), word (255, 200, 210, 220));
    EXPECT_EQ (image->getPixel (0, 0), word (5, 10, 20, 30));
    EXPECT_EQ (image->getPixel (1, 0), word (6, 200, 210, 220));

    tintTowardWhite (*white, word (255, 100, 0, 50), 1.0f);   // black: e = 1, the tint itself
    EXPECT_EQ (white->getPixel (0, 0), word (5, 100, 0, 50));
    EXPECT_EQ (white->getPixel (1, 0), word (6, 255, 255, 255));

    const std::vector<std::uint32_t> five = { word (1, 0, 0, 0), word (2, 50, 0, 0), word (3, 100, 0, 0),
                                              word (4, 150, 0, 0), word (250, 1, 2, 3) };
    EXPECT_EQ (buildLuminanceColourTable (five).size(), 205u);
    auto mapped = blankRgba (2, 1);
    mapped->setPixel (word (255, 255, 255, 255), 0, 0);
    mapped->setPixel (word (255, 0, 0, 0), 1, 0);
    mapLuminanceToColourList (five, *mapped);
    // Alpha comes from the colour list here (250 and 1), while the gradient map above keeps the
    // alpha of the pixel.
    EXPECT_EQ (mapped->getPixel (0, 0), word (250, 1, 2, 3));   // the last entry, never beyond
    EXPECT_EQ (mapped->getPixel (1, 0), word (1, 0, 0, 0));

    auto kept = randomRgba (3, 3, 2);
    auto keptCopy = sxAdopt (kept->clone());
    mapLuminanceToColourList ({ word (1, 2, 3, 4) }, *kept);    // too few colours
    EXPECT_TRUE (kept->equals (*keptCopy));
}

TEST (LuminanceTint, BrightnessWeights)
{
    // The mean is an integer division: 383 / 3 = 127.67, cut to 127.
    const std::uint32_t mid = word (255, 128, 128, 127);   // mean 127 / 255
    const float d = 127.0f / 255.0f;
    EXPECT_FLOAT_EQ (colourMeanBrightness (mid), d);
    EXPECT_NEAR (colourBrightnessBandWeight (mid, d - 0.2f, d + 0.2f), 1.0f, 1e-5f);
    EXPECT_EQ (colourBrightnessBandWeight (mid, d, d + 0.2f), 0.0f);   // open interval
    // The weight peaks at the band's centre and falls to 0 at both ends. Here the centre is d +
    // 0.1 and the half width 0.2, so a distance of 0.1 gives 0.5.
    EXPECT_NEAR (colourBrightnessBandWeight (mid, d - 0.1f, d + 0.3f), 0.5f, 1e-5f);
    EXPECT_EQ (colourBrightnessEdgeWeight (mid, d, 0.1f), 1.0f);
    // The weight is 1 at the edge value and fades to 0 one width below it; half a width below
    // gives 0.5.
    EXPECT_EQ (colourBrightnessEdgeWeight (mid, d + 0.1f, 0.1f), 0.0f);
    EXPECT_NEAR (colourBrightnessEdgeWeight (mid, d + 0.05f, 0.1f), 0.5f, 1e-5f);
}

TEST (ChannelCurves, SeededBellCurves)
{
    std::vector<std::uint8_t> r1, g1, b1, r2, g2, b2;
    // Stale contents make sure that the builder replaces the table and does not append to it.
    r1.assign (3, 9);
    buildRandomChannelCurves (17, 1.0f, 0.5f, 0.0f, r1, g1, b1);
    buildRandomChannelCurves (17, 1.0f, 0.5f, 0.0f, r2, g2, b2);
    ASSERT_EQ (r1.size(), 256u);
    EXPECT_EQ (r1, r2);
    EXPECT_EQ (g1, g2);
    for (auto* t : { &r1, &g1, &b1 })
    {
        // The bell has no weight at the ends, so black and white stay fixed whatever the random
        // offset is.
        EXPECT_EQ ((*t)[0], 0);
        EXPECT_EQ ((*t)[255], 255);
    }
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ (b1[(std::size_t) v], v);   // strength 0: identity

    float o[3];
    randomChannelOffsets (17, 1.0f, 0.5f, 0.0f, o);
    // At 128 the bell weight is about 0.99985, so an offset of 40 would give 167.994, cut to 167.
    // The clamp covers offsets that leave the byte range.
    EXPECT_EQ (r1[128], std::min (255, std::max (0, (int) (128.0f + (1.0f - (1.0f - std::cos (3.14159265f / 128.0f)) / 2.0f) * o[0]))));

    auto source = randomRgba (4, 3, 5);
    auto target = blankRgba (4, 3);
    applyRandomChannelCurves (*target, *source, 17, 1.0f, 0.5f, 0.0f);
    std::uint32_t p = source->getPixel (2, 1);
    applyRandomChannelCurvesToPixel (p, 17, 1.0f, 0.5f, 0.0f);
    EXPECT_EQ (target->getPixel (2, 1), p);
    // The pixel form must look up the same table that the builder returns for this seed.
    EXPECT_EQ (PackedArgb::getRed (p), r1[PackedArgb::getRed (source->getPixel (2, 1))]);

    // Unequal sizes: only the shared area is written.
    auto small = blankRgba (2, 5);
    applyRandomChannelCurves (*small, *source, 17, 1.0f, 0.5f, 0.0f);
    EXPECT_EQ (small->getPixel (1, 2), target->getPixel (1, 2));
    EXPECT_EQ (small->getPixel (1, 4), 0u);
}

TEST (ChannelCurves, BrightnessThenContrast)
{
    struct Case { float b, c; int in, expected; };
    // Negative brightness scales down (201 * 0.5 = 100.5, cut to 100) and positive brightness
    // closes part of the gap to 255 (100 + 155 * 0.5 = 177.5, cut to 177). Positive contrast
    // pushes 64 down and negative contrast lifts it.
    const Case cases[] = {
        { 0.0f, 0.0f, 200, 200 },  { -0.5f, 0.0f, 201, 100 },  { 0.5f, 0.0f, 100, 177 },
        { 0.0f, 0.5f, 0, 0 },      { 0.0f, 0.5f, 255, 255 },   { 0.0f, 0.5f, 64, 32 },
        { 0.0f, 5.0f, 64, 0 },     // contrast kept to 0.99: almost a step
        { 0.0f, -0.5f, 64, 90 },
        { kNaN, kNaN, 77, 77 },
    };
    for (const auto& c : cases)
    {
        auto image = blankRgba (1, 1);
        image->setPixel (word (33, c.in, c.in, c.in), 0, 0);
        adjustBrightnessContrast (*image, 0.3f, c.b, c.c);
        EXPECT_EQ (image->getPixel (0, 0), word (33, c.expected, c.expected, c.expected)) << c.b << " " << c.c << " " << c.in;
    }
}

TEST (ColourGlow, SoftLightMixBackAndGlow)
{
    auto image = randomRgba (4, 4, 11);
    auto source = randomRgba (4, 4, 12);
    auto sourceBefore = sxAdopt (source->clone());
    softLightTintFrom (*image, *source, 1.0f, word (255, 0, 0, 255), 0.0f);
    EXPECT_TRUE (image->equals (*sourceBefore));   // amount 1, no tint: the source as it was
    // The call uses the source as working space and leaves it changed, which is why the line above
    // compares with the clone.
    EXPECT_FALSE (source->equals (*sourceBefore));

    auto wide = randomRgba (6, 2, 13);
    auto wideBefore = sxAdopt (wide->clone());
    softLightTintFrom (*wide, *source, 0.5f, word (255, 0, 0, 255), kNaN);   // unequal sizes: the shared area
    // The shared area of 6 x 2 and 4 x 4 is 4 x 2, so column 5 must keep its pixels.
    EXPECT_EQ (wide->getPixel (5, 1), wideBefore->getPixel (5, 1));
    EXPECT_NE (wide->getPixel (0, 0), wideBefore->getPixel (0, 0));

    auto black = blankRgba (6, 6);
    black->fill (word (255, 0, 0, 0));
    auto blackCopy = sxAdopt (black->clone());
    // Black has nothing bright enough to glow. The same image is passed twice, so working in place
    // has to be allowed.
    addColourGlow (*black, *black, word (255, 255, 0, 0), 0.2f, 2.0f, 1.0f);
    addColourGlow (*black, *black, word (255, 255, 0, 0), kNaN, kNaN, kNaN);
    EXPECT_TRUE (black->equals (*blackCopy));

    auto white = blankRgba (20, 20);
    white->fill (word (255, 200, 200, 200));
    white->setPixel (word (255, 255, 255, 255), 15, 15);
    addColourGlow (*white, *white, word (255, 255, 0, 0), 0.1f, 2.0f, 1.0f);
    // Red already starts at 255 here, so it can exceed green only if the glow lowers green.
    EXPECT_GT (PackedArgb::getRed (white->getPixel (15, 15)), PackedArgb::getGreen (white->getPixel (15, 15)));
    EXPECT_EQ (white->getPixel (0, 0), word (255, 200, 200, 200));   // far from the bright pixel: no glow
}
