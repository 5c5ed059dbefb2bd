#pragma once

#include "core/raster/PackedArgb.h"

#include <cmath>
#include <cstdint>

/** Reading the flow image that the structure-tensor angle chain writes: per pixel a
    direction along the edges as byte pairs of the A, R, G, B word,
    dx = (R - B) / 255 and dy = -(G - A) / 255, with y growing with the row index.
    Orientations carry no sign. A vector shorter than 0.004 means no direction. */
struct FlowDirection
{
    float dx = 0.0f;         ///< along the row, to the right
    float dy = 0.0f;         ///< down the rows
    bool present = false;    ///< false where the structure has no direction

    /** The direction's length (coherence of the structure). */
    float length() const noexcept { return std::hypot (dx, dy); }

    /** |cos| of the angle to the unit vector (ux, uy): 1 when parallel either way. */
    float alignmentWith (float ux, float uy) const noexcept
    {
        const float l = length();
        return l > 0.0f ? std::abs (dx * ux + dy * uy) / (l * std::hypot (ux, uy)) : 0.0f;
    }
};

/** Decodes one pixel word of a flow image. */
inline FlowDirection decodeFlow (std::uint32_t word) noexcept
{
    FlowDirection f;
    f.dx = ((float) PackedArgb::getRed (word) - (float) PackedArgb::getBlue (word)) / 255.0f;
    f.dy = -((float) PackedArgb::getGreen (word) - (float) PackedArgb::getAlpha (word)) / 255.0f;
    f.present = f.length() >= 0.004f;
    return f;
}

/** The word a flow image holds for the direction (dx, dy), each component in -1 .. 1. */
inline std::uint32_t encodeFlow (float dx, float dy) noexcept
{
    auto byte = [] (float v) { return (std::uint8_t) std::lround (std::fmin (std::fmax (v, 0.0f), 1.0f) * 255.0f); };
    return PackedArgb::fromArgb (byte (dy), byte (dx), byte (-dy), byte (-dx));
}
