#pragma once

#include "core/formats/ContentBundleFormat.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Builds a content bundle in the layout of ContentBundleFormat.h: a header with
    the index offset, every entry's bytes (scrambled when the version is above 0),
    then the index length and the index, a property set in binary form.

    Groups and option records keep the order in which they were first added; a
    group's entries keep theirs. */
class ContentBundleWriter
{
public:
    /** A writer storing the version (ContentBundleFormat::kCurrentVersion by
        default; 0 keeps entries plain). */
    explicit ContentBundleWriter (int binaryFileVersion = ContentBundleFormat::kCurrentVersion);

    /** Adds an entry to a group (the group is created on first use). The name may
        hold folders separated by backslashes and an extension. False for an empty
        group or entry name, a group name the index uses for other things, or a
        name the group already holds. */
    bool addEntry (const juce::String& group, const juce::String& name, const juce::MemoryBlock& bytes);

    /** Adds the option record group + "_optionData" with the option text (tokens
        separated by white space). False when the record exists or the text would
        read as XML. */
    bool setOptions (const juce::String& group, const juce::String& optionText);

    /** Adds a content folder: every subfolder is a group named after it, and every
        file below it an entry named by its path inside the content folder, group
        folder included, with backslashes between folders ("Canvas\\Linen.jpg";
        files in name order). A file directly in the
        folder whose name without extension ends in "_optionData" becomes the option
        record of that name with its text. Hidden files are skipped. False when the
        folder is missing or a file can't be read. */
    bool addFolder (const juce::File& folder);

    /** Writes the bundle to the stream; the index is compressed ("CPRP") when
        asked. False when a write fails or the bundle would pass 2 GiB. */
    bool writeTo (juce::OutputStream& out, bool compressIndex) const;

    /** Writes the bundle to a file through a temporary file beside it. */
    bool writeToFile (const juce::File& file, bool compressIndex) const;

    /** Number of entries added. */
    int getNumEntries() const noexcept;

private:
    struct Entry
    {
        juce::String name;
        juce::MemoryBlock bytes;
    };

    struct Record
    {
        juce::String key;
        std::vector<Entry> entries;   // empty for an option record
        juce::String optionText;
        bool isOption = false;
    };

    int version;
    std::vector<Record> records;

    Record* findRecord (const juce::String& key);
};
