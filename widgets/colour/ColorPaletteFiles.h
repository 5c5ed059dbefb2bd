#pragma once

// Named colour palettes: a palette file (name + ".qpl", the property set's XML form
// with "totalColors" and per colour "ColorRed"i, "ColorGreen"i, "ColorBlue"i,
// "ColorAlpha"i) and a 200 x 200 JPEG preview (name + ".jpg") side by side in the
// "ColorPalettes" folder of the application's data folder.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class ColorHistoryAddon;

namespace ColorPaletteFiles
{
    /** The most bytes a palette file may have; larger files are refused unread. */
    inline constexpr juce::int64 kMaxFileBytes = 1 << 20;
    /** The most colours a palette may hold (as the colour history accepts). */
    inline constexpr int kMaxColours = 256;
    /** The count a palette without "totalColors" has. */
    inline constexpr int kDefaultCount = 27;

    /** A palette file read: its colours, or why it was refused. */
    struct ReadResult
    {
        bool ok = false;
        std::vector<uint32_t> colours;   ///< colour words: alpha in byte 0, then red, green, blue
        juce::String error;              ///< empty when ok
    };

    /** The palette folder (not created). */
    juce::File getPaletteFolder();

    /** True for a palette name that stays a plain file name in the folder: not empty,
        no path separator, no "..", no leading dot, at most 100 characters. */
    bool isValidPaletteName (const juce::String& name);

    /** The palette file of a name, or an invalid File for a name that is not valid. */
    juce::File paletteFileFor (const juce::String& name);

    /** The preview beside a palette file: every ".qpl" of its path replaced by ".jpg". */
    juce::File previewFileFor (const juce::File& paletteFile);

    /** The palette files of the folder ("*.qpl", files only, no recursion), in the
        order the file system lists them. */
    juce::Array<juce::File> findPaletteFiles();

    /** Reads a palette file with bounds: a missing, empty, oversized or non-XML file,
        a root that is no property list, a "totalColors" that is not a whole number
        from 0 to kMaxColours, or a colour value that is not a whole number is refused
        with a message. Missing colour keys read 255. */
    ReadResult readPaletteFile (const juce::File& file);

    /** Writes the palette file and its preview for the colours (atomically: a failed
        write leaves the old files). False, with a message, for an invalid name or a
        failed write. */
    bool savePalette (const juce::String& name, const std::vector<uint32_t>& colours, juce::String* error = nullptr);

    /** Deletes a palette file and then its preview (a missing preview counts as
        deleted); true when both are gone. */
    bool deletePalette (const juce::File& paletteFile);
}
