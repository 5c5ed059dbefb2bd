#pragma once

#include "core/raster/PackedArgb.h"
#include "core/system/NumericConversions.h"

#include <cstdint>

/** Lays the colour's R, G and B over a straight-alpha pixel with coverage k (0..255):
    0 or less leaves the pixel, 255 or more makes it the opaque colour; otherwise,
    with L = (255 - k) A / 255 rounded (A the pixel's alpha), the new alpha is k + L
    and each channel trunc((L C + k c) / (k + L)) in single precision. */
inline void layColourOver (std::uint32_t& pixel, std::uint32_t colour, int k) noexcept
{
    if (k <= 0)
        return;
    if (k >= 255)
    {
        pixel = PackedArgb::withAlpha (colour, 255);
        return;
    }
    const int L = NumericConversions::div255Round ((255 - k) * PackedArgb::getAlpha (pixel));
    const float total = (float) (k + L);
    auto channel = [&] (int under, int over) { return (std::uint8_t) (int) (((float) (L * under) + (float) (k * over)) / total); };
    pixel = PackedArgb::fromArgb ((std::uint8_t) (k + L),
                                  channel (PackedArgb::getRed (pixel), PackedArgb::getRed (colour)),
                                  channel (PackedArgb::getGreen (pixel), PackedArgb::getGreen (colour)),
                                  channel (PackedArgb::getBlue (pixel), PackedArgb::getBlue (colour)));
}
