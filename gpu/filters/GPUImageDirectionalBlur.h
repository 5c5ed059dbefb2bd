#pragma once

#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

/** A nine-tap blur along a rotated axis (centre weight 0.5, other taps 1, at 1.5,
    3.5, 5.5 and 7.5 steps of "blurSpread" texels), in both stages, repeated. */
class GPUImageDirectionalBlur : public GPUImageTwoPassTextureSamplingFilter
{
public:
    GPUImageDirectionalBlur() = default;
    ~GPUImageDirectionalBlur() override = default;

    /** Both stages with the rotated kernel; angle 0, spread 1, one run. */
    void init() override;
    /** Stores the angle (radians) and records "angle" = -angle for both stages. */
    void setAngle (float radians);
    /** Stores the spread and records it for both stages. */
    void setBlurSpread (float spread);
    /** Stores how many times the two-stage render runs. */
    void setPasses (int count)                   { passes = count; }

    /** 1 / width across, no step down, in both programs. */
    void setupFilterForSize (GPUSize size) override;
    /** The two-stage render, repeated, waiting for the GPU after each repeat. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

private:
    float angle = 0.0f;
    float blurSpread = 1.0f;
    int passes = 1;

    JUCE_DECLARE_NON_COPYABLE (GPUImageDirectionalBlur)
};
