#pragma once

#include "gpu/filters/GPUImageFilterGroup.h"

/** A Gaussian blur approximated by box blurs chosen by size. With r = sigma / 2:
    up to 1.5 one three-tap fractional box of size r; up to 12 one generated box
    kernel of radius r; above that two nine-tap boxes (the first with spread r / 10),
    or, from 2r above 175, a nine-tap box of spread 0.07 r run 4 times followed by a
    thirteen-tap box run 3 times. Every setSigma replaces the chain. */
class GPUImageGaussianBlur : public GPUImageFilterGroup
{
public:
    GPUImageGaussianBlur() = default;
    ~GPUImageGaussianBlur() override = default;

    /** Creates the group's texture when there is none, stores the weighting and builds the chain. */
    virtual void setupWithSigma (float sigma, int passes, bool alphaWeighted);

    /** Deletes the current chain and builds the one for the sigma and repeat count. */
    virtual void setSigma (float sigma, int passes);

    /** sigma / 2 of the last setSigma. */
    float getRadius() const noexcept          { return radius; }

    /** True when the boxes weight their taps by alpha. */
    bool isAlphaWeighted() const noexcept     { return alphaWeighted; }

private:
    float radius = 0.0f;
    bool alphaWeighted = false;

    JUCE_DECLARE_NON_COPYABLE (GPUImageGaussianBlur)
};
