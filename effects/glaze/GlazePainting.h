#pragma once

#include "layers/effect/PaintingRenderStrategy.h"

class GlazeEffect;

/** Glaze's painting: no colour pass. Its dabs are scattered over the whole picture at
    random opacities, drawn as a grey height field and shaded from the effect's first
    light into the relief the composite adds to the layers below. It draws no manual dabs
    (its manual edits are mask strokes). */
class GlazePainting : public PaintingRenderStrategy
{
public:
    explicit GlazePainting (GlazeEffect& effectToPaint) : effect (effectToPaint) {}

    /** The glaze's colour source and the manual mask over the effect mask. */
    bool prepareInputs (PaintingRenderFrame& frame) override;
    /** The glaze style's sheet and its dabs. */
    void layOutStrokes (PaintingRenderFrame& frame) override;
    /** The dabs' opacities drawn, the height field and its shaded relief. */
    void paintDabs (PaintingRenderFrame& frame) override;
    /** None: the manual edits are mask strokes. */
    bool drawsManualDabs() const override                     { return false; }

private:
    GlazeEffect& effect;
};
