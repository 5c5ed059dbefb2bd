#pragma once

#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

/** Five equal taps (the centre and 1.5 and 3.5 steps of "blurSize" texels on either
    side), vertical then horizontal. */
class GPUImageFiveTapBlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    GPUImageFiveTapBlurFilter() = default;
    ~GPUImageFiveTapBlurFilter() override = default;

    /** Both stages with the five-tap kernel; blur size 1. */
    void init() override;

    /** Stores the step and sends it to both programs at once. */
    void setBlurSize (float size);

    /** The step. */
    float getBlurSize() const noexcept   { return blurSize; }

private:
    float blurSize = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (GPUImageFiveTapBlurFilter)
};
