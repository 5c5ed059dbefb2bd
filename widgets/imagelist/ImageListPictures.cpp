/*
 * Loads chooser pictures and keeps decoded ones in one process-wide map from text key to image.
 * The loaders do not fill the map: a caller tries findCached, loads on a miss and hands the result
 * to addToCache. Map access goes through a single lock.
 */
#include "widgets/imagelist/ImageListPictures.h"

#include "core/formats/ContentBundle.h"
#include "core/store/ImageStore.h"

#include <map>

namespace
{
juce::CriticalSection& cacheLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::map<juce::String, juce::Image>& cache()
{
    static std::map<juce::String, juce::Image> pictures;
    return pictures;
}
} // namespace

namespace ImageListPictures
{
juce::Image findCached (const juce::String& key)
{
    // The image is copied out while the lock is held, so the returned handle keeps its pixels
    // alive even if the entry is erased afterwards.
    const juce::ScopedLock sl (cacheLock());
    const auto found = cache().find (key);
    return found != cache().end() ? found->second : juce::Image();
}

void addToCache (const juce::String& key, const juce::Image& picture)
{
    if (! picture.isValid())
        return;
    const juce::ScopedLock sl (cacheLock());
    cache()[key] = picture;
}

void removeFromCache (const juce::String& key)
{
    const juce::ScopedLock sl (cacheLock());
    cache().erase (key);
}

void releaseUnused()
{
    const juce::ScopedLock sl (cacheLock());
    for (auto it = cache().begin(); it != cache().end();)
    {
        // A count of 1 is the map's own handle. New handles to such a picture can only come from
        // the map, which stays locked until the erase is done.
        if (it->second.getReferenceCount() <= 1)
            it = cache().erase (it);
        else
            ++it;
    }
}

int cachedCount()
{
    const juce::ScopedLock sl (cacheLock());
    return (int) cache().size();
}

juce::Image loadEntry (const juce::String& sourceName, const juce::String& storeName, const juce::String& entryName)
{
    if (storeName.isEmpty())
        return ContentBundle::loadBundleJuceImage (sourceName, entryName);
    // The store checks the table and database names and binds the key.
    return ImageStore::loadImageStoreImage (entryName, sourceName, storeName);
}

juce::Image decodeEmbedded (const void* data, int size)
{
    if (data == nullptr || size <= 4)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

juce::String baseName (const juce::String& path)
{
    // Cutting the folder first keeps its dots out of the search: "v1.2/stone" gives "stone", and
    // "a/b.tar.gz" gives "b.tar". Without a separator the index is -1, so the whole text is kept.
    const int slash = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    juce::String name = path.substring (slash + 1);
    const int dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}
} // namespace ImageListPictures
