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
}
