#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** The content bundle file, shared by its reader (ContentBundle) and its writer
    (content/ContentBundleWriter). All integers are little-endian.

      offset 0      int64  index offset X (only the low 32 bits count, signed)
      ...           entry bytes, each entry one contiguous range
      X             int64  index length L (only the low 32 bits count, signed)
      X + 8         L bytes: the index, an SxPropertySet in binary form (plain or
                    behind "CPRP")

    The index holds one pair per group: key = group name, value = the one-line XML
    document of a property set with "Count" and, for j below it, "Name<j>",
    "Location<j>" (absolute offset) and "Size<j>". "binaryFileVersion" tells whether
    entries are scrambled (above 0: every byte XOR kScrambleKey). A pair whose value
    is not XML is an option record (key normally "<group>_optionData", value
    whitespace-separated tokens read as key, value, ...).

    Entry names may hold folders separated by backslashes and an extension; readers
    also find an entry by its short name (getShortName). */
namespace ContentBundleFormat
{
    /** Bytes of the index offset at the start of the file. */
    inline constexpr int kOffsetBytes = 8;

    /** Bytes of the index length in front of the index. */
    inline constexpr int kLengthBytes = 8;

    /** The byte every entry byte is combined with by exclusive-or when the version
        is above 0. */
    inline constexpr std::uint8_t kScrambleKey = 0xA5;

    /** The version the writer stores by default (scrambled entries). */
    inline constexpr int kCurrentVersion = 1;

    /** Offsets and sizes are kept as signed 32-bit numbers. */
    inline constexpr juce::int64 kMaxOffset = 0x7fffffff;

    /** The file extension after the bundle name. */
    inline constexpr const char* kFileExtension = ".bin";

    /** Index key of the version. */
    inline constexpr const char* kVersionKey = "binaryFileVersion";

    /** Suffix of an option record's key after its group name. */
    inline constexpr const char* kOptionSuffix = "_optionData";

    /** Keys of a group's property set. */
    inline constexpr const char* kCountKey = "Count";
    inline constexpr const char* kNameKey = "Name";
    inline constexpr const char* kLocationKey = "Location";
    inline constexpr const char* kSizeKey = "Size";

    /** Scrambles or unscrambles bytes in place (the operation is its own inverse). */
    inline void scramble (void* data, std::size_t size) noexcept
    {
        auto* bytes = static_cast<std::uint8_t*> (data);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = (std::uint8_t) (bytes[i] ^ kScrambleKey);
    }

    /** The short name of a stored entry name: the part after its last backslash,
        cut before its last full stop when that lies after the part's first
        character. "Canvas\\Canvas_Large_t.jpg" gives "Canvas_Large_t". */
    inline juce::String getShortName (const juce::String& storedName)
    {
        const auto part = storedName.fromLastOccurrenceOf ("\\", false, false);
        const int dot = part.lastIndexOfChar ('.');
        return dot > 0 ? part.substring (0, dot) : part;
    }

    /** True when an asked name finds a stored entry: equal to the stored name or to
        its short name (case-sensitive). */
    inline bool nameMatches (const juce::String& storedName, const juce::String& askedName)
    {
        return askedName == storedName || askedName == getShortName (storedName);
    }
}
