/*
 * Prepares a shade shader for one relief tile by turning its heights into a byte image and passing
 * the displacement as uniforms.
 */
#include "optional/imaging/gpu/shadow/ShadowMaskFilter.h"

#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "gpu/ShaderText.h"

#include "imaging/SxImageAlphaFloat.h"

void ShadowMaskFilter::setup (const SxImageAlphaFloat& tile, float lowest, float range, std::array<float, 2> displacementPixels,
                              bool groundOnly)
{
    // One byte step is worth range / 255, so a range of 51 makes each step 0.2 above the field's
    // lowest value.
    fillDepthImage (tile, nullptr, lowest, range / 255.0f);
    displacement = displacementPixels;
    setUseProgramCache (true);
    setFilterName ("ShadowMaskFilter");
    initWithShaders (gpuImageVertexShaderText(), optionalFragmentSource ("ShadowMask.frag"));
    setFloat (0.01f, "depthScaler");
    setFloat (displacement[0], "shadowDisplaceX");
    setFloat (displacement[1], "shadowDisplaceY");
    setFloat (groundOnly ? 1.0f : 0.0f, "groundOnly");
}
