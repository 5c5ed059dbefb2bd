#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** Named pictures kept in small SQLite databases in the application's data
    folder: one database file per store name, one table per image list, each row
    a key and the picture's PNG bytes, every byte combined with kScrambleKey by
    exclusive-or.

    Every operation opens the database, works and closes it again; concurrent
    calls rely on SQLite's file locking. Keys and values always travel as bound
    parameters. A table name must be a plain identifier (a letter or underscore,
    then letters, digits and underscores, at most 64 characters, not starting with
    "sqlite_") and is quoted in the statements; a database name must be a plain
    file name, so the file stays inside the application's data folder. Anything
    else, and every failure, gives an empty result or writes nothing. */
namespace ImageStore
{
    /** The byte every stored byte is combined with. */
    inline constexpr std::uint8_t kScrambleKey = 0x3C;

    /** True for a table name the store accepts. */
    bool isValidTableName (const juce::String& table);

    /** The database file for the name in the application's data folder; an invalid
        File for a name that is not a plain file name. No extension is added. */
    juce::File imageStorePath (const juce::String& database);

    /** All keys of the table in its natural (insertion) order; creates the database
        and the table when missing. */
    juce::StringArray listImageStoreKeys (const juce::String& table, const juce::String& database);

    /** The number of keys listImageStoreKeys gives. */
    int countImageStoreKeys (const juce::String& table, const juce::String& database);

    /** Appends the unscrambled value stored under the key; nothing when there is
        no such row or the value is empty. */
    void readImageStoreBlob (const juce::String& key, const juce::String& table, const juce::String& database,
                             juce::MemoryBlock& block);

    /** Stores a scrambled copy of the bytes under the key. A key already present
        keeps its old value (false then, as for any failure). */
    bool writeImageStoreBlob (const void* data, std::size_t size, const juce::String& key,
                              const juce::String& table, const juce::String& database);

    /** Deletes the row of the key. */
    bool deleteImageStoreKey (const juce::String& key, const juce::String& table, const juce::String& database);

    /** The stored picture decoded by the framework's image formats; the null image
        when there is no such row, the value is empty or does not decode. */
    juce::Image loadImageStoreImage (const juce::String& key, const juce::String& table, const juce::String& database);

    /** The decoded picture as a new RGBA image (count 1), or null. */
    SxImageRgbaBytes* loadImageStoreRgbaImage (const juce::String& key, const juce::String& table, const juce::String& database);

    /** The decoded picture as a new alpha image holding (R + G + B) / 3 per pixel,
        or null. */
    SxImageAlphaByte* loadImageStoreAlphaImage (const juce::String& key, const juce::String& table, const juce::String& database);

    /** Stores the image as PNG bytes under the key. */
    bool storeImageStoreRgbaImage (const SxImageRgbaBytes& image, const juce::String& key,
                                   const juce::String& table, const juce::String& database);

    /** Stores the alpha image as an opaque grey PNG under the key. */
    bool storeImageStoreAlphaImage (const SxImageAlphaByte& image, const juce::String& key,
                                    const juce::String& table, const juce::String& database);
}
