#pragma once

#include "layers/effect/VelmoriaEffect.h"

/** "Background Paint": the painting-effect base's strokes, colour source and finish,
    painted from the picture composited below this layer instead of the photo, with
    markedly larger strokes. It keeps the base's settings and keys; a load holds every
    look value to its slider's range. */
class SmudgeEffect : public VelmoriaEffect
{
public:
    /** The base's construction values, then this effect's random look. */
    SmudgeEffect();

    /** The base's row with "Background Paint": the artistic finish over the colour
        source, no focus-ellipse tool. */
    static PaintingEffectTraits traitsRow();

    /** A new default SmudgeEffect. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<SmudgeEffect>(); }
    /** The base's random look, then full fill, no clip to mask, no spill, volume 1 and
        this effect's ranges for variation, canvas, colour, bristles and seed. */
    void randomize() override;
    /** The "Adjust" page: fill style, mask holder, stroke size and volume, variation,
        brush style, canvas, colour, bristle and artistic-finish rows. */
    void createControls() override;
    /** The base's keys, then every look value held to its slider's range. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;

    /** The layers composited below this one: every stroke takes its colour from them. */
    SxImageRgbaBytes* selectSourceImage (const RenderRequest& request) override;
    /** 1.5 x + 25. */
    float mapStrokeSize (float x) const override               { return x * 1.5f + 25.0f; }

private:
    /** Holds the look values to their sliders' ranges and the indices to their lists. */
    void clampLookToRanges();

    JUCE_DECLARE_NON_COPYABLE (SmudgeEffect)
};
