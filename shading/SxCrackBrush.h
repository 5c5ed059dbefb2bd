#pragma once

#include "core/raster/SxBrush.h"

/** The dab of paint cracks: a round brush whose fall-off is quadratic instead of
    the smooth step of the base brush. With softness 1 the profile is
    ((R - distance) / R)^2, a squared cone; an optional shape image only sets the
    dab's aspect ratio. Scaling and sampling are the base brush's. */
class SxCrackBrush : public SxBrush
{
public:
    /** A brush of the given diameter (pixels), softness and opacity; the dab is
        built on first use. */
    SxCrackBrush (float size, float softness, float opacity);

    /** (Re)builds the dab: the base brush's side and height, each byte
        trunc(value x 255) with value = opacity inside radius x (1 - softness),
        ((R - d) / (R - inner))^2 x opacity out to the radius R, else 0. */
    void buildImage() override;
};
