#include "finishing/canvas/UnderpaintBlend.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

namespace
{
    std::uint32_t argb (int a, int r, int g, int b)
    {
        return PackedArgb::fromArgb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
    }

    /** One pixel of destination (a copy of the source) after the blend with a full mask. */
    std::uint32_t blendOne (std::uint32_t source, std::uint32_t pigment, int style, int maskValue = 255)
    {
        SxRef<SxImageRgbaBytes> src (SxImageRgbaBytes::createBlank (1, 1));
        src->fill (source);
        SxRef<SxImageRgbaBytes> dst (src->clone());
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (1, 1));
        mask->fill ((std::uint8_t) maskValue);
        underpaintBlend (*dst, *src, *mask, pigment, style, PixelRect::ofSize (1, 1));
        return dst->pixels[0];
    }
}

TEST (UnderpaintBlend, EachStyleGivesItsValueForAnOpaqueSourceAndFullMask)
{
    const auto s = argb (255, 200, 100, 50);
    const auto g = argb (255, 128, 128, 128);
    struct Case { int style; std::uint32_t expected; };
    const Case cases[] = {
        { 0, argb (255, 147, 0, 0) },                 // 255 + (255 s - 65025) div 129
        { 1, argb (255, 172, 22, 0) },                // s - (1 - s/255) x 255 x (1 - 128/255), truncated
        { 3, argb (255, 100, 50, 25) },               // rnd(s x g)
        { 4, argb (255, 128, 128, 128) },             // the pigment
        { 5, argb (255, 55, 155, 205) },              // 255 - s
        { 7, argb (255, 0, 28, 78) },                 // g - s
        { 8, argb (255, 182, 255, 255) },             // 255 - max(0, s + g - 255)
        { 9, argb (255, 183, 255, 255) },             // 255 - max(0, s - g)
    };
    for (const auto& c : cases)
        EXPECT_EQ (blendOne (s, g, c.style), c.expected) << "style " << c.style;

    // Difference of a mid grey: the inverse and the source meet halfway.
    const auto grey = blendOne (argb (255, 102, 102, 102), g, 6);
    EXPECT_EQ (PackedArgb::getRed (grey), (int) (153.0f * 0.6f + 102.0f * 0.4f));
    // Screen of white stays white and of black stays black whatever the pigment.
    EXPECT_EQ (blendOne (argb (255, 255, 255, 255), g, 2), argb (255, 255, 255, 255));
    EXPECT_EQ (blendOne (argb (255, 0, 0, 0), g, 2), argb (255, 0, 0, 0));
}

TEST (UnderpaintBlend, AZeroMaskMultiplyKeepsTheDestinationAndOutsideTheRectNothingChanges)
{
    const auto s = argb (255, 200, 100, 50);
    EXPECT_EQ (blendOne (s, argb (255, 10, 20, 30), 3, 0), s);

    SxRef<SxImageRgbaBytes> src (SxImageRgbaBytes::createBlank (4, 3));
    src->fill (s);
    SxRef<SxImageRgbaBytes> dst (src->clone());
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (4, 3));
    mask->fill (255);
    underpaintBlend (*dst, *src, *mask, argb (255, 0, 0, 0), 5, { 1.0f, 1.0f, 2.0f, 1.0f });
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool inside = y == 1 && (x == 1 || x == 2);
            EXPECT_EQ (dst->getPixel (x, y), inside ? argb (255, 55, 155, 205) : s) << x << ", " << y;
        }

    // An unknown style and a rectangle beyond the image leave the destination as it was.
    underpaintBlend (*dst, *src, *mask, argb (255, 0, 0, 0), 10, PixelRect::ofSize (4, 3));
    underpaintBlend (*dst, *src, *mask, argb (255, 0, 0, 0), 4, { 10.0f, 10.0f, 20.0f, 20.0f });
    EXPECT_EQ (dst->getPixel (0, 0), s);
}
