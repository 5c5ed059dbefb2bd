#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

/** Small number conversions shared by the image code: saturating float to
    integer casts (NaN gives 0 unless said otherwise) and clamps to a byte.
    Everything here is inline so the pixel loops that call it compile to the same
    code as a local copy would. */
namespace NumericConversions
{
    //==============================================================================
    /** truncate(v) toward zero, kept inside the int range (NaN gives 0). */
    inline int truncToInt (double v) noexcept
    {
        if (v != v)
            return 0;
        if (v <= -2147483648.0)
            return std::numeric_limits<int>::min();
        if (v >= 2147483647.0)
            return std::numeric_limits<int>::max();
        return (int) v;
    }

    /** truncate(v) toward zero, kept within +-2e9 (NaN gives 0): unlike truncToInt
        a result leaves room to add an image size to it without overflow. */
    inline int truncToIntWithMargin (double v) noexcept
    {
        if (v != v)
            return 0;
        if (v <= -2.0e9)
            return -2000000000;
        if (v >= 2.0e9)
            return 2000000000;
        return (int) v;
    }

    /** truncate(v) limited to lo .. hi; NaN gives lo. */
    inline int truncToIntWithin (double v, int lo, int hi) noexcept
    {
        if (! (v > (double) lo))
            return lo;
        if (v >= (double) hi)
            return hi;
        return (int) v;
    }

    /** truncate(v) toward zero as a 64-bit integer, kept within +-2^60 (NaN gives 0);
        room enough for sums and differences of two results without overflow. */
    inline long long truncToLong (double v) noexcept
    {
        constexpr double limit = 1152921504606846976.0;   // 2^60
        if (v != v)
            return 0;
        if (v <= -limit)
            return -(1LL << 60);
        if (v >= limit)
            return 1LL << 60;
        return (long long) v;
    }

    /** The last whole number n with n <= v, kept within +-2^60. NaN gives -1, so a
        NaN upper bound of a pixel range leaves the range empty. */
    inline long long floorToLong (double v) noexcept
    {
        if (v != v)
            return -1;
        return truncToLong (std::floor (v));
    }

    /** round(v) to the nearest int, halves away from zero, kept inside the int range
        (NaN gives 0). */
    inline int roundToInt (double v) noexcept
    {
        return truncToInt (std::round (v));
    }

    //==============================================================================
    /** clamp(trunc(v), 0, 255) in single precision; NaN gives 0. */
    inline int clampByte (float v) noexcept
    {
        return v > 0.0f ? (v < 255.0f ? (int) v : 255) : 0;
    }

    /** clamp(trunc(v), 0, 255) in double precision; NaN gives 0. */
    inline int clampByte (double v) noexcept
    {
        return v > 0.0 ? (v < 255.0 ? (int) v : 255) : 0;
    }

    /** clamp(v, 0, 255) for integers. */
    inline int clampByte (int v) noexcept { return v < 0 ? 0 : (v > 255 ? 255 : v); }

    /** Exact round-half-up of x / 255 for 0 <= x <= 65025, by the add-and-shift form. */
    constexpr int div255Round (int x) noexcept
    {
        return ((x + 128) + ((x + 128) >> 8)) >> 8;
    }

    /** round(v) to the nearest byte value, halves away from zero, clamped to
        0 .. 255 (NaN gives 0). */
    inline std::uint8_t roundToByte (float v) noexcept
    {
        if (! (v > 0.0f))
            return 0;
        return v >= 255.0f ? (std::uint8_t) 255 : (std::uint8_t) std::lround (v);
    }

    /** A unit value 0 .. 1 as the nearest byte, round(clamp(v, 0, 1) * 255)
        (NaN gives 0). */
    inline std::uint8_t unitToByte (float v) noexcept
    {
        if (! (v > 0.0f))
            return 0;
        return v >= 1.0f ? (std::uint8_t) 255 : (std::uint8_t) std::lround (v * 255.0f);
    }
}
