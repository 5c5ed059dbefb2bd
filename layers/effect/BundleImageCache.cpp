#include "layers/effect/BundleImageCache.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace
{
    struct Cache
    {
        std::mutex lock;
        std::condition_variable decoded;                               // a key left decoding
        std::set<juce::String> decoding;                               // keys being decoded, without the lock held
        std::map<juce::String, SxRef<SxImageRgbaBytes>> images;        // missing entries are kept as null
        std::map<juce::String, SxRef<SxImageAlphaByte>> alphaImages;
        std::map<juce::String, std::vector<SxRef<SxImageRgbaBytes>>> groups;
        std::map<juce::String, std::vector<SxRef<SxImageAlphaByte>>> alphaGroups;
        unsigned int generation = 1;
    };

    Cache& cache()
    {
        static Cache c;
        return c;
    }

    juce::String keyOf (const juce::String& group, const juce::String& entry)
    {
        return group + "/" + entry;
    }

    /** Every entry of the group that load gives a picture for, in bundle order. The
        pictures are independent of each other: they are decoded on several threads. */
    template <typename Image>
    std::vector<SxRef<Image>> loadGroup (const juce::String& group, Image* (*load) (const juce::String&, const juce::String&))
    {
        const juce::StringArray names = ContentBundle::listBundleImageNames (group, true);
        std::vector<Image*> decoded ((std::size_t) names.size(), nullptr);
        runRowBands (names.size(), 1, [&] (int first, int end)
        {
            for (int i = first; i < end; ++i)
                decoded[(std::size_t) i] = load (group, names[i]);
        }, 1);
        std::vector<SxRef<Image>> list;
        for (auto* image : decoded)
            if (image != nullptr)
                list.emplace_back (image);
        return list;
    }

    /** Nothing was decoded: an entry or a group the bundle does not hold (yet). */
    template <typename Image>
    bool nothingDecoded (const SxRef<Image>& image) { return image == nullptr; }

    template <typename Image>
    bool nothingDecoded (const std::vector<SxRef<Image>>& images) { return images.empty(); }

    /** The held value of the key in the map, decoded by decode() first when missing.
        The decoding runs without the lock: other pictures can be had meanwhile, and a
        caller that wants the same key waits for it rather than decoding it again (the
        map's kind goes into the key of that wait, so a picture and a group of one name
        do not wait on each other). */
    template <typename Map, typename Decode>
    typename Map::mapped_type& heldOrDecoded (Cache& c, std::unique_lock<std::mutex>& hold, Map& map,
                                              const juce::String& key, const juce::String& waitKey, Decode&& decode)
    {
        for (;;)
        {
            auto it = map.find (key);
            if (it != map.end())
                return it->second;
            if (c.decoding.count (waitKey) == 0)
                break;
            c.decoded.wait (hold);
        }
        c.decoding.insert (waitKey);
        const unsigned int generation = c.generation;
        hold.unlock();
        typename Map::mapped_type value;
        try
        {
            value = decode();
        }
        catch (...)
        {
            hold.lock();
            c.decoding.erase (waitKey);
            c.decoded.notify_all();
            throw;
        }
        hold.lock();
        c.decoding.erase (waitKey);
        c.decoded.notify_all();
        // A clear while it was decoding (another bundle) leaves it out of the cache, and
        // so does a miss: asked before the bundle was installed, the next caller finds it.
        if (generation != c.generation || nothingDecoded (value))
        {
            static thread_local typename Map::mapped_type unheld;
            unheld = std::move (value);
            return unheld;
        }
        return map.emplace (key, std::move (value)).first->second;
    }
}

SxImageRgbaBytes* BundleImageCache::copyImage (const juce::String& group, const juce::String& entry)
{
    auto& c = cache();
    std::unique_lock<std::mutex> hold (c.lock);
    const auto key = keyOf (group, entry);
    const auto& image = heldOrDecoded (c, hold, c.images, key, "image:" + key, [&]
    {
        return SxRef<SxImageRgbaBytes> (ContentBundle::loadBundleImage (group, entry));
    });
    return image != nullptr ? image->clone() : nullptr;
}

SxImageAlphaByte* BundleImageCache::copyAlphaImage (const juce::String& group, const juce::String& entry)
{
    auto& c = cache();
    std::unique_lock<std::mutex> hold (c.lock);
    const auto key = keyOf (group, entry);
    const auto& image = heldOrDecoded (c, hold, c.alphaImages, key, "alpha:" + key, [&]
    {
        return SxRef<SxImageAlphaByte> (ContentBundle::loadBundleAlphaImage (group, entry));
    });
    return image != nullptr ? image->clone() : nullptr;
}

std::vector<const SxImageRgbaBytes*> BundleImageCache::groupImages (const juce::String& group)
{
    auto& c = cache();
    std::unique_lock<std::mutex> hold (c.lock);
    const auto& list = heldOrDecoded (c, hold, c.groups, group, "group:" + group, [&]
    {
        return loadGroup (group, &ContentBundle::loadBundleImage);
    });
    std::vector<const SxImageRgbaBytes*> result;
    for (auto& image : list)
        result.push_back (image.get());
    return result;
}

std::vector<const SxImageAlphaByte*> BundleImageCache::groupAlphaImages (const juce::String& group)
{
    auto& c = cache();
    std::unique_lock<std::mutex> hold (c.lock);
    const auto& list = heldOrDecoded (c, hold, c.alphaGroups, group, "alphaGroup:" + group, [&]
    {
        return loadGroup (group, &ContentBundle::loadBundleAlphaImage);
    });
    std::vector<const SxImageAlphaByte*> result;
    for (auto& image : list)
        result.push_back (image.get());
    return result;
}

void BundleImageCache::preload (const Wanted& wanted)
{
    auto& c = cache();
    const auto decode = [&c] (auto& map, const juce::String& key, const juce::String& waitKey, auto&& load)
    {
        std::unique_lock<std::mutex> hold (c.lock);
        heldOrDecoded (c, hold, map, key, waitKey, load);
    };
    for (const auto& e : wanted.images)
        decode (c.images, keyOf (e.group, e.entry), "image:" + keyOf (e.group, e.entry),
                [&] { return SxRef<SxImageRgbaBytes> (ContentBundle::loadBundleImage (e.group, e.entry)); });
    for (const auto& e : wanted.alphaImages)
        decode (c.alphaImages, keyOf (e.group, e.entry), "alpha:" + keyOf (e.group, e.entry),
                [&] { return SxRef<SxImageAlphaByte> (ContentBundle::loadBundleAlphaImage (e.group, e.entry)); });
    for (const auto& g : wanted.groups)
        decode (c.groups, g, "group:" + g, [&] { return loadGroup (g, &ContentBundle::loadBundleImage); });
    for (const auto& g : wanted.alphaGroups)
        decode (c.alphaGroups, g, "alphaGroup:" + g, [&] { return loadGroup (g, &ContentBundle::loadBundleAlphaImage); });
}

void BundleImageCache::clear()
{
    auto& c = cache();
    const std::lock_guard<std::mutex> hold (c.lock);
    c.images.clear();
    c.alphaImages.clear();
    c.groups.clear();
    c.alphaGroups.clear();
    ++c.generation;
}

unsigned int BundleImageCache::generation()
{
    auto& c = cache();
    const std::lock_guard<std::mutex> hold (c.lock);
    return c.generation;
}
