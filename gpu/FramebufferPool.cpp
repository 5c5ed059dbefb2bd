#include "gpu/FramebufferPool.h"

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
    struct KeptFramebuffer
    {
        unsigned int framebuffer = 0, texture = 0;
        int width = 0, height = 0;
        unsigned int generation = 0;
    };

    std::mutex& poolLock()
    {
        static std::mutex lock;
        return lock;
    }

    /** Kept framebuffers, the least recently given back first. */
    std::vector<KeptFramebuffer>& keptFramebuffers()
    {
        static std::vector<KeptFramebuffer> kept;
        return kept;
    }

    std::atomic<int> framebuffersMade { 0 };

    unsigned int currentGeneration()
    {
        auto* context = GPUImageOpenGLESContext::sharedContext();
        return context != nullptr ? context->getGeneration() : 0;
    }

    void deletePair (unsigned int framebuffer, unsigned int texture)
    {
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

    /** Forgets the names of contexts that are gone (they were deleted with their context). */
    void forgetStaleNames (std::vector<KeptFramebuffer>& kept, unsigned int generation)
    {
        kept.erase (std::remove_if (kept.begin(), kept.end(),
                                    [generation] (const KeptFramebuffer& k) { return k.generation != generation; }),
                    kept.end());
    }
}

bool FramebufferPool::take (unsigned int& framebuffer, unsigned int& texture, int width, int height)
{
    framebuffer = texture = 0;
    const unsigned int generation = currentGeneration();
    {
        const std::lock_guard<std::mutex> lock (poolLock());
        auto& kept = keptFramebuffers();
        forgetStaleNames (kept, generation);
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            if (it->width == width && it->height == height)
            {
                framebuffer = it->framebuffer;
                texture = it->texture;
                kept.erase (std::next (it).base());
                break;
            }
    }
    if (framebuffer != 0)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glBindTexture (GL_TEXTURE_2D, texture);
        return true;
    }

    ++framebuffersMade;
    if (createFramebufferTexture (framebuffer, texture, width, height))
        return true;
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deletePair (framebuffer, texture);
    framebuffer = texture = 0;
    return false;
}

void FramebufferPool::give (unsigned int& framebuffer, unsigned int& texture, int width, int height)
{
    const unsigned int generation = currentGeneration();
    if (framebuffer == 0 || texture == 0 || width < 1 || height < 1 || generation == 0)
    {
        deletePair (framebuffer, texture);
        framebuffer = texture = 0;
        return;
    }

    std::vector<KeptFramebuffer> evicted;
    {
        const std::lock_guard<std::mutex> lock (poolLock());
        auto& kept = keptFramebuffers();
        forgetStaleNames (kept, generation);
        kept.push_back ({ framebuffer, texture, width, height, generation });
        while ((int) kept.size() > kCapacity)
        {
            evicted.push_back (kept.front());
            kept.erase (kept.begin());
        }
    }
    framebuffer = texture = 0;
    for (const auto& k : evicted)
        deletePair (k.framebuffer, k.texture);
}

void FramebufferPool::clear()
{
    std::vector<KeptFramebuffer> all;
    {
        const std::lock_guard<std::mutex> lock (poolLock());
        auto& kept = keptFramebuffers();
        forgetStaleNames (kept, currentGeneration());
        all.swap (kept);
    }
    for (const auto& k : all)
        deletePair (k.framebuffer, k.texture);
}

int FramebufferPool::getMadeCount() noexcept
{
    return framebuffersMade.load();
}

int FramebufferPool::getKeptCount() noexcept
{
    const std::lock_guard<std::mutex> lock (poolLock());
    return (int) keptFramebuffers().size();
}
