#pragma once

#include "effects/macchia/MacchiaTraits.h"

/** The palette knife's part of a style's row (the knife and oil classes over it): the
    brush atlas and the brush pattern's boosts. The defaults are the knife's own values. */
struct KnifeTraits : MacchiaTraits
{
    bool combinedKnifeAtlas = true;        ///< the brush is the knife and flat sheets packed into one atlas
    float flatSheetWidthScale = 2.0f;      ///< width scale written for the frames of the atlas's second sheet
    float patternParticipationBoost = 0.0f; ///< how many more dabs join the brush pattern
    float patternReachBoost = 0.0f;        ///< how much further the pattern reaches
    float patternOverlapRelaxation = 0.0f; ///< how much the pattern's overlap test relaxes

    /** The thick-paint row with this section at its defaults. */
    static KnifeTraits over (const MacchiaTraits& paintRow)
    {
        KnifeTraits row;
        static_cast<MacchiaTraits&> (row) = paintRow;
        return row;
    }
};
