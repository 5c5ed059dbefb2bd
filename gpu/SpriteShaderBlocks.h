#pragma once

#include <juce_core/juce_core.h>

/** GLSL ES 1.00 texts of the painted-dab renderers, built from shared blocks: the
    colour-order and contrast helpers, the canvas grain, the spill test, the brush bump
    light and the normal-map light. The per-dab values come from the painted vertex text
    as varyings. Every colour-mode text keeps the base grey mode (u_do_use_grey_scale 0:
    the brush red times its alpha, as grey). */
namespace SpriteShaderBlocks
{
    /** The steps of a painted text that a pass may leave out because they cannot change
        its pixels (the program then makes no texture fetch for them): a step left out
        counts as its neutral value. */
    struct Steps
    {
        bool canvasGrain = true;   ///< off: no canvas, the grain factor is 1
        bool spill = true;         ///< off: no photo or spill 0, the spill factor is 1
        bool fade = true;          ///< off: no fade atlas, the fade is 0 (colour 1)
        bool normalLight = true;   ///< off: no normal frames, the colour stays as it is
    };

    /** "precision highp float", swizzleOut / swizzleIn, contrastPixel, brightnessPixel,
        contrast, brightness, and every uniform and varying the colour texts use. */
    juce::String prelude();

    /** The canvas-grain factor on alpha: "float canvasGrain (float k)" (1 when left out). */
    juce::String canvasGrainFunction (bool withGrain = true);

    /** The spill factor on alpha for colour q: "float spillFactor (vec3 q)" (1 when left out). */
    juce::String spillFunction (bool withSpill = true);

    /** Canvas text: dab colour 1 with canvas grain k = 0.125. */
    juce::String canvasFragment();
    /** Spill text: colour 1, canvas grain 0.125, spill against colour 1, brush bump light. */
    juce::String spillFragment (const Steps& steps);
    /** Two-colour text: colour 1 mixed to colour 2 by the fade frame's red, grain 0.125, spill. */
    juce::String twoColourFragment (const Steps& steps);
    /** Multi-colour text: colour 2 mixed to colour 1 by the brush's luminance (or its red
        when redWeight), canvas grain k, spill; the normal-map light after when the steps
        have it. */
    juce::String multiColourFragment (float grainK, bool redWeight, const Steps& steps);
    /** The vertex text of the painted dabs: the stream's per-dab values (colours, opacity,
        canvas values, options, fade coordinates) passed on as varyings. */
    juce::String paintedVertex();
    /** The full-screen vertex text of the post steps ("position", "inputTextureCoordinate"). */
    juce::String fullScreenVertex();
}
