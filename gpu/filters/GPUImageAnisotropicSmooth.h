#pragma once

#include "gpu/filters/GPUImageMultiPassTextureSamplingFilter.h"

class SxImageRgbaBytes;

/** Smooths an image along the flow of an orientation image (the output of the
    tensor-angle filter, bound on texture unit 4 as "tensorImageTexture"): each pass
    averages along a streamline of length steps of docScale texels each way. The
    pass count comes from setPassCount. */
class GPUImageAnisotropicSmooth : public GPUImageMultiPassTextureSamplingFilter
{
public:
    GPUImageAnisotropicSmooth() = default;
    ~GPUImageAnisotropicSmooth() override = default;

    /** The set-up: keeps the orientation image (not owned; it must outlive the
        render) and builds the shader for the streamline length and scale. */
    virtual void setTensorImage (const SxImageRgbaBytes* tensor, float length, float docScale);

    /** Uploads the orientation image on unit 4, runs every pass, drops the texture.
        Without an orientation image there is no flow: the passes keep the pixels. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The fragment text for a streamline length and scale. */
    static juce::String fragmentTextFor (const char* file, float length, float docScale);

protected:
    const SxImageRgbaBytes* tensorImage = nullptr;
    int tensorTextureUniform = -1;

    /** Binds the orientation image (or no flow) on unit 4 and points the uniform at it. */
    unsigned int bindTensorTexture();

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageAnisotropicSmooth)
};

/** Edge flow: even passes smooth along the flow as GPUImageAnisotropicSmooth does,
    odd passes sharpen across it ("filterPass" tells them apart). */
class GPUImageEdgeFlow : public GPUImageAnisotropicSmooth
{
public:
    GPUImageEdgeFlow() = default;

    /** Keeps the orientation image and builds the shader; the pass count is stored. */
    virtual void setTensorImage (const SxImageRgbaBytes* tensor, float length, int passes, float docScale);

    /** Hidden: edge flow takes its pass count with the orientation image. */
    void setTensorImage (const SxImageRgbaBytes* tensor, float length, float docScale) override
    {
        setTensorImage (tensor, length, 1, docScale);
    }
};
