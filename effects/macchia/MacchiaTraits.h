#pragma once

#include "effects/finedetail/FineDetailTraits.h"
#include "effects/impressionism/ImpressionismTraits.h"

#include <optional>

/** The thick-paint family's part of a style's row (Macchia and the classes over it): wet
    mode, gloss and shadow, the chains' renderer, the brush's size and foundation factors
    and, for a fine-detail pass, its detail row. The defaults are Macchia's own values. */
struct MacchiaTraits : ImpressionismTraits
{
    bool wetMode = true;                   ///< dabs pick up wet colour from the paint underneath
    std::optional<bool> glossAndShadow;    ///< gloss and shadow are offered; none: as wetMode
    std::optional<float> shininess;        ///< the specular exponent; none: 18 in wet mode, else 10
    std::optional<bool> shadowTuning;      ///< shadow softness is offered; none: not in wet mode
    bool followsContours = false;          ///< stroke chains follow the image's flow
    bool wetOilRendererAlways = false;     ///< paints through the wet-oil renderer whatever wetMode (chains above 0.01)
    std::optional<float> brushSizeScale;   ///< the factor on the brush's size; none: 1 - 0.2 clamp(size, 0, 1)
    std::optional<float> foundationDensity; ///< none: 1 with a fill style, else the randomized density

    /** The row of a fine-detail pass; none: the effect paints the picture. */
    std::optional<FineDetailTraits> fineDetail;

    /** The brush family's row with this section at its defaults. */
    static MacchiaTraits over (const ImpressionismTraits& brushRow)
    {
        MacchiaTraits row;
        static_cast<ImpressionismTraits&> (row) = brushRow;
        return row;
    }
};
