#pragma once

#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

/** Box blurs of fixed width, vertical then horizontal, repeated a number of times:
    the centre (weight 0.5) and tap pairs at 1.5, 3.5 ... steps of "blurSpread"
    texels, each pair tap averaging two texels under LINEAR sampling. This class
    has 5 taps; GPUImageBox8BlurFilter 9 and GPUImageBox12BlurFilter 13. The
    alpha-weighted form weights every tap by its alpha. */
class GPUImageBox4BlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    GPUImageBox4BlurFilter() = default;
    ~GPUImageBox4BlurFilter() override = default;

    /** Both stages with the class's plain or alpha-weighted kernel; spread 1. */
    virtual void initWithAlpha (bool alphaWeighted);
    /** Stores the tap step in texels and records it for both stages. */
    virtual void setBlurSpread (float spread);
    /** Stores how many times the two-stage render runs. */
    virtual void setPasses (int count)           { passes = count; }

    /** The two-stage render, repeated. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** Number of taps of the kernel (5, 9 or 13). */
    virtual int tapCount() const noexcept        { return 5; }
    /** The tap step. */
    float getBlurSpread() const noexcept         { return blurSpread; }
    /** The repeat count. */
    int getPasses() const noexcept               { return passes; }
    /** True for the alpha-weighted kernel. */
    bool isAlphaWeighted() const noexcept        { return alphaWeighted; }

protected:
    /** Loads the kernel files of the given tap count into both stages. */
    void initWithKernelFiles (bool alphaWeighted, const char* plainFile, const char* alphaFile);

private:
    bool alphaWeighted = false;
    float blurSpread = 1.0f;
    int passes = 1;

    JUCE_DECLARE_NON_COPYABLE (GPUImageBox4BlurFilter)
};

/** The nine-tap box blur (pairs up to 7.5 steps). */
class GPUImageBox8BlurFilter : public GPUImageBox4BlurFilter
{
public:
    GPUImageBox8BlurFilter() = default;
    /** Both stages with the nine-tap kernel; spread 1. */
    void initWithAlpha (bool alphaWeighted) override;
    /** 9. */
    int tapCount() const noexcept override       { return 9; }
};

/** The thirteen-tap box blur (pairs up to 11.5 steps). */
class GPUImageBox12BlurFilter : public GPUImageBox4BlurFilter
{
public:
    GPUImageBox12BlurFilter() = default;
    /** Both stages with the thirteen-tap kernel; spread 1. */
    void initWithAlpha (bool alphaWeighted) override;
    /** 13. */
    int tapCount() const noexcept override       { return 13; }
};
