/*
 * Passes texture names between renderers through one static store keyed by size, and does the GL
 * work around it. Taking binds the texture and sets its sampling again; giving and clearing delete
 * the names that the store hands out.
 */
#include "gpu/SpareTexturePool.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/KeptBySize.h"

#include <GLES2/gl2.h>

#include <atomic>

namespace
{
    KeptBySize<unsigned int>& keptTextures()
    {
        static KeptBySize<unsigned int> kept (SpareTexturePool::kCapacity);
        return kept;
    }

    // Counts successful takes only and is not reset by clear().
    std::atomic<int> texturesTaken { 0 };

    void deleteName (unsigned int texture)
    {
        if (texture == 0)
            return;
        GLuint name = texture;
        glDeleteTextures (1, &name);
    }
}

unsigned int SpareTexturePool::take (int width, int height)
{
    unsigned int texture = 0;
    if (! keptTextures().take (width, height, texture))
        return 0;
    ++texturesTaken;
    // The bind must come first, because GL sets texture parameters on the texture bound at that
    // moment.
    glBindTexture (GL_TEXTURE_2D, texture);
    setLinearClampSampling();
    return texture;
}

void SpareTexturePool::give (unsigned int& texture, int width, int height)
{
    const unsigned int generation = KeptBySize<unsigned int>::currentGeneration();
    if (texture == 0 || width < 1 || height < 1 || generation == 0)
    {
        deleteName (texture);
        texture = 0;
        return;
    }
    const auto evicted = keptTextures().give (texture, width, height, generation);
    // The name now belongs to the pool; zeroing the caller's copy keeps it from being used or
    // deleted there as well.
    texture = 0;
    for (const unsigned int name : evicted)
        deleteName (name);
}

void SpareTexturePool::clear()
{
    for (const unsigned int name : keptTextures().takeAll())
        deleteName (name);
}

int SpareTexturePool::getKeptCount() noexcept
{
    return keptTextures().size();
}

int SpareTexturePool::getTakenCount() noexcept
{
    return texturesTaken.load();
}
