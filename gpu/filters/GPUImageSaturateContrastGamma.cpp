/*
 * Draws the frame with adjustable saturation, contrast and gamma. The luminance weights stay in
 * the object and are sent at each render, so changing them needs no program.
 */
#include "gpu/filters/GPUImageSaturateContrastGamma.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterSources.h"

#include <GLES2/gl2.h>

void GPUImageSaturateContrastGamma::init()
{
    initWithShaders (gpuImageVertexShaderText(), filtersources::withColourSpace (filtersources::file ("SaturateContrastGamma.frag")));
    // Restores the defaults, so custom weights have to be set after init.
    weights = { 0.2125f, 0.7154f, 0.0721f };
}

void GPUImageSaturateContrastGamma::setConversionWeights (const std::array<float, 4>& argb)
{
    // Element 0 is alpha and is skipped.
    weights = { argb[1], argb[2], argb[3] };
}

void GPUImageSaturateContrastGamma::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (readingBack || program == nullptr)
        return;
    GPUImageOpenGLESContext::acquire();
    if (program->isLinked())
    {
        program->use();
        glUniform3f (program->uniformIndex ("CONVERSION_MATRIX"), weights[0], weights[1], weights[2]);
    }
    GPUImageFilter::renderQuad (vertices, textureCoordinates, texture);
}
