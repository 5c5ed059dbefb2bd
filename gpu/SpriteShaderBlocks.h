#pragma once

#include <juce_core/juce_core.h>

/** GLSL ES 1.00 texts of the painted-dab renderers, built from shared blocks: the
    colour-order and contrast helpers, the canvas grain, the spill test, the brush bump
    light and the normal-map light. The per-dab values come from the painted vertex text
    as varyings. Every colour-mode text keeps the base grey mode (u_do_use_grey_scale 0:
    the brush red times its alpha, as grey). */
namespace SpriteShaderBlocks
{
    /** "precision highp float", swizzleOut / swizzleIn, contrastPixel, brightnessPixel,
        contrast, brightness, and every uniform and varying the colour texts use. */
    juce::String prelude();

    /** The canvas-grain factor on alpha: "float canvasGrain (float k)". */
    juce::String canvasGrainFunction();

    /** The spill factor on alpha for colour q: "float spillFactor (vec3 q)". */
    juce::String spillFunction();

    /** Canvas text: dab colour 1 with canvas grain k = 0.125. */
    juce::String canvasFragment();
    /** Spill text: colour 1, canvas grain 0.125, spill against colour 1, brush bump light. */
    juce::String spillFragment();
    /** Two-colour text: colour 1 mixed to colour 2 by the fade frame's red, grain 0.125, spill. */
    juce::String twoColourFragment();
    /** Multi-colour text: colour 2 mixed to colour 1 by the brush's luminance (or its red
        when redWeight), canvas grain k, spill; with normalLight the normal-map light after. */
    juce::String multiColourFragment (float grainK, bool redWeight, bool normalLight);
    /** The vertex text of the painted dabs: the stream's per-dab values (colours, opacity,
        canvas values, options, fade coordinates) passed on as varyings. */
    juce::String paintedVertex();
    /** The full-screen vertex text of the post steps ("position", "inputTextureCoordinate"). */
    juce::String fullScreenVertex();
}
