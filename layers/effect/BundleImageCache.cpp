#include "layers/effect/BundleImageCache.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"

#include <map>

namespace
{
    struct Cache
    {
        juce::CriticalSection lock;
        std::map<juce::String, SxRef<SxImageRgbaBytes>> images;     // missing entries are kept as null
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
}

SxImageRgbaBytes* BundleImageCache::copyImage (const juce::String& group, const juce::String& entry)
{
    auto& c = cache();
    const juce::ScopedLock sl (c.lock);
    const auto key = keyOf (group, entry);
    auto it = c.images.find (key);
    if (it == c.images.end())
        it = c.images.emplace (key, SxRef<SxImageRgbaBytes> (ContentBundle::loadBundleImage (group, entry))).first;
    return it->second != nullptr ? it->second->clone() : nullptr;
}

SxImageAlphaByte* BundleImageCache::copyAlphaImage (const juce::String& group, const juce::String& entry)
{
    auto& c = cache();
    const juce::ScopedLock sl (c.lock);
    const auto key = keyOf (group, entry);
    auto it = c.alphaImages.find (key);
    if (it == c.alphaImages.end())
        it = c.alphaImages.emplace (key, SxRef<SxImageAlphaByte> (ContentBundle::loadBundleAlphaImage (group, entry))).first;
    return it->second != nullptr ? it->second->clone() : nullptr;
}

std::vector<const SxImageRgbaBytes*> BundleImageCache::groupImages (const juce::String& group)
{
    auto& c = cache();
    const juce::ScopedLock sl (c.lock);
    auto it = c.groups.find (group);
    if (it == c.groups.end())
        it = c.groups.emplace (group, loadGroup (group, &ContentBundle::loadBundleImage)).first;
    std::vector<const SxImageRgbaBytes*> result;
    for (auto& image : it->second)
        result.push_back (image.get());
    return result;
}

std::vector<const SxImageAlphaByte*> BundleImageCache::groupAlphaImages (const juce::String& group)
{
    auto& c = cache();
    const juce::ScopedLock sl (c.lock);
    auto it = c.alphaGroups.find (group);
    if (it == c.alphaGroups.end())
        it = c.alphaGroups.emplace (group, loadGroup (group, &ContentBundle::loadBundleAlphaImage)).first;
    std::vector<const SxImageAlphaByte*> result;
    for (auto& image : it->second)
        result.push_back (image.get());
    return result;
}

void BundleImageCache::clear()
{
    auto& c = cache();
    const juce::ScopedLock sl (c.lock);
    c.images.clear();
    c.alphaImages.clear();
    c.groups.clear();
    c.alphaGroups.clear();
    ++c.generation;
}

unsigned int BundleImageCache::generation()
{
    auto& c = cache();
    const juce::ScopedLock sl (c.lock);
    return c.generation;
}
