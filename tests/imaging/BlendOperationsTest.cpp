/*
 * Pins the exact integer results of the blend operations, so the direction of rounding is part of
 * what is checked. Most cases go through onePixel, which builds three 1 x 1 images, runs one
 * operation and returns the destination word; masked, clipped and stretched cases use larger
 * images. Colour words keep alpha in the lowest byte, followed by red, green and blue. The HSL
 * blend test computes its expected words with toHsl and toRgb, so it rests on the conversions that
 * the first test checks against literal numbers.
 */
#include "imaging/BlendOperations.h"

#include "BlendTestImages.h"

#include <gtest/gtest.h>

using namespace blendtest;

namespace
{
    /** Runs a three-image operation on one pixel each; the destination starts as dst. */
    template <typename Op>
    std::uint32_t onePixel (Op op, std::uint32_t dst, std::uint32_t a, std::uint32_t b)
    {
        // An operation that writes nothing gives back dst itself, which is how tests with a
        // non-zero dst recognise a skipped pixel.
        auto d = rgba (1, 1, dst);
        auto ia = rgba (1, 1, a);
        auto ib = rgba (1, 1, b);
        op (*d, *ia, *ib);
        return d->pixels[0];
    }

    /** (A, H, L, S) word after pixelRgbToHsl. */
    std::uint32_t toHsl (std::uint32_t p)
    {
        pixelRgbToHsl (p);
        return p;
    }

    std::uint32_t toRgb (std::uint32_t p)
    {
        pixelHslToRgb (p);
        return p;
    }

    // The base is larger in red, the layer in green and blue, so picking the smaller channel has
    // to take from both. Both are opaque, which makes source-over weights drop out.
    const std::uint32_t kBase = argb (255, 200, 100, 50);
    const std::uint32_t kLayer = argb (255, 100, 150, 250);
}

TEST (BlendOperations, HslConversionsOfNamedColours)
{
    struct Case { std::uint32_t rgb; int h, l, s; std::uint32_t back; };
    // For 200, 100, 50 the hue is 20 degrees, stored as 20 * 255 / 360 = 14; lightness is 250 / 2
    // = 125 and saturation 150 / 250 of 255 = 153. The way back can lose one step: red is stored
    // with lightness 127 and returns as 2 * 127 = 254.
    const Case cases[] = {
        { argb (9, 255, 0, 0), 0, 127, 255, argb (9, 254, 0, 0) },
        { argb (255, 0, 0, 255), 170, 127, 255, argb (255, 0, 0, 254) },
        { argb (255, 0, 255, 0), 85, 127, 255, argb (255, 0, 254, 0) },
        { argb (255, 128, 128, 128), 0, 128, 0, argb (255, 128, 128, 128) },
        { argb (255, 200, 100, 50), 14, 125, 153, argb (255, 200, 99, 49) },
    };
    for (const auto& c : cases)
    {
        const std::uint32_t hsl = toHsl (c.rgb);
        EXPECT_EQ (hsl, argb (byteOf (c.rgb, 0), c.h, c.l, c.s)) << std::hex << c.rgb;
        EXPECT_EQ (toRgb (hsl), c.back) << std::hex << c.rgb;
    }

    std::uint32_t word = argb (3, 200, 100, 50);
    PackedArgb::toHueLightnessSaturation (word);
    EXPECT_EQ (word, argb (3, 14, 125, 153));
    PackedArgb::fromHueLightnessSaturation (word);
    EXPECT_EQ (word, argb (3, 200, 99, 49));

    EXPECT_EQ (pixelLightness (argb (0, 255, 0, 0)), 127);
    // One turn of hue is 255 here, so 300 becomes 45. The results are the two limits scaled to
    // bytes: 0.8 * 255 = 204 and 0.2 * 255 = 51.
    EXPECT_EQ (hslChannel255 (0.2, 0.8, 300.0), 204);  // folds to 45: the plateau q
    EXPECT_EQ (hslChannel255 (0.2, 0.8, -255.0), 51);  // folds to 0: p
}

