#pragma once

#include "layers/effect/PaintingRenderStrategy.h"

class VelmoriaEffect;

/** The base's painting: the photo's colours as a jittered grid of brush dabs along the
    stroke directions (the effect's generateStrokes), a relief of depth dabs drawn before
    the colour while the canvas shade is made beside it, then the colour dab pass. */
class GridPaintingRender : public PaintingRenderStrategy
{
public:
    explicit GridPaintingRender (VelmoriaEffect& effectToPaint) : effect (effectToPaint) {}

    /** The manual mask over the effect mask, the colour source, a cleared stroke picture. */
    bool prepareInputs (PaintingRenderFrame& frame) override;
    /** The style's brush sheet and factors, then the grid of dabs. */
    void layOutStrokes (PaintingRenderFrame& frame) override;
    /** The document's canvas and the fade sheet into the renderer; the canvas shade on a
        thread of its own while the relief is drawn; then the colour dab pass. */
    void paintDabs (PaintingRenderFrame& frame) override;

private:
    VelmoriaEffect& effect;
};
