/*
 * Reads the item table's pictures from the content bundle as raw bytes and hands them out by name:
 * as pointers, as newly decoded images, or through the shared resource index. The bytes sit in one
 * process-wide table behind its lock and are read on the first call that needs them.
 * getFunStuffPicture takes another way: it also accepts names outside the table and keeps decoded
 * pictures in a map with its own lock.
 */
#include "optional/ui/placeditems/FunStuffImages.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/store/EmbeddedResources.h"

#include <array>
#include <map>
#include <mutex>

namespace
{
    constexpr std::array<const char*, kFunStuffImageCount> names {
        "align_center", "align_left", "align_right", "butn-text-color", "butn-textured-down", "butn-textured",
        "butn-top-down", "butn-top", "butn_calender", "butn_clear-text", "butn_keyboard", "FunStuff-close-over",
        "FunStuff-close", "funStuffrotate", "text-bar", "text-editor_bkgnd", "text-editor_panel", "tool_text",
        "tool_text_wrap"
    };

    /** The table's bytes, read from the bundle together on first use; a missing
        bundle is asked again at the next use. The blocks live for the process, as
        the resource index keeps pointers into them. */
    struct ImageTable
    {
        // Parallel to names: block i belongs to names[i] and stays empty when the bundle lacks
        // that picture.
        std::array<juce::MemoryBlock, kFunStuffImageCount> bytes;
        bool read = false;
        bool registered = false;
        std::mutex lock;

        // The caller holds lock. One entry found is enough to set read: with 18 of 19 present, the
        // last stays empty and is not asked for again.
        bool ensureRead()
        {
            if (read)
                return true;
            bool any = false;
            for (size_t i = 0; i < names.size(); ++i)
                if (auto block = ContentBundle::readBundleEntry (kFunStuffGroup, names[i]))
                {
                    bytes[i] = std::move (*block);
                    any = true;
                }
            read = any;
            return read;
        }
    };

    ImageTable& table()
    {
        static ImageTable t;
        return t;
    }

    int indexOf (const juce::String& name)
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (name == names[i])
                return (int) i;
        return -1;
    }
}

const char* const* getFunStuffImageNames()
{
    return names.data();
}

bool registerFunStuffImages()
{
    auto& t = table();
    const std::lock_guard<std::mutex> guard (t.lock);
    if (t.registered)
        return true;
    if (! t.ensureRead())
        return false;
    auto& index = sharedBinaryResourceIndex();
    // An absent picture is still added, as null with size 0, so the entries keep the table's order
    // and count.
    for (size_t i = 0; i < names.size(); ++i)
        index.add (names[i], t.bytes[i].getSize() > 0 ? t.bytes[i].getData() : nullptr, (int) t.bytes[i].getSize());
    t.registered = true;
    return true;
}

const void* findFunStuffImageData (const juce::String& name, int& size)
{
    size = 0;
    const int i = indexOf (name);
    if (i < 0)
        return nullptr;
    auto& t = table();
    const std::lock_guard<std::mutex> guard (t.lock);
    t.ensureRead();
    const auto& block = t.bytes[(size_t) i];
    if (block.getSize() == 0)
        return nullptr;
    size = (int) block.getSize();
    // The pointer stays good after the lock is released: a non-empty block means read is set, and
    // the blocks are not written again.
    return block.getData();
}

SxImageRgbaBytes* loadFunStuffColourImage (const juce::String& name)
{
    int size = 0;
    const void* data = findFunStuffImageData (name, size);
    return size > 0 ? decodeImage (data, size, nullptr) : nullptr;
}

SxImageAlphaByte* loadFunStuffAlphaImage (const juce::String& name)
{
    int size = 0;
    const void* data = findFunStuffImageData (name, size);
    return size > 0 ? decodeAlphaImage (data, size, nullptr) : nullptr;
}

juce::Image getFunStuffPicture (const juce::String& name)
{
    // Held during loading too, so two threads asking for the same new name decode it once. The
    // returned juce::Image shares its pixels with the kept one.
    static std::mutex lock;
    static std::map<juce::String, juce::Image> decoded;
    const std::lock_guard<std::mutex> guard (lock);
    const auto it = decoded.find (name);
    if (it != decoded.end())
        return it->second;
    const auto picture = ContentBundle::loadBundleJuceImage (kFunStuffGroup, name);
    if (picture.isValid())
        decoded[name] = picture;   // a miss is not kept: the bundle may come later
    return picture;
}
