/*
 * Turns a ramp value into a hard step, ignoring position and scale.
 */
#include "optional/imaging/bevel/SxBevelStraight.h"

float SxBevelStraight::profile (float t, float, float, float)
{
    return t <= 0.0f ? 0.0f : 1.0f;
}
