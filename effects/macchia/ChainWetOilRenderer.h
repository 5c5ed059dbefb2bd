#pragma once

#include "gpu/SpriteRendererWetOilBrush.h"

/** The wet-oil renderer as the stroke chains use it: the chain dabs merge their relief
    into the previous dab by a fusion the effect chooses. */
class ChainWetOilRenderer : public SpriteRendererWetOilBrush
{
public:
    using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;

    /** The relief fusion of single dabs: the effect's depth fusion (0..1). */
    float singleDabReliefFusion() const override   { return reliefFusion; }

    float reliefFusion = 0.0f;   ///< handed to the height pass
};
