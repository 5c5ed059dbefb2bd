#pragma once

#include "gpu/GPUImageFilter.h"

#include "core/system/SxSmartPtr.h"

#include <cstdint>

class SxImageRgbaBytes;
class SxImageRgbaFloat;

/** Tensor-guided smoothing over many angles: a symmetric tensor field (floats 1, 2, 3
    of each pixel are a, b, c of [[a, b], [b, c]]) gives for every angle a direction
    image; pass k walks the directions of angle k x angleStep through the source
    pixels and adds its average / pass count, so the last pass holds the mean over
    all angles. Ping-pongs between two framebuffers (NEAREST textures). The field and
    the source pixels are not owned and must outlive the render. */
class GPUImageAnisotropic : public GPUImageFilter
{
public:
    GPUImageAnisotropic() = default;
    ~GPUImageAnisotropic() override = default;

    /** The set-up: keeps the field, the pass count 360 / angleStep (at least 1) and
        the walk length bound sqrt(2 amplitude) x precision (at least 1). */
    virtual void setTensorField (const SxImageRgbaFloat* tensors, float amplitude, float stepLength, float angleStep, float precision);
    /** Creates both framebuffers when either is missing, binds the second. */
    virtual void setSecondFilterFBO();
    /** The direction image of the field for an angle in degrees (bytes A and R hold
        the step, 128 for none). */
    virtual SxRef<SxImageRgbaBytes> directionImage (float degrees) const;
    /** The RGBA bytes the walk averages (not copied). */
    virtual void setSourcePixels (const uint8_t* pixels, int width, int height);

    void createOutputTexture() override;
    void createFilterFBO (GPUSize size) override;
    void destroyFilterFBO() override;
    void deleteOutputTexture() override;
    void setupFilterForSize (GPUSize size) override;
    /** Binds the framebuffer that holds the last pass. */
    void setOutputFBO() override;
    /** Hands the texture of the last pass to the target. */
    void passOutputTextureTo (GPUImageInput* target, int index) override;
    /** Every pass, each with its own direction image. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The pass count. */
    int getPassCount() const noexcept            { return passCount; }
    /** The direction image of a tensor field for an angle in degrees. */
    static SxRef<SxImageRgbaBytes> directionImageOf (const SxImageRgbaFloat& tensors, float degrees);
    /** sqrt(2 amplitude) x precision as the text of a GLSL float, at least 1. */
    static juce::String walkBoundText (float amplitude, float precision);

private:
    const SxImageRgbaFloat* tensorField = nullptr;
    float amplitude = 0.0f, angleStep = 360.0f, precision = 1.0f;
    int passCount = 1, currentPass = 0;
    unsigned int secondTexture = 0, secondFramebuffer = 0;
    const uint8_t* sourcePixels = nullptr;
    int sourceWidth = 0, sourceHeight = 0;

    JUCE_DECLARE_NON_COPYABLE (GPUImageAnisotropic)
};

/** One walk along the tensor directions (turned by a start angle) through the input
    itself; the result replaces it. */
class GPUImageAnisotropicSinglePass : public GPUImageFilter
{
public:
    GPUImageAnisotropicSinglePass() = default;

    /** The set-up: keeps the field and the settings; the walk bound is at least 1. */
    virtual void setTensorField (const SxImageRgbaFloat* tensors, float amplitude, float stepLength, float precision, float startAngle);
    /** One NEAREST output texture. */
    void createOutputTexture() override;
    /** One walk with the direction image of angle 0 on unit 3. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;
    /** 1 / width and 1 / height. */
    void setupFilterForSize (GPUSize size) override;

private:
    const SxImageRgbaFloat* tensorField = nullptr;
    float amplitude = 0.0f, precision = 1.0f, startAngle = 0.0f;
};