TEST (BlendOperations, SoftDodgeAndReflectValues)
{
    struct Case { int a, v, expected; };
    const Case dodge[] = { { 255, 0, 255 }, { 0, 255, 128 }, { 128, 128, 128 }, { 200, 100, 185 }, { 0, 0, 0 } };
    for (const auto& c : dodge)
    {
        // The alphas 10 and 77 differ so that the result shows which image supplies it: the
        // second.
        const std::uint32_t out = onePixel ([] (auto& d, auto& a, auto& b) { blendSoftDodge (d, a, b); }, 0,
                                            argb (10, c.a, c.a, c.a), argb (77, c.v, c.v, c.v));
        EXPECT_EQ (out, argb (77, c.expected, c.expected, c.expected)) << c.a << "," << c.v;
    }

    // Reflect squares the base and divides by 255 minus the layer: 100 * 100 / 255 = 39, and 200 *
    // 200 / 155 = 258 is held at 255. A layer of 255 makes that divisor zero, and 255 is expected
    // even over a base of 0.
    const Case reflect[] = { { 255, 0, 255 }, { 100, 200, 255 }, { 0, 100, 39 } };  // (layer, base)
    for (const auto& c : reflect)
    {
        const std::uint32_t out = onePixel ([] (auto& d, auto& l, auto& b) { blendReflect (d, l, b); }, 0,
                                            argb (255, c.a, c.a, c.a), argb (60, c.v, c.v, c.v));
        EXPECT_EQ (out, argb (60, c.expected, c.expected, c.expected)) << c.a << "," << c.v;
    }
}

TEST (BlendOperations, TwoImageBlendsOnExamplePixels)
{
    // Screen subtracts the product of the complements: red is 255 - 55 * 155 / 255 = 221.6, cut to
    // 221.
    EXPECT_EQ (onePixel ([] (auto& d, auto& s, auto&) { screenWithColour (d, s, kLayer); }, 0, kBase, 0),
               argb (255, 221, 191, 250));
    // The sum less 255, held at 0: red is 200 + 100 - 255 = 45, green would be -5.
    EXPECT_EQ (onePixel ([] (auto& d, auto& b, auto& l) { blendLinearBurn (d, b, l); }, 0, kBase, kLayer),
               argb (255, 45, 0, 45));
    EXPECT_EQ (onePixel ([] (auto& d, auto& b, auto& l) { blendDarkenAmount (d, b, l, 0.5f); }, 0, kBase, kLayer),
               argb (255, 150, 100, 50));

    // Straight-alpha composite of a half-covering top over an opaque pixel; an
    // opaque top shows as itself, a transparent pair leaves the destination.
    const auto pair = [] (auto& d, auto& t, auto& u) { compositePairInto (d, t, u); };
    EXPECT_EQ (onePixel (pair, 0, argb (128, 100, 150, 250), kBase), argb (255, 149, 125, 150));
    EXPECT_EQ (onePixel (pair, 0, kLayer, kBase), kLayer);
    EXPECT_EQ (onePixel (pair, argb (5, 6, 7, 8), 0, 0), argb (5, 6, 7, 8));

    // Grey glow: faded dodge/burn by the layer's grey, overlay, screen; amount 0 is the base.
    EXPECT_EQ (onePixel ([] (auto& d, auto& b, auto& l) { blendGreyGlow (d, b, l, 1.0f); }, 0, kBase,
                         argb (255, 80, 100, 90)), argb (255, 207, 124, 106));
    EXPECT_EQ (onePixel ([] (auto& d, auto& b, auto& l) { blendGreyGlow (d, b, l, 0.0f); }, 0, kBase, kLayer), kBase);
}

