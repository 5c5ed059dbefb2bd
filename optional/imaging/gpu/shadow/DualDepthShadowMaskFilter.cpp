/*
 * Prepares the shadow shader for a pair of relief tiles. setup quantises both tiles with the
 * field's lowest value and range, then builds a program with the step count written into its text
 * and sets its uniforms.
 */
#include "optional/imaging/gpu/shadow/DualDepthShadowMaskFilter.h"

#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "gpu/ShaderText.h"

#include "imaging/SxImageAlphaFloat.h"

float DualDepthShadowMaskFilter::depthScalerFor (float range) noexcept
{
    // A range of zero or below takes the constant and avoids dividing by zero.
    return range > 0.0f ? (range / 255.0f) / range : 1.0f / 255.0f;
}

int DualDepthShadowMaskFilter::stepCountFor (float range) noexcept
{
    // The cast drops the fraction, so a quotient just under 255 gives 254 steps.
    return (int) (1.0f / depthScalerFor (range));
}

void DualDepthShadowMaskFilter::setup (const SxImageAlphaFloat& tileA, const SxImageAlphaFloat& tileB, float lowest, float range,
                                       std::array<float, 2> displacementPerStep)
{
    fillDepthImage (tileA, &tileB, lowest, range / 255.0f);
    displacement = displacementPerStep;
    const float depthScaler = depthScalerFor (range);

    // The step count is written into the program text, so the program is built for this tile alone.
    setUseProgramCache (false);
    setFilterName ("DualDepthShadowMaskFilter");
    initWithShaders (gpuImageVertexShaderText(), optionalFragmentSource ("DualDepthShadowMask.frag")
                                                     .replace ("HARD_CODED_LENGTH", juce::String (stepCountFor (range))));
    setFloat (depthScaler, "depthScaler");
    setFloat (displacement[0], "shadowDisplaceX");
    setFloat (displacement[1], "shadowDisplaceY");
    // Four depth steps, about 0.016.
    setFloat (depthScaler * 4.0f, "depthClosenessCheck");
}
