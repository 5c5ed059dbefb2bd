#pragma once

#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

/** A box blur whose kernel is baked into its text for its radius (BoxBlurPairs.frag,
    BoxBlurPairsAlpha.frag and BoxBlurSpread.vert): up to six tap pairs at 1.5,
    3.5 ... steps of "spread" texels around a centre of weight 0.5, the outermost
    pair weighted by the fraction of the radius it covers. Radii above 12 count as
    12. Vertical then horizontal, repeated a number of times. */
class GPUImageBoxBlur : public GPUImageTwoPassTextureSamplingFilter
{
public:
    GPUImageBoxBlur() = default;
    ~GPUImageBoxBlur() override = default;

    /** Stores the settings, generates both texts and sets up both stages with them. */
    virtual void initWithRadius (float radius, float spread, int passes, bool alphaWeighted);
    /** The generated vertex text for the stored spread. */
    virtual juce::String vertexSource() const;
    /** The generated fragment text for the stored radius and weighting. */
    virtual juce::String fragmentSource() const;
    /** Stores the radius (used by the next initWithRadius). */
    virtual void setRadius (float value)         { radius = value; }
    /** Stores the spread (used by the next initWithRadius). */
    virtual void setSpread (float value)         { spread = value; }
    /** Stores how many times the two-stage render runs. */
    virtual void setPasses (int count)           { passes = count; }

    /** The two-stage render, repeated. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The radius. */
    float getRadius() const noexcept             { return radius; }
    /** The repeat count. */
    int getPasses() const noexcept               { return passes; }
    /** True for the alpha-weighted kernel. */
    bool isAlphaWeighted() const noexcept        { return alphaWeighted; }

    /** The generated vertex text for a spread. */
    static juce::String vertexSourceFor (float spread);
    /** The generated fragment text for a radius and weighting. */
    static juce::String fragmentSourceFor (float radius, bool alphaWeighted);

    /** The kernel of a radius: n tap pairs, the outer pair's weight c and the total weight. */
    struct Kernel { int pairCount; float outerWeight; float totalWeight; };
    /** h = min(radius, 12) / 2, n = ceil(h), c = 1 - (n - h), total 0.5 + 2 (n - 1) + 2c. */
    static Kernel kernelForRadius (float radius) noexcept;

private:
    float radius = 0.0f;
    float spread = 1.0f;
    int passes = 1;
    bool alphaWeighted = false;

    JUCE_DECLARE_NON_COPYABLE (GPUImageBoxBlur)
};
