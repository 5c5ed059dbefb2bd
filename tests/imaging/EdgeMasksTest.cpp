#include "imaging/masks/EdgeMasks.h"

#include "imaging/MedianFilter.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace filtertest;

namespace
{
    /** Sobel magnitude from its definition, 0 on the border. */
    std::vector<std::uint8_t> referenceSobel (const SxImageAlphaByte& image)
    {
        const int w = image.width, h = image.height;
        std::vector<std::uint8_t> out ((std::size_t) (w * h), 0);
        auto v = [&] (int x, int y) { return (int) image.pixels[y * w + x]; };
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
            {
                const int gy = v (x - 1, y + 1) + 2 * v (x, y + 1) + v (x + 1, y + 1)
                             - v (x - 1, y - 1) - 2 * v (x, y - 1) - v (x + 1, y - 1);
                const int gx = v (x - 1, y - 1) + 2 * v (x - 1, y) + v (x - 1, y + 1)
                             - v (x + 1, y - 1) - 2 * v (x + 1, y) - v (x + 1, y + 1);
                out[(std::size_t) (y * w + x)] = (std::uint8_t) std::min (std::abs (gx) + std::abs (gy), 255);
            }
        return out;
    }
}

TEST (EdgeMasks, SobelInPlaceEqualsIntoTargetAndTinyImagesAreAllBorder)
{
    for (auto [w, h] : { std::pair { 1, 1 }, { 2, 2 }, { 2, 9 }, { 17, 11 } })
    {
        auto image = randomAlpha (w, h, 3);
        const auto expected = referenceSobel (*image);
        auto target = blankAlpha (w, h);
        sobelMagnitudeInto (*image, *target);
        EXPECT_EQ (bytesOf (*target), expected) << w << "x" << h;
        sobelMagnitudeInto (*image, *image);
        EXPECT_EQ (bytesOf (*image), expected) << w << "x" << h;
    }

    // Colour Sobel: each channel alone; the target's alpha bytes are not written.
    auto colour = randomRgba (13, 9, 4);
    auto target = blankRgba (13, 9);
    target->fill (PackedArgb::fromArgb (99, 0, 0, 0));
    sobelMagnitudeRgba (*colour, *target);
    for (int channel = 1; channel <= 3; ++channel)
    {
        auto plane = blankAlpha (13, 9);
        colour->copyChannelToAlpha (*plane, channel);
        const auto expected = referenceSobel (*plane);
        for (int i = 0; i < 13 * 9; ++i)
        {
            ASSERT_EQ (byteOf (target->pixels[i], channel), expected[(std::size_t) i]);
            ASSERT_EQ (byteOf (target->pixels[i], 0), 99);
        }
    }

    // Unequal sizes leave the target alone.
    auto other = constantAlpha (5, 5, 7);
    sobelMagnitudeInto (*randomAlpha (6, 5, 1), *other);
    EXPECT_EQ (bytesOf (*other), bytesOf (*constantAlpha (5, 5, 7)));
}

TEST (EdgeMasks, AdaptiveThresholdMargins)
{
    // A dip of value p in a field of 100; a radius-1 blur at the dip gives trunc((800 + p) / 9).
    const struct { int dip; float sensitivity; int expected; } cases[] = {
        { 100, 1.0f, 255 },   // flat: pixel equals its blur
        { 100, 0.0f, 255 },
        { 90, 1.0f, 0 },      // blur 98 > 90 with margin 0
        { 90, 0.0f, 255 },    // 98 - 12.75 = 85.25 is not above 90
        { 90, -3.0f, 255 },   // below 0 counts as 0
        { 90, NAN, 255 },     // not a number counts as 0
        { 80, 0.0f, 0 },      // 97 - 12.75 = 84.25 > 80
        { 80, 2.0f, 0 },      // above 1 counts as 1
    };
    for (const auto& c : cases)
    {
        auto image = constantAlpha (9, 9, 100);
        image->pixels[4 * 9 + 4] = (std::uint8_t) c.dip;
        auto target = blankAlpha (9, 9);
        adaptiveThresholdInto (*image, *target, 1.0f, c.sensitivity);
        EXPECT_EQ (target->pixels[4 * 9 + 4], c.expected) << c.dip << " " << c.sensitivity;
        EXPECT_EQ (target->pixels[0], 255);

        adaptiveThresholdInto (*image, *image, 1.0f, c.sensitivity);
        EXPECT_EQ (bytesOf (*image), bytesOf (*target));
    }

    auto colour = randomRgba (12, 12, 6);
    auto target = blankRgba (12, 12);
    adaptiveThresholdRgba (*colour, *target, 2.0f, 0.5f);
    for (int i = 0; i < 144; ++i)
    {
        const auto w = target->pixels[i];
        ASSERT_EQ (byteOf (w, 0), byteOf (colour->pixels[i], 0));
        ASSERT_TRUE (byteOf (w, 1) == 0 || byteOf (w, 1) == 255);
        ASSERT_EQ (byteOf (w, 1), byteOf (w, 3));
    }
}

