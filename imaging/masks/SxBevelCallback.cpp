/*
 * Supplies the linear profile: position and scale leave the value unchanged.
 */
#include "imaging/masks/SxBevelCallback.h"

float SxBevelCallback::profile (float t, float, float, float)
{
    return t;
}
