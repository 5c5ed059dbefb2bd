#pragma once

#include <cstdint>

/** The colour word of the image types: 32 bits whose bytes in memory are alpha,
    red, green, blue (byte 0 is alpha). Read as a little-endian word it is
    A + R * 2^8 + G * 2^16 + B * 2^24. Colours are straight (not premultiplied).

    PackedArgb is a namespace of helpers over plain std::uint32_t words, so that
    other families can add their own colour-word helpers to it. */
namespace PackedArgb
{
    /** The alpha byte. */
    constexpr std::uint8_t getAlpha (std::uint32_t w) noexcept { return (std::uint8_t) (w & 0xffu); }

    /** The red byte. */
    constexpr std::uint8_t getRed (std::uint32_t w) noexcept { return (std::uint8_t) ((w >> 8) & 0xffu); }

    /** The green byte. */
    constexpr std::uint8_t getGreen (std::uint32_t w) noexcept { return (std::uint8_t) ((w >> 16) & 0xffu); }

    /** The blue byte. */
    constexpr std::uint8_t getBlue (std::uint32_t w) noexcept { return (std::uint8_t) ((w >> 24) & 0xffu); }

    /** The word of the four bytes. */
    constexpr std::uint32_t fromArgb (std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
    {
        return (std::uint32_t) a | ((std::uint32_t) r << 8) | ((std::uint32_t) g << 16) | ((std::uint32_t) b << 24);
    }

    /** The word with its alpha byte replaced. */
    constexpr std::uint32_t withAlpha (std::uint32_t w, std::uint8_t a) noexcept { return (w & 0xffffff00u) | a; }

    /** The word's bytes in the order red, green, blue, alpha (rotation right by 8 bits). */
    constexpr std::uint32_t toRgbaOrder (std::uint32_t w) noexcept { return (w >> 8) | (w << 24); }

    /** The inverse of toRgbaOrder (rotation left by 8 bits). */
    constexpr std::uint32_t toArgbOrder (std::uint32_t w) noexcept { return (w << 8) | (w >> 24); }

    /** A grey word whose four bytes all equal v. */
    constexpr std::uint32_t allBytes (std::uint8_t v) noexcept { return (std::uint32_t) v * 0x01010101u; }

    /** The word with each colour multiplied by alpha: truncate(c * (A / 255)) in
        single precision; alpha kept. */
    inline std::uint32_t premultiplied (std::uint32_t w) noexcept
    {
        const std::uint32_t a = w & 0xffu;
        const float k = (float) a / 255.0f;
        const auto r = (std::uint32_t) ((float) ((w >> 8) & 0xffu) * k);
        const auto g = (std::uint32_t) ((float) ((w >> 16) & 0xffu) * k);
        const auto b = (std::uint32_t) ((float) (w >> 24) * k);
        return a | (r << 8) | (g << 16) | (b << 24);
    }

    /** A colour byte premultiplied by alpha a (1 .. 255) made straight again:
        min(255, c * 255 / a). */
    constexpr std::uint32_t unpremultipliedChannel (std::uint32_t c, std::uint32_t a) noexcept
    {
        const std::uint32_t v = c * 255u / a;
        return v > 255u ? 255u : v;
    }

    /** A word with premultiplied colours made straight: alpha 0 gives 0, alpha 255
        keeps the word, otherwise each colour becomes unpremultipliedChannel. */
    constexpr std::uint32_t unpremultiplied (std::uint32_t w) noexcept
    {
        const std::uint32_t a = w & 0xffu;
        if (a == 0)
            return 0;
        if (a == 255)
            return w;
        return a | (unpremultipliedChannel ((w >> 8) & 0xffu, a) << 8)
                 | (unpremultipliedChannel ((w >> 16) & 0xffu, a) << 16)
                 | (unpremultipliedChannel (w >> 24, a) << 24);
    }
}

/** Moves every byte of the colour word, alpha included, toward the same byte of
    the other word: each byte becomes clamp(trunc(own * (1 - t) + other * t), 0, 255)
    in single precision. Returns the new alpha as computed before truncation
    and clamping. */
float blendColorToward (std::uint32_t& colour, std::uint32_t other, float t) noexcept;
