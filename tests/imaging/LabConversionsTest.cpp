/*
 * Checks conversion between RGBA pixels and Lab, both as four floats per pixel and packed into
 * bytes, along with the lightness exchange with alpha images and a map of each pixel's distance
 * from the mean colour. Known colours fix the absolute scale, and round trips then bound the loss
 * of each storage form. In the float form v[0] is kept apart from the colour, and v[1] to v[3]
 * hold L, a and b.
 */
#include "imaging/masks/LabConversions.h"

#include "core/raster/SxImageRgbaFloat.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;

TEST (LabConversions, ColourToLabOfKnownColours)
{
    // White is given alpha 0 and must still reach L = 100, so alpha plays no part in the
    // conversion.
    const struct { std::uint32_t colour; float L, a, b, tolerance; } cases[] = {
        { PackedArgb::fromArgb (0, 255, 255, 255), 100.0f, 0.0f, 0.0f, 0.02f },
        { PackedArgb::fromArgb (255, 0, 0, 0), 0.0f, 0.0f, 0.0f, 0.02f },
        { PackedArgb::fromArgb (255, 255, 0, 0), 53.24f, 80.09f, 67.20f, 0.1f },
    };
    for (const auto& c : cases)
    {
        FloatPixel record;
        record.v[0] = 42.5f;
        colourToLab (c.colour, record);
        EXPECT_FLOAT_EQ (record.v[0], 42.5f);   // the first float is left alone
        // For white and black L is held to 0.01, tighter than the 0.02 for a and b; red uses 0.1
        // throughout.
        EXPECT_NEAR (record.v[1], c.L, c.tolerance == 0.02f ? 0.01f : c.tolerance);
        EXPECT_NEAR (record.v[2], c.a, c.tolerance);
        EXPECT_NEAR (record.v[3], c.b, c.tolerance);
    }
}

TEST (LabConversions, RoundTripsStayCloseAndKeepAlpha)
{
    auto image = randomRgba (16, 16, 12);
    auto lab = sxAdopt (SxImageRgbaFloat::createBlank (16, 16));
    toLabFloat (*image, *lab);
    auto back = blankRgba (16, 16);
    labFloatToRgbaBytes (*back, *lab);

    auto packed = blankRgba (16, 16);
    toLabBytes (*image, *packed);
    auto fromPacked = blankRgba (16, 16);
    labBytesToRgbaBytes (*fromPacked, *packed);

    // Colours are compared only for the float route. The packed route is checked here for alpha
    // alone, since its bytes are coarser, and the greys below test its colour.
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (byteOf (back->pixels[i], 0), byteOf (image->pixels[i], 0));
        ASSERT_EQ (byteOf (fromPacked->pixels[i], 0), byteOf (image->pixels[i], 0));
        for (int c = 1; c <= 3; ++c)
        {
            ASSERT_NEAR (byteOf (back->pixels[i], c), byteOf (image->pixels[i], c), 1);   // truncation
        }
    }

    // Greys survive the packed bytes within the L step of 1 / 2.55.
    auto grey = blankRgba (1, 1);
    for (int v : { 0, 37, 128, 200, 255 })
    {
        grey->fill (PackedArgb::fromArgb (9, (std::uint8_t) v, (std::uint8_t) v, (std::uint8_t) v));
        // Both conversions run in place on the same single pixel, so neither may read a channel
        // after overwriting it.
        toLabBytes (*grey, *grey);
        labBytesToRgbaBytes (*grey, *grey);
        EXPECT_NEAR (byteOf (grey->pixels[0], 2), v, 3) << v;
        EXPECT_EQ (byteOf (grey->pixels[0], 0), 9);
    }

    auto alpha = blankAlpha (16, 16);
    // L is reduced to a byte and written back over the float, so it must land exactly on a byte
    // step: byte 51 becomes 51 / 255 * 100 = 20. This changes lab, so it comes after the round
    // trip.
    lightnessToAlpha (*lab, *alpha);
    lightnessFromAlpha (*lab, *alpha);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR (lab->pixels[i].v[1], alpha->pixels[i] / 255.0f * 100.0f, 1e-4f);
}

TEST (LabConversions, DistanceFromMeanMap)
{
    // A uniform image is all mean: every distance 0, and a zero map stays 0.
    auto uniform = blankRgba (10, 8);
    uniform->fill (PackedArgb::fromArgb (200, 30, 140, 220));
    // The map is stretched so that its largest distance becomes 255. Here that largest distance is
    // 0, and dividing by it would be undefined.
    labDistanceFromMeanMap (*uniform, *uniform, 2.0f);
    for (auto w : wordsOf (*uniform))
        ASSERT_EQ (w, PackedArgb::fromArgb (200, 0, 0, 0));

    // Otherwise the farthest pixel reaches 255 and alpha stays the source's.
    auto image = randomRgba (12, 12, 3);
    auto target = blankRgba (12, 12);
    labDistanceFromMeanMap (*image, *target, 0.0f);
    int largest = 0;
    for (int i = 0; i < 144; ++i)
    {
        ASSERT_EQ (byteOf (target->pixels[i], 0), byteOf (image->pixels[i], 0));
        // The distance is written as a grey, so reading channel 1 is enough to find the maximum.
        ASSERT_EQ (byteOf (target->pixels[i], 1), byteOf (target->pixels[i], 3));
        largest = std::max (largest, byteOf (target->pixels[i], 1));
    }
    EXPECT_EQ (largest, 255);
}
