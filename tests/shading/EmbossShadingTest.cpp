#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "shading/EmbossShading.h"
#include "shading/SxLight.h"

#include "tests/shading/ShadingTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    using shadingtest::Alpha;
    using shadingtest::Rgba;
    using shadingtest::argb;
}

TEST (EmbossShading, LightFromDegrees)
{
    const auto light = embossLightFromDegrees (90.0f, 90.0f);
    EXPECT_EQ (light.azimuth, 0.0f);
    EXPECT_EQ (light.elevation, 0.25f);
    const auto d = light.direction();
    EXPECT_NEAR (d[2], std::sin (22.5 * M_PI / 180.0), 1e-6);
    EXPECT_NEAR (d[0], std::cos (22.5 * M_PI / 180.0), 1e-6);
    EXPECT_EQ (light.lightStrength, 0.5f);
    EXPECT_EQ (light.lightColor, argb (255, 255, 255, 255));
}

TEST (EmbossShading, FlatHeightShadesMidGreyWhateverTheLight)
{
    struct Case { float az, el, depth, scale; int heightSize; };
    const Case cases[] = { { -45, 55, 1, 1, 12 }, { 135, 10, 5, 1, 12 }, { 0, 90, 0.1f, 1, 12 }, { 200, 30, 2, 0.3f, 5 },
                           { 10, 45, 1, 2, 7 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "az " << c.az << " el " << c.el);
        Alpha height (c.heightSize, c.heightSize, 90), shade (12, 10, 3);
        shadeFromHeight (*shade.image, *height.image, c.scale, c.az, c.el, c.depth);
        for (int i = 0; i < 120; ++i)
            ASSERT_EQ (shade.image->pixels[i], 128);
    }
}

TEST (EmbossShading, GradientWindowShrinksAtTheRightEdge)
{
    const int w = 10;
    Alpha height (w, 6), shade (w, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < w; ++x)
            height.at (x, y) = (std::uint8_t) (20 * x);
    shadeFromHeight (*shade.image, *height.image, 1.0f, 0.0f, 45.0f, 1.0f);   // light along -y: slopes in x show
    const int inner = shade.at (3, 3);
    shadeFromHeight (*shade.image, *height.image, 1.0f, 90.0f, 45.0f, 1.0f);  // light along +x
    EXPECT_EQ (shade.at (w - 1, 3), 128) << "k = 0: the window is the pixel itself";
    EXPECT_EQ (shade.at (w - 2, 3), 128) << "k = 1: far collapses to x";
    EXPECT_NE (shade.at (w - 3, 3), 128) << "k = 2: far is x + 1";
    EXPECT_LT (shade.at (3, 3), 128) << "rising to the right faces away from a light at +x";
    EXPECT_NEAR (inner, 128, 1) << "a light along y barely sees slopes in x";

    // a rectangle limits the shaded area and is clipped to the image
    Alpha part (w, 6, 7);
    const PixelRect rect (2, 1, 50, 2);
    shadeFromHeight (*part.image, *height.image, 1.0f, 90.0f, 45.0f, 1.0f, &rect);
    EXPECT_EQ (part.at (1, 1), 7);
    EXPECT_EQ (part.at (2, 3), 7);
    EXPECT_EQ (part.at (w - 1, 2), 128);
}

