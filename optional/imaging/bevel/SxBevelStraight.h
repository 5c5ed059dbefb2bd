#pragma once

#include "imaging/masks/SxBevelCallback.h"

/** The step profile of hard bevel edges: 1 for every ramp value above 0 (and for a
    value that is not a number), 0 at 0 and below. A mask ramped through it grows or
    shrinks by the ramp width with a hard edge where the ramp reaches 0. */
class SxBevelStraight : public SxBevelCallback
{
public:
    SxBevelStraight() = default;

    /** 1 when t > 0 or t is not a number, else 0. */
    float profile (float t, float x, float y, float scale) override;
};
