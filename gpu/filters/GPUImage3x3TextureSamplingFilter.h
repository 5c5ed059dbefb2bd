#pragma once

#include "gpu/GPUImageFilter.h"

/** A filter whose fragment stage gets the centre and the eight neighbours of each
    fragment as varyings, one texel apart. The texel size follows the input size
    unless it was set explicitly (setTexelWidth / setTexelHeight), which then holds
    for both axes. */
class GPUImage3x3TextureSamplingFilter : public GPUImageFilter
{
public:
    GPUImage3x3TextureSamplingFilter() = default;
    ~GPUImage3x3TextureSamplingFilter() override = default;

    /** The nine-tap vertex stage with the fragment; looks up "texelWidth" and "texelHeight". */
    void initWithFragmentShader (const juce::String& fragmentSource) override;

    /** Sends 1 / width and 1 / height unless the texel size was set explicitly. */
    void setupFilterForSize (GPUSize size) override;

    /** Sets the texel width and sends it; the texel size no longer follows the input. */
    void setTexelWidth (float value);

    /** Sets the texel height and sends it; the texel size no longer follows the input. */
    void setTexelHeight (float value);

    /** The texel width in use. */
    float getTexelWidth() const noexcept    { return texelWidth; }
    /** The texel height in use. */
    float getTexelHeight() const noexcept   { return texelHeight; }

protected:
    int texelWidthUniform = -1;
    int texelHeightUniform = -1;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    bool texelSizeOverridden = false;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImage3x3TextureSamplingFilter)
};
