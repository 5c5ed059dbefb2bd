#include "imaging/SketchTone.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

using namespace filtertest;

namespace
{
    SketchToneLimits limitsOf (const std::vector<int>& fine, const std::vector<int>& coarse, float lightShare)
    {
        std::vector<std::uint8_t> f (fine.begin(), fine.end()), c (coarse.begin(), coarse.end());
        return sketchToneLimits (f.data(), c.data(), f.size(), lightShare);
    }
}

TEST (SketchTone, LimitsFromRatioHistograms)
{
    const std::vector<int> flat (10, 100);
    const std::vector<int> dark { 10, 20, 30, 40, 50, 60, 70, 74 };   // ratios 0.10 .. 0.74 over 100
    const std::vector<int> light { 80, 90, 100, 120 };               // ratios 0.8 .. 1.2
    const std::vector<int> hundreds (8, 100);

    const struct { const char* name; std::vector<int> fine, coarse; float share; double dark, light; } cases[] = {
        { "flat, share 1/4", flat, flat, 0.25f, 1.0, 0.25 },   // light walk stops at bin 1000
        { "flat, share 1", flat, flat, 1.0f, 1.0, 0.0 },       // q = 0
        { "flat, share 0", flat, flat, 0.0f, 1.0, 1.0 },       // q = 1: no bin exceeds it
        { "dark quantile", dark, hundreds, 0.25f, 0.45, 0.0 }, // 3 of 8 exceed a quarter at bin 300
        { "light quantile", light, { 100, 100, 100, 100 }, 0.5f, 1.0, 0.25 },   // 3 of 4 exceed half at bin 1000
        { "coarse 0 left out", { 10, 10, 100 }, { 0, 0, 100 }, 0.25f, 1.0, 0.25 },
        { "ratios of 2 and more left out", { 250, 200 }, { 100, 100 }, 0.25f, 1.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto l = limitsOf (c.fine, c.coarse, c.share);
        EXPECT_NEAR (l.darkLimit, c.dark, 1e-12) << c.name;
        EXPECT_NEAR (l.lightLimit, c.light, 1e-12) << c.name;
    }
}

TEST (SketchTone, ToneOfOnePixel)
{
    const SketchToneLimits usual { 0.45, 0.25 }, noDark { 0.0, 0.25 }, noLight { 0.45, 0.0 };
    const struct { int fine, coarse; SketchToneLimits limits; int expected; } cases[] = {
        { 200, 0, usual, 0 }, { 200, 1, usual, 0 }, { 2, 2, usual, 0 },   // coarse <= 2: black
        { 10, 100, usual, 0 },     // ratio 0.1 is beyond 0.75 - 0.45
        { 30, 100, usual, 0 },     // ratio 0.3 exactly at the limit
        { 50, 100, usual, 22 },    // 50 * (0.45 - 0.25) / 0.45
        { 74, 100, usual, 72 },    // 74 * 0.44 / 0.45
        { 50, 100, noDark, 0 },
        { 75, 100, usual, 75 },    // ratio 0.75: the fine value itself
        { 80, 100, usual, 115 },   // 255 - 175 * (1 - 0.2)
        { 100, 100, usual, 255 },  // ratio 1 = 0.75 + lightLimit: white
        { 180, 100, usual, 255 },
        { 80, 100, noLight, 255 }, // lightLimit 0: every light pixel white
    };
    for (const auto& c : cases)
        EXPECT_EQ (sketchToneOf (c.fine, c.coarse, c.limits), c.expected) << c.fine << "/" << c.coarse;
}

TEST (SketchTone, FlatImages)
{
    // Flat: F = C, ratio 1 everywhere, all white; a coarse value of 2 or less stays black.
    const struct { std::uint8_t value; int expected; } cases[] = { { 128, 255 }, { 40, 255 }, { 255, 255 }, { 2, 0 }, { 1, 0 }, { 0, 0 } };
    for (const auto& c : cases)
    {
        const auto src = constantAlpha (21, 15, c.value);
        auto out = blankAlpha (21, 15);
        sketchToneFromAlpha (*src, *out, 6.0f, 1.0f, 0.25f);
        EXPECT_EQ (bytesOf (*out), std::vector<std::uint8_t> (21 * 15, (std::uint8_t) c.expected)) << (int) c.value;
    }
}

TEST (SketchTone, DarkLineOnLightPaper)
{
    // The paper (ratio 1) is most of the light pixels: the light walk stops at bin 1000.
    auto src = constantAlpha (120, 20, 200);
    for (int y = 0; y < 20; ++y)
        for (int x = 59; x <= 60; ++x)
            src->pixels[y * 120 + x] = 20;

    auto out = blankAlpha (120, 20);
    sketchToneFromAlpha (*src, *out, 8.0f, 1.0f, 0.25f);
    EXPECT_EQ (out->pixels[10 * 120 + 59], 0);
    EXPECT_EQ (out->pixels[10 * 120 + 60], 0);
    EXPECT_EQ (out->pixels[10 * 120 + 2], 255);
    EXPECT_EQ (out->pixels[10 * 120 + 117], 255);

    // In place works the same.
    auto same = sxAdopt (src->clone());
    sketchToneFromAlpha (*same, *same, 8.0f, 1.0f, 0.25f);
    EXPECT_EQ (bytesOf (*same), bytesOf (*out));
}

TEST (SketchTone, RgbaEntryPointsReadLightness)
{
    const auto colours = randomRgba (24, 18, 11);

    // The lightness round((max + min) / 2) of every pixel, as an alpha image.
    auto lightness = blankAlpha (24, 18);
    for (int i = 0; i < 24 * 18; ++i)
    {
        const auto p = colours->pixels[i];
        const int mx = std::max ({ byteOf (p, 1), byteOf (p, 2), byteOf (p, 3) });
        const int mn = std::min ({ byteOf (p, 1), byteOf (p, 2), byteOf (p, 3) });
        lightness->pixels[i] = (std::uint8_t) ((mx + mn + 1) / 2);
    }

    auto fromAlpha = blankAlpha (24, 18), toAlpha = blankAlpha (24, 18);
    sketchToneFromAlpha (*lightness, *fromAlpha, 3.0f, 0.5f, 0.25f);
    sketchToneAlpha (*colours, *toAlpha, 3.0f, 0.5f, 0.25f);
    EXPECT_EQ (bytesOf (*toAlpha), bytesOf (*fromAlpha));

    auto rgba = sxAdopt (colours->clone());
    sketchToneRgba (*rgba, *rgba, 3.0f, 0.5f, 0.25f);   // source = target
    for (int i = 0; i < 24 * 18; ++i)
    {
        const int t = fromAlpha->pixels[i];
        ASSERT_EQ (rgba->pixels[i], PackedArgb::fromArgb (PackedArgb::getAlpha (colours->pixels[i]), (std::uint8_t) t,
                                                          (std::uint8_t) t, (std::uint8_t) t));
    }

    // A target of another size is left alone.
    auto wrongSize = constantAlpha (5, 5, 9);
    sketchToneAlpha (*colours, *wrongSize, 3.0f, 0.5f, 0.25f);
    EXPECT_EQ (bytesOf (*wrongSize), bytesOf (*constantAlpha (5, 5, 9)));
}

TEST (SketchTone, DetailAboveNineTenthsIsTheFinestBlur)
{
    const auto src = blockyAlpha (30, 20, 12);
    auto a = blankAlpha (30, 20), b = blankAlpha (30, 20), c = blankAlpha (30, 20);
    sketchToneFromAlpha (*src, *a, 4.0f, 0.9f, 0.25f);
    sketchToneFromAlpha (*src, *b, 4.0f, 1.0f, 0.25f);
    sketchToneFromAlpha (*src, *c, 4.0f, 0.0f, 0.25f);
    EXPECT_EQ (bytesOf (*a), bytesOf (*b));
    EXPECT_NE (bytesOf (*a), bytesOf (*c));
}

TEST (SketchTone, RecursiveGaussianOfBytes)
{
    // A constant stays where the gain is at least 1 (each pass truncates: at sigma 0.8,
    // gain 0.99999, 100 comes out as 98).
    for (double sigma : { 1.0, 2.0, 6.0 })
    {
        std::vector<std::uint8_t> flat (12 * 9, 100), out (flat.size());
        recursiveGaussianBytes (flat.data(), out.data(), 12, 9, sigma);
        EXPECT_EQ (out, flat) << sigma;
    }

    // An impulse spreads symmetrically in both directions.
    std::vector<std::uint8_t> dot (21 * 21, 0), out (dot.size());
    dot[10 * 21 + 10] = 255;
    recursiveGaussianBytes (dot.data(), out.data(), 21, 21, 1.0);
    EXPECT_GT (out[10 * 21 + 10], out[10 * 21 + 11]);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
        {
            ASSERT_EQ (out[(std::size_t) (y * 21 + x)], out[(std::size_t) (y * 21 + 20 - x)]);
            ASSERT_EQ (out[(std::size_t) (y * 21 + x)], out[(std::size_t) ((20 - y) * 21 + x)]);
        }
}
