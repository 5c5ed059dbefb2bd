#pragma once

#include "layers/effect/PaintingRenderStrategy.h"

class Macchia;

/** The thick-paint family's painting: the colour source and (with the detail runs) the
    photo's detail lines; the family's brush with its normal sheet, the main run and the
    detail runs; the family's canvas, reduced to the size it is drawn at; a renderer made
    from one settings record (Macchia::buildRenderer) and the dab pass. The lit paint is
    made by the composite (Macchia::getRenderedImage). */
class MacchiaPainting : public PaintingRenderStrategy
{
public:
    explicit MacchiaPainting (Macchia& effectToPaint) : effect (effectToPaint) {}

    /** A blank manual mask, the colour source, the lit paint dropped, a cleared stroke
        picture and the detail lines where the detail runs are made. */
    bool prepareInputs (PaintingRenderFrame& frame) override;
    /** The brush and its normal sheet (quarter size in previews), then the runs. */
    void layOutStrokes (PaintingRenderFrame& frame) override;
    /** The canvas, the renderer made from the held looks and the dab pass. */
    void paintDabs (PaintingRenderFrame& frame) override;
    /** The generator seeded from the look again; the shared context handed back. */
    void finish (PaintingRenderFrame& frame) override;

private:
    Macchia& effect;
};
