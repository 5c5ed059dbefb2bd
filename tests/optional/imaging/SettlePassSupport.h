#pragma once

#include "tests/gpu/GpuTestSupport.h"
#include "tests/gpu/SpriteRendererTestSupport.h"

#include "optional/imaging/formflow/FormFlowGLState.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/SpriteRenderer.h"

#include <GLES2/gl2.h>

#include <functional>
#include <utility>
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

    /** A photo of a left and a right half of clearly different colours, each with a fine
        pattern of the given number of steps. */
    inline SxRef<SxImageRgbaBytes> makeSplitPhoto (int size, int fineSteps)
    {
        return makePicture (size, size, [=] (int x, int y) {
            const auto fine = (uint8_t) ((x * 7 + y * 3) % fineSteps);
            return x < size / 2 ? PackedArgb::fromArgb (255, (uint8_t) (200 + fine), 40, 40)
                                : PackedArgb::fromArgb (255, 30, 60, (uint8_t) (190 + fine));
        });
    }

    /** A settle renderer made for a test: the painted colour texture set from a picture,
        and a flag that the subclass's fragment-source override reads to hand the GL a
        program it refuses (refusedFragmentSource). */
    template <typename Renderer>
    struct PaintedSettleRenderer : Renderer
    {
        PaintedSettleRenderer (const SpriteSheetList& sheets, SxImageRgbaBytes* photo, float depth)
            : Renderer (sheets, nullptr, 1.0f, photo, nullptr, nullptr, 0.0f, 0.1f, 0.3f, depth, 0xffffffffu)
        {
            this->sizeScale = 1.0f;
        }

        void setPaint (const SxImageRgbaBytes& paint)
        {
            Renderer::deleteTextureName (this->colorTextureName);
            this->colorTextureName = uploadTexture (paint);
            this->colorWidth = paint.width;
            this->colorHeight = paint.height;
            this->hasColorTexture = true;
        }

        unsigned int paintTexture() const { return this->colorTextureName; }

        static juce::String refusedFragmentSource() { return "void main() { gl_FragColor = undefinedThing; }"; }

        bool refuseProgram = false;
    };

    /** Runs every pass count from 1 to 8 over a flat field: each run must succeed, end in
        the same target as the first and leave the field's bytes exactly as they were. */
    inline void expectFlatFieldKeptForEveryPassCount (const SxImageRgbaBytes& flat, int field,
                                                      const std::function<unsigned int (int passes)>& run)
    {
        unsigned int ownTarget = 0;
        for (int passes = 1; passes <= 8; ++passes)
        {
            const unsigned int result = run (passes);
            ASSERT_NE (result, 0u) << "field " << field << " passes " << passes;
            if (passes == 1)
                ownTarget = result;
            EXPECT_EQ (result, ownTarget) << "field " << field << " passes " << passes;
            EXPECT_EQ (maxByteDifference (*readTexture (result, flat.width, flat.height), flat), 0)
                << "field " << field << " passes " << passes;
        }
    }

    /** Runs a settle pass under an UnusualGLState and checks that the whole state is as
        it was, that it settled or not as expected, and that a refused program was reported. */
    inline void expectPassKeepsGLState (const char* name, bool refused, bool settles, const std::function<unsigned int()>& run)
    {
        const UnusualGLState unusual;
        const auto before = WholeGLState::capture();
        const unsigned int result = run();
        EXPECT_TRUE (WholeGLState::capture() == before) << name;
        EXPECT_EQ (result != 0, settles) << name;
        if (refused)
        {
            EXPECT_GT (GpuFailureLog::getReportCount(), 0) << "a refused program is reported";
            GpuFailureLog::resetForTesting();
        }
    }

    /** Renders the painting with no dabs through the renderer, finishes it and releases
        the renderer's GL resources: the finished picture and whether the paint settled. */
    template <typename Renderer>
    std::pair<SxRef<SxImageRgbaBytes>, bool> finishPainting (Renderer& r, SxRef<SxImageRgbaBytes> painting)
    {
        SpriteList empty;
        r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
        r.sizeScale = 1.0f;   // reach whole pixels at this small size
        PixelRect all;
        r.updateColorTexture (painting.get(), all);
        auto out = SxRef<SxImageRgbaBytes> (painting->clone());
        PixelRect unused;
        r.finishPasses (out.get(), unused);
        const bool settled = r.settledTexture (0) != 0;
        r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
        return std::make_pair (std::move (out), settled);
    }
}
