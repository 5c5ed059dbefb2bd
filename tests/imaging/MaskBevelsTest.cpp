#include "imaging/masks/MaskBevels.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;

namespace
{
    /** A 255 square of side n at (x0, y0) in a w x h mask of 0. */
    AlphaRef squareMask (int w, int h, int x0, int y0, int n)
    {
        auto mask = constantAlpha (w, h, 0);
        for (int y = y0; y < y0 + n; ++y)
            for (int x = x0; x < x0 + n; ++x)
                mask->pixels[y * w + x] = 255;
        return mask;
    }

    struct Squared : SxBevelCallback
    {
        float profile (float t, float, float, float) override { return t * t; }
    };
}

TEST (MaskBevels, ConeAroundASinglePixel)
{
    const struct { int dx, dy, expected; } cones[] = {
        { 0, 0, 255 }, { 1, 0, 212 }, { 1, 1, 194 }, { 2, 0, 127 }, { 3, 0, 42 }, { 3, 3, 0 }, { 4, 0, 0 },
    };
    for (const auto& c : cones)
        EXPECT_EQ (bevelConeValue (c.dx, c.dy, 3), c.expected) << c.dx << "," << c.dy;

    auto dot = squareMask (9, 9, 4, 4, 1);
    auto target = blankAlpha (9, 9);
    bevelAlphaMask (*dot, *target, 3, true, nullptr);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ (target->pixels[y * 9 + x], bevelConeValue (x - 4, y - 4, 3)) << x << "," << y;

    // Through a profile each value is mapped as value / 255.
    Squared squared;
    bevelAlphaMask (*dot, *target, 3, true, &squared);
    EXPECT_EQ (target->pixels[4 * 9 + 5], (int) ((212.0f / 255.0f) * (212.0f / 255.0f) * 255.0f));
}

TEST (MaskBevels, WidthZeroFullMasksAndInsideRamps)
{
    auto mask = blockyAlpha (12, 10, 3);
    auto target = blankAlpha (12, 10);
    bevelAlphaMask (*mask, *target, 0, true, nullptr);
    EXPECT_EQ (bytesOf (*target), bytesOf (*mask));

    auto full = constantAlpha (8, 8, 255);
    bevelAlphaMask (*full, *target, 3, true, nullptr);   // unequal sizes: untouched
    EXPECT_EQ (bytesOf (*target), bytesOf (*mask));
    auto fullTarget = blankAlpha (8, 8);
    bevelAlphaMask (*full, *fullTarget, 3, true, nullptr);
    EXPECT_EQ (bytesOf (*fullTarget), bytesOf (*full));   // no edge pixel

    // Inside ramp of a square: 255 - cone next to the outline, 255 deep inside, 0 outside.
    auto square = squareMask (20, 20, 5, 5, 10);
    auto inside = blankAlpha (20, 20);
    bevelAlphaMask (*square, *inside, 3, false, nullptr);
    EXPECT_EQ (inside->pixels[10 * 20 + 5], 255 - 212);
    EXPECT_EQ (inside->pixels[10 * 20 + 6], 255 - 127);
    EXPECT_EQ (inside->pixels[10 * 20 + 10], 255);
    EXPECT_EQ (inside->pixels[10 * 20 + 2], 0);

    // Masked: outside true keeps only the outer ramp; outside false is 255 outside.
    auto masked = blankAlpha (20, 20);
    bevelAlphaMaskMasked (*square, *masked, 3, true, nullptr);
    EXPECT_EQ (masked->pixels[10 * 20 + 10], 0);
    EXPECT_EQ (masked->pixels[10 * 20 + 4], 212);
    EXPECT_EQ (masked->pixels[10 * 20 + 0], 0);
    bevelAlphaMaskMasked (*square, *masked, 3, false, nullptr);
    EXPECT_EQ (masked->pixels[10 * 20 + 2], 255);
    EXPECT_EQ (masked->pixels[10 * 20 + 5], 255 - 212);
    EXPECT_EQ (masked->pixels[10 * 20 + 10], 255);

    auto same = sxAdopt (square->clone());
    bevelAlphaMaskMasked (*same, *same, 3, false, nullptr);
    EXPECT_EQ (bytesOf (*same), bytesOf (*masked));
    EXPECT_EQ (bytesOf (*square), bytesOf (*squareMask (20, 20, 5, 5, 10)));   // the caller's source is kept
}

TEST (MaskBevels, ThresholdRampAcrossAStep)
{
    // Left 10 columns 255, right 6 columns 0; the outline lies between columns 9 and 10.
    auto step = constantAlpha (16, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            step->pixels[y * 16 + x] = 255;
    auto target = constantAlpha (16, 5, 77);
    bevelAlphaMaskFromThreshold (*step, *target, 4, false, nullptr, 127);

    const float lambda = (255.0f - 127.0f) / 255.0f;
    for (int d = 1; d <= 6; ++d)
    {
        float t = 1.0f;
        if (d <= 4)
            t = lambda * (d / 4.0f) * (d / 4.0f) + (1.0f - lambda) * ((d - 1) / 4.0f) * ((d - 1) / 4.0f);
        const int expected = std::min ((int) (std::sqrt (t) * 255.0f + 0.5f), 255);
        EXPECT_NEAR (target->pixels[2 * 16 + 10 - d], expected, 1) << d;
    }
    EXPECT_EQ (target->pixels[2 * 16 + 12], 77);   // read value 0: not written

    // Inverted reading: the zeros are now the inside and the stored bytes are inverted.
    auto inverted = constantAlpha (16, 5, 77);
    bevelAlphaMaskFromThreshold (*step, *inverted, 4, true, nullptr, 127);
    EXPECT_EQ (inverted->pixels[2 * 16 + 2], 77);
    EXPECT_EQ (inverted->pixels[2 * 16 + 15], 0);   // far inside: 255 inverted
    EXPECT_GT (inverted->pixels[2 * 16 + 10], 128);  // next to the outline: a low ramp inverted
}

TEST (MaskBevels, BlurThroughProfile)
{
    auto dot = squareMask (11, 11, 5, 5, 1);
    auto target = blankAlpha (11, 11);
    blurAlphaMaskThroughProfile (*dot, *target, 2, nullptr);
    int reached = 0;
    for (auto v : bytesOf (*target))
    {
        ASSERT_TRUE (v == 0 || v == 255);
        reached += v == 255;
    }
    EXPECT_GT (reached, 1);

    SxBevelCallback linear;
    blurAlphaMaskThroughProfile (*dot, *target, 0, &linear);
    EXPECT_EQ (bytesOf (*target), bytesOf (*dot));
}
