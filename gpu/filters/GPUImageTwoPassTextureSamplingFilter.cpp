/*
 * Looks up the texel offset uniforms of both stages once the programs are built, then sets them
 * from the frame size so that each stage samples along one axis.
 */
#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

void GPUImageTwoPassTextureSamplingFilter::initWithTwoStageShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                                                                    const juce::String& secondVertex, const juce::String& secondFragment)
{
    GPUImageTwoPassFilter::initWithTwoStageShaders (firstVertex, firstFragment, secondVertex, secondFragment);
    firstTexelWidthUniform = program->uniformIndex ("texelWidthOffset");
    firstTexelHeightUniform = program->uniformIndex ("texelHeightOffset");
    secondTexelWidthUniform = secondProgram->uniformIndex ("texelWidthOffset");
    secondTexelHeightUniform = secondProgram->uniformIndex ("texelHeightOffset");
}

// Needs the locations from initWithTwoStageShaders. An empty size returns early, which also avoids
// dividing by zero.
void GPUImageTwoPassTextureSamplingFilter::setupFilterForSize (GPUSize size)
{
    GPUImageOpenGLESContext::acquire();
    if (program == nullptr || secondProgram == nullptr || size.isEmpty())
        return;

    program->use();
    // A quarter turn lays the frame's height along the input texture's x axis: for size 1080 x
    // 1920 the first stage then steps 1/1920 in x. The second stage reads an already turned image,
    // so its 1/1080 step in x never depends on rotation.
    if (rotationMode == 1 || rotationMode == 2 || rotationMode == 5)
    {
        glUniform1f (firstTexelWidthUniform, 1.0f / size.height);
        glUniform1f (firstTexelHeightUniform, 0.0f);
    }
    else
    {
        glUniform1f (firstTexelWidthUniform, 0.0f);
        glUniform1f (firstTexelHeightUniform, 1.0f / size.height);
    }

    secondProgram->use();
    glUniform1f (secondTexelWidthUniform, 1.0f / size.width);
    glUniform1f (secondTexelHeightUniform, 0.0f);
}
