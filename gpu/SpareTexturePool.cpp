#include "gpu/SpareTexturePool.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <vector>

namespace
{
    struct KeptTexture
    {
        unsigned int texture = 0;
        int width = 0, height = 0;
        unsigned int generation = 0;
    };

    std::mutex& poolLock()
    {
        static std::mutex lock;
        return lock;
    }

    /** Kept textures, the least recently given back first. */
    std::vector<KeptTexture>& keptTextures()
    {
        static std::vector<KeptTexture> kept;
        return kept;
    }

    std::atomic<int> texturesTaken { 0 };

    unsigned int currentGeneration()
    {
        auto* context = GPUImageOpenGLESContext::sharedContext();
        return context != nullptr ? context->getGeneration() : 0;
    }

    void deleteName (unsigned int texture)
    {
        if (texture == 0)
            return;
        GLuint name = texture;
        glDeleteTextures (1, &name);
    }

    /** Forgets the names of contexts that are gone (they were deleted with their context). */
    void forgetStaleNames (std::vector<KeptTexture>& kept, unsigned int generation)
    {
        kept.erase (std::remove_if (kept.begin(), kept.end(),
                                    [generation] (const KeptTexture& k) { return k.generation != generation; }),
                    kept.end());
    }
}

unsigned int SpareTexturePool::take (int width, int height)
{
    const unsigned int generation = currentGeneration();
    unsigned int texture = 0;
    {
        const std::lock_guard<std::mutex> lock (poolLock());
        auto& kept = keptTextures();
        forgetStaleNames (kept, generation);
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            if (it->width == width && it->height == height)
            {
                texture = it->texture;
                kept.erase (std::next (it).base());
                break;
            }
    }
    if (texture == 0)
        return 0;
    ++texturesTaken;
    glBindTexture (GL_TEXTURE_2D, texture);
    setLinearClampSampling();
    return texture;
}

void SpareTexturePool::give (unsigned int& texture, int width, int height)
{
    const unsigned int generation = currentGeneration();
    if (texture == 0 || width < 1 || height < 1 || generation == 0)
    {
        deleteName (texture);
        texture = 0;
        return;
    }

    std::vector<KeptTexture> evicted;
    {
        const std::lock_guard<std::mutex> lock (poolLock());
        auto& kept = keptTextures();
        forgetStaleNames (kept, generation);
        kept.push_back ({ texture, width, height, generation });
        while ((int) kept.size() > kCapacity)
        {
            evicted.push_back (kept.front());
            kept.erase (kept.begin());
        }
    }
    texture = 0;
    for (const auto& k : evicted)
        deleteName (k.texture);
}

void SpareTexturePool::clear()
{
    std::vector<KeptTexture> all;
    {
        const std::lock_guard<std::mutex> lock (poolLock());
        auto& kept = keptTextures();
        forgetStaleNames (kept, currentGeneration());
        all.swap (kept);
    }
    for (const auto& k : all)
        deleteName (k.texture);
}

int SpareTexturePool::getKeptCount() noexcept
{
    const std::lock_guard<std::mutex> lock (poolLock());
    return (int) keptTextures().size();
}

int SpareTexturePool::getTakenCount() noexcept
{
    return texturesTaken.load();
}
