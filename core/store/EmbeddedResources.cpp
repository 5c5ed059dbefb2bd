/*
 * Finds named byte blocks held in memory and decodes them into colour or one-value-per-pixel
 * images. Two tables are kept by pointer and searched from the front; the wizard pages are also
 * entered in a locked index, which loadImageByName and loadAlphaImageByName ask before they turn
 * to the disk. The decode functions return a fresh image on each call, while the getCached
 * functions go through four process-wide caches. Lookups hand out pointers into the registered
 * blocks, so those blocks must stay alive as long as anyone may look them up.
 */
#include "core/store/EmbeddedResources.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/store/SxImageCache.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <atomic>

namespace
{
// A borrowed array and its length, held in atomics. It never frees or copies the entries.
struct ResourceTable
{
    std::atomic<const EmbeddedResource*> entries { nullptr };
    std::atomic<int> count { 0 };

    void set (const EmbeddedResource* e, int n)
    {
        count.store (0);
        entries.store (e);
        // A null array or a count of 0 or less is kept as count 0, so the loop in find doesn't run
        // and the pointer isn't read.
        count.store (e != nullptr && n > 0 ? n : 0);
    }

    const EmbeddedResource* find (const juce::String& name) const
    {
        const EmbeddedResource* e = entries.load();
        const int n = count.load();
        // The first match wins, so a later entry whose name differs only in case can't be reached.
        // Entries with a null name are passed over.
        for (int i = 0; i < n; ++i)
            if (e[i].name != nullptr && name.equalsIgnoreCase (e[i].name))
                return &e[i];
        return nullptr;
    }
};

ResourceTable& embeddedImages()
{
    static ResourceTable table;
    return table;
}

ResourceTable& wizardPages()
{
    static ResourceTable table;
    return table;
}

std::atomic<const unsigned char*> iconData { nullptr };
std::atomic<int> iconSize { 0 };

const void* lookupIn (const ResourceTable& table, const juce::String& name, int& size)
{
    if (const EmbeddedResource* e = table.find (name))
    {
        // The entry is passed on as it stands, even with null data or a size of 0, which is why
        // the decoding callers test both.
        size = e->size;
        return e->data;
    }
    size = 0;
    return nullptr;
}

SxImageAlphaByte* toAlphaImage (SxImageRgbaBytes* decoded)
{
    // A failed decode comes in as null and goes out as null, so callers can nest the two calls
    // without a test between them.
    const auto rgba = sxAdopt (decoded);
    return rgba != nullptr ? SxImageAlphaByte::createFromRgbaImage (*rgba) : nullptr;
}

SxColorImageCache& staticColourCache()
{
    static SxColorImageCache cache;
    return cache;
}

SxGrayImageCache& staticGrayCache()
{
    static SxGrayImageCache cache;
    return cache;
}

// Bundle pictures have caches of their own: in a shared one, a key of group + name could equal an
// embedded picture's name and bring back the wrong image.
SxColorImageCache& bundleColourCache()
{
    static SxColorImageCache cache;
    return cache;
}

SxGrayImageCache& bundleGrayCache()
{
    static SxGrayImageCache cache;
    return cache;
}

juce::File fileForName (const juce::String& name)
{
    // The juce::File constructor expects an absolute path, so relative names are resolved against
    // the working folder instead.
    if (juce::File::isAbsolutePath (name))
        return juce::File (name);
    return juce::File::getCurrentWorkingDirectory().getChildFile (name);
}
} // namespace

//==============================================================================
void setEmbeddedImageTable (const EmbeddedResource* entries, int count)
{
    embeddedImages().set (entries, count);
}

void setWizardPageTable (const EmbeddedResource* entries, int count)
{
    wizardPages().set (entries, count);
    // Entries are appended, not replaced: after a second call the index holds both sets, and its
    // find returns the earlier match, while the table above holds just the new set.
    for (int i = 0; entries != nullptr && i < count; ++i)
        sharedBinaryResourceIndex().add (entries[i].name, entries[i].data, entries[i].size);
}

void setIconResource (const unsigned char* data, int size)
{
    iconSize.store (0);
    iconData.store (data);
    iconSize.store (data != nullptr && size > 0 ? size : 0);
}

int32_t resourceNameHash (const char* name) noexcept
{
    uint32_t h = 0;
    // Unsigned arithmetic wraps on overflow, where signed arithmetic would be undefined. The
    // signed char cast gives the same hash whether plain char is signed or not: byte 0xE9 counts
    // as -23. For "ab" the result is 31 * 97 + 98 = 3105.
    for (const char* p = name; p != nullptr && *p != 0; ++p)
        h = 31u * h + (uint32_t) (int32_t) (signed char) *p;
    return (int32_t) h;
}

const void* lookupIconResource (const char* name, int& size) noexcept
{
    // Cleared first, so that each early return below reports a size of 0 along with its null.
    size = 0;
    if (name == nullptr || *name == 0)
        return nullptr;
    static const int32_t iconHash = resourceNameHash ("icon_png");
    if (resourceNameHash (name) != iconHash)
        return nullptr;
    const unsigned char* data = iconData.load();
    if (data == nullptr)
        return nullptr;
    size = iconSize.load();
    return data;
}

const void* lookupEmbeddedResource (const juce::String& name, int& size)
{
    return lookupIn (embeddedImages(), name, size);
}

