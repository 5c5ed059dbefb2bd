/*
 * Gives a shader the size of one texel and a strength value. The locations are looked up after the
 * base has built the program, and each setter puts that program in use before it sends.
 */
#include "gpu/filters/GPUImageTextureSamplingFilter.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

void GPUImageTextureSamplingFilter::initWithShaders (const juce::String& vertexSource, const juce::String& fragmentSource)
{
    GPUImageFilter::initWithShaders (vertexSource, fragmentSource);
    texelWidthUniform = program->uniformIndex ("texelWidth");
    texelHeightUniform = program->uniformIndex ("texelHeight");
    strengthUniform = program->uniformIndex ("strength");
}

void GPUImageTextureSamplingFilter::setupFilterForSize (GPUSize size)
{
    GPUImageOpenGLESContext::acquire();
    // An empty size keeps the last texel size and avoids dividing by zero.
    if (program == nullptr || size.isEmpty())
        return;
    program->use();
    // A 500 x 250 size gives 0.002 and 0.004.
    texelWidth = (float) (1.0 / (double) size.width);
    texelHeight = (float) (1.0 / (double) size.height);
    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
}

void GPUImageTextureSamplingFilter::setStrength (float value)
{
    GPUImageOpenGLESContext::acquire();
    if (program == nullptr)
        return;
    program->use();
    // The value is not stored, so it must be sent again after a new set-up.
    glUniform1f (strengthUniform, value);
}
