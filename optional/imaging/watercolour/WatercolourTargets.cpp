/*
 * Holds the GL side of painting a watercolour tile: two textures, each with its own framebuffer,
 * that start in one clear colour so passes can go back and forth between them. A caller fetches a
 * cached program, puts it in use, binds its textures to units and draws, then copies the pixels
 * out. The shared GL context must be current throughout.
 */
#include "optional/imaging/watercolour/WatercolourTargets.h"

#include "optional/imaging/gpu/GpuOperationHelpers.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderText.h"

#include <GLES2/gl2.h>

WatercolourTargets::WatercolourTargets (int w, int h, std::array<float, 4> clearColour) : width (w), height (h)
{
    for (size_t i = 0; i < 2; ++i)
    {
        makeFramebufferWithTexture (framebuffers[i], textures[i], (float) width, (float) height);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[i]);
        glClearColor (clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        glClear (GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

WatercolourTargets::~WatercolourTargets()
{
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    for (size_t i = 0; i < 2; ++i)
    {
        glDeleteTextures (1, &textures[i]);
        glDeleteFramebuffers (1, &framebuffers[i]);
    }
}

void WatercolourTargets::readInto (int index, std::uint32_t* buffer) const
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[(size_t) index]);
    // RGBA rows are width x 4 bytes, so an alignment of 4 adds no padding and the words land in
    // the buffer without gaps.
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

GLProgram& watercolourProgram (std::unique_ptr<GLProgram>& slot, unsigned int& generation, const juce::String& fragmentSource)
{
    const unsigned int current = GPUImageOpenGLESContext::sharedContext()->getGeneration();
    // A linked program belongs to its context, so a new generation makes the kept one useless even
    // though the slot is still filled.
    if (slot == nullptr || generation != current)
    {
        slot = std::make_unique<GLProgram> (gpuImageVertexShaderText(), fragmentSource);
        slot->addAttribute ("position");
        slot->addAttribute ("inputTextureCoordinate");
        slot->link();
        generation = current;
    }
    return *slot;
}

void drawWatercolourPass (unsigned int framebuffer, int width, int height)
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    drawFullTargetQuad (width, height);
    glFinish();
}

void bindWatercolourTexture (GLProgram& program, const char* sampler, int unit, unsigned int texture)
{
    glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
    glBindTexture (GL_TEXTURE_2D, texture);
    // glUniform1i writes to the program in use, so the given program must already be current.
    glUniform1i (program.uniformIndex (sampler), unit);
}