TEST (BlendOperations, HslBlendsTakeTheRightComponents)
{
    const std::uint32_t red = argb (255, 255, 0, 0);
    const std::uint32_t grey = argb (255, 128, 128, 128);
    // Red has full saturation and grey has none, so taking saturation from the wrong image would
    // give a grey result. In these words byte 1 is hue, 2 lightness and 3 saturation.
    const std::uint32_t h2 = toHsl (red), h3 = toHsl (grey);

    // Colour: hue and saturation of p2, lightness of p3; p2 opaque gives the new colour.
    const std::uint32_t colour = toRgb (argb (0, byteOf (h2, 1), byteOf (h3, 2), byteOf (h2, 3)));
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& b) { blendHslColor (d, a, b); }, 0, red, grey),
               (colour & 0xffffff00u) | 255u);
    // p2 transparent: p3 unchanged.
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& b) { blendHslColor (d, a, b); }, 0, argb (0, 255, 0, 0), grey), grey);

    // Hue: hue of p2, saturation and lightness of p3, alpha of p2; weighted by p3's alpha.
    const std::uint32_t teal = argb (255, 40, 160, 160);
    // Teal has a saturation of its own, 120 / 200 of 255 = 153. With grey in its place a change of
    // hue would not show.
    const std::uint32_t ht = toHsl (teal);
    const std::uint32_t hued = toRgb (argb (200, byteOf (h2, 1), byteOf (ht, 2), byteOf (ht, 3)));
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& b) { blendHslHue (d, a, b); }, 0, argb (200, 255, 0, 0), teal), hued);
    // A clear second image has weight 0, so the opaque red never reaches the destination. In
    // blendHslColor above, a clear first image still gets the second one written.
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& b) { blendHslHue (d, a, b); }, 0x11223344u, red,
                         argb (0, 40, 160, 160)), 0x11223344u);
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& b) { blendHslColorOver (d, a, b); }, 0x11223344u, red,
                         argb (0, 40, 160, 160)), 0x11223344u);
}

TEST (BlendOperations, MaskAndColourBlends)
{
    const std::uint32_t src = argb (200, 200, 100, 50);
    struct Case { const char* name; int mask; float amount; std::uint32_t expected; };
    // Mask 128 scales 200 to 200 * 128 / 255 = 100, and amount 0.5 goes half way there, to 150.
    // Mask 0 differs by operation: the ThroughMask multiplies leave the destination's 9s, while
    // colourBurnThroughMask writes black with the source's alpha. multiplyThroughMask darkens the
    // destination itself, and its 9 * 100 / 255 = 3.5 is expected as 4, not truncated.
    const Case cases[] = {
        { "multiplyByMask", 128, 1.0f, argb (200, 100, 50, 25) },
        { "multiplyByMask", 128, 0.5f, argb (200, 150, 75, 37) },
        { "multiplyColourThroughMask", 255, 1.0f, argb (200, 200, 50, 0) },
        { "multiplyColourThroughMask", 0, 1.0f, argb (9, 9, 9, 9) },
        { "multiplyThroughMask", 255, 1.0f, argb (9, 7, 4, 2) },
        { "multiplyThroughMask", 0, 1.0f, argb (9, 9, 9, 9) },
        { "colourBurnThroughMask", 255, 1.0f, argb (200, 200, 100, 50) },
        { "colourBurnThroughMask", 0, 1.0f, argb (200, 0, 0, 0) },
    };
    for (const auto& c : cases)
    {
        auto d = rgba (2, 2, argb (9, 9, 9, 9));
        auto s = rgba (2, 2, src);
        auto m = alpha (2, 2, (std::uint8_t) c.mask);
        const std::string name = c.name;
        // The name picks the operation. Names without a match run colourBurnThroughMask, so a row
        // for a new operation needs its own branch.
        if (name == "multiplyByMask")
            multiplyByMask (*d, *s, *m, c.amount);
        else if (name == "multiplyColourThroughMask")
            multiplyColourThroughMask (*d, *s, *m, argb (255, 255, 128, 0));
        else if (name == "multiplyThroughMask")
            multiplyThroughMask (*d, *rgba (2, 2, argb (255, 200, 100, 50)), *m, c.amount);
        else
            colourBurnThroughMask (*d, *s, *m, c.amount);
        EXPECT_EQ (d->getPixel (1, 1), c.expected) << c.name << " mask " << c.mask << " amount " << c.amount;
    }
}

TEST (BlendOperations, SecondMaskZeroLeavesDestinationAndRectangleIsClippedInPlace)
{
    auto d = rgba (3, 1, argb (1, 2, 3, 4));
    auto s = rgba (3, 1, argb (200, 200, 100, 50));
    auto m = alpha (3, 1, 128);
    auto m2 = alpha (3, 1, 255);
    m2->pixels[1] = 0;
    multiplyByMasks (*d, *s, *m, m2.get(), 1.0f);
    EXPECT_EQ (d->getPixel (0, 0), argb (200, 100, 50, 25));
    EXPECT_EQ (d->getPixel (1, 0), argb (1, 2, 3, 4));

    auto src = rgba (4, 3, argb (255, 10, 20, 30));
    auto dst = rgba (4, 3);
    auto mask = alpha (4, 3, 255);
    // Corners are inclusive, so a 4 x 3 image ends at column 3 and row 2. The clipped rectangle is
    // written back through the pointer, which changes the caller's r.
    PixelRect r (-2, -2, 10, 10);
    colourBurnThroughMask (*dst, *src, *mask, 1.0f, &r);
    EXPECT_EQ (r, PixelRect (0, 0, 3, 2));
    EXPECT_EQ (dst->getPixel (3, 2), argb (255, 10, 20, 30));
}

