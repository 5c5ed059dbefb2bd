#pragma once

#include "tests/gpu/GpuTestSupport.h"
#include "tests/gpu/SpriteRendererTestSupport.h"

#include "optional/imaging/formflow/FormFlowGLState.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"

#include <GLES2/gl2.h>

#include <functional>
#include <vector>

/** Helpers of the settle-pass tests: pictures, textures and read-backs, and a GL state
    that differs from the defaults in every field a settle pass touches. */
namespace settletest
{
    /** A w x h picture from a function of the place (an ARGB word). */
    inline SxRef<SxImageRgbaBytes> makePicture (int w, int h, const std::function<uint32_t (int, int)>& word)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->pixels[(size_t) y * (size_t) w + (size_t) x] = word (x, y);
        return image;
    }

    /** The picture's red, green and blue as floats 0..1, row-major. */
    inline std::vector<float> toFloatRgb (const SxImageRgbaBytes& image)
    {
        std::vector<float> rgb;
        rgb.reserve ((size_t) image.width * (size_t) image.height * 3);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint32_t p = image.pixels[(size_t) y * (size_t) image.width + (size_t) x];
                rgb.push_back ((float) PackedArgb::getRed (p) / 255.0f);
                rgb.push_back ((float) PackedArgb::getGreen (p) / 255.0f);
                rgb.push_back ((float) PackedArgb::getBlue (p) / 255.0f);
            }
        return rgb;
    }

    /** A texture holding the picture's words as they are (the renderers' stored order). */
    inline unsigned int uploadTexture (const SxImageRgbaBytes& image)
    {
        unsigned int name = 0;
        glGenTextures (1, &name);
        glBindTexture (GL_TEXTURE_2D, name);
        setLinearClampSampling();
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);
        return name;
    }

    /** The texture's bytes as they are (rows in upload order), as a w x h picture. */
    inline SxRef<SxImageRgbaBytes> readTexture (unsigned int texture, int w, int h)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        GLint previous = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
        unsigned int framebuffer = 0;
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels);
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
        glDeleteFramebuffers (1, &framebuffer);
        return image;
    }

    /** GL objects and settings unlike the defaults, set up for a test and deleted after:
        a framebuffer, textures on units 0 to 3, a buffer behind attributes 0 and 1, an
        odd viewport, alignment and colour mask, capabilities switched on, unit 2 active. */
    struct UnusualGLState
    {
        unsigned int framebuffer = 0, frameTexture = 0, buffer = 0;
        unsigned int textures[4] = {};
        std::unique_ptr<GLProgram> program;

        UnusualGLState()
        {
            createFramebufferTexture (framebuffer, frameTexture, 8, 8);
            glGenTextures (4, textures);
            for (int unit = 0; unit < 4; ++unit)
            {
                glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
                glBindTexture (GL_TEXTURE_2D, textures[unit]);
            }
            glActiveTexture (GL_TEXTURE2);
            program = std::make_unique<GLProgram> ("attribute vec4 position; void main() { gl_Position = position; }",
                                                   "void main() { gl_FragColor = vec4 (1.0); }");
            program->addAttribute ("position");
            program->link();
            program->use();
            glGenBuffers (1, &buffer);
            glBindBuffer (GL_ARRAY_BUFFER, buffer);
            glBufferData (GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
            glVertexAttribPointer (0, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<const void*> (4));
            glEnableVertexAttribArray (0);
            glVertexAttribPointer (1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, reinterpret_cast<const void*> (8));
            glDisableVertexAttribArray (1);
            glViewport (1, 2, 5, 6);
            glPixelStorei (GL_UNPACK_ALIGNMENT, 2);
            glEnable (GL_BLEND);
            glEnable (GL_SCISSOR_TEST);
            glDisable (GL_DITHER);
            glEnable (GL_CULL_FACE);
            glColorMask (GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
        }

        ~UnusualGLState()
        {
            glDisableVertexAttribArray (0);
            glBindBuffer (GL_ARRAY_BUFFER, 0);
            glDeleteBuffers (1, &buffer);
            glUseProgram (0);
            program.reset();
            glDeleteTextures (4, textures);
            glDeleteTextures (1, &frameTexture);
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers (1, &framebuffer);
            glActiveTexture (GL_TEXTURE0);
            glViewport (0, 0, 1, 1);
            glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
            glDisable (GL_BLEND);
            glDisable (GL_SCISSOR_TEST);
            glEnable (GL_DITHER);
            glDisable (GL_CULL_FACE);
            glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    };

    /** The whole state a settle pass must leave as it found it. */
    struct WholeGLState
    {
        FormFlowGLState state;
        GLAttributeState attribute0, attribute1;

        static WholeGLState capture()
        {
            return { FormFlowGLState::capture(), GLAttributeState::capture (0), GLAttributeState::capture (1) };
        }
        bool operator== (const WholeGLState& o) const
        {
            return state == o.state && attribute0 == o.attribute0 && attribute1 == o.attribute1;
        }
    };
}
