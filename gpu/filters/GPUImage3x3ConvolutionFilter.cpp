#include "gpu/filters/GPUImage3x3ConvolutionFilter.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderFiles.h"

#include <GLES2/gl2.h>

GPUImage3x3ConvolutionFilter::GPUImage3x3ConvolutionFilter()
{
    convolutionKernel.fill (-1.0f);
}

void GPUImage3x3ConvolutionFilter::init()
{
    initWithFragmentShader (shaderFileText ("Convolution3x3.frag"));
    convolutionMatrixUniform = program->uniformIndex ("convolutionMatrix");
    convolutionKernel = { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
}

void GPUImage3x3ConvolutionFilter::setConvolutionKernel (const std::array<float, 9>& kernel)
{
    convolutionKernel = kernel;
    GPUImageOpenGLESContext::acquire();
    if (program == nullptr)
        return;
    program->use();
    // The shader reads convolutionMatrix[row][column]: GLSL's first index is the
    // column of a column-major upload, so the row-order weights go in untransposed.
    glUniformMatrix3fv (convolutionMatrixUniform, 1, GL_FALSE, convolutionKernel.data());
}
