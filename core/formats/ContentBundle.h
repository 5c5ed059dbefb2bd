#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** The in-memory record of one group of the content bundle's index. A record
    made from an option pair has no entries and carries the option text. */
struct ContentBundleGroup
{
    /** Number of entries. */
    int count = 0;
    /** The group name (the index key). */
    juce::String name;
    /** Entry names as stored (folders separated by backslashes, extension kept). */
    juce::StringArray entryNames;
    /** Entry sizes in bytes. */
    juce::Array<int> entrySizes;
    /** Entry locations: absolute byte offsets in the bundle. */
    juce::Array<int> entryLocations;
    /** The option text of an option record. */
    juce::String optionText;
};

/** The read-only content bundle beside the program: "<bundle name>.bin", where
    the name comes from the application environment, or the stream its delegate
    supplies (see ContentBundleFormat.h for the file layout).

    The index is loaded by the first operation that needs it and kept for the life
    of the process; while it is empty (a missing or unreadable bundle) every
    operation tries again. Loading is guarded by a lock, so the message thread and
    a rendering thread may read at the same time; each entry read opens and closes
    its own stream. Missing bundles, groups and entries give empty results. */
namespace ContentBundle
{
    /** The decompression budget of one bundle picture: the most bytes its decoded
        pixels (four a pixel) may take. A picture whose header states more is
        refused before it is decoded. */
    inline constexpr juce::int64 kMaxDecodedPictureBytes = (juce::int64) 256 << 20;

    /** A new stream on the bundle: the environment's stream when it gives one,
        otherwise the bundle file in the program folder (reads from a missing file
        yield nothing). Never null. */
    std::unique_ptr<juce::InputStream> openBundleStream();

    /** Reads the index again and replaces the one held (also when the new one is
        empty). Offsets, lengths, counts and entry ranges are checked against the
        bundle: a group whose "Count" is negative has no entries, a group lists only
        the entries below its count whose name is stored, and an entry whose range
        runs past the end of the bundle reads as missing. */
    void loadBundleIndex();

    /** The value of "binaryFileVersion" in the index (0 when absent). */
    int getBinaryFileVersion();

    /** The group records in index order (loading the index when needed). */
    std::vector<ContentBundleGroup> getGroups();

    /** The bytes of the first entry of the group whose stored or short name equals
        the name, unscrambled; nothing when there is no such entry or its bytes are
        not all there. */
    std::optional<juce::MemoryBlock> readBundleEntry (const juce::String& group, const juce::String& name);

    /** The entry count of the first group record with the name; 0 when none. */
    int countBundleImages (const juce::String& group);

    /** The entry names of every record with the group name, as stored or as short
        names. */
    juce::StringArray listBundleImageNames (const juce::String& group, bool asStored);

    /** Appends the entry's bytes to the block; nothing when it is not found. */
    void loadBundleData (const juce::String& group, const juce::String& name, juce::MemoryBlock& block);

    /** The entry decoded by the framework's image formats; the null image when it
        is missing, states a size beyond the budget, or does not decode. */
    juce::Image loadBundleJuceImage (const juce::String& group, const juce::String& name);

    /** The decoded entry as a new RGBA image (count 1), or null; decoded straight
        into the image, with the colours the framework's premultiplied image would
        give. */
    SxImageRgbaBytes* loadBundleImage (const juce::String& group, const juce::String& name);

    /** The decoded entry as a new alpha image holding (R + G + B) / 3 per pixel,
        or null. */
    SxImageAlphaByte* loadBundleAlphaImage (const juce::String& group, const juce::String& name);

    /** The names of the group records with at least one entry, in index order. */
    juce::StringArray listBundleGroups();

    /** In the record named group + "_optionData", the token after the first token
        equal to the key (tokens split at white space; a stretch in double quotes
        is one token, quotes included); empty when there is none. */
    juce::String getBundleOption (const juce::String& group, const juce::String& key);
}