TEST (BlendOperations, MasksSmallerThanTheImageAreNotReadOutside)
{
    // The mask covers only the top-left 2 x 2: the rest of the destination is left alone.
    auto d = rgba (4, 4, argb (9, 9, 9, 9));
    auto s = rgba (4, 4, argb (200, 200, 100, 50));
    auto m = alpha (2, 2, 255);
    multiplyByMask (*d, *s, *m, 1.0f);
    overlayThroughMask (*d, *s, *s, *m);
    overlayColourThroughMask (*d, *s, *m, kLayer);
    multiplyThroughMask (*d, *s, *m, 1.0f);
    colourBurnThroughMask (*d, *s, *m, 1.0f);
    multiplyColourThroughMask (*d, *s, *m, kLayer);
    EXPECT_NE (d->getPixel (1, 1), argb (9, 9, 9, 9));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (x >= 2 || y >= 2)
                EXPECT_EQ (d->getPixel (x, y), argb (9, 9, 9, 9)) << x << "," << y;
}

TEST (BlendOperations, HardLightAndOverlayDrawnSourceOver)
{
    std::uint32_t p = argb (255, 0, 0, 0);
    // The layer decides the branch. Red 100 is dark: 2 * 100 * 200 / 255 = 156. Green 150 is
    // light: 255 less 2 * 105 * 155 / 255, cut to 127, gives 128.
    hardLightPixelOver (p, kLayer, kBase);
    EXPECT_EQ (p, argb (255, 156, 128, 247));

    p = argb (255, 0, 0, 0);
    hardLightValueOver (p, kLayer, 200);
    EXPECT_EQ (p, argb (255, 156, 210, 253));

    // Overlay takes its branch from the base instead: red 200 is light, 255 - 66 = 189, and green
    // 100 is dark, 2 * 100 * 150 / 255 = 117.
    const std::uint32_t overlaid = argb (255, 189, 117, 98);
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& y) { overlayOnto (d, a, y, 1.0f); }, 0, kBase, kLayer), overlaid);
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& y) { overlayOnto (d, a, y, 2.0f); }, 0, kBase, kLayer), overlaid);
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& y) { overlayOnto (d, a, y, 1.0f); }, 0x05060708u,
                         argb (0, 200, 100, 50), kLayer), 0x05060708u);
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& y) { overlayThroughMask (d, a, y, *alpha (1, 1, 255)); }, 0,
                         kBase, kLayer), overlaid);
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto&) { overlayColourThroughMask (d, a, *alpha (1, 1, 255), kLayer); }, 0,
                         kBase, 0), overlaid);

    const std::uint32_t white = argb (255, 255, 255, 255);
    // Measured against grey 0, a white layer is at full distance and overlays completely; against
    // 255 the distance is 0 and the destination stays.
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& y) { overlayByGreyDistance (d, a, y, 1.0f, 0); }, 0, kBase, white),
               argb (255, 255, 199, 99));
    EXPECT_EQ (onePixel ([] (auto& d, auto& a, auto& y) { overlayByGreyDistance (d, a, y, 1.0f, 255); }, 0x01020304u,
                         kBase, white), 0x01020304u);

    // The layer of overlayOnto is stretched: a 1 x 1 layer covers a 3 x 2 base.
    auto d = rgba (3, 2);
    overlayOnto (*d, *rgba (3, 2, kBase), *rgba (1, 1, kLayer), 1.0f);
    EXPECT_TRUE (d->equals (*rgba (3, 2, overlaid)));
}

