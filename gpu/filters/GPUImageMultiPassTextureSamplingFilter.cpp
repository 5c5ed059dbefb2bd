/*
 * Runs one shader passCount times, each later pass reading what the one before it wrote, by
 * switching between two textures that have a framebuffer each. currentPass is the shared state:
 * after a render it holds the number of passes done, and its parity tells resultTexture and
 * setOutputFBO where the result lies. Targets must therefore be served after renderQuad has ended.
 */
#include "gpu/filters/GPUImageMultiPassTextureSamplingFilter.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/filters/FilterTextures.h"

#include <GLES2/gl2.h>

void GPUImageMultiPassTextureSamplingFilter::initWithShadersAndPassCount (const juce::String& vertexSource,
                                                                         const juce::String& fragmentSource, int count)
{
    GPUImageTextureSamplingFilter::initWithShaders (vertexSource, fragmentSource);
    passCount = count;
    currentPass = 0;
    // Looked up once the base class has built the program.
    filterPassUniform = program->uniformIndex ("filterPass");
}

void GPUImageMultiPassTextureSamplingFilter::createOutputTexture()
{
    GPUImageOpenGLESContext::acquire();
    outputTexture = filtertextures::createTexture (1);
    secondTexture = filtertextures::createTexture (1);
    glBindTexture (GL_TEXTURE_2D, 0);
    noteGlObjectsMade();
}

void GPUImageMultiPassTextureSamplingFilter::createFilterFBO (GPUSize size)
{
    glActiveTexture (GL_TEXTURE1);
    // Each failure is kept apart, and isUsable refuses the filter if either is set.
    framebufferFailed = ! filtertextures::createFramebufferForTexture (framebuffer, outputTexture, size);
    secondFramebufferFailed = ! filtertextures::createFramebufferForTexture (secondFramebuffer, secondTexture, size);
    noteGlObjectsMade();
}

void GPUImageMultiPassTextureSamplingFilter::destroyFilterFBO()
{
    GPUImageFilter::destroyFilterFBO();
    filtertextures::releaseFramebuffer (*this, secondFramebuffer, secondFramebufferFailed);
}

void GPUImageMultiPassTextureSamplingFilter::deleteOutputTexture()
{
    filtertextures::releaseTexturePair (*this, outputTexture, secondTexture);
}

void GPUImageMultiPassTextureSamplingFilter::setSecondFilterFBO()
{
    const GPUSize size = framebufferSize();
    if (size.isEmpty())
        return;
    // The two framebuffers are made as a pair. If just one exists it is released first, since
    // createFilterFBO makes both anew.
    if (framebuffer == 0 || secondFramebuffer == 0)
    {
        if (framebuffer != 0 || secondFramebuffer != 0)
            destroyFilterFBO();
        createFilterFBO (size);
        setupFilterForSize (size);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, secondFramebuffer);
    glViewport (0, 0, size.pixelWidth(), size.pixelHeight());
}

unsigned int GPUImageMultiPassTextureSamplingFilter::resultTexture() const noexcept
{
    // Pass p writes the first texture when p is even.
    const int lastPass = juce::jmax (currentPass, 1) - 1;
    // With currentPass 3 the last pass was 2, so the first texture holds the result; with 2 it was
    // 1, so the second does. A count of 0 is treated as one pass.
    return (lastPass % 2 == 0) ? outputTexture : secondTexture;
}

// Uses the same parity as resultTexture, so the framebuffer bound is the one behind the result.
void GPUImageMultiPassTextureSamplingFilter::setOutputFBO()
{
    const int lastPass = juce::jmax (currentPass, 1) - 1;
    if (lastPass % 2 == 1)
        setSecondFilterFBO();
    else
        setFilterFBO();
}

void GPUImageMultiPassTextureSamplingFilter::passOutputTextureTo (GPUImageInput* target, int index)
{
    if (target != nullptr)
        target->setInputTexture (resultTexture(), index);
}

void GPUImageMultiPassTextureSamplingFilter::updateTargets()
{
    // The result may lie in the second texture, so each target gets the right one before the base
    // class carries on. targetIndices runs parallel to targets.
    for (size_t i = 0; i < targets.size(); ++i)
        passOutputTextureTo (targets[i], targetIndices[i]);
    GPUImageFilter::updateTargets();
}

bool GPUImageMultiPassTextureSamplingFilter::isUsable() const
{
    return GPUImageFilter::isUsable() && ! secondFramebufferFailed;
}

void GPUImageMultiPassTextureSamplingFilter::sendTexelSize()
{
    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
}

void GPUImageMultiPassTextureSamplingFilter::renderQuad (const float* vertices, const float* textureCoordinates,
                                                         unsigned int texture)
{
    if (! beginQuadPass())
        return;
    // If the program is not linked this stays 0, which resultTexture reads as the first texture.
    currentPass = 0;
    if (! program->isLinked())
        return;   // the failure was reported when the program was built

    // Pass 0 stands outside the loop because it reads the filter's input with the caller's
    // coordinates.
    useProgramWithInput (texture);
    glUniform1i (filterPassUniform, 0);
    setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute, textureCoordinates);
    drawPassQuad (0);
    currentPass = 1;

    // With passCount 3, pass 1 reads the first texture and writes the second, then pass 2 reads
    // the second and writes the first. A pass never samples the texture it draws into.
    for (int pass = 1; pass < passCount; ++pass)
    {
        currentPass = pass;
        unsigned int source = 0;
        if (pass % 2 == 1)
        {
            setSecondFilterFBO();
            source = outputTexture;
        }
        else
        {
            GPUImageOpenGLESContext::acquire();
            setFilterFBO();
            source = secondTexture;
        }

        program->use();
        glUniform1i (filterPassUniform, pass);
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        // The source is bound to unit 2, and the sampler is pointed at the same unit below.
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, source);
        glUniform1i (inputTextureUniform, 2);
        sendTexelSize();
        // Pass 0 has already applied any rotation held in the caller's coordinates; using them
        // again would turn the image twice.
        setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute,
                             textureCoordinatesForRotation (0));
        drawPassQuad (pass);
        glFinish();
    }
    // At least 1, because pass 0 runs even when passCount is 0.
    currentPass = juce::jmax (passCount, 1);
}

void GPUImageMultiPassTextureSamplingFilter::drawPassQuad (int pass)
{
    // A pass beyond the end of passRegions draws the whole quad, whereas one with an empty list
    // draws nothing and keeps its cleared frame.
    if (pass < 0 || (size_t) pass >= passRegions.size())
    {
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        return;
    }
    // The same quad under a scissor: each pixel drawn gets the values the whole quad gives it.
    glEnable (GL_SCISSOR_TEST);
    for (const auto& r : passRegions[(size_t) pass])
        if (r.width > 0 && r.height > 0)
        {
            glScissor (r.x, r.y, r.width, r.height);
            glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        }
    // The scissor also limits glClear, so leaving it on would clear only part of the next pass's
    // frame.
    glDisable (GL_SCISSOR_TEST);
}
