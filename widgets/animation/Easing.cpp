/*
 * Turns a time within a duration into a value between a start and a start plus change, with some
 * curves overshooting on the way. easeValue picks the formula by type and hands the elastic and
 * bounce types to helpers. The functions keep no state, but d must not be zero and t should lie
 * between 0 and d.
 */
#include "widgets/animation/Easing.h"

#include <cmath>

namespace
{
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kPi = 3.1415927f;
    constexpr float kTwoPi = 6.2831855f;
    constexpr float kBack = 1.70158f;
    constexpr float kBackInOut = 2.5949094f;   // 1.70158 * 1.525

    // A sine of period 0.3 d whose swing grows from 1/1024 of c to all of c. The quarter-period
    // shift s makes the sine -1 at the end, so the curve lands on b + c. The early returns give
    // exact ends, which the formula would miss slightly.
    float elasticIn (float t, float b, float c, float d)
    {
        const float u = t / d;
        if (t == 0.0f) return b;
        if (u == 1.0f) return b + c;
        const float p = 0.3f * d, s = p / 4.0f, v = u - 1.0f;
        return b - std::sin ((v * d - s) * kTwoPi / p) * (float) (std::pow (2.0, 10.0 * v) * c);
    }

    float elasticOut (float t, float b, float c, float d)
    {
        const float u = t / d;
        if (t == 0.0f) return b;
        if (u == 1.0f) return b + c;
        const float p = 0.3f * d, s = p / 4.0f;
        return (float) (std::sin ((u * d - s) * kTwoPi / p) * std::pow (2.0, -10.0 * u) * c + c + b);
    }

    // The halves meet at g = 1, where the wave is -1 and both formulas give b + c / 2.
    float elasticInOut (float t, float b, float c, float d)
    {
        const float g = t / (d / 2.0f);
        if (t == 0.0f) return b;
        if (g == 2.0f) return b + c;
        const float p = 0.45f * d, s = p / 4.0f, h = g - 1.0f;
        const float wave = std::sin ((h * d - s) * kTwoPi / p);
        if (g < 1.0f)
            return b - 0.5f * wave * (float) (std::pow (2.0, 10.0 * h) * c);
        return 0.5f * wave * (float) (std::pow (2.0, -10.0 * h) * c) + c + b;
    }
}

// Four parabolas that each reach b + c where they join. Subtracting an arc's centre from u puts
// its lowest point there: at u = 0.5 the second arc gives 7.5625 * 0.0455 squared + 0.75, about
// 0.766 of c.
float bounceOut (float t, float b, float c, float d)
{
    float u = t / d;
    if (u < 0.36363637f)
        return c * 7.5625f * u * u + b;
    if (u < 0.72727275f)
    {
        u -= 0.54545456f;
        return c * (7.5625f * u * u + 0.75f) + b;
    }
    if ((double) u < 0.9090909090909091)
    {
        u -= 0.8181818f;
        return c * (7.5625f * u * u + 0.9375f) + b;
    }
    u -= 0.95454544f;
    return c * (7.5625f * u * u + 0.984375f) + b;
}

float easeValue (int type, float t, float b, float c, float d)
{
    const float u = t / d;
    // Runs from 0 to 2, so the in-out types switch halves at 1.
    const float g = t / (d / 2.0f);

    switch (type)
    {
        case 0:  return c - c * std::cos (u * kHalfPi) + b;
        case 1:  return c * std::sin (u * kHalfPi) + b;
        case 2:  return b - (c / 2.0f) * (std::cos (kPi * t / d) - 1.0f);
        case 3:  return c * u * u + b;
        case 4:  return b - c * u * (u - 2.0f);
        case 5:  return g < 1.0f ? (c / 2.0f) * g * g + b
                                 : b - (c / 2.0f) * ((g - 1.0f) * (g - 3.0f) - 1.0f);
        // The root needs u no greater than 1; past the duration it would yield NaN.
        case 6:  return b - c * (std::sqrt (1.0f - u * u) - 1.0f);
        case 7:  return c * std::sqrt (1.0f - (u - 1.0f) * (u - 1.0f)) + b;
        case 8:  return g < 1.0f ? b - (c / 2.0f) * (std::sqrt (1.0f - g * g) - 1.0f)
                                 : (c / 2.0f) * (std::sqrt (1.0f - (g - 2.0f) * (g - 2.0f)) + 1.0f) + b;
        case 9:  return c * u * u * ((kBack + 1.0f) * u - kBack) + b;
        case 10: { const float v = u - 1.0f; return c * (v * v * ((kBack + 1.0f) * v + kBack) + 1.0f) + b; }
        case 11:
            if (g < 1.0f)
                return (c / 2.0f) * g * g * ((kBackInOut + 1.0f) * g - kBackInOut) + b;
            else
            {
                const float w = g - 2.0f;
                return (c / 2.0f) * (w * w * ((kBackInOut + 1.0f) * w + kBackInOut) + 2.0f) + b;
            }
        case 12: return elasticIn (t, b, c, d);
        case 13: return elasticOut (t, b, c, d);
        case 14: return elasticInOut (t, b, c, d);
        // Bounce-out played backwards and upside down. The inner start is 0 so that b is added
        // just once.
        case 15: return c - bounceOut (d - t, 0.0f, c, d) + b;
        case 16: return bounceOut (t, b, c, d);
        // Each half runs at double speed over half the change: t = d / 4 gives about b + 0.117 c.
        case 17: return t < d / 2.0f ? (c - bounceOut (d - 2.0f * t, 0.0f, c, d)) * 0.5f + b
                                     : bounceOut (2.0f * t - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
        default: return 0.0f;
    }
}
