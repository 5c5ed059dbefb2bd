#pragma once

#include <limits>

/** Small number conversions shared by the core image code. Everything here is
    inline so the pixel loops that call it compile to the same code as before. */
namespace NumericConversions
{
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
}
