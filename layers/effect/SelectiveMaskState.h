#pragma once

#include "layers/effect/VelmoriaEffect.h"
#include "layers/mask/EffectMask.h"

/** The selective mask of a painting effect with its density bands and recipe: the
    layers' one mask part, with the painting effects' band rule (two or more bands
    replace the outlines). */
struct VelmoriaEffect::SelectiveMaskState : EffectMask
{
    SelectiveMaskState() : EffectMask (MaskBandRule::twoOrMoreBands) {}
};
