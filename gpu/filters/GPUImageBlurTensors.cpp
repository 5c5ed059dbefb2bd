#include "gpu/filters/GPUImageBlurTensors.h"

#include "gpu/filters/FilterSources.h"

void GPUImageBlurTensors::init()
{
    const juce::String vertex = filtersources::file ("SevenTap.vert");
    const juce::String fragment = filtersources::withSwizzle (filtersources::file ("TensorBlur.frag"));
    initWithTwoStageShaders (vertex, fragment, vertex, fragment);
    setBlurSpread (1.0f);
}

void GPUImageBlurTensors::setBlurSpread (float spread)
{
    blurSpread = spread;
    setFloatInBothPrograms ("blurSpread", spread);
}

void GPUImageBlurTensors::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    // Uniforms sent at once can be overwritten by another filter sharing the cached
    // programs: send the spread again before drawing.
    setFloatInBothPrograms ("blurSpread", blurSpread);
    renderRepeated (vertices, textureCoordinates, texture, passes, false);
}
