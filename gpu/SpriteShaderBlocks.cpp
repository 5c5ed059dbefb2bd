#include "gpu/SpriteShaderBlocks.h"

#include "gpu/ShaderFiles.h"
#include "gpu/ShaderText.h"

namespace SpriteShaderBlocks
{
juce::String prelude()
{
    return shaderFile ("Sprite/Prelude.glsl");
}

juce::String canvasGrainFunction()
{
    return shaderFile ("Sprite/CanvasGrain.glsl");
}

juce::String spillFunction()
{
    return shaderFile ("Sprite/Spill.glsl");
}

juce::String canvasFragment()
{
    return prelude() + canvasGrainFunction() + shaderFile ("Sprite/MainOpening.glsl")
         + shaderFile ("Sprite/CanvasClosing.glsl");
}

juce::String spillFragment()
{
    return prelude() + canvasGrainFunction() + spillFunction() + shaderFile ("Sprite/BumpLight.glsl")
         + shaderFile ("Sprite/MainOpening.glsl") + shaderFile ("Sprite/SpillClosing.glsl");
}

juce::String twoColourFragment()
{
    return prelude() + canvasGrainFunction() + spillFunction() + shaderFile ("Sprite/TwoColourUniforms.glsl")
         + shaderFile ("Sprite/MainOpening.glsl") + shaderFile ("Sprite/TwoColourClosing.glsl");
}

juce::String multiColourFragment (float grainK, bool redWeight, bool normalLight)
{
    juce::String s = prelude() + canvasGrainFunction() + spillFunction();
    if (normalLight)
        s << shaderFile ("Sprite/NormalLight.glsl");
    s << shaderFile ("Sprite/MainOpening.glsl")
      << shaderFile ("Sprite/MultiColourClosing.glsl")
             .replace ("BRUSH_WEIGHT", redWeight ? "t.r" : "dot (t.rgb, vec3 (0.299, 0.587, 0.114))")
             .replace ("GRAIN_K", juce::String (grainK, 4));
    if (normalLight)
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
