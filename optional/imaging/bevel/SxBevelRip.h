#pragma once

#include "imaging/FractalNoise.h"
#include "imaging/masks/SxBevelCallback.h"

/* The torn-paper profiles: inside the ramp (0 < t < 1) a pixel is kept or dropped by
   comparing its ramp value with value noise, so the edge frays where the noise
   crosses the ramp. Both profiles give 1 at t >= 1 and 0 at t <= 0 whatever the
   noise. The noise is sampled at (x / scale / (12 ripScale) + 100, likewise y), so
   ripScale is the feature size of the tear; the same seed and ripScale give the
   same tear. */

/** Value noise of seed 200 with its defaults, given the tear's seed. */
struct SxBevelRipNoise
{
    SxBevelRipNoise (int seed, float ripScale);

    /** The noise threshold at pixel (x, y). */
    float thresholdAt (float x, float y, float scale) const noexcept;

    FractalNoise noise { 200 };
    float ripScale = 1.0f;   ///< feature size of the tear, in pixels / 12
};

/** Torn edge of the inner shape: 1 where t is strictly above the noise. */
class SxBevelRipInside : public SxBevelCallback
{
public:
    SxBevelRipInside (int seed, float ripScale) : rip (seed, ripScale) {}

    float profile (float t, float x, float y, float scale) override;

    SxBevelRipNoise rip;
};

/** Torn edge of the band: 1 where t is at or above the noise. */
class SxBevelRipOutside : public SxBevelCallback
{
public:
    SxBevelRipOutside (int seed, float ripScale) : rip (seed, ripScale) {}

    float profile (float t, float x, float y, float scale) override;

    SxBevelRipNoise rip;
};
