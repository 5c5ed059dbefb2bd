#pragma once

#include "gpu/filters/GPUImageTextureSamplingFilter.h"

#include "core/system/SxSmartPtr.h"

class SxImageAlphaFloat;
class SxImageRgbaBytes;
class SxShading;

/** Casts the shadow of a depth field, lit by one light of a shading, onto the image.
    The field is quantised into a depth texture image (byte R, 0 .. 255 over its
    range), which the filter owns until its textures are deleted and uploads on unit 4
    (NEAREST) at every render. */
class GPUImageRenderShadowPaper : public GPUImageTextureSamplingFilter
{
public:
    GPUImageRenderShadowPaper() = default;
    ~GPUImageRenderShadowPaper() override = default;

    /** The set-up: quantises the field, takes the shadow offset of the light for
        range x 0.1 x strength and builds the program. */
    virtual void setDepth (const SxImageAlphaFloat& depth, const SxShading& shading, int lightIndex, float strength);

    /** The depth texture on unit 4, then the filter's draw. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;
    /** The output texture and the depth texture image. */
    void deleteOutputTexture() override;

    /** The owned depth texture image (null before set-up). */
    const SxImageRgbaBytes* getDepthImage() const noexcept  { return depthImage.get(); }
    /** The shadow displacement in pixels. */
    std::array<float, 2> getShadowDisplacement() const noexcept { return displacement; }

    /** Quantises a depth value: trunc(clamp((d - m) / q, 0, 255)); a zero step gives 0. */
    static int quantiseDepth (float d, float minimum, float step) noexcept;

protected:
    SxRef<SxImageRgbaBytes> depthImage;
    std::array<float, 2> displacement { 0.0f, 0.0f };

    /** Fills the depth image from one or two fields with the minimum and step. */
    void fillDepthImage (const SxImageAlphaFloat& first, const SxImageAlphaFloat* second, float minimum, float step);
    /** Builds the program from the kernel file (placeholder replaced) and sets the common uniforms. */
    void buildProgram (const char* kernelFile, const juce::String& lengthText, float depthScaler);
    /** Shared set-up of the single-depth filters with the height factor of the offset. */
    void setDepthWithHeightFactor (const SxImageAlphaFloat& depth, const SxShading& shading, int lightIndex, float heightFactor,
                                   const char* kernelFile);

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageRenderShadowPaper)
};

/** The drop shadow of a raised cut-out onto the ground around it; its shadow grows
    with the field's size (max side / 1024). */
class GPUImageDropShadow : public GPUImageRenderShadowPaper
{
public:
    /** As the shadow paper's, the offset height times max(width, height) / 1024. */
    void setDepth (const SxImageAlphaFloat& depth, const SxShading& shading, int lightIndex, float strength) override;
};

/** The shadow of one relief cast onto another (depth A in byte R, depth B in byte G). */
class GPUImageRenderShadowPaperDualDepth : public GPUImageRenderShadowPaper
{
public:
    /** Quantises both fields by A's range, takes the offset for range x 5.5 / 255 x
        strength x scale and builds the program with 1 / depthScaler steps. */
    virtual void setDepths (const SxImageAlphaFloat& depthA, const SxImageAlphaFloat& depthB, const SxShading& shading,
                            int lightIndex, float strength, float scale);
};
