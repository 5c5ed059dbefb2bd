#pragma once

#include "gpu/SpriteRenderer2ColorBrush.h"

/** A painted renderer in the grain mode that draws the brush's own colours toned toward each dab's
    colour by a sepia strength (0: the brush texel, 1: the dab colour at the brush's
    alpha). The per-dab values (place, colour, opacity, texture strength) travel with
    the dab stream; with a canvas each dab is broken up by the grain at its own
    position and texture strength. */
class SpriteRendererColorBrush : public SpriteRenderer2ColorBrush
{
public:
    /** The base renderer over the sheets with the sepia strength; no canvas unless one
        is given (copied, scale in target pixels per texel). */
    SpriteRendererColorBrush (const SpriteSheetList& sheets, float sepiaStrength,
                              const SxImageAlphaByte* canvas = nullptr, float canvasScale = 1.0f);
    /** Nothing of its own to free. */
    ~SpriteRendererColorBrush() override = default;

    /** The painted vertex text, which passes the dab's values on. */
    juce::String baseVertexShader() const override;
    /** The sepia text, with the canvas grain when there is a canvas. */
    juce::String baseFragmentShader() const override;
    /** baseVertexShader. */
    juce::String vertexShader() const override { return baseVertexShader(); }
    /** baseFragmentShader. */
    juce::String fragmentShader() const override { return baseFragmentShader(); }
    /** The canvas set-up, then "sepiaStrength". */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;

    /** The strength given at construction. */
    float getSepiaStrength() const noexcept { return sepiaStrength; }

private:
    float sepiaStrength = 0.0f;
};
