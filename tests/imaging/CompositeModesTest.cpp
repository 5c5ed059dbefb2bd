/*
 * Checks the layer blend modes against example pixels, transparency rules, edge values, stretched
 * layers and clipped rectangles. A table pairs each mode's name with a callable of one common
 * signature, so a test can pick a mode by name or run through the whole table. Single-pixel cases
 * go through a helper that blends in place, with the target serving as both destination and base.
 * The two faded pixel functions are tested on their own, because they mix into whatever the output
 * word already holds.
 */
#include "imaging/CompositeModes.h"

#include "BlendTestImages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace blendtest;

namespace
{
    using Kernel = std::function<void (SxImageRgbaBytes&, const SxImageRgbaBytes&, const SxImageRgbaBytes&)>;

    // The name finds the mode and labels its failures. The callable hides differences in
    // signature, such as the extra amount that Lighten takes.
    struct NamedKernel
    {
        const char* name;
        Kernel run;
    };

    /** Every mode kernel as the layer calls it: (target, target, layer), whole image. */
    const NamedKernel kModes[] = {
        { "Darken", [] (auto& d, auto& b, auto& l) { blendDarken (d, b, l); } },
        { "Multiply", [] (auto& d, auto& b, auto& l) { blendMultiply (d, b, l); } },
        { "ColorBurn", [] (auto& d, auto& b, auto& l) { blendColorBurn (d, b, l); } },
        { "Lighten", [] (auto& d, auto& b, auto& l) { blendLighten (d, b, l, 1.0f); } },
        { "Screen", [] (auto& d, auto& b, auto& l) { blendScreen (d, b, l); } },
        { "ColorDodge", [] (auto& d, auto& b, auto& l) { blendColorDodge (d, b, l); } },
        { "Overlay", [] (auto& d, auto& b, auto& l) { blendOverlay (d, b, l); } },
        { "SoftLight", [] (auto& d, auto& b, auto& l) { blendSoftLight (d, b, l); } },
        { "HardLight", [] (auto& d, auto& b, auto& l) { blendHardLight (d, b, l); } },
        { "VividLight", [] (auto& d, auto& b, auto& l) { blendVividLight (d, b, l); } },
        { "LinearLight", [] (auto& d, auto& b, auto& l) { blendLinearLight (d, b, l); } },
    };

    // Returns a reference into the static table, so it stays valid for the whole run. An unknown
    // name throws, which fails the test instead of running another mode.
    const Kernel& modeNamed (const std::string& name)
    {
        for (const auto& m : kModes)
            if (name == m.name)
                return m.run;
        throw std::runtime_error ("no mode " + name);
    }

    /** One pixel of layer over one pixel of base, in place on the base as the layer does. */
    std::uint32_t blendOne (const Kernel& kernel, std::uint32_t base, std::uint32_t layer)
    {
        auto target = rgba (1, 1, base);
        auto l = rgba (1, 1, layer);
        // The target is passed twice, so a kernel must read a base pixel before it writes that
        // pixel.
        kernel (*target, *target, *l);
        return target->pixels[0];
    }
}

TEST (CompositeModes, ExamplePixelsOpaqueAndHalfTransparentLayer)
{
    const std::uint32_t base = argb (255, 200, 100, 50);
    struct Case { const char* mode; int layerAlpha; std::uint32_t expected; };
    // Products are divided by 256, not 255: Multiply on blue gives 50 * 250 / 256 = 48.8, cut to
    // 48. A layer alpha of 128 mixes base and result: Darken on red gives 200 - 100 * 128 / 255 =
    // 149.8, cut to 149.
    const Case cases[] = {
        { "Darken", 255, argb (255, 100, 100, 50) },
        { "Multiply", 255, argb (255, 78, 58, 48) },
        { "ColorBurn", 255, argb (255, 114, 0, 45) },
        { "Lighten", 255, argb (255, 200, 150, 250) },
        { "Screen", 255, argb (255, 221, 191, 250) },
        { "ColorDodge", 255, argb (255, 255, 241, 255) },
        { "Overlay", 255, argb (255, 189, 117, 98) },
        { "SoftLight", 255, argb (255, 191, 111, 88) },
        { "HardLight", 255, argb (255, 156, 128, 247) },
        { "LinearLight", 255, argb (255, 200, 156, 250) },
        { "VividLight", 255, argb (255, 184, 121, 255) },
        { "Darken", 128, argb (255, 149, 100, 50) },
        { "Multiply", 128, argb (255, 138, 78, 48) },
        { "Screen", 128, argb (255, 210, 145, 150) },
        { "Lighten", 128, argb (255, 200, 125, 150) },
        { "VividLight", 128, argb (255, 191, 110, 152) },
    };

    for (const auto& c : cases)
    {
        const std::uint32_t layer = argb (c.layerAlpha, 100, 150, 250);
        EXPECT_EQ (blendOne (modeNamed (c.mode), base, layer), c.expected) << c.mode << " alpha " << c.layerAlpha;
    }
}

