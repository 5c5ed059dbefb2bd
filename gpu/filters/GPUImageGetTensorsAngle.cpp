/*
 * Picks the shaders for the flow image, switching the cache on before they are built.
 */
#include "gpu/filters/GPUImageGetTensorsAngle.h"

#include "gpu/ShaderText.h"
#include "gpu/filters/FilterSources.h"

void GPUImageGetTensorsAngle::init()
{
    setUseProgramCache (true);
    initWithShaders (gpuImageVertexShaderText(), filtersources::withSwizzle (filtersources::file ("TensorAngle.frag")));
}
