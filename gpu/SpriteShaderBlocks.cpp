/*
 * Builds GLSL source strings by joining text blocks in a fixed order: prelude, helper functions,
 * the opening of main, then a closing. GLSL needs a function declared before its use, so helpers
 * come ahead of the main opening. For grain, spill and fade, a step that is off swaps in another
 * block instead of dropping one, so the closings need no variants.
 */
#include "gpu/SpriteShaderBlocks.h"

#include "gpu/ShaderFiles.h"
#include "gpu/ShaderText.h"

namespace SpriteShaderBlocks
{
juce::String prelude()
{
    return shaderFile ("Sprite/Prelude.glsl");
}

juce::String canvasGrainFunction (bool withGrain)
{
    return shaderFile (withGrain ? "Sprite/CanvasGrain.glsl" : "Sprite/NoCanvasGrain.glsl");
}

juce::String spillFunction (bool withSpill)
{
    return shaderFile (withSpill ? "Sprite/Spill.glsl" : "Sprite/NoSpill.glsl");
}

juce::String canvasFragment()
{
    return prelude() + canvasGrainFunction() + shaderFile ("Sprite/MainOpening.glsl")
         + shaderFile ("Sprite/CanvasClosing.glsl");
}

juce::String spillFragment (const Steps& steps)
{
    return prelude() + canvasGrainFunction (steps.canvasGrain) + spillFunction (steps.spill)
         + shaderFile ("Sprite/BumpLight.glsl") + shaderFile ("Sprite/MainOpening.glsl")
         + shaderFile ("Sprite/SpillClosing.glsl");
}

juce::String twoColourFragment (const Steps& steps)
{
    return prelude() + canvasGrainFunction (steps.canvasGrain) + spillFunction (steps.spill)
         + shaderFile (steps.fade ? "Sprite/Fade.glsl" : "Sprite/NoFade.glsl")
         + shaderFile ("Sprite/MainOpening.glsl") + shaderFile ("Sprite/TwoColourClosing.glsl");
}

juce::String multiColourFragment (float grainK, bool redWeight, const Steps& steps)
{
    juce::String s = prelude() + canvasGrainFunction (steps.canvasGrain) + spillFunction (steps.spill);
    // The light needs two blocks under the same condition: this one before main opens, and its
    // step between the two closings.
    if (steps.normalLight)
        s << shaderFile ("Sprite/NormalLight.glsl");
    // The replacements touch the multi-colour closing alone. Four decimals turn 0.125 into
    // "0.1250", keeping the decimal point GLSL ES 1.00 needs for a float.
    s << shaderFile ("Sprite/MainOpening.glsl")
      << shaderFile ("Sprite/MultiColourClosing.glsl")
             .replace ("BRUSH_WEIGHT", redWeight ? "t.r" : "dot (t.rgb, vec3 (0.299, 0.587, 0.114))")
             .replace ("GRAIN_K", juce::String (grainK, 4));
    if (steps.normalLight)
        s << shaderFile ("Sprite/NormalLightStep.glsl");
    s << shaderFile ("Sprite/ColourClosing.glsl");
    return s;
}

juce::String paintedVertex()
{
    return shaderFile ("Sprite/PaintedDab.vert");
}

juce::String fullScreenVertex()
{
    return gpuImageVertexShaderText();
}
}