TEST (CompositeModes, TransparentLayerKeepsBaseAndTransparentBaseShowsLayer)
{
    const std::uint32_t base = argb (90, 200, 100, 50);
    for (const auto& m : kModes)
    {
        // A layer with alpha 0 must not leak its colour into the base, whatever the mode computes.
        const std::uint32_t out = blendOne (m.run, base, argb (0, 100, 150, 250));
        if (std::string (m.name) == "Lighten")
            EXPECT_NEAR (byteOf (out, 0), 90, 1) << m.name;   // only the alpha may drop one step
        else
            EXPECT_EQ (out, base) << m.name;
    }

    for (const auto& m : kModes)
    {
        // Lighten keeps to the alpha of the base, so it does not show the layer over an empty base
        // as the other modes do.
        if (std::string (m.name) == "Lighten")
            continue;
        EXPECT_EQ (blendOne (m.run, 0, argb (255, 100, 150, 250)), argb (255, 100, 150, 250)) << m.name;
        // The colour bytes come back at full size beside alpha 128, so they are not premultiplied.
        EXPECT_EQ (blendOne (m.run, 0, argb (128, 100, 150, 250)), argb (128, 100, 150, 250)) << m.name;
    }
}

TEST (CompositeModes, LightenAlphaDropsOneStepInSinglePrecision)
{
    // The layer's alpha of 65 adds nothing. The base alpha of 3 comes out of the float mix just
    // under 3 and is cut to 2.
    EXPECT_EQ (byteOf (blendOne (modeNamed ("Lighten"), argb (3, 0, 0, 0), argb (65, 0, 0, 0)), 0), 2);
}

TEST (CompositeModes, ChannelEdgeValues)
{
    struct Case { const char* mode; int l, b, expected; };
    const Case cases[] = {
        { "Multiply", 255, 255, 254 },
        { "ColorDodge", 255, 1, 255 },      // min(255, b * 256)
        { "ColorDodge", 255, 0, 0 },
        { "ColorBurn", 0, 255, 0 },
        { "ColorBurn", 0, 37, 0 },
        { "HardLight", 127, 200, 199 },     // lower formula: 2 * 200 * 127 / 255
        { "HardLight", 128, 200, 201 },     // upper formula from 128 on
        { "Overlay", 200, 127, 199 },       // the base value decides
        { "Overlay", 200, 128, 201 },
        { "VividLight", 0, 255, 255 },      // limits at the poles
        { "VividLight", 0, 254, 0 },
        { "VividLight", 255, 0, 0 },
        { "VividLight", 255, 1, 255 },
        { "VividLight", 127, 128, 127 },    // burn side just below one half
        { "VividLight", 128, 128, 128 },    // dodge side from one half
    };
    for (const auto& c : cases)
    {
        // Both pixels are opaque, so no fading hides the formula, and grey makes a single channel
        // enough to check.
        const std::uint32_t out = blendOne (modeNamed (c.mode), argb (255, c.b, c.b, c.b), argb (255, c.l, c.l, c.l));
        EXPECT_EQ (byteOf (out, 1), c.expected) << c.mode << " l " << c.l << " b " << c.b;
    }
}

