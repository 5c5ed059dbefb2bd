#pragma once

#include "gpu/GPUImageOpenGLESContext.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

/** The store behind the process's pools of GL objects kept for reuse (FramebufferPool,
    SpareTexturePool): items of a width and height, the least recently given first, at
    most a capacity of them, each of the context generation it was made in. An item of a
    lost context is forgotten without a GL call (it went with its context). The store
    makes no GL call: what it hands back to delete, the pool deletes. Thread-safe. */
template <typename Item>
class KeptBySize
{
public:
    explicit KeptBySize (int capacityToUse) : capacity (capacityToUse) {}

    /** The generation of the shared context now, 0 without one. */
    static unsigned int currentGeneration()
    {
        auto* context = GPUImageOpenGLESContext::sharedContext();
        return context != nullptr ? context->getGeneration() : 0;
    }

    /** Takes the latest kept item of the size in this generation: true with it in item. */
    bool take (int width, int height, Item& item)
    {
        const unsigned int generation = currentGeneration();
        const std::lock_guard<std::mutex> hold (lock);
        forgetStale (generation);
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            if (it->width == width && it->height == height)
            {
                item = it->item;
                kept.erase (std::next (it).base());
                return true;
            }
        return false;
    }

    /** Keeps the item; the oldest beyond the capacity come back, to be deleted. */
    std::vector<Item> give (const Item& item, int width, int height, unsigned int generation)
    {
        std::vector<Item> evicted;
        const std::lock_guard<std::mutex> hold (lock);
        forgetStale (generation);
        kept.push_back ({ item, width, height, generation });
        while ((int) kept.size() > capacity)
        {
            evicted.push_back (kept.front().item);
            kept.erase (kept.begin());
        }
        return evicted;
    }

    /** Every item of this generation, to be deleted; the store is empty after. */
    std::vector<Item> takeAll()
    {
        std::vector<Item> all;
        const std::lock_guard<std::mutex> hold (lock);
        forgetStale (currentGeneration());
        for (const auto& k : kept)
            all.push_back (k.item);
        kept.clear();
        return all;
    }

    /** Items kept now. */
    int size() const
    {
        const std::lock_guard<std::mutex> hold (lock);
        return (int) kept.size();
    }

private:
    struct Kept
    {
        Item item;
        int width = 0, height = 0;
        unsigned int generation = 0;
    };

    void forgetStale (unsigned int generation)
    {
        kept.erase (std::remove_if (kept.begin(), kept.end(), [generation] (const Kept& k) { return k.generation != generation; }),
                    kept.end());
    }

    const int capacity;
    mutable std::mutex lock;
    std::vector<Kept> kept;
};
