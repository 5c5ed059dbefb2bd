#pragma once

#include "gpu/Sprite.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** One ordered pass of owned dabs, with a name, an erase flag, a spill amount and
    two further floats; stored in a layer's settings as the dab-list blob.

    Blob layout (little-endian, strings UTF-8 with a closing zero byte): int32
    version (written as 258), name, float spill, float auxA, float auxB, int32 erase,
    int32 dab count, then per dab its class name ("Sprite" or "Sprite3Color") and the
    dab's record for the version. In a property set the blob is held as the
    framework's "count.text" base-64 form. */
class SpriteList
{
public:
    /** The version every blob is written with. */
    static constexpr int kCurrentVersion = 258;

    /** An empty list. */
    SpriteList() = default;

    std::vector<std::unique_ptr<Sprite>> sprites;   ///< the dabs in drawing order, owned
    juce::String name;                              ///< the list's name
    bool erase = false;                             ///< drawn with the erasing round brush
    float spill = 0.0f;                             ///< spill amount for the spill renderer
    float auxA = 0.0f;                              ///< producer's value, stored and restored
    float auxB = 0.0f;                              ///< producer's value, stored and restored

    /** Appends a dab; the list takes ownership. */
    Sprite* add (std::unique_ptr<Sprite> dab);

    /** Number of dabs. */
    int size() const noexcept { return (int) sprites.size(); }

    /** Removes every dab and resets the name, flag and floats. */
    void clear();

    /** The blob of the list, written with the given version (258 unless a test asks
        for an older record layout). */
    juce::MemoryBlock toBlob (int version = kCurrentVersion) const;

    /** Replaces the list by the one in the blob. Dabs are read while bytes remain:
        a stored count larger than the bytes can hold stops at the end of the data,
        and a negative count reads no dab. Returns false when the blob was cut short
        (what was read is kept). */
    bool loadFromBlob (const void* data, size_t numBytes);

    /** The blob in the framework's "count.text" base-64 form (DataEncoding). */
    juce::String toBase64Text() const;

    /** Replaces the list by the one in the base-64 text; empty or undecodable text
        leaves the list empty and gives false. */
    bool loadFromBase64Text (const juce::String& text);

    /** Stores the list as the text value of the key. */
    void saveToPropertySet (juce::PropertySet& set, const juce::String& key) const;

    /** Empties the list, then loads it from the key's value (a missing or empty value
        leaves it empty). Returns false when the value was damaged. */
    bool loadFromPropertySet (const juce::PropertySet& set, const juce::String& key);

    /** The smallest number of bytes one dab record of the version takes after its
        class name (80, 96, 100 or 104 for a Sprite). */
    static int minimumRecordBytes (int version) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE (SpriteList)
};
