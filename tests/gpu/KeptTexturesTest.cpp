/*
 * Runs one sequence of gives and takes on a store of idle GL textures: give takes over the name
 * and zeroes the caller's variable, take returns a texture of the asked size or 0. Later counts
 * build on what earlier steps left, so the order matters.
 */
#include "gpu/KeptTextures.h"

#include "GpuTestSupport.h"

#include <GLES2/gl2.h>

#include <vector>

namespace
{
    using KeptTexturesTest = GlTest;
}

TEST_F (KeptTexturesTest, HandedOutBySizeMostRecentFirstAndAtMostCapacityStay)
{
    // The counts below hold only from an empty store.
    KeptTextures::clear();
    const auto newTexture = []
    {
        GLuint name = 0;
        glGenTextures (1, &name);
        glBindTexture (GL_TEXTURE_2D, name);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, 16, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture (GL_TEXTURE_2D, 0);
        return (unsigned int) name;
    };

    unsigned int texture = newTexture();
    // Copied now because give zeroes the variable.
    const unsigned int first = texture;
    KeptTextures::give (texture, 16, 8);
    EXPECT_EQ (texture, 0u);
    EXPECT_EQ (KeptTextures::take (8, 16), 0u) << "another size";
    EXPECT_EQ (KeptTextures::take (16, 8), first);
    EXPECT_EQ (KeptTextures::take (16, 8), 0u) << "handed over once";

    // Beyond the capacity the oldest goes, deleted.
    std::vector<unsigned int> given;
    // The <= gives one texture more than fits, forcing a single eviction.
    for (int i = 0; i <= KeptTextures::kCapacity; ++i)
    {
        unsigned int t = newTexture();
        given.push_back (t);
        KeptTextures::give (t, 16, 8);
    }
    EXPECT_EQ (KeptTextures::getKeptCount(), KeptTextures::kCapacity);
    EXPECT_FALSE (glIsTexture (given.front()));
    EXPECT_EQ (KeptTextures::take (16, 8), given.back()) << "the most recently given first";

    // Without a size the texture is not kept.
    unsigned int sizeless = newTexture();
    KeptTextures::give (sizeless, 0, 8);
    EXPECT_EQ (sizeless, 0u);
    // One less from the take above; the sizeless give added nothing.
    EXPECT_EQ (KeptTextures::getKeptCount(), KeptTextures::kCapacity - 1);

    KeptTextures::clear();
    EXPECT_EQ (KeptTextures::getKeptCount(), 0);
    // Taken out earlier and never given back, so clear leaves it to the test to delete.
    GLuint name = first;
    glDeleteTextures (1, &name);
}