TEST (EmbossShading, WholeRowsShadeAsPixelsShadedOneColumnAtATime)
{
    // Whole rows are shaded several pixels at a time; a rectangle one column wide is
    // shaded pixel by pixel. Both give the same bytes, over noise, steeper steps that
    // clamp at 0 and 255, and widths around the four-pixel groups and the edge window.
    struct Case { int w, h; float az, el, depth; int steps; };
    const Case cases[] = { { 509, 67, -45, 55, 1.0f, 0 }, { 509, 67, 70, 35, 9.0f, 0 }, { 61, 9, -45, 55, 40.0f, 1 }, { 37, 5, 135, 10, 6.0f, 1 },
                           { 9, 4, 200, 30, 2.0f, 0 }, { 8, 3, 10, 80, 0.2f, 1 }, { 7, 3, 90, 45, 3.0f, 0 },
                           { 6, 2, 0, 45, 1.0f, 1 }, { 4, 1, -45, 55, 1.0f, 0 }, { 1, 5, -45, 55, 1.0f, 1 } };
    std::uint32_t seed = 12345u;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << " depth " << c.depth);
        Alpha height (c.w, c.h), whole (c.w, c.h, 3), columns (c.w, c.h, 3);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                seed = seed * 1664525u + 1013904223u;
                height.at (x, y) = c.steps != 0 ? (std::uint8_t) (((seed >> 24) & 1u) * 255u) : (std::uint8_t) (seed >> 24);
            }
        shadeFromHeight (*whole.image, *height.image, 1.0f, c.az, c.el, c.depth);
        for (int x = 0; x < c.w; ++x)
        {
            const PixelRect column ((float) x, 0.0f, (float) x, (float) (c.h - 1));
            shadeFromHeight (*columns.image, *height.image, 1.0f, c.az, c.el, c.depth, &column);
        }
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ (whole.at (x, y), columns.at (x, y)) << "at " << x << ", " << y;
        if (c.depth >= 40.0f)   // steps this steep reach far towards both ends of the bytes
        {
            const auto [low, high] = std::minmax_element (whole.image->pixels, whole.image->pixels + c.w * c.h);
            EXPECT_LT (*low, 60);
            EXPECT_GT (*high, 196);
        }
    }
}

TEST (EmbossShading, ShadeOffsetOverWholeRowsMatchesItOneColumnAtATime)
{
    // Whole rows take the offset several pixels at a time; a rectangle one column wide
    // takes it pixel by pixel. Both give the same bytes, alpha untouched, clamped at both
    // ends, for widths around the groups of four.
    struct Case { int w, h; float amount; };
    const Case cases[] = { { 67, 5, 1.0f }, { 67, 5, 0.37f }, { 13, 3, -0.7f }, { 9, 2, 3.0f }, { 4, 2, 1.0f }, { 3, 3, 0.5f } };
    std::uint32_t seed = 777u;
    const auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << " amount " << c.amount);
        Rgba whole (c.w, c.h, 0u), columns (c.w, c.h, 0u);
        Alpha shade (c.w, c.h);
        for (int i = 0; i < c.w * c.h; ++i)
        {
            whole.image->pixels[i] = columns.image->pixels[i] = next();
            shade.image->pixels[i] = (std::uint8_t) next();
        }
        applyShadeOffset (*whole.image, *shade.image, c.amount);
        for (int x = 0; x < c.w; ++x)
        {
            const PixelRect column ((float) x, 0.0f, (float) x, (float) (c.h - 1));
            applyShadeOffset (*columns.image, *shade.image, c.amount, &column);
        }
        ASSERT_EQ (std::memcmp (whole.image->pixels, columns.image->pixels, (size_t) c.w * (size_t) c.h * 4), 0);
    }
}

TEST (EmbossShading, ShadeOffset)
{
    struct Case { int shade; float amount; int before, after; };
    const Case cases[] = { { 127, 1, 100, 100 }, { 128, 1, 100, 102 }, { 128, 0.25f, 100, 100 }, { 0, 1, 100, 0 },
                           { 255, 0.5f, 200, 255 }, { 200, 0.5f, 10, 83 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "shade " << c.shade << " amount " << c.amount);
        Rgba image (3, 2, argb (77, c.before, c.before, c.before));
        Alpha shade (3, 2, (std::uint8_t) c.shade);
        applyShadeOffset (*image.image, *shade.image, c.amount);
        EXPECT_EQ (image.at (1, 1), argb (77, c.after, c.after, c.after));
    }

    Rgba image (4, 4, argb (255, 50, 50, 50));
    Alpha small (2, 2, 255);
    applyShadeOffset (*image.image, *small.image, 1.0f);
    EXPECT_EQ (image.at (3, 3), argb (255, 50, 50, 50)) << "outside the shade image nothing changes";
    EXPECT_EQ (image.at (1, 1), argb (255, 255, 255, 255));
}

