#pragma once

#include "layers/effect/BrushPreviewProvider.h"

#include <memory>

class SpriteSheet;
class VelmoriaEffect;

/** The brush widgets' sample dabs of a painting effect's current brush style, drawn
    with the framework (not the GPU) from the style's sheet, which it keeps until the
    style changes. Held by the effect; message thread. */
class EffectBrushPreview : public BrushPreviewProvider
{
public:
    /** The effect whose brush is shown (not owned; outlives this). */
    explicit EffectBrushPreview (VelmoriaEffect& effect);
    /** Frees the sheet (see releaseGpuObjects). */
    ~EffectBrushPreview() override;

    /** Sample dabs of the current brush style. */
    bool renderBrushPreview (juce::Image& out, int width, int height, bool multiBrush, bool largeView) override;

    /** Whether a sheet is held (it holds GL names). */
    bool holdsSheet() const noexcept                           { return sheet != nullptr; }
    /** Frees the sheet; the shared context must be current. */
    void releaseGpuObjects();

private:
    VelmoriaEffect& effect;
    std::unique_ptr<SpriteSheet> sheet;   ///< the style's sheet, kept while the style stays
    int sheetStyle = -1;                  ///< the brush style the sheet is of
    int middleFrame = 0;                  ///< the frame the single dab shows
    juce::Image frame, frameInverted;     ///< that frame, and inverted for the scatter

    EffectBrushPreview (const EffectBrushPreview&) = delete;
    EffectBrushPreview& operator= (const EffectBrushPreview&) = delete;
};
