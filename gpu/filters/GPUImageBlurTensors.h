#pragma once

#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

/** Smooths a structure-tensor image with a seven-tap binomial kernel, vertical then
    horizontal, taps "blurSpread" texels apart, the pair of stages repeated. */
class GPUImageBlurTensors : public GPUImageTwoPassTextureSamplingFilter
{
public:
    GPUImageBlurTensors() = default;
    ~GPUImageBlurTensors() override = default;

    /** Both stages with the seven-tap kernel; spread 1. */
    void init() override;
    /** Stores the tap step and sends it to both programs at once. */
    virtual void setBlurSpread (float spread);
    /** Stores how many times the pair of stages runs. */
    virtual void setPasses (int count)           { passes = count; }

    /** The pair of stages, repeated (at least once). */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The tap step. */
    float getBlurSpread() const noexcept         { return blurSpread; }
    /** The repeat count. */
    int getPasses() const noexcept               { return passes; }

private:
    float blurSpread = 1.0f;
    int passes = 1;

    JUCE_DECLARE_NON_COPYABLE (GPUImageBlurTensors)
};