TEST (EmbossShading, LightFromHeight)
{
    Alpha slope (8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            slope.at (x, y) = (std::uint8_t) (30 * y);

    // a full mask leaves the pixel unchanged apart from the offset term
    Rgba image (8, 8, argb (200, 100, 100, 100));
    Alpha mask (8, 8, 255);
    lightFromHeight (*image.image, *slope.image, mask.image, 1.0f, -45.0f, 55.0f, 1.0f, 0.01f, 0.5f);
    EXPECT_EQ (image.at (3, 3), argb (200, 102, 102, 102));

    // flat heights: h equals Lz, so only the offset acts
    Alpha flat (8, 8, 40);
    Rgba plain (8, 8, argb (255, 100, 120, 140));
    lightFromHeight (*plain.image, *flat.image, nullptr, 1.0f, -45.0f, 55.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ (plain.at (4, 4), argb (255, 100, 120, 140));

    // a slope lights one way or the other; the rectangle is clipped to the image
    Rgba lit (8, 8, argb (255, 100, 100, 100));
    const PixelRect rect (-5, -5, 100, 100);
    lightFromHeight (*lit.image, *slope.image, nullptr, 1.0f, 0.0f, 30.0f, 1.0f, 0.0f, 0.0f, &rect);
    Rgba litAway (8, 8, argb (255, 100, 100, 100));
    lightFromHeight (*litAway.image, *slope.image, nullptr, 1.0f, 180.0f, 30.0f, 1.0f, 0.0f, 0.0f);
    const int a = PackedArgb::getRed (lit.at (3, 3)), b = PackedArgb::getRed (litAway.at (3, 3));
    EXPECT_NE (a, 100);
    EXPECT_TRUE ((a > 100) != (b > 100)) << a << " vs " << b;

    // the highlight term adds above Lz only
    std::uint32_t p = argb (9, 100, 100, 100), q = p;
    const auto light = embossLightFromDegrees (90.0f, 45.0f);
    const auto L = light.direction();
    embossLightPixel (p, { L[0], L[1], L[2] + 1.0f }, 1.0f, light, 0.0f, 0.0f);
    embossLightPixel (q, { L[0], L[1], L[2] + 1.0f }, 1.0f, light, 0.0f, 1.0f);
    EXPECT_GT (PackedArgb::getRed (p), 100);
    EXPECT_GT (PackedArgb::getRed (q), PackedArgb::getRed (p));
    EXPECT_EQ (PackedArgb::getAlpha (q), 9);
}

TEST (EmbossShading, TilingAndTextureEmboss)
{
    Alpha source (4, 1);
    source.at (1, 0) = source.at (3, 0) = 255;
    Alpha target (9, 2, 1);
    tileScaledAlphaImage (*target.image, *source.image, 1.0f);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ (target.at (x, 1), x % 2 == 1 ? 255 : 0);
    tileScaledAlphaImage (*target.image, *source.image, 0.5f);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ (target.at (x, 0), 0) << "factor 0.5 samples every second source column";
    tileScaledAlphaImage (*target.image, *source.image, 0.25f);
    for (int x = 1; x < 9; ++x)
        EXPECT_EQ (target.at (x, 1), target.at (0, 0)) << "below 0.5 a pre-scaled 1 x 1 copy repeats";

    // A target large enough to be tiled in several row bands: every pixel is the source
    // pixel its own position gives, with offsets either way and at both scale ranges.
    Alpha texture (37, 29);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 37; ++x)
            texture.at (x, y) = (std::uint8_t) ((x * 31 + y * 17) % 256);
    struct Case { float scale, ox, oy; };
    for (const Case c : { Case { 0.3f, -5.0f, 7.0f }, Case { 1.7f, 3.5f, -11.0f }, Case { 0.5f, 0.0f, 0.0f },
                          Case { 0.93f, -2.25f, 1.5f }, Case { 2.0f, 0.5f, 0.5f }, Case { 3.3f, 11.0f, -0.75f } })
    {
        Alpha tiled (700, 400);
        tileScaledAlphaImage (*tiled.image, *texture.image, c.scale, c.ox, c.oy);
        Alpha small (std::max ((int) (37.0f * c.scale), 1), std::max ((int) (29.0f * c.scale), 1));
        small.image->drawScaled (*texture.image, PixelRect::ofSize (37, 29), PixelRect::ofSize (small.image->width, small.image->height), 1);
        int wrong = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 700; ++x)
            {
                std::uint8_t expected = 0;
                if (c.scale < 0.5f)
                {
                    const int tw = small.image->width, th = small.image->height;
                    double fx = std::fmod ((double) x + c.ox, (double) tw), fy = std::fmod ((double) y + c.oy, (double) th);
                    fx += fx < 0.0 ? tw : 0.0;
                    fy += fy < 0.0 ? th : 0.0;
                    expected = small.at (std::clamp ((int) fx, 0, tw - 1), std::clamp ((int) fy, 0, th - 1));
                }
                else
                    expected = texture.image->sampleAt ((float) std::fmod (((double) x + c.ox) / c.scale, 37.0),
                                                        (float) std::fmod (((double) y + c.oy) / c.scale, 29.0), 1);
                wrong += tiled.at (x, y) != expected;
            }
        EXPECT_EQ (wrong, 0) << "scale " << c.scale;
    }

    // a flat texture with the light straight up leaves the colours
    Rgba image (6, 6, argb (255, 10, 100, 200));
    Alpha flat (3, 3, 77);
    embossImageFromTexture (*image.image, *flat.image, 1.0f, 30.0f, 90.0f, 1.0f, 40.0f);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ (image.at (x, y), argb (255, 10, 100, 200));

    // bumps darken or lighten the inner rows only; short images are left alone
    Alpha bumps (6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            bumps.at (x, y) = (std::uint8_t) (x * 50);
    embossImageFromTexture (*image.image, *bumps.image, 1.0f, 30.0f, 45.0f, 1.0f, 40.0f);
    EXPECT_EQ (image.at (2, 0), argb (255, 10, 100, 200));
    EXPECT_EQ (image.at (2, 4), argb (255, 10, 100, 200));
    EXPECT_NE (image.at (2, 2), argb (255, 10, 100, 200));

    Rgba shortImage (6, 3, argb (255, 10, 100, 200));
    embossImageFromTexture (*shortImage.image, *bumps.image, 1.0f, 30.0f, 45.0f, 1.0f, 40.0f);
    EXPECT_EQ (shortImage.at (2, 1), argb (255, 10, 100, 200));
}

TEST (EmbossShading, TiledHeightsShadeAsTheirFullSizeCopy)
{
    // Tiled heights that repeat byte for byte are only shaded over one period: the
    // shade must equal the shade of the tiled copy itself, edges, images smaller than
    // a period and periods of one pixel included. From half scale on the bilinear
    // samples may or may not repeat exactly at the rounded tile size.
    struct Case { int tile, w, h; float scale; };
    const Case cases[] = { { 64, 200, 150, 0.25f }, { 50, 203, 97, 0.3f }, { 40, 30, 20, 0.45f }, { 64, 70, 33, 0.49f },
                           { 3, 41, 17, 0.2f }, { 64, 9, 40, 0.1f }, { 128, 500, 3, 0.125f }, { 10, 4, 4, 0.25f },
                           { 1024, 2100, 1300, 1000.0f / 1024.0f }, { 64, 300, 200, 0.5f }, { 64, 250, 130, 0.75f },
                           { 40, 150, 100, 1.0f }, { 32, 200, 90, 2.0f }, { 50, 170, 120, 1.37f } };
    std::uint32_t state = 99u;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.tile << " at " << c.scale << " into " << c.w << "x" << c.h);
        Alpha tile (c.tile, c.tile + 3);
        for (int i = 0; i < c.tile * (c.tile + 3); ++i)
        {
            state = state * 1664525u + 1013904223u;
            tile.image->pixels[i] = (std::uint8_t) (state >> 24);
        }
        Alpha tiled (c.w, c.h), expected (c.w, c.h, 1), shaded (c.w, c.h, 2);
        tileScaledAlphaImage (*tiled.image, *tile.image, c.scale);
        shadeFromHeight (*expected.image, *tiled.image, 1.0f, 30.0f, 40.0f, 2.0f);
        shadeFromHeight (*shaded.image, *tile.image, c.scale, 30.0f, 40.0f, 2.0f);
        EXPECT_TRUE (shaded == expected);
        if ((int) ((float) c.tile * c.scale) > 1)   // a one-pixel period is flat
            EXPECT_LT (std::count (expected.image->pixels, expected.image->pixels + c.w * c.h, 128), c.w * c.h)
                << "the heights give no slopes";
    }
}
