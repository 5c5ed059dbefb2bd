#pragma once

#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

/** Separable bilateral smoothing: a vertical then a horizontal stage, taps
    -radius ... radius apart by "blurMultiply" texels, each channel weighted by a
    spatial Gaussian and by a range Gaussian of its difference from the centre.
    Alpha becomes 1. Settings: radius (whole texels), range sigma v (sent as
    0.09 v + 0.005), blur multiplier. */
class GPUImageBilateralFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    GPUImageBilateralFilter() = default;
    ~GPUImageBilateralFilter() override = default;

    /** Both stages with the separable kernel; radius 5, multiplier 1. */
    void init() override;
    /** Stores the whole part and sends it to both programs. */
    void setRadius (float value);
    /** Stores v and sends 0.09 v + 0.005 to both programs. */
    void setRangeSigma (float value);
    /** Stores and sends the tap step multiplier to both programs. */
    void setBlurMultiply (float value);

    /** One vertical and one horizontal stage. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The stored radius. */
    int getRadius() const noexcept               { return radius; }

private:
    int radius = 5;
    float rangeSigma = 0.0f;
    float blurMultiply = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (GPUImageBilateralFilter)
};
