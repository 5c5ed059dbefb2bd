#pragma once

#include "gpu/filters/GPUImageFilterGroup.h"

class GPUImageGaussianBlur;
class GPUImageTwoInputFilter;

/** Sharpens an image against its Gaussian blur: the group's input goes to a
    GPUImageGaussianBlur and to a two-input filter (input 0), the blur feeds the
    two-input filter's input 1, and the difference is added back times the
    intensity. */
class GPUImageUnsharpMaskFilter : public GPUImageFilterGroup
{
public:
    GPUImageUnsharpMaskFilter() = default;
    ~GPUImageUnsharpMaskFilter() override = default;

    /** Builds the blur of the sigma and the sharpening stage with the intensity. */
    virtual void setup (float sigma, float intensity);

protected:
    /** Builds the blur and the two-input stage with the kernel file and cache key;
        returns the two-input stage for its uniforms. */
    GPUImageTwoInputFilter* buildChain (float sigma, const char* kernelFile, const char* cacheKey);

    float sigma = 0.0f;

private:
    float intensity = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (GPUImageUnsharpMaskFilter)
};

/** The unsharp mask with one intensity per colour channel. */
class GPUImageUnsharpMaskChannelFilter : public GPUImageUnsharpMaskFilter
{
public:
    /** Builds the blur of the sigma and the sharpening stage with the three intensities. */
    virtual void setup (float sigma, float red, float green, float blue);

private:
    using GPUImageUnsharpMaskFilter::setup;
};
