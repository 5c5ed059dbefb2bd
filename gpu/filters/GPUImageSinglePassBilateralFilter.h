#pragma once

#include "gpu/filters/GPUImageMultiPassTextureSamplingFilter.h"

/** Two-dimensional bilateral smoothing (26 x 26 taps "blurMultiply" texels apart),
    optionally repeated over two ping-pong framebuffers (setPassCount after init).
    Alpha becomes 1. The settings map as in GPUImageBilateralFilter.

    The family: GPUImageBilateralEdgeFilter darkens with an alpha-guided blur;
    GPUImageCartoonBilateralFilter and GPUImageVectoonBilateralFilter vary the
    spread (and range) from pass to pass. */
class GPUImageSinglePassBilateralFilter : public GPUImageMultiPassTextureSamplingFilter
{
public:
    GPUImageSinglePassBilateralFilter() = default;
    ~GPUImageSinglePassBilateralFilter() override = default;

    /** The kernel; one pass, radius 5, multiplier 1. */
    void init() override;
    /** Stores the whole part and sends it. */
    void setRadius (float value);
    /** Stores v and sends 0.09 v + 0.005. */
    virtual void setRangeSigma (float value);
    /** Stores and sends the tap step multiplier. */
    void setBlurMultiply (float value);

    /** Every pass; before each one the per-pass settings of the class are sent. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

protected:
    int radius = 5;
    float rangeSigma = 0.0f;
    float blurMultiply = 1.0f;

    /** Loads the kernel file and sets the defaults. */
    void initWithKernel (const char* file);
    /** Sends a float uniform of the program at once. */
    void sendFloat (const char* uniformName, float value);
    /** The settings a pass draws with; the base writes "filterPass". */
    virtual void prepareForPass (int pass);

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageSinglePassBilateralFilter)
};

/** Alpha-guided darkening: a blur stopped by edges of the alpha channel, of which
    each channel keeps the smaller of the blur and the centre; alpha is kept. */
class GPUImageBilateralEdgeFilter : public GPUImageSinglePassBilateralFilter
{
public:
    /** The alpha-guided kernel. */
    void init() override;
    /** As the base's. */
    void setRangeSigma (float value) override    { GPUImageSinglePassBilateralFilter::setRangeSigma (value); }
};

/** The bilateral filter with a wider spread (x 1.25) on odd passes. */
class GPUImageCartoonBilateralFilter : public GPUImageSinglePassBilateralFilter
{
protected:
    void prepareForPass (int pass) override;
};

/** As the cartoon filter, and from half the passes on a half spread and half range. */
class GPUImageVectoonBilateralFilter : public GPUImageSinglePassBilateralFilter
{
protected:
    void prepareForPass (int pass) override;
};
