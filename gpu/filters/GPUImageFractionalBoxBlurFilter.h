#pragma once

#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

/** A three-tap box blur (0.2 centre, 0.4 each neighbour "blurSize" texels away),
    vertical then horizontal, repeated a number of times. A blur size below 1 mixes
    the neighbours partly with the centre (LINEAR sampling), which makes the kernel
    fractional; the alpha-weighted form weights every tap by its alpha. */
class GPUImageFractionalBoxBlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    GPUImageFractionalBoxBlurFilter() = default;
    ~GPUImageFractionalBoxBlurFilter() override = default;

    /** Both stages with the plain or alpha-weighted kernel; blur size 1. */
    virtual void initWithAlpha (bool alphaWeighted);
    /** Stores the tap distance in texels and records it for both stages. */
    virtual void setBlurSize (float size);
    /** Stores how many times the two-stage render runs. */
    virtual void setPasses (int count)           { passes = count; }

    /** The two-stage render, repeated. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The tap distance. */
    float getBlurSize() const noexcept           { return blurSize; }
    /** The repeat count. */
    int getPasses() const noexcept               { return passes; }
    /** True for the alpha-weighted kernel. */
    bool isAlphaWeighted() const noexcept        { return alphaWeighted; }

private:
    bool alphaWeighted = false;
    float blurSize = 1.0f;
    int passes = 1;

    JUCE_DECLARE_NON_COPYABLE (GPUImageFractionalBoxBlurFilter)
};
