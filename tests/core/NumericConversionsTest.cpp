/*
 * Pins down how floating-point values become integers and bytes when they are too large, infinite
 * or NaN, cases a plain C++ cast leaves undefined. Each table row runs one input through several
 * conversions, so their differences stand side by side.
 */
#include "core/system/NumericConversions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace NumericConversions;

namespace
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
}

TEST (NumericConversions, IntegerCastsSaturateAndSendNaNToTheirFloor)
{
    struct Case { double v; int toInt, withMargin, within0to9; long long floorLong; };
    // Truncation goes toward zero and floor goes down, so -2.9 gives -2 and -3. The margin version
    // stops at two thousand million either way, and floorToLong stops at 2^60 either way but sends
    // NaN to -1.
    const Case cases[] = {
        {  2.9,  2,  2, 2,  2 },
        { -2.9, -2, -2, 0, -3 },
        {  1.0e12, std::numeric_limits<int>::max(),  2000000000, 9,  1000000000000LL },
        { -1.0e12, std::numeric_limits<int>::min(), -2000000000, 0, -1000000000000LL },
        {  infinity, std::numeric_limits<int>::max(),  2000000000, 9,  1LL << 60 },
        { -infinity, std::numeric_limits<int>::min(), -2000000000, 0, -(1LL << 60) },
        {  notANumber, 0, 0, 0, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.v);
        EXPECT_EQ (truncToInt (c.v), c.toInt);
        EXPECT_EQ (truncToIntWithMargin (c.v), c.withMargin);
        EXPECT_EQ (truncToIntWithin (c.v, 0, 9), c.within0to9);
        EXPECT_EQ (floorToLong (c.v), c.floorLong);
    }

    // Halves round away from zero on both sides.
    EXPECT_EQ (roundToInt (2.5), 3);
    EXPECT_EQ (roundToInt (-2.5), -3);
    EXPECT_EQ (roundToInt (notANumber), 0);
    EXPECT_EQ (roundToInt (1.0e12), std::numeric_limits<int>::max());
}

TEST (NumericConversions, ByteConversionsClampTruncateOrRound)
{
    struct Case { float v; int clamped; int rounded; int unit; };
    // The unit column scales by 255 before rounding, so 0.5 becomes 127.5 and then 128, while
    // anything from 1 up ends at 255.
    const Case cases[] = {
        {  12.7f,  12,  13, 255 },
        {  -3.0f,   0,   0,   0 },
        { 300.0f, 255, 255, 255 },
        {   0.5f,   0,   1, 128 },
        { std::numeric_limits<float>::quiet_NaN(), 0, 0, 0 },
        { std::numeric_limits<float>::infinity(), 255, 255, 255 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.v);
        EXPECT_EQ (clampByte (c.v), c.clamped);
        // The double overload must agree with the float one.
        EXPECT_EQ (clampByte ((double) c.v), c.clamped);
        EXPECT_EQ ((int) roundToByte (c.v), c.rounded);
        EXPECT_EQ ((int) unitToByte (c.v), c.unit);
    }

    EXPECT_EQ (clampByte (-7), 0);
    EXPECT_EQ (clampByte (77), 77);
    EXPECT_EQ (clampByte (700), 255);
}
