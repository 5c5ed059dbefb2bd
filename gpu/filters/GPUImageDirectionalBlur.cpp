/*
 * Blurs along one rotated axis by running the same shaders in both stages, repeated by the pass
 * count. init resets angle, spread and passes, so callers set theirs after it.
 */
#include "gpu/filters/GPUImageDirectionalBlur.h"

#include "gpu/filters/FilterSources.h"

void GPUImageDirectionalBlur::init()
{
    const juce::String vertex = filtersources::file ("DirectionalBlur.vert");
    const juce::String fragment = filtersources::withSwizzle (filtersources::file ("DirectionalBlur.frag"));
    initWithTwoStageShaders (vertex, fragment, vertex, fragment);
    setAngle (0.0f);
    setBlurSpread (1.0f);
    setPasses (1);
}

void GPUImageDirectionalBlur::setAngle (float radians)
{
    angle = radians;
    // Only the uniform is negated; the member keeps the caller's sign. An angle of 0.5 is sent as
    // -0.5.
    setFloat (-radians, "angle");
    setSecondFloat (-radians, "angle");
}

void GPUImageDirectionalBlur::setBlurSpread (float spread)
{
    blurSpread = spread;
    setFloat (spread, "blurSpread");
    setSecondFloat (spread, "blurSpread");
}

void GPUImageDirectionalBlur::setupFilterForSize (GPUSize size)
{
    // An empty size would divide by zero below, so the earlier offsets are kept.
    if (size.isEmpty())
        return;
    setFloatInBothPrograms ("texelWidthOffset", 1.0f / size.width);
    setFloatInBothPrograms ("texelHeightOffset", 0.0f);
}

void GPUImageDirectionalBlur::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    renderRepeated (vertices, textureCoordinates, texture, passes, true);
}
