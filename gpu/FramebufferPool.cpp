/*
 * Reuses off-screen framebuffer and texture pairs, so that a pass can have one of its size without
 * GL allocating it anew. take first asks the function-static store for a pair of exactly that
 * width and height and goes to createFramebufferTexture when there is none. give files the pair
 * under its size and the current context generation, then deletes the pairs the store pushes out.
 * On both ways out of give the caller's names end at 0, so a pair has one owner at a time.
 */
#include "gpu/FramebufferPool.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/KeptBySize.h"

#include <GLES2/gl2.h>

#include <atomic>

namespace
{
    struct FramebufferPair
    {
        unsigned int framebuffer = 0, texture = 0;
    };

    KeptBySize<FramebufferPair>& keptFramebuffers()
    {
        static KeptBySize<FramebufferPair> kept (FramebufferPool::kCapacity);
        return kept;
    }

    std::atomic<int> framebuffersMade { 0 };

    void deletePair (unsigned int framebuffer, unsigned int texture)
    {
        // Either name may be 0, as after a creation that stopped halfway, so each is tested by
        // itself.
        if (texture != 0)
        {
            GLuint name = texture;
            glDeleteTextures (1, &name);
        }
        if (framebuffer != 0)
        {
            GLuint name = framebuffer;
            glDeleteFramebuffers (1, &name);
        }
    }
}

bool FramebufferPool::take (unsigned int& framebuffer, unsigned int& texture, int width, int height)
{
    framebuffer = texture = 0;
    FramebufferPair pair;
    if (keptFramebuffers().take (width, height, pair))
    {
        framebuffer = pair.framebuffer;
        texture = pair.texture;
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glBindTexture (GL_TEXTURE_2D, texture);
        return true;
    }

    // Raised before the attempt, so a creation that fails is counted too.
    ++framebuffersMade;
    if (createFramebufferTexture (framebuffer, texture, width, height))
        return true;
    // An incomplete framebuffer may still have got its names from GL and be bound: it is unbound,
    // then both names are deleted and zeroed, so the caller is left with nothing to release.
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deletePair (framebuffer, texture);
    framebuffer = texture = 0;
    return false;
}

void FramebufferPool::give (unsigned int& framebuffer, unsigned int& texture, int width, int height)
{
    // The pair is filed under the generation in force now, which is why it has to come from the
    // current context. With generation 0 there is nothing to file it under, and it is deleted.
    const unsigned int generation = KeptBySize<FramebufferPair>::currentGeneration();
    if (framebuffer == 0 || texture == 0 || width < 1 || height < 1 || generation == 0)
    {
        deletePair (framebuffer, texture);
        framebuffer = texture = 0;
        return;
    }

    const auto evicted = keptFramebuffers().give ({ framebuffer, texture }, width, height, generation);
    framebuffer = texture = 0;
    for (const auto& pair : evicted)
        deletePair (pair.framebuffer, pair.texture);
}

void FramebufferPool::clear()
{
    for (const auto& pair : keptFramebuffers().takeAll())
        deletePair (pair.framebuffer, pair.texture);
}

int FramebufferPool::getMadeCount() noexcept
{
    return framebuffersMade.load();
}

int FramebufferPool::getKeptCount() noexcept
{
    return keptFramebuffers().size();
}
