/*
 * Exercises a pool that passes GL textures from one user to the next by exact size. The pool is
 * reached through static calls and so outlives a test, which is why the fixture empties it before
 * and after each one. A test gives textures away, which sets the giver's variable to 0, then
 * checks the counts, the returned names and the GL state. GL calls need the context that the base
 * SetUp acquires.
 */
#include "gpu/FramebufferHelpers.h"
#include "gpu/SpareTexturePool.h"

#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

#include <GLES2/gl2.h>

#include <vector>

namespace
{
    struct SpareTexturePoolTest : RendererGlTest
    {
        void SetUp() override
        {
            RendererGlTest::SetUp();
            SpareTexturePool::clear();
        }

        void TearDown() override
        {
            // The pool is emptied with the context acquired and before the base TearDown, which
            // releases the context; its check for pending GL errors then covers the clearing too.
            GPUImageOpenGLESContext::acquire();
            SpareTexturePool::clear();
            RendererGlTest::TearDown();
        }

        static unsigned int newTexture (int w, int h)
        {
            GLuint name = 0;
            glGenTextures (1, &name);
            glBindTexture (GL_TEXTURE_2D, name);
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // Nearest and repeat differ from the linear and clamped sampling expected after a
            // take, so a pool that left the parameters alone would be noticed.
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glBindTexture (GL_TEXTURE_2D, 0);
            return name;
        }
    };
}

TEST_F (SpareTexturePoolTest, ATextureIsTakenBackOnlyAtItsSizeBoundWithTheUsualSampling)
{
    unsigned int texture = newTexture (16, 8);
    const unsigned int name = texture;
    SpareTexturePool::give (texture, 16, 8);
    EXPECT_EQ (texture, 0u);
    EXPECT_EQ (SpareTexturePool::getKeptCount(), 1);

    // 8 x 16 has the same area as 16 x 8, so matching by byte count would fail here.
    for (const auto size : { std::pair<int, int> { 8, 16 }, { 16, 9 }, { 15, 8 } })
        EXPECT_EQ (SpareTexturePool::take (size.first, size.second), 0u) << size.first << " x " << size.second;

    // A unit other than 0 shows that take() binds on whichever unit is active.
    glActiveTexture (GL_TEXTURE3);
    const int taken = SpareTexturePool::getTakenCount();
    EXPECT_EQ (SpareTexturePool::take (16, 8), name);
    EXPECT_EQ (SpareTexturePool::getTakenCount(), taken + 1);
    EXPECT_EQ (SpareTexturePool::getKeptCount(), 0);
    GLint bound = 0, minFilter = 0, wrap = 0;
    glGetIntegerv (GL_TEXTURE_BINDING_2D, &bound);
    glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ ((unsigned int) bound, name) << "bound on the active unit";
    EXPECT_EQ (minFilter, GL_LINEAR) << "the last user's sampling is not handed on";
    EXPECT_EQ (wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ (SpareTexturePool::take (16, 8), 0u) << "taken once";
    glBindTexture (GL_TEXTURE_2D, 0);
    glActiveTexture (GL_TEXTURE0);
    // A taken texture belongs to the taker, so the test deletes it itself.
    GLuint own = name;
    glDeleteTextures (1, &own);
}

TEST_F (SpareTexturePoolTest, ThePoolKeepsTheLatestUpToItsCapacityAndDeletesTheRest)
{
    std::vector<unsigned int> names;
    for (int i = 0; i < SpareTexturePool::kCapacity + 2; ++i)
    {
        unsigned int texture = newTexture (8, 8);
        names.push_back (texture);
        SpareTexturePool::give (texture, 8, 8);
    }
    EXPECT_EQ (SpareTexturePool::getKeptCount(), SpareTexturePool::kCapacity);
    EXPECT_FALSE (glIsTexture (names[0])) << "the oldest goes first";
    EXPECT_FALSE (glIsTexture (names[1]));
    EXPECT_TRUE (glIsTexture (names.back()));
    EXPECT_EQ (SpareTexturePool::take (8, 8), names.back()) << "the latest given is taken first";

    // A texture of no size, or none at all, is not kept.
    unsigned int sizeless = newTexture (4, 4), none = 0;
    SpareTexturePool::give (sizeless, 0, 4);
    SpareTexturePool::give (none, 4, 4);
    EXPECT_EQ (sizeless, 0u);
    EXPECT_EQ (SpareTexturePool::getKeptCount(), SpareTexturePool::kCapacity - 1);

    SpareTexturePool::clear();
    EXPECT_EQ (SpareTexturePool::getKeptCount(), 0);
    // Index 3 lies past the two textures pushed out and, with a capacity of at least 3, before the
    // last one, which was taken; so clear() is what deleted it.
    EXPECT_FALSE (glIsTexture (names[3]));
    GLuint last = names.back();
    glDeleteTextures (1, &last);
}
