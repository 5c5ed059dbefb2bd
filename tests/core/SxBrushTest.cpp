/*
 * Checks the dab a brush builds from its size, softness and opacity: its pixel size, its fall-off,
 * its scaled copies and single-pixel sampling. An image comes either from buildImage followed by
 * getImage, or straight from getScaledImage, which needs no earlier build call. Sizes that cannot
 * give an image must end in a null pointer or a sample of 0.
 */
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    std::uint8_t at (const SxImageAlphaByte& img, int x, int y) { return img.pixels[(size_t) y * (size_t) img.width + (size_t) x]; }
}

TEST (SxBrushTest, SoftDabFallsOffSmoothlyToTheRadius)
{
    SxBrush brush (40.0f, 1.0f, 0.5f);
    SxImageAlphaByte* dab = brush.getScaledImage (1.0f);
    ASSERT_NE (dab, nullptr);
    EXPECT_EQ (dab->width, 40);
    EXPECT_EQ (dab->height, 40);
    // The peak is the opacity in bytes, truncated: 0.5 x 255 = 127.5 gives 127.
    EXPECT_EQ (at (*dab, 20, 20), 127);
    EXPECT_EQ (at (*dab, 0, 20), 0);     // u = 20: on the radius
    EXPECT_EQ (at (*dab, 0, 0), 0);
    // Monotone fall-off along the row through the centre.
    for (int x = 21; x < 40; ++x)
        EXPECT_LE (at (*dab, x, 20), at (*dab, x - 1, 20)) << x;
    // u = 10: t = 0.5, smoothstep 0.5 -> 0.25 x 255 = 63.75.
    EXPECT_EQ (at (*dab, 30, 20), 63);
}

TEST (SxBrushTest, HardDabAndTinySizes)
{
    SxBrush hard (10.0f, 0.0f, 0.8f);
    hard.buildImage();
    const SxImageAlphaByte* dab = hard.getImage();
    ASSERT_NE (dab, nullptr);
    for (int y = 0; y < dab->height; ++y)
        for (int x = 0; x < dab->width; ++x)
        {
            // The centre is size / 2 and the edge is strict: in row 5, column 0 has u = 5 and
            // stays 0, while column 9 has u = 4 and gets 204.
            const float u = std::sqrt ((x - 5.0f) * (x - 5.0f) + (y - 5.0f) * (y - 5.0f));
            EXPECT_EQ (at (*dab, x, y), u < 5.0f ? (int) (0.8f * 255.0f) : 0) << x << "," << y;
        }

    for (float s : { 0.5f, 0.0f, -7.0f })
    {
        // Sizes below one pixel, even zero or negative, are raised to a 1 x 1 dab.
        SxBrush tiny (s, 0.5f, 1.0f);
        SxImageAlphaByte* d = tiny.getScaledImage (1.0f);
        ASSERT_NE (d, nullptr) << s;
        EXPECT_EQ (d->width, 1);
        EXPECT_EQ (d->height, 1);
    }
}

TEST (SxBrushTest, ScaledCopyIsCachedAndSamplingIsBounded)
{
    SxBrush brush (32.0f, 0.5f, 1.0f);
    SxImageAlphaByte* same = brush.getScaledImage (1.0f);
    // Scale 1 hands back the base image itself, not a copy.
    EXPECT_EQ (same, brush.getImage());
    SxImageAlphaByte* half = brush.getScaledImage (0.5f);
    ASSERT_NE (half, nullptr);
    EXPECT_NE (half, same);
    EXPECT_EQ (half->width, 16);
    EXPECT_EQ (brush.getScaledImage (0.5f), half);          // cached
    EXPECT_GT (at (*half, 8, 8), 200);

    std::uint8_t out = 99;
    EXPECT_EQ (brush.sampleDab (out, 16.7f, 16.2f), 255);
    EXPECT_EQ (out, 255);
    // Positions outside 0 .. 31 return 0.
    EXPECT_EQ (brush.sampleDab (out, -1.0f, 3.0f), 0);
    EXPECT_EQ (brush.sampleDab (out, 32.0f, 3.0f), 0);
}

TEST (SxBrushTest, ShapeSetsAspectAndModulates)
{
    SxBrush brush (20.0f, 0.0f, 1.0f);
    SxImageAlphaByte* shape = SxImageAlphaByte::createBlank (10, 5);
    shape->fill (128);
    brush.setShape (shape);
    brush.buildImage();
    ASSERT_NE (brush.getImage(), nullptr);
    // Width follows the brush size and height the shape's aspect: 20 x 5 / 10 = 10.
    EXPECT_EQ (brush.getImage()->width, 20);
    EXPECT_EQ (brush.getImage()->height, 10);
    EXPECT_EQ (at (*brush.getImage(), 10, 5), 128);   // trunc(128 x 1)
}

TEST (SxBrushTest, HostileSizesGiveNoDab)
{
    for (float s : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e9f })
    {
        SxBrush brush (s, 0.5f, 1.0f);
        EXPECT_EQ (brush.getScaledImage (1.0f), nullptr);
        std::uint8_t out = 1;
        EXPECT_EQ (brush.sampleDab (out, 0.0f, 0.0f), 0);
    }
    // The limit applies to the scaled size too: 8 is fine alone, but not times 1e9.
    SxBrush ok (8.0f, 0.5f, 1.0f);
    EXPECT_EQ (ok.getScaledImage (1.0e9f), nullptr);
}