TEST (BlendOperations, DodgePixels)
{
    std::uint32_t out = 0;
    // The numbers fit a divisor of 256 minus the layer: green is 100 * 256 / 106 = 241, and red,
    // at 328, is held at 255.
    colourDodgePixel (out, argb (200, 200, 100, 50), kLayer);
    EXPECT_EQ (out, argb (200, 255, 241, 255));
    colourDodgeByValue (out, argb (200, 200, 100, 50), 128);
    EXPECT_EQ (out, argb (200, 255, 200, 100));
    // At 255 that divisor is still 1, so 0 stays 0 while 1 becomes 256 and is held at 255.
    colourDodgeByValue (out, argb (1, 0, 1, 2), 255);
    EXPECT_EQ (out, argb (1, 0, 255, 255));
}

TEST (BlendOperations, AlphaImageBlends)
{
    const auto run = [] (auto op, int d, int a, int b)
    {
        auto dst = alpha (2, 2, (std::uint8_t) d);
        op (*dst, *alpha (2, 2, (std::uint8_t) a), *alpha (2, 2, (std::uint8_t) b));
        return (int) dst->pixels[3];
    };
    EXPECT_EQ (run ([] (auto& d, auto& a, auto& b) { screenAlpha (d, a, b); }, 0, 100, 200), 221);
    EXPECT_EQ (run ([] (auto& d, auto& b, auto& l) { hardLightAlpha (d, b, l); }, 0, 200, 100), 156);
    // 167 is the old 50 moved toward 200 by 200 / 255, so the destination's own value counts.
    EXPECT_EQ (run ([] (auto& d, auto& b, auto& l) { lightenAlpha (d, b, l, 1.0f); }, 50, 100, 200), 167);
    EXPECT_EQ (run ([] (auto& d, auto& b, auto& l) { lightenAlpha (d, b, l, 9.0f); }, 255, 0, 255), 255);
    EXPECT_EQ (run ([] (auto& d, auto& a, auto& b) { multiplyAlpha (d, a, b); }, 0, 255, 255), 254);
    EXPECT_EQ (run ([] (auto& d, auto& a, auto& b) { overlayAlpha (d, a, b); }, 0, 200, 100), 189);
    EXPECT_EQ (run ([] (auto& d, auto& a, auto& b) { overlayAlpha (d, a, b); }, 0, 100, 150), 117);
    // The rectangle ends at column 0 while run reads pixel (1, 1), so the starting 7 remains.
    EXPECT_EQ (run ([] (auto& d, auto& a, auto& b) { overlayAlpha (d, a, b, PixelRect (0, 0, 0, 0.5f)); }, 7, 100, 150), 7);
}

TEST (BlendOperations, GreyConversions)
{
    auto d = rgba (3, 2);
    // The weighted sum is 60 + 59 + 5.5 = 124.5, cut to 124. The rectangle runs to column 5 of a
    // 3-wide image and is clipped; column 0 and row 1 keep their zeros.
    desaturateFrom (*d, *rgba (3, 2, argb (200, 200, 100, 50)), 0.3f, 0.59f, 0.11f, 1.0f, PixelRect (1, 0, 5, 0));
    EXPECT_EQ (d->getPixel (0, 0), 0u);
    EXPECT_EQ (d->getPixel (2, 0), argb (200, 124, 124, 124));
    EXPECT_EQ (d->getPixel (2, 1), 0u);

    desaturateFrom (*d, *rgba (3, 2, argb (200, 200, 100, 50)), 0.3f, 0.59f, 0.11f, 0.0f);
    EXPECT_TRUE (d->equals (*rgba (3, 2, argb (200, 200, 100, 50))));

    auto a = alpha (3, 2);
    greyToAlpha (*a, *rgba (2, 2, argb (200, 200, 100, 50)), 0.3f, 0.59f, 0.11f);
    EXPECT_EQ (a->pixels[0], 124);
    EXPECT_EQ (a->pixels[2], 0);   // beyond the source: untouched
}

TEST (BlendOperations, SoftLightGlowOfBlackIsBlack)
{
    auto target = rgba (8, 8);
    // The target starts fully clear, so opaque black is reached only if alpha is written too.
    softLightGlow (*target, *rgba (8, 8, argb (255, 0, 0, 0)));
    EXPECT_TRUE (target->equals (*rgba (8, 8, argb (255, 0, 0, 0))));
}
