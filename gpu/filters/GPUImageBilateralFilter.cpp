/*
 * Sets up a two-stage bilateral blur with one shader pair for both stages, and each setter sends
 * its value to both programs so the stages stay matched.
 */
#include "gpu/filters/GPUImageBilateralFilter.h"

#include "gpu/filters/FilterSources.h"

#include <cmath>

void GPUImageBilateralFilter::init()
{
    const juce::String vertex = filtersources::file ("BilateralPassthrough.vert");
    const juce::String fragment = filtersources::withSwizzle (filtersources::file ("BilateralSeparable.frag"));
    initWithTwoStageShaders (vertex, fragment, vertex, fragment);
    setRadius (5.0f);
    setBlurMultiply (1.0f);
}

void GPUImageBilateralFilter::setRadius (float value)
{
    // Limited before the cast, as converting an out-of-range float to int is undefined; 5.9
    // becomes 5 and NaN becomes 0.
    radius = std::isfinite (value) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, value) : 0;
    setFloatInBothPrograms ("radius", (float) radius);
}

void GPUImageBilateralFilter::setRangeSigma (float value)
{
    rangeSigma = value;
    // Maps 0 to 0.005 and 1 to 0.095, so a zero setting still sends a positive sigma.
    setFloatInBothPrograms ("range_sigma", value * 0.09f + 0.005f);
}

void GPUImageBilateralFilter::setBlurMultiply (float value)
{
    blurMultiply = value;
    setFloatInBothPrograms ("blurMultiply", value);
}

void GPUImageBilateralFilter::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    GPUImageTwoPassFilter::renderQuad (vertices, textureCoordinates, texture);
}