TEST (EdgeMasks, DivideByBlurredAlpha)
{
    const struct { int fill; int expected; } flat[] = { { 0, 0 }, { 1, 255 }, { 180, 255 } };
    for (const auto& c : flat)
    {
        auto image = constantAlpha (8, 6, (std::uint8_t) c.fill);
        auto target = blankAlpha (8, 6);
        divideByBlurredAlpha (*image, *target, 1.5f, 0.5f);
        for (auto v : bytesOf (*target))
            ASSERT_EQ (v, c.expected) << c.fill;
    }

    // A lone 5 in zeros: its 3 x 3 mean truncates to 0, so 5 / 0 gives 255.
    auto dot = constantAlpha (7, 7, 0);
    dot->pixels[3 * 7 + 3] = 5;
    auto target = blankAlpha (7, 7);
    divideByBlurredAlphaForwarder (*dot, *target, 1.0f, 123.0f, -4.0f, 0.5f);
    EXPECT_EQ (target->pixels[3 * 7 + 3], 255);
    EXPECT_EQ (target->pixels[0], 0);
}

TEST (EdgeMasks, FittedSizesAndFittedMasks)
{
    const struct { int w, h, side, fw, fh; } sizes[] = {
        { 300, 200, 1500, 1500, 1000 }, { 200, 300, 1500, 997, 1496 },  // f comes from the width
        { 4000, 3000, 1500, 1500, 1125 }, { 1500, 1500, 1500, 1500, 1500 },
    };
    for (const auto& c : sizes)
    {
        int fw = 0, fh = 0;
        fittedWorkingSize (c.w, c.h, c.side, fw, fh);
        EXPECT_EQ (fw, c.fw) << c.w << "x" << c.h;
        EXPECT_EQ (fh, c.fh) << c.w << "x" << c.h;
    }

    // Gain 0 leaves nothing but zeros to blur.
    auto image = randomAlpha (60, 40, 2);
    auto target = constantAlpha (60, 40, 9);
    edgeStrengthMask (*image, *target, 0.0f, 300.0f);
    for (auto v : bytesOf (*target))
        ASSERT_EQ (v, 0);
    edgeStrengthMask (*image, *target, 1.0f, 300.0f);
    EXPECT_GT (*std::max_element (target->pixels, target->pixels + 2400), 0);

    // The fitted outline keeps the image's size; a size that is no number changes nothing.
    auto photo = blockyAlpha (300, 200, 7);
    auto before = bytesOf (*photo);
    sketchOutlineMaskFit (*photo, 1.0f, 0.5f, NAN);
    EXPECT_EQ (bytesOf (*photo), before);
    sketchOutlineMaskFit (*photo, 1.0f, 0.5f, 600.0f);
    EXPECT_EQ (photo->width, 300);
    EXPECT_EQ (photo->height, 200);
    EXPECT_NE (bytesOf (*photo), before);
}

TEST (EdgeMasks, SketchOutlineLeavesTheMedianInTheSource)
{
    for (bool keepPolarity : { true, false })
    {
        auto source = blockyAlpha (40, 30, 5);
        auto median = blankAlpha (40, 30);
        medianFilterAlpha (*source, *median, 3);   // trunc((0.0 * 9 + 3) * 1)
        auto target = blankAlpha (40, 30);
        sketchOutlineMask (*source, *target, 1.0f, 0.0f, 0.5f, keepPolarity, 1.0f);
        for (int i = 0; i < 1200; ++i)
            ASSERT_EQ (source->pixels[i], keepPolarity ? median->pixels[i] : 255 - median->pixels[i]);
        EXPECT_GT (*std::max_element (target->pixels, target->pixels + 1200), 0);
    }

    // The same image as source and target is refused.
    auto image = blockyAlpha (20, 20, 1);
    auto before = bytesOf (*image);
    sketchOutlineMask (*image, *image, 1.0f, 0.5f, 0.0f, true, 1.0f);
    EXPECT_EQ (bytesOf (*image), before);
}

TEST (EdgeMasks, ValuesThatAreNoNumbersGiveDefinedResults)
{
    // Each operation runs twice on the same input and must give the same bytes
    // (nothing undefined read or written); blurs of no radius are copies.
    auto source = blockyAlpha (40, 30, 9);
    auto run = [&] (auto&& operation)
    {
        auto a = sxAdopt (source->clone());
        auto b = sxAdopt (source->clone());
        auto ta = constantAlpha (40, 30, 3), tb = constantAlpha (40, 30, 3);
        operation (*a, *ta);
        operation (*b, *tb);
        EXPECT_EQ (bytesOf (*ta), bytesOf (*tb));
        EXPECT_EQ (bytesOf (*a), bytesOf (*b));
        return bytesOf (*ta);
    };
    run ([] (SxImageAlphaByte& s, SxImageAlphaByte& t) { edgeStrengthMask (s, t, NAN, 200.0f); });
    run ([] (SxImageAlphaByte& s, SxImageAlphaByte& t) { sketchOutlineMask (s, t, 1.0f, NAN, NAN, false, NAN); });
    run ([] (SxImageAlphaByte& s, SxImageAlphaByte& t) { adaptiveThresholdInto (s, t, NAN, NAN); });
    const auto divided = run ([] (SxImageAlphaByte& s, SxImageAlphaByte& t) { divideByBlurredAlpha (s, t, NAN, 0.5f); });
    // No blur: every positive pixel is its own blur (q = 1 -> 255 through the levels), zeros stay 0.
    for (int i = 0; i < 1200; ++i)
        ASSERT_EQ (divided[(std::size_t) i], source->pixels[i] > 0 ? 255 : 0);
}
