/*
 * Three box blur widths share one set-up: each initWithAlpha only names a plain and an
 * alpha-weighted kernel file, and initWithKernelFiles loads the chosen one into both stages.
 * Rendering then repeats that pair of stages by the stored pass count.
 */
#include "gpu/filters/GPUImageBox4BlurFilter.h"

#include "gpu/filters/FilterSources.h"

void GPUImageBox4BlurFilter::initWithKernelFiles (bool shouldWeightByAlpha, const char* plainFile, const char* alphaFile)
{
    // Stored before the name is built, because the suffix depends on it.
    alphaWeighted = shouldWeightByAlpha;
    // The plain and the alpha-weighted kernel are different programs: a shared
    // cache key would hand one filter the other's kernel.
    if (filterName.isEmpty())
        filterName = runtimeClassName() + (alphaWeighted ? "AlphaWeighted" : "");
    const juce::String vertex = filtersources::file ("BoxBlurTaps.vert");
    const juce::String fragment = alphaWeighted ? filtersources::withAlphaWeighting (filtersources::file (alphaFile))
                                                : filtersources::file (plainFile);
    initWithTwoStageShaders (vertex, fragment, vertex, fragment);
    // Replaces any spread set earlier, so callers set their own after initWithAlpha. The pass
    // count is left as it was.
    setBlurSpread (1.0f);
}

void GPUImageBox4BlurFilter::initWithAlpha (bool shouldWeightByAlpha)
{
    initWithKernelFiles (shouldWeightByAlpha, "BoxBlur5.frag", "BoxBlur5Alpha.frag");
}

void GPUImageBox8BlurFilter::initWithAlpha (bool shouldWeightByAlpha)
{
    initWithKernelFiles (shouldWeightByAlpha, "BoxBlur9.frag", "BoxBlur9Alpha.frag");
}

void GPUImageBox12BlurFilter::initWithAlpha (bool shouldWeightByAlpha)
{
    initWithKernelFiles (shouldWeightByAlpha, "BoxBlur13.frag", "BoxBlur13Alpha.frag");
}

void GPUImageBox4BlurFilter::setBlurSpread (float spread)
{
    // Both stages hold their own uniform, so the same step goes to each; sending it to one would
    // blur the two directions unequally.
    blurSpread = spread;
    setFloat (spread, "blurSpread");
    setSecondFloat (spread, "blurSpread");
}

void GPUImageBox4BlurFilter::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    renderRepeated (vertices, textureCoordinates, texture, passes, false);
}
