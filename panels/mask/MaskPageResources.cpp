/*
 * Serves the tip pages by name from a table that fills itself from the content bundle on demand.
 * The lookups all go through lookupMaskPageResource(), which gives a pointer into the table's own
 * memory; the other functions copy or decode from there. The two cached getters put a shared cache
 * in front of the decoding ones, while getMaskPageImage() decodes again on each call.
 */
#include "panels/mask/MaskPageResources.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/store/EmbeddedResources.h"
#include "core/store/SxImageCache.h"

#include <array>
#include <mutex>

namespace
{
    /** The group's table, in its order; the bytes are read from the bundle once. */
    struct PageTable
    {
        static constexpr std::array<const char*, 3> names { "SelectiveMask_WizardPage_01", "SelectiveMask_WizardPage_03",
                                                           "SelectiveMask_WizardPage_02" };
        std::array<juce::MemoryBlock, 3> bytes;
        std::array<bool, 3> read {};
        std::mutex lock;

        const juce::MemoryBlock* find (const juce::String& name)
        {
            // The index ties names, bytes and read together: "selectivemask_wizardpage_03" matches
            // at 1 and fills bytes[1].
            for (size_t i = 0; i < names.size(); ++i)
                if (name.equalsIgnoreCase (names[i]))
                {
                    // Two threads asking for the same page must not both fill its block. Once
                    // read[i] is true the block is not written again, so the pointer returned
                    // below stays good after the lock is released.
                    const std::lock_guard<std::mutex> guard (lock);
                    if (! read[i])
                    {
                        if (auto block = ContentBundle::readBundleEntry (kMaskTipPageGroup, names[i]))
                            bytes[i] = std::move (*block);
                        read[i] = bytes[i].getSize() > 0;   // a missing bundle is asked again
                    }
                    return &bytes[i];
                }
            return nullptr;
        }
    };

    PageTable& pages()
    {
        static PageTable table;
        return table;
    }

    SxColorImageCache& colourCache()
    {
        static SxColorImageCache cache;
        return cache;
    }

    SxGrayImageCache& greyCache()
    {
        static SxGrayImageCache cache;
        return cache;
    }
}

bool lookupMaskPageResource (const juce::String& name, const void*& data, int& size)
{
    data = nullptr;
    size = 0;
    const juce::MemoryBlock* block = pages().find (name);
    // A known name whose bytes could not be read is treated like an unknown name.
    if (block == nullptr || block->getSize() == 0)
        return false;
    data = block->getData();
    size = (int) block->getSize();
    return true;
}

std::unique_ptr<juce::MemoryBlock> getMaskPageResourceBlock (const juce::String& fileName)
{
    const void* data = nullptr;
    int size = 0;
    if (! lookupMaskPageResource (resourceNameFromFileName (fileName), data, size))
        return nullptr;
    return std::make_unique<juce::MemoryBlock> (data, (size_t) size);
}

SxImageRgbaBytes* loadMaskPageImage (const juce::String& name)
{
    const void* data = nullptr;
    int size = 0;
    return lookupMaskPageResource (name, data, size) ? decodeImage (data, size, nullptr) : nullptr;
}

SxImageAlphaByte* loadMaskPageAlphaImage (const juce::String& name)
{
    const void* data = nullptr;
    int size = 0;
    return lookupMaskPageResource (name, data, size) ? decodeAlphaImage (data, size, nullptr) : nullptr;
}

SxImageRgbaBytes* getCachedMaskPageImage (const juce::String& name)
{
    return colourCache().findOrLoad (name, [&] { return loadMaskPageImage (name); });
}

SxImageAlphaByte* getCachedMaskPageGrayImage (const juce::String& name)
{
    return greyCache().findOrLoad (name, [&] { return loadMaskPageAlphaImage (name); });
}

juce::Image getMaskPageImage (const juce::String& name)
{
    const void* data = nullptr;
    int size = 0;
    if (! lookupMaskPageResource (name, data, size))
        return {};
    // Bytes in no known image format also give an invalid image, so callers test the image itself.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
