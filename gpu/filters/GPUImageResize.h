#pragma once

#include "gpu/GPUImageFilter.h"

#include <cstdint>

/** Draws a second image, given as raw RGBA bytes, at the output size: reductions
    sample LINEAR, enlargements NEAREST for resize type 2 (blocky) and LINEAR
    otherwise. The frame that arrives only sets the output size. The bytes are not
    owned. */
class GPUImageResize : public GPUImageFilter
{
public:
    GPUImageResize() = default;
    ~GPUImageResize() override = default;

    /** The highp pass-through vertex stage with the resize kernel. */
    void init() override;
    /** Keeps the source and the resize type. */
    virtual void setSource (const uint8_t* pixels, int width, int height, int resizeType);

    /** The source's texel size and size, the scale (output width / source width) and the type, sent at once. */
    void setupFilterForSize (GPUSize size) override;
    /** The source uploaded on unit 3 with the sampling of the scale and type, one draw. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;
    /** The output texture and the source texture. */
    void deleteOutputTexture() override;

    /** The scale of the last size: output width / source width. */
    float getScale() const noexcept              { return scale; }
    /** True when the source is sampled NEAREST at the current scale. */
    bool samplesNearest() const noexcept         { return scale > 1.0f && resizeType == 2; }

private:
    const uint8_t* sourcePixels = nullptr;
    int sourceWidth = 0, sourceHeight = 0, resizeType = 0;
    float scale = 1.0f;
    unsigned int sourceTexture3 = 0;

    JUCE_DECLARE_NON_COPYABLE (GPUImageResize)
};
