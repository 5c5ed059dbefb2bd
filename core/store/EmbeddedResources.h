#pragma once

// Pictures compiled into the program and the lookups over them: the icon lookup,
// the table of user-interface pictures, the wizard pages, the shared binary
// resource index and the cached decoders (of embedded pictures and of content
// bundle entries).
//
// The picture data itself is generated into the program by the content code,
// which hands its tables over at start-up (setEmbeddedImageTable,
// setWizardPageTable, setIconResource). Until then every table is empty and
// every lookup finds nothing.

#include <juce_core/juce_core.h>

#include <memory>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** One embedded file: its name, its bytes (not owned) and their count. */
struct EmbeddedResource
{
    const char* name = nullptr;            ///< e.g. "tool_one-to-one"
    const unsigned char* data = nullptr;   ///< the file's bytes, alive for the whole run
    int size = 0;                          ///< number of bytes
};

//==============================================================================
/** Hands over the table of user-interface pictures (kept, not copied). */
void setEmbeddedImageTable (const EmbeddedResource* entries, int count);

/** Hands over the wizard pages (kept, not copied) and registers each, in order, in the
    shared binary resource index. */
void setWizardPageTable (const EmbeddedResource* entries, int count);

/** Hands over the application icon's PNG bytes ("icon_png"). */
void setIconResource (const unsigned char* data, int size);

/** The 32-bit name hash of the icon lookup: h = 31 h + c over the bytes as signed chars. */
int32_t resourceNameHash (const char* name) noexcept;

/** The icon's bytes when the name hashes like "icon_png" (only the hash is compared);
    otherwise null and a size of 0. A null or empty name gives null. */
const void* lookupIconResource (const char* name, int& size) noexcept;

/** The embedded picture of that name (case ignored), or null and a size of 0. */
const void* lookupEmbeddedResource (const juce::String& name, int& size);

/** A copy of the embedded picture whose resource name comes from a file name
    ("Layer Box.Back.png" looks for "Layer_Box_Back"); null when absent or empty. */
std::unique_ptr<juce::MemoryBlock> loadEmbeddedResourceByFileName (const juce::String& fileName);

/** The resource name for a file name: the text before the last full stop, blanks and
    full stops as underscores, only letters, digits and underscores kept. */
juce::String resourceNameFromFileName (const juce::String& fileName);

/** The embedded picture decoded, or null when absent, empty or undecodable. */
SxImageRgbaBytes* decodeEmbeddedImage (const juce::String& name);

/** The embedded picture decoded into one value per pixel, (R + G + B) / 3. */
SxImageAlphaByte* decodeEmbeddedAlphaImage (const juce::String& name);

/** The embedded picture from the shared colour cache, decoded on first use; borrowed
    from the cache (retain it to keep it beyond a clear), or null. */
SxImageRgbaBytes* getCachedColourImage (const juce::String& name);

/** The same over the shared grey cache. */
SxImageAlphaByte* getCachedGrayImage (const juce::String& name);

/** A content bundle picture (group, entry name) from the bundle colour cache, keyed by
    group + name and decoded on first use; borrowed from the cache, or null. */
SxImageRgbaBytes* getCachedBundleImage (const juce::String& group, const juce::String& name);

/** The same over the bundle grey cache, (R + G + B) / 3 per pixel. */
SxImageAlphaByte* getCachedBundleAlphaImage (const juce::String& group, const juce::String& name);

/** A wizard page's bytes (name case ignored), or null and a size of 0. */
const void* lookupWizardPageResource (const juce::String& name, int& size);

/** A wizard page decoded, or null. */
SxImageRgbaBytes* decodeWizardPageImage (const juce::String& name);

/** A wizard page decoded into one value per pixel, (R + G + B) / 3, or null. */
SxImageAlphaByte* decodeWizardPageAlphaImage (const juce::String& name);

//==============================================================================
/** A list of named byte blocks (not owned) from which images are loaded by name. */
class BinaryResourceIndex
{
public:
    /** Appends an entry. */
    void add (const juce::String& name, const void* data, int size);

    /** The number of entries. */
    int size() const;

    /** The entry of exactly that name, or null and a size of 0. */
    const void* find (const juce::String& name, int& size, bool ignoreCase) const;

    /** The entry of that name (case ignored) decoded, or null when absent, empty or
        undecodable. */
    SxImageRgbaBytes* loadImage (const juce::String& name) const;

private:
    struct Entry
    {
        juce::String name;
        const void* data;
        int size;
    };
    mutable juce::CriticalSection lock;
    std::vector<Entry> entries;
};

/** The process-wide index, created empty on first use. */
BinaryResourceIndex& sharedBinaryResourceIndex();

/** An image by name: from the shared index, else the embedded icon of that name, else
    the file whose path is the name (relative paths from the working folder). */
SxImageRgbaBytes* loadImageByName (const juce::String& name);

/** An alpha image by name: the shared index entry of exactly that name, else the file
    whose path is the name. */
SxImageAlphaByte* loadAlphaImageByName (const juce::String& name);
