#pragma once

#include "content/ContentBundleWriter.h"
#include "content/ContentPixels.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One drawn and encoded bundle entry. */
struct GeneratedEntry
{
    juce::String group;          ///< bundle group
    juce::String storedName;     ///< stored entry name (group folder, name, extension)
    juce::MemoryBlock bytes;     ///< encoded picture or atlas text
    RgbaPixels preview;          ///< a small picture for the contact sheet (empty for texts)
};

/** Draws the program's content bundle from the catalogue: brush sheets with
    their atlas texts, normal and depth sheets, quarter-size sheets, textures,
    fades, overlays, papers and thumbnails. */
namespace ContentGenerator
{
    /** Draws and encodes every entry of the catalogue on `threads` worker threads
        (at least one), in catalogue order. The bytes do not depend on the number
        of threads. Previews are kept when asked. Empty when an entry fails. */
    std::vector<GeneratedEntry> generate (int threads, bool withPreviews);

    /** Adds the entries to the writer in order; false when one is refused. */
    bool addToWriter (const std::vector<GeneratedEntry>& entries, ContentBundleWriter& writer);

    /** Generates everything and writes the bundle file (through a temporary file
        beside it). */
    bool writeBundle (const juce::File& bundle, int threads, std::vector<GeneratedEntry>* keptEntries = nullptr);

    /** A sheet of every picture's preview with its group and name, for a person
        to look over. Pictures with transparency are shown over a checkerboard;
        textures are shown tiled two by two so that seams would show. At most
        `columns` tiles per row. */
    juce::Image contactSheet (const std::vector<GeneratedEntry>& entries, int tileSize, int columns = 10);
}
