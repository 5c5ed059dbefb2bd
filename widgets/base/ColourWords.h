#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/** A colour word holds byte 0 alpha, then red, green and blue (read as one
    little-endian 32-bit value: alpha in the low byte). */
using SxColourWord = uint32_t;

/** A colour word from its four bytes. */
constexpr SxColourWord makeColourWord (uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) noexcept
{
    return (SxColourWord) alpha | ((SxColourWord) red << 8) | ((SxColourWord) green << 16) | ((SxColourWord) blue << 24);
}

/** The framework colour of a word: red = byte 1, green = byte 2, blue = byte 3,
    alpha = byte 0. */
inline juce::Colour colourFromWord (SxColourWord word) noexcept
{
    return juce::Colour ((uint8_t) (word >> 8), (uint8_t) (word >> 16), (uint8_t) (word >> 24), (uint8_t) word);
}

/** The word of a framework colour, alpha in byte 0. */
inline SxColourWord wordFromColour (juce::Colour c) noexcept
{
    return makeColourWord (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
}
