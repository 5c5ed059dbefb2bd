#include "optional/imaging/bevel/SxBevelRip.h"

#include <cmath>

namespace
{
    /** A noise coordinate kept where the lattice arithmetic is defined (a rip scale or
        image scale of 0 would send it to infinity). */
    float boundedCoordinate (float v) noexcept
    {
        if (std::isnan (v))
            return 100.0f;
        return v < -1.0e6f ? -1.0e6f : (v > 1.0e6f ? 1.0e6f : v);
    }
}

SxBevelRipNoise::SxBevelRipNoise (int seed, float scale) : ripScale (scale)
{
    noise.setSeed (seed);
}

float SxBevelRipNoise::thresholdAt (float x, float y, float scale) const noexcept
{
    const float feature = 12.0f * ripScale;
    return noise.sample (boundedCoordinate (x / scale / feature + 100.0f), boundedCoordinate (y / scale / feature + 100.0f));
}

float SxBevelRipInside::profile (float t, float x, float y, float scale)
{
    if (t >= 1.0f)
        return 1.0f;
    if (t <= 0.0f)
        return 0.0f;
    return t > rip.thresholdAt (x, y, scale) ? 1.0f : 0.0f;
}

float SxBevelRipOutside::profile (float t, float x, float y, float scale)
{
    if (t >= 1.0f)
        return 1.0f;
    if (t <= 0.0f)
        return 0.0f;
    return t >= rip.thresholdAt (x, y, scale) ? 1.0f : 0.0f;
}
