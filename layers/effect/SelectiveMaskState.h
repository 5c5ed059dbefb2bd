#pragma once

#include "layers/effect/VelmoriaEffect.h"
#include "layers/mask/DensityBandList.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectMaskRecipe.h"

/** The selective mask of a painting effect with its density bands and recipe. */
struct VelmoriaEffect::SelectiveMaskState
{
    SelectMaskData mask;             ///< strokes and closed outlines of the selected area
    DensityBandList bands;           ///< graded density bands (two or more replace the outlines)
    SelectMaskRecipe recipe;         ///< how an automatic mask was made
};
