/*
 * Keeps the connections of a graph node and the life of its output texture. Connecting a target
 * hands it the texture name of that moment, so the texture has to exist first or the target
 * receives 0. Targets and their input indices sit in two parallel vectors that change together.
 * The context generation noted when the texture is made decides at deletion whether its name still
 * means anything to GL.
 */
#include "gpu/GPUImageOutput.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

#include <algorithm>

void GPUImageOutput::init()
{
    if (outputTexture == 0)
        createOutputTexture();
}

void GPUImageOutput::releaseResources()
{
    removeAllTargets();
    deleteOutputTexture();
}

void GPUImageOutput::createOutputTexture()
{
    const ScopedGLContext gl;
    glActiveTexture (GL_TEXTURE0);
    GLuint texture = 0;
    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    setLinearClampSampling();
    glBindTexture (GL_TEXTURE_2D, 0);
    outputTexture = texture;
    noteGlObjectsMade();
}

void GPUImageOutput::passOutputTextureTo (GPUImageInput* target, int index)
{
    if (target != nullptr)
        target->setInputTexture (outputTexture, index);
}

void GPUImageOutput::addTargetAtIndex (GPUImageInput* target, int index)
{
    // The search covers the target alone, not the index, so a target connected at 0 cannot be
    // connected again at 1.
    if (target == nullptr || std::find (targets.begin(), targets.end(), target) != targets.end())
        return;
    passOutputTextureTo (target, index);
    targets.push_back (target);
    targetIndices.push_back (index);
}

void GPUImageOutput::addTarget (GPUImageInput* target)
{
    if (target == nullptr)
        return;
    const int index = target->nextFreeInputIndex();
    addTargetAtIndex (target, index);
    if (target->ignoresUpdates())
        targetToIgnore = target;
}

void GPUImageOutput::removeTarget (GPUImageInput* target)
{
    const auto it = std::find (targets.begin(), targets.end(), target);
    if (it == targets.end())
        return;

    // Cleared before the delete below, as the pointer would otherwise dangle.
    if (target == targetToIgnore)
        targetToIgnore = nullptr;

    // The position is taken before either erase and used for both, which keeps the vectors
    // aligned: removing B from {A, B, C} with indices {0, 1, 0} leaves {A, C} with {0, 0}.
    const auto i = (size_t) (it - targets.begin());
    const int index = targetIndices[i];
    target->setInputSize ({}, index);
    target->setInputTexture (0, index);

    targets.erase (targets.begin() + (std::ptrdiff_t) i);
    targetIndices.erase (targetIndices.begin() + (std::ptrdiff_t) i);

    // Destruction frees no GL objects, so a target that is itself a node releases them first.
    if (auto* node = dynamic_cast<GPUImageOutput*> (target))
        node->releaseResources();
    delete target;
}

void GPUImageOutput::removeAllTargets()
{
    targets.clear();
    targetIndices.clear();
    targetToIgnore = nullptr;
}

void GPUImageOutput::deleteOutputTexture()
{
    GPUImageOpenGLESContext::acquire();
    if (outputTexture != 0)
    {
        // After a context loss the name is only dropped, since GL could have given the same number
        // to a newer object.
        if (glObjectsAreLive())
            glDeleteTextures (1, &outputTexture);
        outputTexture = 0;
    }
}

void GPUImageOutput::forceProcessingAtSize (GPUSize) {}
void GPUImageOutput::forceMaximumSize (GPUSize) {}
const uint8_t* GPUImageOutput::readPixels (int& outRowBytes) { outRowBytes = 0; return nullptr; }
void GPUImageOutput::releasePixels() {}
bool GPUImageOutput::readPixelsIntoImage (SxImageRgbaBytes*) { return false; }

void GPUImageOutput::noteGlObjectsMade()
{
    glGeneration = GPUImageOpenGLESContext::sharedContext()->getGeneration();
}

bool GPUImageOutput::glObjectsAreLive() const
{
    return glGeneration == GPUImageOpenGLESContext::sharedContext()->getGeneration();
}

GPUImageInput* GPUImageOutput::getTarget (int i) const noexcept
{
    return juce::isPositiveAndBelow (i, (int) targets.size()) ? targets[(size_t) i] : nullptr;
}

int GPUImageOutput::getTargetIndex (int i) const noexcept
{
    return juce::isPositiveAndBelow (i, (int) targetIndices.size()) ? targetIndices[(size_t) i] : -1;
}
