#pragma once

#include "effects/oilfusion/OilFusionStyle.h"

/** The looks a fine-detail pass paints from: the base's and those of the families it
    is built over (the oil-fusion part only counts for a pass over Oil Fusion). */
struct FineDetailLooks
{
    PaintingLook painting;
    ImpressionismLook impressionism;
    MacchiaLook macchia;
    OilFusionLook oilFusion;
};

/** The looks as a fine-detail pass of the row paints them: the detail size and the
    bristle depth held in their ranges, the values a detail pass never changes fixed
    (one stroke run, no chains, spill, overlay or style choice; the row's held wetness,
    oil values and fill style). The looks handed in are copies: nothing of the user's
    settings is written. */
FineDetailLooks FineDetailPaint (FineDetailLooks looks, const FineDetailTraits& detail) noexcept;
