#pragma once

#include "gpu/filters/GPUImageTextureSamplingFilter.h"

/** Turns an image into its structure-tensor image: per pixel the tensor of the
    colour gradient from the four direct neighbours, stored so that a linear blur
    of the bytes blurs the tensor (see StructureTensor.frag). */
class GPUImageGetTensors : public GPUImageTextureSamplingFilter
{
public:
    GPUImageGetTensors() = default;
    ~GPUImageGetTensors() override = default;

    /** The four-neighbour vertex stage and the tensor fragment stage. */
    void init() override;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageGetTensors)
};
