#pragma once

#include "core/raster/SxBrush.h"

/** The pencil's round dab: an SxBrush whose rim falls off with the fourth power of
    the distance from the outer radius, ((R - d) / (R - r))^4, which gives a pointed
    graphite profile (a shape image keeps the smooth SxBrush rim). */
class SxPencilBrush : public SxBrush
{
public:
    /** A pencil brush of the diameter, softness and opacity; the dab is built on
        first use. */
    SxPencilBrush (float size, float softness, float opacity);

    /** Rebuilds the dab with the pencil rim. */
    void buildImage() override;
};
