/*
 * Draws a frame in two stages, each with its own program, texture and framebuffer.
 * initWithTwoStageShaders builds the programs, createOutputTexture and createFilterFBO make the
 * pairs to draw into, and renderQuad lets the base draw the input into the first texture before
 * drawing that texture into the second. Targets and read-back get the second texture, through
 * passOutputTextureTo and setOutputFBO. The setSecond methods store values by name, and renderQuad
 * sends them before the second stage draws.
 */
#include "gpu/filters/GPUImageTwoPassFilter.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ProgramCache.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterTextures.h"

#include <GLES2/gl2.h>

void GPUImageTwoPassFilter::initWithFragmentShaders (const juce::String& firstFragment, const juce::String& secondFragment)
{
    initWithTwoStageShaders (gpuImageVertexShaderText(), firstFragment, gpuImageVertexShaderText(), secondFragment);
}

void GPUImageTwoPassFilter::initWithTwoStageShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                                                     const juce::String& secondVertex, const juce::String& secondFragment)
{
    GPUImageFilter::initWithShaders (firstVertex, firstFragment);

    secondProgram = secondProgramForShaders (secondVertex, secondFragment);
    // A program from the cache may be linked already. Otherwise the attribute names go in first,
    // because GL fixes attribute locations at link time.
    if (! secondProgram->isLinked())
    {
        secondProgram->addAttribute ("position");
        secondProgram->addAttribute ("inputTextureCoordinate");
        linkSecondProgram();
    }
    secondPositionAttribute = secondProgram->attributeIndex ("position");
    secondTextureCoordinateAttribute = secondProgram->attributeIndex ("inputTextureCoordinate");
    secondInputTextureUniform = secondProgram->uniformIndex ("inputImageTexture");
    secondProgram->use();
}

GLProgram* GPUImageTwoPassFilter::secondProgramForShaders (const juce::String& vertexSource, const juce::String& fragmentSource)
{
    return cachedOrNewProgram ("secondProgram", vertexSource, fragmentSource, false);
}

bool GPUImageTwoPassFilter::linkSecondProgram()
{
    return linkIfNeeded (secondProgram);
}

void GPUImageTwoPassFilter::deleteSecondProgram()
{
    deleteUnlessCached (secondProgram);
}

// These setters store the value without touching GL; applySecondUniforms sends it later, so they
// may be called before the program exists.
void GPUImageTwoPassFilter::setSecondInteger (int value, const juce::String& name)   { filtertextures::setNamed (secondIntegerUniforms, name, value); }
void GPUImageTwoPassFilter::setSecondFloat (float value, const juce::String& name)   { filtertextures::setNamed (secondFloatUniforms, name, value); }
void GPUImageTwoPassFilter::setSecondVec2 (GPUSize value, const juce::String& name)  { filtertextures::setNamed (secondVec2Uniforms, name, value); }

void GPUImageTwoPassFilter::applySecondUniforms()
{
    GPUImageOpenGLESContext::acquire();
    if (secondProgram == nullptr)
        return;
    filtertextures::applyUniforms (*secondProgram, secondIntegerUniforms, secondFloatUniforms, secondVec2Uniforms);
}

// Writes straight to the programs and stores nothing: a program not linked yet misses the value,
// which must then be sent again after set-up.
void GPUImageTwoPassFilter::setFloatInBothPrograms (const juce::String& uniformName, float value)
{
    GPUImageOpenGLESContext::acquire();
    for (GLProgram* p : { program, secondProgram })
        if (p != nullptr && p->isLinked())
        {
            p->use();
            glUniform1f (p->uniformIndex (uniformName), value);
        }
}

//==============================================================================
void GPUImageTwoPassFilter::releaseResources()
{
    GPUImageFilter::releaseResources();
    deleteSecondProgram();
}

void GPUImageTwoPassFilter::createOutputTexture()
{
    const ScopedGLContext gl;
    outputTexture = filtertextures::createTexture (0);
    secondOutputTexture = filtertextures::createTexture (0);
    glBindTexture (GL_TEXTURE_2D, 0);
    noteGlObjectsMade();
}

void GPUImageTwoPassFilter::deleteOutputTexture()
{
    filtertextures::releaseTexturePair (*this, outputTexture, secondOutputTexture);
}

void GPUImageTwoPassFilter::createFilterFBO (GPUSize size)
{
    GPUImageFilter::createFilterFBO (size);
    // A failure is kept in the flag for isUsable to report, as this method returns nothing.
    secondFramebufferFailed = ! filtertextures::createFramebufferForTexture (secondFramebuffer, secondOutputTexture, size);
}

void GPUImageTwoPassFilter::destroyFilterFBO()
{
    GPUImageFilter::destroyFilterFBO();
    filtertextures::releaseFramebuffer (*this, secondFramebuffer, secondFramebufferFailed);
}

void GPUImageTwoPassFilter::setOutputFBO()
{
    // createFilterFBO makes both framebuffers, so a missing first one means the second is missing
    // too.
    if (framebuffer == 0)
        setFilterFBO();
    glBindFramebuffer (GL_FRAMEBUFFER, secondFramebuffer);
}

void GPUImageTwoPassFilter::passOutputTextureTo (GPUImageInput* target, int index)
{
    if (target != nullptr)
        target->setInputTexture (secondOutputTexture, index);
}

bool GPUImageTwoPassFilter::isUsable() const
{
    return GPUImageFilter::isUsable() && secondProgram != nullptr && secondProgram->isLinked() && ! secondFramebufferFailed;
}

void GPUImageTwoPassFilter::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (readingBack)
        return;

    GPUImageFilter::renderQuad (vertices, textureCoordinates, texture);
    if (program == nullptr || secondProgram == nullptr || secondFramebuffer == 0)
        return;

    // Both framebuffers have the same size, so the viewport is not set again for the second stage.
    glBindFramebuffer (GL_FRAMEBUFFER, secondFramebuffer);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    if (! program->isLinked() || ! secondProgram->isLinked())
        return;   // reported when the programs were built; the output stays cleared

    // The program must be current before its uniforms are sent, since glUniform calls act on the
    // current program.
    secondProgram->use();
    applySecondUniforms();
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, outputTexture);
    glUniform1i (secondInputTextureUniform, 3);
    // The first stage has already applied the input's rotation through textureCoordinates; using
    // them again here would turn the image twice.
    setClientQuadArrays (secondPositionAttribute, vertices, secondTextureCoordinateAttribute, textureCoordinatesForRotation (0));
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}

// Feeds the result back: the first stage reads the second texture and draws into the first, then
// the second stage does the reverse, so neither samples the texture it draws into. With
// repeatCount 3 the input is drawn once and the result fed back twice, six stage draws in all; 0
// or less still gives one run.
void GPUImageTwoPassFilter::renderRepeated (const float* vertices, const float* textureCoordinates, unsigned int texture,
                                            int repeatCount, bool waitEachRun)
{
    // Naming the class bypasses virtual dispatch, so a subclass may call this from its own
    // renderQuad without endless recursion.
    GPUImageTwoPassFilter::renderQuad (vertices, textureCoordinates, texture);
    for (int run = 1; run < repeatCount; ++run)
    {
        GPUImageTwoPassFilter::renderQuad (vertices, textureCoordinatesForRotation (0), secondOutputTexture);
        if (waitEachRun)
            glFinish();
    }
}
