/*
 * Draws the dither hash of a whole pass once into a one-channel float texture and keeps it until
 * the size or the context changes. ensure() chooses between keeping and redrawing,
 * drawHashTexture() draws through a temporary framebuffer, and bind() later hands the result to a
 * shader. The context generation stored beside the texture name tells whether that name still
 * means anything, so it is compared before the name is used or deleted. A result of 0 is a normal
 * outcome that leaves bind() with nothing to do.
 */
#include "gpu/DitherHashTexture.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderFiles.h"
#include "gpu/ShaderText.h"

#include <GLES2/gl2.h>

namespace
{
    // One-channel 32-bit float texture (OpenGL ES 3.0 names; GLES2/gl2.h has none).
    constexpr GLenum kR32F = 0x822E, kRed = 0x1903;

    bool canDrawFloatTexture (int width, int height)
    {
        GLint units = 0, maxSize = 0;
        glGetIntegerv (GL_MAX_TEXTURE_IMAGE_UNITS, &units);
        glGetIntegerv (GL_MAX_TEXTURE_SIZE, &maxSize);
        // Units count from zero, so binding on unit 8 needs at least 9 of them, hence the strict
        // comparison.
        return currentContextHasExtension ("GL_EXT_color_buffer_float")
            && units > DitherHashTexture::unit && width <= maxSize && height <= maxSize;
    }

    /** Draws the hash of a width x height pass into a new float texture bound on the
        active unit; 0 when that fails. */
    unsigned int drawHashTexture (int width, int height)
    {
        GLuint texture = 0, framebuffer = 0;
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        // Plain ES 3.0 cannot filter 32-bit float textures, so a linear filter would leave this
        // one incomplete.
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        warmForTexture (width, height, 4);
        glTexImage2D (GL_TEXTURE_2D, 0, (GLint) kR32F, width, height, 0, kRed, GL_FLOAT, nullptr);
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        bool drawn = texture != 0 && glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (drawn)
        {
            GLProgram program (gpuImageVertexShaderText(), DitherHashTexture::drawingShader());
            program.addAttribute ("position");
            program.addAttribute ("inputTextureCoordinate");
            drawn = program.link();
            if (drawn)
            {
                program.use();
                drawFullTargetQuad (width, height);
            }
        }
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
        if (! drawn && texture != 0)
        {
            glDeleteTextures (1, &texture);
            texture = 0;
        }
        return texture;
    }
}

DitherHashTexture::~DitherHashTexture()
{
    release();
}

unsigned int DitherHashTexture::ensure (int w, int h)
{
    auto* context = GPUImageOpenGLESContext::sharedContext();
    if (w < 1 || h < 1 || ! context->isCurrentOnThisThread())
        return 0;
    const unsigned int current = context->getGeneration();
    if (current != generation)
    {
        // A texture of an older context went with it.
        name = 0;
        width = height = 0;
        // A failure belongs to the context it happened in, so a new context gets another try.
        failed = false;
        generation = current;
    }
    if (name != 0 && width == w && height == h)
        return name;
    release();
    // A failed drawing stops further attempts whatever the size, whereas a refusal by
    // canDrawFloatTexture() is not stored and is asked again on the next call.
    if (failed || current == 0 || ! canDrawFloatTexture (w, h))
        return 0;

    GLint framebuffer = 0, program = 0, activeUnit = 0, arrayBuffer = 0, bound = 0, viewport[4] = {};
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv (GL_CURRENT_PROGRAM, &program);
    glGetIntegerv (GL_ACTIVE_TEXTURE, &activeUnit);
    glGetIntegerv (GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv (GL_VIEWPORT, viewport);
    const bool blend = glIsEnabled (GL_BLEND) == GL_TRUE, scissor = glIsEnabled (GL_SCISSOR_TEST) == GL_TRUE;
    glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
    // The 2D binding is kept per unit, so it can only be read once unit 8 is active.
    glGetIntegerv (GL_TEXTURE_BINDING_2D, &bound);
    glDisable (GL_BLEND);
    glDisable (GL_SCISSOR_TEST);

    name = drawHashTexture (w, h);
    failed = name == 0;
    if (name != 0)
    {
        width = w;
        height = h;
    }

    // Unit 8 is still active here, so its old binding goes back before the old unit does. The new
    // texture is therefore not left bound, and bind() is needed before a draw that uses it.
    glBindTexture (GL_TEXTURE_2D, (GLuint) bound);
    glActiveTexture ((GLenum) activeUnit);
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) framebuffer);
    glBindBuffer (GL_ARRAY_BUFFER, (GLuint) arrayBuffer);
    glUseProgram ((GLuint) program);
    glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
    if (blend)
        glEnable (GL_BLEND);
    if (scissor)
        glEnable (GL_SCISSOR_TEST);
    return name;
}

void DitherHashTexture::release()
{
    // In a newer context the same number may name another texture, so the name is then only
    // forgotten.
    if (name != 0 && generation == GPUImageOpenGLESContext::sharedContext()->getGeneration())
    {
        const ScopedGLContext gl;
        GLuint n = name;
        glDeleteTextures (1, &n);
    }
    name = 0;
    width = height = 0;
}

void DitherHashTexture::bind (GLProgram& program) const
{
    if (name == 0)
        return;
    GLint activeUnit = 0;
    glGetIntegerv (GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
    glBindTexture (GL_TEXTURE_2D, name);
    glUniform1i (program.uniformIndex ("u_ditherHash"), unit);
    glUniform2f (program.uniformIndex ("u_ditherHashScale"), 1.0f / (float) width, 1.0f / (float) height);
    glActiveTexture ((GLenum) activeUnit);
}

juce::String DitherHashTexture::defineFor (unsigned int texture)
{
    return texture != 0 ? "#define DITHER_HASH_TEXTURE\n" : "";
}

// The text does not carry the line from defineFor(), so here the block works the hash out instead
// of fetching it from the texture being drawn.
juce::String DitherHashTexture::drawingShader()
{
    return shaderFile ("Sprite/DitherHashDrawing.glsl") + shaderFile ("Sprite/DitherHash.glsl");
}
