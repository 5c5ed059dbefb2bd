/*
 * Small OpenGL ES helpers that create, fill and delete the textures and framebuffers filters draw
 * with, and send lists of uniforms. Object names are passed by reference and become 0 on release,
 * so 0 means no object and a second release deletes nothing. Several calls build on bound state:
 * uploadRgba fills whatever texture createTexture has just bound on the active unit.
 */
#include "gpu/filters/FilterTextures.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GPUImageOutput.h"
#include "gpu/GpuFailureLog.h"

#include <GLES2/gl2.h>

namespace filtertextures
{
    unsigned int createTexture (int unit, bool nearest)
    {
        glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
        GLuint texture = 0;
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        // The filter has to be set: GL's default minifying filter reads mipmaps, and with only
        // level 0 uploaded the texture would be incomplete.
        const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // OpenGL ES 2 samples textures whose sides are not powers of two only with edge clamping
        // and no mipmaps.
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return texture;
    }

    void uploadRgba (const void* bytes, int width, int height)
    {
        if (bytes == nullptr || width < 1 || height < 1)
            return;
        // RGBA rows are whole multiples of 4 bytes, so rows are read without padding; a leftover
        // alignment of 8 would read a 3 pixel row of 12 bytes as 16.
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    }

    void deleteTexture (unsigned int& texture)
    {
        if (texture != 0)
            glDeleteTextures (1, &texture);
        texture = 0;
    }

    void deleteFramebuffer (unsigned int& framebuffer)
    {
        if (framebuffer != 0)
        {
            // Leaves the default framebuffer bound, so later drawing must bind its own target.
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers (1, &framebuffer);
        }
        framebuffer = 0;
    }

    bool createFramebufferForTexture (unsigned int& framebuffer, unsigned int texture, GPUSize size)
    {
        GLuint name = 0;
        glGenFramebuffers (1, &name);
        framebuffer = name;
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glBindTexture (GL_TEXTURE_2D, texture);
        // Null pixels allocate storage with undefined contents; clear or fully draw it before
        // sampling.
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, size.pixelWidth(), size.pixelHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindTexture (GL_TEXTURE_2D, 0);

        const GLenum status = glCheckFramebufferStatus (GL_FRAMEBUFFER);
        if (status == GL_FRAMEBUFFER_COMPLETE)
            return true;
        // On failure the name stays stored and bound, so the caller still has to delete it.
        GpuFailureLog::report ("filter framebuffer of " + juce::String (size.pixelWidth()) + " x " + juce::String (size.pixelHeight())
                               + " is not complete: " + GpuFailureLog::framebufferStatusName (status));
        return false;
    }

    void applyUniforms (GLProgram& program, const std::vector<std::pair<juce::String, int>>& integers,
                        const std::vector<std::pair<juce::String, float>>& floats,
                        const std::vector<std::pair<juce::String, GPUSize>>& vec2s)
    {
        // glUniform calls act on the current program, so this must come first.
        program.use();
        for (const auto& u : integers)
            glUniform1i (program.uniformIndex (u.first), u.second);
        for (const auto& u : floats)
            glUniform1f (program.uniformIndex (u.first), u.second);
        for (const auto& u : vec2s)
        {
            const GLfloat v[2] = { u.second.width, u.second.height };
            glUniform2fv (program.uniformIndex (u.first), 1, v);
        }
    }

    void releaseFramebuffer (const GPUImageOutput& node, unsigned int& framebuffer, bool& failed)
    {
        if (framebuffer != 0)
        {
            GPUImageOpenGLESContext::acquire();
            // A name from a dead context could match a newer object, so it is dropped without a
            // delete.
            if (node.glObjectsAreLive())
                deleteFramebuffer (framebuffer);
            framebuffer = 0;
        }
        failed = false;
    }

    void releaseTexturePair (const GPUImageOutput& node, unsigned int& first, unsigned int& second)
    {
        GPUImageOpenGLESContext::acquire();
        if (! node.glObjectsAreLive())
        {
            first = second = 0;
            return;
        }
        deleteTexture (first);
        deleteTexture (second);
    }
}
