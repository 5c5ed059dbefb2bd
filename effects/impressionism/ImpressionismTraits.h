#pragma once

#include "layers/effect/PaintingEffectTraits.h"

#include <array>

/** The brush family's part of a style's row (Impressionism and the classes over it): the
    detail runs, the spill and relief shares and the dab scale. The defaults are
    Impressionism's own values. */
struct ImpressionismTraits : PaintingEffectTraits
{
    bool paintDetailPasses = true;         ///< the paint-detail and extra-detail runs are made
    float spillFactor = 0.0f;              ///< the share of the renderer's spill (0 keeps spill at 0)
    float depthFactor = 1.5f;              ///< the relief's depth over the bristle depth
    std::array<float, 6> dabScale { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f }; ///< width and height factors of every dab, then four further values
};
