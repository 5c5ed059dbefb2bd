#pragma once

#include "gpu/filters/GPUImage3x3TextureSamplingFilter.h"

#include <array>

/** Convolves the input with a 3 x 3 kernel (row 0 the top row), all four channels,
    without clamping inside the shader. */
class GPUImage3x3ConvolutionFilter : public GPUImage3x3TextureSamplingFilter
{
public:
    /** A kernel of -1 everywhere until init. */
    GPUImage3x3ConvolutionFilter();
    ~GPUImage3x3ConvolutionFilter() override = default;

    /** Loads the convolution shader; the stored kernel becomes the identity (not sent). */
    void init() override;

    /** Stores the nine weights (row order) and sends them. */
    void setConvolutionKernel (const std::array<float, 9>& kernel);

    /** The stored kernel, row order. */
    const std::array<float, 9>& getConvolutionKernel() const noexcept { return convolutionKernel; }

private:
    int convolutionMatrixUniform = -1;
    std::array<float, 9> convolutionKernel;

    JUCE_DECLARE_NON_COPYABLE (GPUImage3x3ConvolutionFilter)
};
