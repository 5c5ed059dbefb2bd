/*
 * Checks how four channels are packed into one 32-bit word, and how two such colours are blended
 * channel by channel, including weights that push a channel out of the byte range.
 */
#include "core/raster/PackedArgb.h"

#include <gtest/gtest.h>

TEST (PackedArgb, ByteLayoutIsAlphaRedGreenBlue)
{
    const std::uint32_t w = PackedArgb::fromArgb (1, 2, 3, 4);
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (&w);
    EXPECT_EQ (bytes[0], 1);
    EXPECT_EQ (bytes[1], 2);
    EXPECT_EQ (bytes[2], 3);
    EXPECT_EQ (bytes[3], 4);
    // Alpha is the lowest byte of the word. Together with the byte checks above, this holds on a
    // little-endian machine.
    EXPECT_EQ (w, 1u + 2u * 256u + 3u * 65536u + 4u * 16777216u);
    EXPECT_EQ (PackedArgb::getAlpha (w), 1);
    EXPECT_EQ (PackedArgb::getRed (w), 2);
    EXPECT_EQ (PackedArgb::getGreen (w), 3);
    EXPECT_EQ (PackedArgb::getBlue (w), 4);
    EXPECT_EQ (PackedArgb::withAlpha (w, 9), PackedArgb::fromArgb (9, 2, 3, 4));
    EXPECT_EQ (PackedArgb::toArgbOrder (PackedArgb::toRgbaOrder (w)), w);
}

TEST (PackedArgb, BlendColorToward)
{
    using PackedArgb::fromArgb;
    struct Case { std::uint32_t own, other; float t; std::uint32_t expected; float alphaBeforeClamp; };
    // Each channel becomes own + (other - own) * t, clamped and cut off: from 10 toward 20 at 0.25
    // is 12.5, stored as 12. The returned alpha is the unclamped one, so 0 toward 200 at t = 2
    // returns 400 while 255 is stored.
    const Case cases[] = {
        { fromArgb (10, 20, 30, 40), fromArgb (200, 100, 0, 255), 0.0f, fromArgb (10, 20, 30, 40), 10.0f },
        { fromArgb (10, 20, 30, 40), fromArgb (200, 100, 0, 255), 1.0f, fromArgb (200, 100, 0, 255), 200.0f },
        { fromArgb (0, 0, 0, 0), fromArgb (255, 255, 255, 255), 0.5f, fromArgb (127, 127, 127, 127), 127.5f },
        { fromArgb (0, 100, 0, 0), fromArgb (200, 100, 0, 0), 2.0f, fromArgb (255, 100, 0, 0), 400.0f },     // clamped high
        { fromArgb (100, 0, 0, 0), fromArgb (0, 0, 0, 0), 2.0f, fromArgb (0, 0, 0, 0), -100.0f },           // clamped low
        { fromArgb (255, 10, 20, 30), fromArgb (255, 20, 40, 60), 0.25f, fromArgb (255, 12, 25, 37), 255.0f },
    };
    for (const auto& c : cases)
    {
        // The blend overwrites its first argument, so it works on a copy of the table's colour.
        std::uint32_t colour = c.own;
        const float alpha = blendColorToward (colour, c.other, c.t);
        EXPECT_EQ (colour, c.expected) << "t = " << c.t;
        EXPECT_FLOAT_EQ (alpha, c.alphaBeforeClamp);
    }
}
