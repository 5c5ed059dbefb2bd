#pragma once

#include "layers/effect/VelmoriaEffect.h"

/** "Tache": the base's strokes with the abstract brush, its own random look and a
    relief embossed from a regular grid of grey dabs of its own brush sheet. */
class ImpressionEffect : public VelmoriaEffect
{
public:
    /** The base construction, then strokeAngleAdjust 0. */
    ImpressionEffect();

    /** A new default ImpressionEffect. */
    std::unique_ptr<Layer> createInstance() const override;
    /** The base's row with "Tache" and no focus-ellipse tool. */
    static PaintingEffectTraits traitsRow();
    /** The base's random look, then the Tache ranges and brush style 8. */
    void randomize() override;
    /** The base's keys, then "strokeAngleAdjust". */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** "strokeAngleAdjust" (default 0), then the base's keys. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The Tache relief: grey dabs of the painting's own sheet on a regular grid. */
    void paintDepthPass (SxImageRgbaBytes& strokeTarget, const std::vector<Sprite*>& dabs, SpriteSheet& sheet,
                         const RenderRequest& request, int unused) override;

    /** A saved look value, randomised in [-0.15, 0.15); no drawing step reads it. */
    float strokeAngleAdjust = 0.0f;
};
