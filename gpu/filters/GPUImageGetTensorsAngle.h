#pragma once

#include "gpu/filters/GPUImageTextureSamplingFilter.h"

/** Turns a (blurred) structure-tensor image into its flow image: per pixel the
    direction along the edges as a signed vector in byte pairs, R - B = x and
    G - A = -y of the true channels (y growing with the row index), its length the
    coherence of the structure (0 where there is none). */
class GPUImageGetTensorsAngle : public GPUImageTextureSamplingFilter
{
public:
    GPUImageGetTensorsAngle() = default;
    ~GPUImageGetTensorsAngle() override = default;

    /** Shares its program through the cache and loads the flow shader. */
    void init() override;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageGetTensorsAngle)
};
