#pragma once

#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

/** A line blur along an angle, in both stages, repeated a number of times. The
    length is baked into the kernel text; the mode picks the kernel: 1 trails behind
    the fragment, 2 leads ahead of it, 3 is centred with tapering weights, any other
    value centred with even weights. */
class GPUImageMotionBlur : public GPUImageTwoPassTextureSamplingFilter
{
public:
    GPUImageMotionBlur() = default;
    ~GPUImageMotionBlur() override = default;

    /** Builds both stages for the length (texels) and mode; angle 0, one run. */
    virtual void initWithLength (float length, int mode);
    /** Stores the angle (radians) and records "cosa", "sina" and "angle" for both stages. */
    virtual void setAngle (float radians);
    /** Stores how many times the two-stage render runs. */
    virtual void setPasses (int count)           { passes = count; }

    /** Both stages step in two dimensions: 1 / width and 1 / height in both programs. */
    void setupFilterForSize (GPUSize size) override;
    /** The two-stage render, repeated, waiting for the GPU after each repeat. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The fragment text for a length and mode (the placeholder replaced, preludes in front). */
    static juce::String fragmentTextFor (float length, int mode);

    /** The mode. */
    int getMode() const noexcept                 { return mode; }

private:
    int mode = 0;
    float angle = 0.0f;
    int passes = 1;

    JUCE_DECLARE_NON_COPYABLE (GPUImageMotionBlur)
};
