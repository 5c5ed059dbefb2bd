/*
 * Checks that the dither hash fetched from a texture equals, bit for bit, the hash worked out in
 * the shader. One helper builds a fragment text for either way and another draws it into a float
 * target and returns the values, so both ways go through the same path. Further tests cover
 * keeping and redrawing the texture by size, the GL state left after drawing it, its release, and
 * a call without a current context.
 */
#include "gpu/DitherHashTexture.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/ShaderFiles.h"
#include "gpu/ShaderText.h"

#include "SpriteRendererTestSupport.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <set>
#include <vector>

namespace
{
    // Four-channel 32-bit float texture (OpenGL ES 3.0 name).
    constexpr GLenum kRGBA32F = 0x8814;

    struct DitherHashTextureTest : RendererGlTest {};

    /** Draws the fragment text over a width x height float target and reads the
        floats back (four a pixel); the dither texture, when given, on its unit. */
    std::vector<float> drawFloats (const juce::String& fragment, int width, int height, const DitherHashTexture* hash)
    {
        // The texture is only drawn into and read through the framebuffer, never sampled, so it
        // needs no filter settings.
        GLuint texture = 0, framebuffer = 0;
        glActiveTexture (GL_TEXTURE0);
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        glTexImage2D (GL_TEXTURE_2D, 0, (GLint) kRGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // ASSERT macros need a void function, so failures here are recorded with EXPECT and the
        // drawing goes on.
        EXPECT_EQ (glCheckFramebufferStatus (GL_FRAMEBUFFER), (GLenum) GL_FRAMEBUFFER_COMPLETE);

        GLProgram program (gpuImageVertexShaderText(), fragment);
        program.addAttribute ("position");
        program.addAttribute ("inputTextureCoordinate");
        EXPECT_TRUE (program.link()) << program.fragmentShaderLog();
        program.use();
        if (hash != nullptr)
            hash->bind (program);
        // The target's storage starts undefined, and blending would mix that into the floats.
        glDisable (GL_BLEND);
        drawFullTargetQuad (width, height);

        std::vector<float> values ((size_t) width * (size_t) height * 4);
        glReadPixels (0, 0, width, height, GL_RGBA, GL_FLOAT, values.data());
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
        glDeleteTextures (1, &texture);
        return values;
    }

    /** A text that writes ditherHash() of every pixel, and the hash less a half over
        255 as the dab text works it out. */
    juce::String hashWriter (unsigned int texture)
    {
        // The define goes first because the preprocessor must see it before the hash text. Texture
        // 0 adds no define, which leaves the worked-out expression. A hash of 0.75 writes 0.75 in
        // red, 0.25 / 255 or about 0.00098 in green, and 0.37 of that in blue.
        return DitherHashTexture::defineFor (texture) + "precision highp float;\n" + shaderFile ("Sprite/DitherHash.glsl")
             + "void main()\n{\n    float dither = (ditherHash() - 0.5) / 255.0;\n"
               "    gl_FragColor = vec4 (ditherHash(), dither, dither * 0.37, 1.0);\n}\n";
    }
}

TEST_F (DitherHashTextureTest, FetchedHashIsTheWorkedOutHashAtEveryPixel)
{
    // Past 1024 and 2048 pixels the GL may round a medium-precision position more
    // coarsely: the texture must follow the expression there too.
    const int w = 2100, h = 1100;
    DitherHashTexture hash;
    // Stops the test on 0: with no texture both texts below would be the same, and the expression
    // would be compared with itself.
    ASSERT_NE (hash.ensure (w, h), 0u) << "the GL draws into float textures";
    const auto worked = drawFloats (hashWriter (0), w, h, nullptr);
    const auto fetched = drawFloats (hashWriter (hash.texture()), w, h, &hash);
    ASSERT_EQ (worked.size(), fetched.size());
    size_t differing = 0;
    std::set<float> hashes;
    for (size_t i = 0; i < worked.size(); ++i)
    {
        // Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal.
        differing += std::memcmp (&worked[i], &fetched[i], sizeof (float)) != 0 ? 1 : 0;
        // Every fourth float is a red channel, which holds the plain hash.
        if (i % 4 == 0)
            hashes.insert (worked[i]);
    }
    EXPECT_EQ (differing, 0u);
    // A constant hash would pass the comparison above without showing anything.
    EXPECT_GE (hashes.size(), 8u) << "the hash varies over the pass";
}

TEST_F (DitherHashTextureTest, TextureIsKeptForItsSizeAndDrawnAgainForAnother)
{
    DitherHashTexture hash;
    // An empty size gives no texture.
    EXPECT_EQ (hash.ensure (0, 10), 0u);
    const unsigned int first = hash.ensure (300, 200);
    ASSERT_NE (first, 0u);
    EXPECT_EQ (hash.ensure (300, 200), first) << "kept";

    // The state a pass had set up survives the drawing.
    GLuint framebuffer = 0, texture = 0;
    ASSERT_TRUE (createFramebufferTexture (framebuffer, texture, 16, 16));
    // Viewport, blending and texture unit get unusual values, so that a reset to defaults would
    // show as a change.
    glViewport (1, 2, 13, 14);
    glEnable (GL_BLEND);
    glActiveTexture (GL_TEXTURE3);
    // A size other than the kept 300 x 200 forces a new drawing, the step that could disturb the
    // state.
    ASSERT_NE (hash.ensure (500, 120), 0u);
    GLint boundFramebuffer = 0, viewport[4] = {}, unit = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glGetIntegerv (GL_VIEWPORT, viewport);
    glGetIntegerv (GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ ((GLuint) boundFramebuffer, framebuffer);
    EXPECT_EQ (viewport[0], 1);
    EXPECT_EQ (viewport[3], 14);
    EXPECT_EQ (unit, GL_TEXTURE3);
    EXPECT_TRUE (glIsEnabled (GL_BLEND));
    // Puts the state back before the helper draws again and frees the test's own framebuffer.
    glDisable (GL_BLEND);
    glActiveTexture (GL_TEXTURE0);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers (1, &framebuffer);
    glDeleteTextures (1, &texture);

    // The new size's values: those of the expression.
    const auto worked = drawFloats (hashWriter (0), 500, 120, nullptr);
    const auto fetched = drawFloats (hashWriter (hash.texture()), 500, 120, &hash);
    // Both vectors hold 500 x 120 x 4 = 240000 floats, so the length of one serves for both.
    EXPECT_EQ (std::memcmp (worked.data(), fetched.data(), worked.size() * sizeof (float)), 0);

    hash.release();
    EXPECT_EQ (hash.texture(), 0u);
    EXPECT_TRUE (DitherHashTexture::defineFor (0).isEmpty());
    // The define depends only on the number passed in, so 7 need not name a real texture.
    EXPECT_TRUE (DitherHashTexture::defineFor (7).contains ("DITHER_HASH_TEXTURE"));
}

TEST (DitherHashTextureNoContext, NothingIsDrawnWithoutACurrentContext)
{
    // Taking the context and then releasing it by force leaves none current, whatever ran before
    // this test.
    GPUImageOpenGLESContext::acquire();
    GPUImageOpenGLESContext::forceRelease();
    DitherHashTexture hash;
    EXPECT_EQ (hash.ensure (64, 64), 0u);
    EXPECT_EQ (hash.texture(), 0u);
}
