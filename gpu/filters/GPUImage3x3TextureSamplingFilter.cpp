/*
 * Feeds a nine-tap vertex shader the distance between neighbouring texels. By default the distance
 * is derived from the size, but either setter switches that off for good and sends its own value.
 */
#include "gpu/filters/GPUImage3x3TextureSamplingFilter.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderFiles.h"

#include <GLES2/gl2.h>

void GPUImage3x3TextureSamplingFilter::initWithFragmentShader (const juce::String& fragmentSource)
{
    initWithShaders (shaderFileText ("NineTapSampling.vert"), fragmentSource);
    texelWidthUniform = program->uniformIndex ("texelWidth");
    texelHeightUniform = program->uniformIndex ("texelHeight");
}

void GPUImage3x3TextureSamplingFilter::setupFilterForSize (GPUSize size)
{
    if (texelSizeOverridden || size.isEmpty() || program == nullptr)
        return;
    // A 200 x 100 input gives 0.005 and 0.01, one texel in texture coordinates.
    texelWidth = 1.0f / size.width;
    texelHeight = 1.0f / size.height;
    GPUImageOpenGLESContext::acquire();
    program->use();
    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
}

void GPUImage3x3TextureSamplingFilter::setTexelWidth (float value)
{
    texelWidth = value;
    // Stops the size from updating both axes, so the height keeps its last value, which is 0 if no
    // size has been applied yet.
    texelSizeOverridden = true;
    GPUImageOpenGLESContext::acquire();
    if (program == nullptr)
        return;
    program->use();
    glUniform1f (texelWidthUniform, value);
}

void GPUImage3x3TextureSamplingFilter::setTexelHeight (float value)
{
    texelHeight = value;
    texelSizeOverridden = true;
    GPUImageOpenGLESContext::acquire();
    if (program == nullptr)
        return;
    program->use();
    glUniform1f (texelHeightUniform, value);
}
