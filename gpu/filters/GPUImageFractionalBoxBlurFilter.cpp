/*
 * Runs a three-tap box in two stages and repeats the pair as often as passes says. initWithAlpha
 * comes first, since it builds the programs and puts the blur size back to 1.
 */
#include "gpu/filters/GPUImageFractionalBoxBlurFilter.h"

#include "gpu/filters/FilterSources.h"

// A filterName set earlier is kept, so whoever sets one must keep the two kernels apart in it.
void GPUImageFractionalBoxBlurFilter::initWithAlpha (bool shouldWeightByAlpha)
{
    alphaWeighted = shouldWeightByAlpha;
    // The plain and the alpha-weighted kernel are different programs: a shared
    // cache key would hand one filter the other's kernel.
    if (filterName.isEmpty())
        filterName = runtimeClassName() + (alphaWeighted ? "AlphaWeighted" : "");
    const juce::String vertex = filtersources::file ("ThreeTapBlur.vert");
    const juce::String fragment = alphaWeighted ? filtersources::withAlphaWeighting (filtersources::file ("ThreeTapBlurAlpha.frag"))
                                                : filtersources::file ("ThreeTapBlur.frag");
    initWithTwoStageShaders (vertex, fragment, vertex, fragment);
    setBlurSize (1.0f);
}

void GPUImageFractionalBoxBlurFilter::setBlurSize (float size)
{
    blurSize = size;
    setFloat (size, "blurSize");
    setSecondFloat (size, "blurSize");
}

void GPUImageFractionalBoxBlurFilter::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    // The false means no wait for the GPU between repeats.
    renderRepeated (vertices, textureCoordinates, texture, passes, false);
}