TEST (CompositeModes, OverlayStretchesLayerOfOtherSize)
{
    auto target = rgba (4, 4, argb (255, 200, 200, 200));
    auto layer = rgba (2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            layer->setPixel (argb (255, 40 * (1 + x + 2 * y), 0, 0), x, y);

    blendOverlay (*target, *target, *layer);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            auto one = rgba (1, 1, argb (255, 200, 200, 200));
            // Each layer pixel covers a 2 x 2 block without smoothing: target pixel 3, 1 reads
            // layer pixel 1, 0, whose red is 80.
            auto l = rgba (1, 1, layer->getPixel (x / 2, y / 2));
            blendOverlay (*one, *one, *l);
            EXPECT_EQ (target->getPixel (x, y), one->pixels[0]) << x << "," << y;
        }
}

TEST (CompositeModes, RectanglesAreWalkedInclusiveAndKeptInsideTheImages)
{
    const std::uint32_t base = argb (255, 200, 100, 50);
    const std::uint32_t layer = argb (255, 100, 150, 250);
    const std::uint32_t multiplied = argb (255, 78, 58, 48);

    // Reversed rectangle: nothing visited.
    auto t1 = rgba (3, 3, base);
    auto l1 = rgba (3, 3, layer);
    blendMultiply (*t1, *t1, *l1, PixelRect (2, 2, 1, 1));
    EXPECT_TRUE (t1->equals (*rgba (3, 3, base)));

    // A rectangle reaching past every edge visits only the image.
    auto t2 = rgba (3, 3, base);
    // The top of 1.5 is cut to 1, so row 1 is blended and only row 0 keeps the base.
    blendSoftLight (*t2, *t2, *l1, PixelRect (-10, 1.5f, 50, 40));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (t2->getPixel (x, y), y >= 1 ? argb (255, 191, 111, 88) : base) << x << "," << y;

    // A destination smaller than the base is written only where it exists.
    auto small = rgba (2, 2, 0);
    auto wide = rgba (5, 5, base);
    auto l2 = rgba (5, 5, layer);
    // The rectangle's last row and column are included, so 0 to 4 covers all 5 x 5 base pixels,
    // while the destination has only 2 x 2.
    blendMultiply (*small, *wide, *l2, PixelRect (0, 0, 4, 4));
    blendOverlay (*small, *wide, *l2, PixelRect (0, 0, 4, 4));
    blendDarken (*small, *wide, *l2);
    // Each call computes from the wide base and not from the earlier output, so only the Darken
    // result remains.
    EXPECT_EQ (small->getPixel (1, 1), argb (255, 100, 100, 50));

    // Null rectangle means the whole base.
    auto t3 = rgba (2, 3, base);
    auto l3 = rgba (2, 3, layer);
    blendMultiply (*t3, *t3, *l3);
    EXPECT_TRUE (t3->equals (*rgba (2, 3, multiplied)));
}

TEST (CompositeModes, FadedDodgeAndBurnPixels)
{
    const std::uint32_t base = argb (255, 200, 100, 50);
    // The functions fade from the value already in the output word, so it must be set to 0 before
    // each call for these results to hold.
    std::uint32_t dodge = 0, burn = 0;
    colourDodgePixelFaded (dodge, base, argb (255, 100, 150, 250));
    burnPixelFaded (burn, base, argb (255, 100, 150, 250));
    EXPECT_EQ (dodge, argb (255, 255, 241, 255));
    // With values as fractions of 255, burn is 1 - (1 - b) * (2 - l). For red that is 255 - 55 *
    // (1 + 155 / 255) = 166.6, cut to 166.
    EXPECT_EQ (burn, argb (255, 166, 36, 45));

    // White layer: burn keeps the base; black layer: 2b - 1.
    burn = 0;
    burnPixelFaded (burn, base, argb (255, 255, 255, 255));
    EXPECT_EQ (burn, base);
    burn = 0;
    burnPixelFaded (burn, base, argb (255, 0, 0, 0));
    // Red gives 2 * 200 - 255 = 145; green and blue would fall below zero and are held at 0.
    EXPECT_EQ (burn, argb (255, 145, 0, 0));

    // The layer alpha fades from the start pixel: trunc(T * 128 / 255) from zero.
    dodge = 0;
    colourDodgePixelFaded (dodge, base, argb (128, 100, 150, 250));
    // The full result 255, 241, 255 is scaled by 128 / 255: green gives 120.97, cut to 120, and
    // alpha gives 128.
    EXPECT_EQ (dodge, argb (128, 128, 120, 128));
}
