#pragma once

#include "gpu/GPUImageFilter.h"

/** A filter whose shader knows the size of one input texel: "texelWidth" and
    "texelHeight" are set to 1 / width and 1 / height whenever the framebuffer is
    made for a new size; "strength" can be set directly. */
class GPUImageTextureSamplingFilter : public GPUImageFilter
{
public:
    GPUImageTextureSamplingFilter() = default;
    ~GPUImageTextureSamplingFilter() override = default;

    /** The filter set-up, then the locations of "texelWidth", "texelHeight" and "strength". */
    void initWithShaders (const juce::String& vertexSource, const juce::String& fragmentSource) override;

    /** Stores 1 / width and 1 / height and sends both at once. */
    void setupFilterForSize (GPUSize size) override;

    /** Sends "strength" at once. */
    virtual void setStrength (float value);

    /** The stored texel width (1 / width of the last size). */
    float getTexelWidth() const noexcept   { return texelWidth; }
    /** The stored texel height. */
    float getTexelHeight() const noexcept  { return texelHeight; }

protected:
    int texelWidthUniform = -1;
    int texelHeightUniform = -1;
    int strengthUniform = -1;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageTextureSamplingFilter)
};
