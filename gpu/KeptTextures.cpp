/*
 * Holds texture names in one static list behind a mutex, ordered by when they were given back.
 * Each entry carries the context generation it was given under. Taking, giving and clearing first
 * drop entries of other generations, so a name that died with its context is neither handed out
 * nor passed to GL. GL deletions happen outside the lock, once the names have left the list.
 */
#include "gpu/KeptTextures.h"

#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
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

    std::mutex& keptLock()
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

    // Gives 0 when there is no shared context. Since give() stores nothing under generation 0, a
    // take() without a context empties the list and finds no match.
    unsigned int currentGeneration()
    {
        auto* context = GPUImageOpenGLESContext::sharedContext();
        return context != nullptr ? context->getGeneration() : 0;
    }

    void deleteTextureNamed (unsigned int texture)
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

unsigned int KeptTextures::take (int width, int height)
{
    const unsigned int generation = currentGeneration();
    const std::lock_guard<std::mutex> lock (keptLock());
    auto& kept = keptTextures();
    forgetStaleNames (kept, generation);
    // The search runs from the back, so among several textures of one size the last one given back
    // is taken first.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (it->width == width && it->height == height)
        {
            const unsigned int texture = it->texture;
            // A reverse iterator's base() is the element after the one it refers to, so one step
            // further gives the forward iterator that erase needs for this entry.
            kept.erase (std::next (it).base());
            return texture;
        }
    return 0;
}

void KeptTextures::give (unsigned int& texture, int width, int height)
{
    if (texture == 0)
        return;
    const unsigned int generation = currentGeneration();
    if (width < 1 || height < 1 || generation == 0)
    {
        deleteTextureNamed (texture);
        texture = 0;
        return;
    }

    std::vector<KeptTexture> evicted;
    {
        const std::lock_guard<std::mutex> lock (keptLock());
        auto& kept = keptTextures();
        forgetStaleNames (kept, generation);
        kept.push_back ({ texture, width, height, generation });
        // With four kept, the new entry makes five and the front one moves to evicted.
        while ((int) kept.size() > kCapacity)
        {
            evicted.push_back (kept.front());
            kept.erase (kept.begin());
        }
    }
    texture = 0;
    for (const auto& k : evicted)
        deleteTextureNamed (k.texture);
}

void KeptTextures::clear()
{
    std::vector<KeptTexture> all;
    {
        const std::lock_guard<std::mutex> lock (keptLock());
        auto& kept = keptTextures();
        forgetStaleNames (kept, currentGeneration());
        all.swap (kept);
    }
    for (const auto& k : all)
        deleteTextureNamed (k.texture);
}

// Counts without dropping stale entries, so names of a lost context are included until the next
// take, give or clear.
int KeptTextures::getKeptCount() noexcept
{
    const std::lock_guard<std::mutex> lock (keptLock());
    return (int) keptTextures().size();
}
