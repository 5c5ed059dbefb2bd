#pragma once

#include "core/formats/SxPropertySet.h"
#include "core/system/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

class SxImageRgbaBytes;

/** The file of presets (".pre"), layer presets (".prel") and projects: a header,
    the settings as a binary property set and a 400 x 400 JPEG thumbnail.

    Layout (integers little-endian, signed 32-bit):
      0   "VER3"
      4   thumbnail offset (12 + size of the settings block)
      8   thumbnail length
      12  the settings (plain binary form; the compressed "CPRP" form is read too)
      ... the JPEG thumbnail; the file ends with it.

    Older forms are read, never written: "VER2" followed directly by the settings,
    a header-less XML property list (presets), and a header-less project (4 bytes
    skipped, the XML text of the settings ending with a zero byte, then the photo
    in the image-stream form).

    Every file is outside input: sizes, offsets and counts are checked against the
    bytes present, XML goes through the guarded parser, and a damaged or truncated
    file gives an error text, never a partial set. */
namespace PresetContainer
{
    /** "VER3" read as a little-endian int32. */
    inline constexpr std::int32_t kMagic = 0x33524556;
    /** "VER2" read as a little-endian int32. */
    inline constexpr std::int32_t kOldMagic = 0x32524556;
    /** Size of the header of the current form. */
    inline constexpr int kHeaderSize = 12;
    /** The thumbnail's width and height. */
    inline constexpr int kThumbnailSide = 400;
    /** The JPEG quality of the thumbnail (the framework's 0..1 scale). */
    inline constexpr float kThumbnailQuality = 0.85f;
    /** The largest file any reader takes: a project holds the photo as packed text. */
    inline constexpr juce::int64 kMaxFileBytes = (juce::int64) 512 << 20;

    /** Which stored form a file has. */
    enum class Form
    {
        current,        ///< "VER3"
        older,          ///< "VER2"
        legacyXml,      ///< a header-less XML property list
        legacyProject   ///< a header-less project: skipped word, XML text, photo stream
    };

    /** What a reader asks for: the older forms each kind of reader accepts differ. */
    enum class Reader
    {
        preset,         ///< whole-stack presets: both headers, or a header-less XML file
        layerPreset,    ///< layer presets: the two headers only
        project         ///< projects: both headers, or a header-less project
    };

    /** A file read. On failure `error` says why and `settings` is empty. */
    struct Contents
    {
        bool ok = false;
        juce::String error;
        Form form = Form::current;
        SxPropertySet settings;
        /** The photo of a header-less project (null for the other forms). */
        SxRef<SxImageRgbaBytes> legacyPhoto;
        /** Offset and length of the thumbnail ("VER3" only; 0 otherwise). */
        int thumbnailOffset = 0, thumbnailLength = 0;
    };

    /** The bytes of a container of the current form: header, the settings (plain
        binary, or "CPRP" when compressed), then the thumbnail's JPEG bytes. */
    juce::MemoryBlock encode (const SxPropertySet& settings, const juce::MemoryBlock& thumbnailJpeg, bool compressed);

    /** Writes a container to the file through a temporary file beside it, so that
        a failed save leaves the old file; false with a message when it fails. */
    bool writeFile (const juce::File& file, const SxPropertySet& settings, const juce::MemoryBlock& thumbnailJpeg,
                    bool compressed, juce::String& error);

    /** Reads a container held in memory (a built-in preset from the bundle). */
    Contents read (const void* data, std::size_t size, Reader reader);

    /** Reads a container file no larger than kMaxFileBytes. */
    Contents readFile (const juce::File& file, Reader reader);

    /** The embedded thumbnail: only for the "VER3" form, decoded from the stated
        offset; the null image when there is none or it does not decode. */
    juce::Image readThumbnail (const void* data, std::size_t size);

    /** The same for a file (only the header and the thumbnail are read). */
    juce::Image readThumbnailFile (const juce::File& file);
}
