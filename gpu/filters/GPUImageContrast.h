#pragma once

#include "gpu/GPUImageFilter.h"

#include <cstdint>

/** Sharpens the input against a second image (a blurred copy of it, given as raw
    RGBA bytes on texture unit 3): the difference is added back scaled by
    "intensity", unclamped in the shader. The bytes are not owned. */
class GPUImageContrast : public GPUImageFilter
{
public:
    GPUImageContrast() = default;
    ~GPUImageContrast() override = default;

    /** The pass-through vertex stage with the sharpening kernel. */
    void init() override;
    /** Keeps the second image and records "srcWidth" and "srcHeight". */
    virtual void setSource (const uint8_t* pixels, int width, int height);
    /** Stores the intensity and records "intensity". */
    virtual void setIntensity (float value);

    /** Texel size of the second image and the recorded values, sent at once. */
    void setupFilterForSize (GPUSize size) override;
    /** Input on unit 2, the second image uploaded on unit 3, one draw. Without a
        second image the frame stays cleared. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;
    /** The output texture and the second image's texture. */
    void deleteOutputTexture() override;

private:
    const uint8_t* sourcePixels = nullptr;
    int sourceWidth = 0, sourceHeight = 0;
    float intensity = 0.0f;
    unsigned int secondImageTexture = 0;

    JUCE_DECLARE_NON_COPYABLE (GPUImageContrast)
};

/** Contrast about mid grey: (rgb - 0.5) x contrast + 0.5, alpha kept. */
class GPUImageContrastFilter : public GPUImageFilter
{
public:
    GPUImageContrastFilter() = default;

    /** Loads the kernel and sets contrast 2. */
    void init() override;
    /** Stores and sends the contrast at once. */
    void setContrast (float value);
    /** The stored contrast. */
    float getContrast() const noexcept           { return contrast; }

private:
    float contrast = 2.0f;
};
