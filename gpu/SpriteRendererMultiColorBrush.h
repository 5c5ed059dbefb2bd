#pragma once

#include "gpu/SpriteRenderer2ColorBrush.h"

/** Dabs whose brush picture itself mixes the colours: colour 2 toward colour 1 by the
    brush texel's luminance, with canvas grain (k = 0.25) and the spill test. The base
    of the surface-normal renderers. */
class SpriteRendererMultiColorBrush : public SpriteRenderer2ColorBrush
{
public:
    /** The two-colour renderer's arguments. */
    SpriteRendererMultiColorBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale,
                                   SxImageRgbaBytes* photo, SpriteSheet* fadeSheet, float spill, float lightAzimuth,
                                   float lightElevation, float depth, uint32_t lightColour);

    /** The painted vertex text (the two-colour renderer's). */
    /** The multi-colour text. */
    juce::String fragmentShader() const override;
    /** No extra attributes. */
    void bindAttributes (GLProgram&) override {}
    /** The spill set-up only. */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    /** With release after, deletes the canvas and photo textures. */
    void releaseTextures (bool releaseAfter) override;

protected:
    /** Colour 2 and the canvas values (with a canvas) travel with each dab. */
    DabStreamLayout dabStreamLayout() const override;
    /** The textured values only (no fade coordinates). */
    void writeDabValues (Sprite& dab, DabValues& values) override;
};
