#pragma once

#include "gpu/filters/GPUImageTwoPassFilter.h"

/** A two-stage filter whose first stage steps along the image's height and whose
    second stage steps along its width: "texelWidthOffset" and "texelHeightOffset"
    are (0, 1 / height) in the first program and (1 / width, 0) in the second (the
    first stage steps across when the input is rotated by a quarter turn). */
class GPUImageTwoPassTextureSamplingFilter : public GPUImageTwoPassFilter
{
public:
    GPUImageTwoPassTextureSamplingFilter() = default;
    ~GPUImageTwoPassTextureSamplingFilter() override = default;

    /** The two-stage set-up, then the offset locations in both programs. */
    void initWithTwoStageShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                                  const juce::String& secondVertex, const juce::String& secondFragment) override;

    /** Sends the offsets of both stages at once. */
    void setupFilterForSize (GPUSize size) override;

protected:
    int firstTexelWidthUniform = -1, firstTexelHeightUniform = -1;
    int secondTexelWidthUniform = -1, secondTexelHeightUniform = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageTwoPassTextureSamplingFilter)
};
