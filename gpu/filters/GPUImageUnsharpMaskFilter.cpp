/*
 * Builds a group in which a blur and a two-input stage both start from the group's frame, and the
 * two-input stage also receives the blur's result. Both setup variants go through buildChain, then
 * set their intensities on the stage it returns. Each call replaces the whole chain, so
 * intensities must be set after it.
 */
#include "gpu/filters/GPUImageUnsharpMaskFilter.h"

#include "gpu/filters/FilterSources.h"
#include "gpu/filters/GPUImageGaussianBlur.h"
#include "gpu/filters/GPUImageTwoInputFilter.h"

GPUImageTwoInputFilter* GPUImageUnsharpMaskFilter::buildChain (float newSigma, const char* kernelFile, const char* cacheKey)
{
    if (outputTexture == 0)
        createOutputTexture();
    deleteAllFilters();
    sigma = newSigma;

    auto* blur = new GPUImageGaussianBlur();
    if (name.isNotEmpty())
        blur->setName (name + "GPUImageGaussianBlur");
    blur->setupWithSigma (sigma, 2, false);

    auto* sharpen = new GPUImageTwoInputFilter();
    sharpen->setUseProgramCache (true);
    // The cache key must differ for each kernel file, or two different shaders would share one
    // cached program.
    sharpen->setFilterName (cacheKey);
    sharpen->initWithFragmentShader (filtersources::withSwizzle (filtersources::file (kernelFile)));

    // The blur is tied to input 1 explicitly, which leaves input 0 for the group's own frame.
    blur->addTargetAtIndex (sharpen, 1);
    addFilter (blur);
    addFilter (sharpen);
    addInitialFilter (blur);
    addInitialFilter (sharpen);
    // The sharpening stage draws when the blur hands its frame on; drawing it for
    // the group's frame too would only repeat the same pixels.
    inputFilterToIgnore = sharpen;
    terminalFilter = sharpen;
    return sharpen;
}

void GPUImageUnsharpMaskFilter::setup (float newSigma, float newIntensity)
{
    intensity = newIntensity;
    buildChain (newSigma, "UnsharpMask.frag", "UnsharpMaskFilter")->setFloat (newIntensity, "intensity");
}

void GPUImageUnsharpMaskChannelFilter::setup (float newSigma, float red, float green, float blue)
{
    auto* sharpen = buildChain (newSigma, "UnsharpMaskChannel.frag", "UnsharpMaskChannelFilter");
    sharpen->setFloat (red, "intensityRed");
    sharpen->setFloat (green, "intensityGreen");
    sharpen->setFloat (blue, "intensityBlue");
}
