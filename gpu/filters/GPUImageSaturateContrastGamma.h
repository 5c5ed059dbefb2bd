#pragma once

#include "gpu/filters/GPUImageTextureSamplingFilter.h"

#include <array>

/** Saturation, contrast and gamma in one pass. The uniforms hold factors that keep
    the image at 1: "saturateAmount" = saturation, "contrastAmount" = contrast + 1,
    "gammaAmount" = gamma + 1; the luminance weights default to (0.2125, 0.7154, 0.0721). */
class GPUImageSaturateContrastGamma : public GPUImageTextureSamplingFilter
{
public:
    GPUImageSaturateContrastGamma() = default;
    ~GPUImageSaturateContrastGamma() override = default;

    /** Loads the kernel and stores the default weights. */
    void init() override;
    /** Takes the luminance weights from the R, G and B of a colour given as A, R, G, B. */
    virtual void setConversionWeights (const std::array<float, 4>& argb);
    /** Records "saturateAmount" = s. */
    virtual void setSaturation (float s)         { setFloat (s, "saturateAmount"); }
    /** Records "contrastAmount" = c + 1. */
    virtual void setContrast (float c)           { setFloat (c + 1.0f, "contrastAmount"); }
    /** Records "gammaAmount" = g + 1. */
    virtual void setGamma (float g)              { setFloat (g + 1.0f, "gammaAmount"); }

    /** Sends the weights, then the filter's draw. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The luminance weights (R, G, B). */
    const std::array<float, 3>& getConversionWeights() const noexcept { return weights; }

private:
    std::array<float, 3> weights { 0.2125f, 0.7154f, 0.0721f };

    JUCE_DECLARE_NON_COPYABLE (GPUImageSaturateContrastGamma)
};
