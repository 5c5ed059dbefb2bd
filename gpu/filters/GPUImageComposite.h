#pragma once

#include "gpu/GPUImageFilter.h"

class SxImageRgbaBytes;

/** Combines the image flowing through the chain (the base, texture unit 0) with a
    source image held by the filter (unit 3, "srcImageTexture", stretched over the
    output), mixed by "strength". This class draws a red placeholder; the members
    of the family choose their kernel in init. The source image is not owned and
    must outlive the render; it is uploaded at every render. */
class GPUImageComposite : public GPUImageFilter
{
public:
    GPUImageComposite() = default;
    ~GPUImageComposite() override = default;

    /** The composite vertex stage with the placeholder kernel. */
    void init() override;
    /** The filter set-up, then the composite's uniform locations; strength 1 stored. */
    void initWithShaders (const juce::String& vertexSource, const juce::String& fragmentSource) override;

    /** Stores the strength and records "strength" (sent at every render). */
    virtual void setStrength (float value);
    /** Keeps the source image and records "srcWidth" and "srcHeight". */
    virtual void setSourceImage (const SxImageRgbaBytes* image);

    /** "texelWidth" and "texelHeight" of the source image, sent at once. */
    void setupFilterForSize (GPUSize size) override;
    /** The output texture and the source texture. */
    void deleteOutputTexture() override;
    /** Input on unit 0, the source uploaded on unit 3, one draw. Without a source
        image the frame stays cleared (reported once). */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The stored strength. */
    float getStrength() const noexcept           { return strength; }

protected:
    const SxImageRgbaBytes* sourceImage = nullptr;
    unsigned int sourceTexture2 = 0;
    float strength = 1.0f;
    int sourceTextureUniform = -1;

    /** Sets up the frame and program and binds the input and the source; false when
        nothing can be drawn (the frame is then cleared). */
    bool prepareDraw (const float* vertices, const float* textureCoordinates, unsigned int texture);

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageComposite)
};

/** Overlay of the source on the base, mixed by strength. */
class GPUImageOverlay : public GPUImageComposite
{
public:
    /** The overlay kernel. */
    void init() override;
};

/** Overlay, then multiply by the source, mixed by strength. */
class GPUImageOverlayMultiply : public GPUImageComposite
{
public:
    /** The overlay-multiply kernel. */
    void init() override;
};

/** The lighter of the base and the source scaled by strength. */
class GPUImageLightenMode : public GPUImageComposite
{
public:
    /** The lighten kernel. */
    void init() override;
};

/** Vivid light, then colour burn by the source, mixed by strength. */
class GPUImageVividLightColorBurn : public GPUImageComposite
{
public:
    /** The vivid-light and colour-burn kernel. */
    void init() override;
};

/** A ramp from black through the source to white by the base's luminance. */
class GPUImageLuminanceRampComposite : public GPUImageComposite
{
public:
    /** Mode 0 sets the filter up with the ramp kernel; other modes do nothing. */
    virtual void setMode (int mode);
};
