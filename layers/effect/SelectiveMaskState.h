#pragma once

#include "layers/effect/VelmoriaEffect.h"

/** The selective mask of a painting effect with its density bands and recipe. */
struct VelmoriaEffect::SelectiveMaskState
{
};