juce::String resourceNameFromFileName (const juce::String& fileName)
{
    const int dot = fileName.lastIndexOfChar ('.');
    juce::String base = dot >= 0 ? fileName.substring (0, dot) : fileName;
    // Blanks and full stops must be replaced before the filter below, which would drop them. Other
    // signs vanish without a substitute: "a b.c-1.png" becomes "a_b_c1".
    base = base.replaceCharacters (" .", "__");
    return base.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789");
}

std::unique_ptr<juce::MemoryBlock> loadEmbeddedResourceByFileName (const juce::String& fileName)
{
    int size = 0;
    const void* data = lookupEmbeddedResource (resourceNameFromFileName (fileName), size);
    // Null covers both an unknown name and an empty entry, so a returned block holds at least one
    // byte.
    if (data == nullptr || size <= 0)
        return nullptr;
    return std::make_unique<juce::MemoryBlock> (data, (size_t) size);
}

SxImageRgbaBytes* decodeEmbeddedImage (const juce::String& name)
{
    int size = 0;
    const void* data = lookupEmbeddedResource (name, size);
    if (data == nullptr || size <= 0)
        return nullptr;
    return decodeImage (data, size, nullptr);
}

SxImageAlphaByte* decodeEmbeddedAlphaImage (const juce::String& name)
{
    return toAlphaImage (decodeEmbeddedImage (name));
}

SxImageRgbaBytes* getCachedColourImage (const juce::String& name)
{
    return staticColourCache().findOrLoad (name, [&] { return decodeEmbeddedImage (name); });
}

SxImageAlphaByte* getCachedGrayImage (const juce::String& name)
{
    return staticGrayCache().findOrLoad (name, [&] { return decodeEmbeddedAlphaImage (name); });
}

SxImageRgbaBytes* getCachedBundleImage (const juce::String& group, const juce::String& name)
{
    return bundleColourCache().findOrLoad (group + name, [&] { return ContentBundle::loadBundleImage (group, name); });
}

SxImageAlphaByte* getCachedBundleAlphaImage (const juce::String& group, const juce::String& name)
{
    return bundleGrayCache().findOrLoad (group + name, [&] { return ContentBundle::loadBundleAlphaImage (group, name); });
}

const void* lookupWizardPageResource (const juce::String& name, int& size)
{
    return lookupIn (wizardPages(), name, size);
}

SxImageRgbaBytes* decodeWizardPageImage (const juce::String& name)
{
    int size = 0;
    const void* data = lookupWizardPageResource (name, size);
    return data != nullptr && size > 0 ? decodeImage (data, size, nullptr) : nullptr;
}

SxImageAlphaByte* decodeWizardPageAlphaImage (const juce::String& name)
{
    int size = 0;
    const void* data = lookupWizardPageResource (name, size);
    return data != nullptr && size > 0 ? decodeAlphaImage (data, size, nullptr) : nullptr;
}

//==============================================================================
void BinaryResourceIndex::add (const juce::String& name, const void* data, int size)
{
    const juce::ScopedLock sl (lock);
    // A null block or a negative size is stored as size 0; the name can still be found, but the
    // image loaders treat it as empty.
    entries.push_back ({ name, data, data != nullptr ? juce::jmax (0, size) : 0 });
}

int BinaryResourceIndex::size() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
}

const void* BinaryResourceIndex::find (const juce::String& name, int& size, bool ignoreCase) const
{
    // Held for the whole search, because add may move the vector's storage. The returned pointer
    // leads to the caller's own bytes, not into the vector, so later adds don't disturb it.
    const juce::ScopedLock sl (lock);
    for (const auto& e : entries)
        if (ignoreCase ? e.name.equalsIgnoreCase (name) : e.name == name)
        {
            size = e.size;
            return e.data;
        }
    size = 0;
    return nullptr;
}

SxImageRgbaBytes* BinaryResourceIndex::loadImage (const juce::String& name) const
{
    int size = 0;
    // The lock is already released when find returns, so a slow decode doesn't hold up other users
    // of the index.
    const void* data = find (name, size, true);
    if (data == nullptr || size <= 0)
        return nullptr;
    return decodeImage (data, size, nullptr);
}

BinaryResourceIndex& sharedBinaryResourceIndex()
{
    static BinaryResourceIndex index;
    return index;
}

SxImageRgbaBytes* loadImageByName (const juce::String& name)
{
    // Each source that finds nothing or can't be decoded gives way to the next, so a damaged index
    // entry still leaves the icon and the file to try.
    if (auto* image = sharedBinaryResourceIndex().loadImage (name))
        return image;

    int size = 0;
    if (const void* data = lookupIconResource (name.toRawUTF8(), size))
        if (auto* image = decodeImage (data, size, nullptr))
            return image;

    // An empty name would resolve to the working folder itself, which is no image file.
    if (name.isEmpty())
        return nullptr;
    return loadImageFile (fileForName (name));
}

SxImageAlphaByte* loadAlphaImageByName (const juce::String& name)
{
    int size = 0;
    // The case must match here, unlike in loadImageByName: an entry "Page" isn't found as "page",
    // and the search goes on to the disk.
    const void* data = sharedBinaryResourceIndex().find (name, size, false);
    if (data != nullptr && size > 0)
        if (auto* image = decodeAlphaImage (data, size, nullptr))
            return image;

    if (name.isEmpty())
        return nullptr;
    juce::FileInputStream stream (fileForName (name));
    if (! stream.openedOk())
        return nullptr;
    return decodeAlphaImage (nullptr, 0, &stream);
}
