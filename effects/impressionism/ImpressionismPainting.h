#pragma once

#include "layers/effect/PaintingRenderStrategy.h"

class Impressionism;

/** Impressionism's painting: the colour source and the photo's detail lines, then a broad
    base run, the main run, a finer paint-detail run and small dabs along the detail lines,
    drawn over the family's canvas behind the bristles; after the manual dabs, the relief
    of translucent depth strokes. */
class ImpressionismPainting : public PaintingRenderStrategy
{
public:
    explicit ImpressionismPainting (Impressionism& effectToPaint) : effect (effectToPaint) {}

    /** A blank manual mask, the colour source, a cleared stroke picture, the detail lines. */
    bool prepareInputs (PaintingRenderFrame& frame) override;
    /** The style's sheet and the runs' densities; the base run into the frame's under-dabs,
        the main, paint-detail and extra-detail runs into its dabs. */
    void layOutStrokes (PaintingRenderFrame& frame) override;
    /** The family's renderer (its canvas, light, depth and spill share): the base run,
        then the main runs over it. */
    void paintDabs (PaintingRenderFrame& frame) override;
    /** The relief of the depth strokes, then the generator seeded from the look again. */
    void finish (PaintingRenderFrame& frame) override;

private:
    Impressionism& effect;
};
