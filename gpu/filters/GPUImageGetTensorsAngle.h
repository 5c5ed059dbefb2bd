#pragma once

#include "gpu/filters/GPUImageTextureSamplingFilter.h"

/** Turns a (blurred) structure-tensor image into its flow image: per pixel the
    direction along the edges as a signed vector in byte pairs, R - B = x and
    G - A = y of the true channels (y growing with the row index, as texture
    coordinates do), its length the coherence of the structure (0 where there is
    none). Read on the CPU as dx = (R - B) / 255, dy = -(G - A) / 255, y pointing up. */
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
