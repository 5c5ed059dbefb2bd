#pragma once

#include "gpu/SpriteRenderer2ColorBrush.h"

/** A painted renderer in the spill mode that draws flat one-colour dabs whose coverage follows a canvas
    grain anchored at a fixed canvas offset (not at each dab), so the dabs of a drawing
    share one continuous charcoal grain; the spill test fades paint unlike the photo.
    Without a canvas the dabs are drawn without grain. */
class SpriteRendererCharcoal : public SpriteRenderer2ColorBrush
{
public:
    /** The spill base over the sheets, canvas, photo and spill, with an unlit white
        light (azimuth, elevation and depth 0); the grain is anchored at canvasOffset
        (its x and y, in target pixels). */
    SpriteRendererCharcoal (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale,
                            const StrokePoint& canvasOffset, SxImageRgbaBytes* photo, float spill);
    /** Nothing of its own to free. */
    ~SpriteRendererCharcoal() override = default;

    /** The painted vertex text (the per-dab canvas strength travels with the dab). */
    juce::String vertexShader() const override;
    /** The charcoal text. */
    juce::String baseFragmentShader() const override;
    /** The charcoal text. */
    juce::String fragmentShader() const override;
    /** The spill set-up, then "canvasOffset". */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;

    /** Where the grain is anchored. */
    const StrokePoint& getCanvasOffset() const noexcept { return canvasOffset; }

protected:
    /** A tiled pass draws its tile at the framebuffer's origin: the anchor moves with
        the tile, so the grain lies where it lies in an untiled pass. */
    void tilePassStarting (const SxImageRgbaBytes& target, const PixelRect& tile) override;
    void tilePassEnded() override;

private:
    StrokePoint canvasOffset;
    float tileLeft = 0.0f, tileTop = 0.0f;   // the current tile's place in the target
};
