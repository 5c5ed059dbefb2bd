/*
 * Blends one packed colour word toward another by a factor t, channel by channel in single
 * precision, and hands back the alpha before it is cut to a byte.
 */
#include "core/raster/PackedArgb.h"

namespace
{
    /** clamp(trunc(v), 0, 255); clamping first keeps the conversion defined. */
    inline std::uint32_t toByte (float v) noexcept
    {
        return v > 0.0f ? (v < 255.0f ? (std::uint32_t) v : 255u) : 0u; // NaN gives 0
    }
}

float blendColorToward (std::uint32_t& colour, std::uint32_t other, float t) noexcept
{
    const float s = 1.0f - t;
    const std::uint32_t c = colour;
    // Own byte 200, other byte 100 and t 0.25 give 150 + 25 = 175.
    const float a = (float) (c & 0xffu) * s + (float) (other & 0xffu) * t;
    const float r = (float) ((c >> 8) & 0xffu) * s + (float) ((other >> 8) & 0xffu) * t;
    const float g = (float) ((c >> 16) & 0xffu) * s + (float) ((other >> 16) & 0xffu) * t;
    const float b = (float) (c >> 24) * s + (float) (other >> 24) * t;
    colour = toByte (a) | (toByte (r) << 8) | (toByte (g) << 16) | (toByte (b) << 24);
    return a;
}
