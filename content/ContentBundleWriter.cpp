/*
 * Collects entries and option texts in memory and serialises them in one go. Imports from a folder
 * pass through the same two add methods as single additions, so the same names are refused.
 * Writing takes two passes over the records: the first assigns each entry its position and builds
 * the index, the second writes the bytes in the same order. Both passes must walk the records
 * alike, or the index would point at the wrong bytes.
 */
#include "content/ContentBundleWriter.h"

#include "core/system/AtomicFileSave.h"
#include "core/formats/ContentBundleFormat.h"
#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"

#include <algorithm>
#include <cstring>

ContentBundleWriter::ContentBundleWriter (int binaryFileVersion) : version (binaryFileVersion) {}

// The pointer leads into the records vector, so the next push_back may invalidate it.
ContentBundleWriter::Record* ContentBundleWriter::findRecord (const juce::String& key)
{
    for (auto& r : records)
        if (r.key == key)
            return &r;
    return nullptr;
}

int ContentBundleWriter::getNumEntries() const noexcept
{
    int n = 0;
    for (const auto& r : records)
        n += (int) r.entries.size();
    return n;
}

bool ContentBundleWriter::addEntry (const juce::String& group, const juce::String& name, const juce::MemoryBlock& bytes)
{
    // Version, option texts and groups are keys of one index, so a group may not take a key of the
    // other two. The size test covers this entry alone; writeTo checks the running total.
    if (group.isEmpty() || name.isEmpty() || group == ContentBundleFormat::kVersionKey
         || group.endsWith (ContentBundleFormat::kOptionSuffix)
         || bytes.getSize() > (size_t) ContentBundleFormat::kMaxOffset)
        return false;

    auto* record = findRecord (group);
    if (record == nullptr)
    {
        records.push_back ({ group, {}, {}, false });
        record = &records.back();
    }
    if (record->isOption)
        return false;

    for (const auto& e : record->entries)
        if (e.name == name)
            return false;

    record->entries.push_back ({ name, bytes });
    return true;
}

bool ContentBundleWriter::setOptions (const juce::String& group, const juce::String& optionText)
{
    const auto key = group + ContentBundleFormat::kOptionSuffix;
    // Groups are stored in the index as XML text, so an option text that parses as XML would look
    // like a group.
    if (group.isEmpty() || findRecord (key) != nullptr || SafeXml::parse (optionText) != nullptr)
        return false;

    records.push_back ({ key, {}, optionText, true });
    return true;
}

bool ContentBundleWriter::addFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    // The order in which a folder lists its files isn't fixed; sorting by path gives the same
    // bundle from the same folder.
    const auto byName = [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); };

    auto topFiles = folder.findChildFiles (juce::File::findFiles, false);
    std::sort (topFiles.begin(), topFiles.end(), byName);
    for (const auto& f : topFiles)
    {
        const auto key = f.getFileNameWithoutExtension();
        if (f.isHidden() || f.getFileName().startsWithChar ('.') || ! key.endsWith (ContentBundleFormat::kOptionSuffix))
            continue;
        // The suffix is cut off because setOptions appends it again. Two files that differ only in
        // extension give the same key, and the second one stops the import.
        if (! setOptions (key.dropLastCharacters ((int) std::strlen (ContentBundleFormat::kOptionSuffix)), f.loadFileAsString()))
            return false;
    }

    auto groups = folder.findChildFiles (juce::File::findDirectories, false);
    std::sort (groups.begin(), groups.end(), byName);
    for (const auto& dir : groups)
    {
        if (dir.getFileName().startsWithChar ('.'))
            continue;

        auto files = dir.findChildFiles (juce::File::findFiles, true);
        std::sort (files.begin(), files.end(), byName);
        for (const auto& f : files)
        {
            const auto relative = f.getRelativePathFrom (folder);   // group folder included
            if (f.getFileName().startsWithChar ('.') || relative.contains ("/."))
                continue;

            juce::MemoryBlock bytes;
            // What was added before a failure stays in the writer.
            if (! f.loadFileAsData (bytes) || ! addEntry (dir.getFileName(), relative.replaceCharacter ('/', '\\'), bytes))
                return false;
        }
    }
    return true;
}

bool ContentBundleWriter::writeTo (juce::OutputStream& out, bool compressIndex) const
{
    // Entries follow the header back to back; their locations are known up front.
    SxPropertySet index;
    index.setInt (ContentBundleFormat::kVersionKey, version);

    juce::int64 position = ContentBundleFormat::kOffsetBytes;
    for (const auto& r : records)
    {
        if (r.isOption)
        {
            index.setString (r.key, r.optionText);
            continue;
        }

        SxPropertySet group;
        group.setInt (ContentBundleFormat::kCountKey, (int) r.entries.size());
        for (size_t j = 0; j < r.entries.size(); ++j)
        {
            const auto size = (juce::int64) r.entries[j].bytes.getSize();
            // Tested before position and size are narrowed to int for the index.
            if (position + size > ContentBundleFormat::kMaxOffset)
                return false;

            const juce::String n ((int) j);
            group.setString (ContentBundleFormat::kNameKey + n, r.entries[j].name);
            group.setInt (ContentBundleFormat::kLocationKey + n, (int) position);
            group.setInt (ContentBundleFormat::kSizeKey + n, (int) size);
            position += size;
        }
        index.setString (r.key, SxPropertySet::toOneLineDocument (*group.createXml()));
    }

    // Built in memory first, because the index's length is written ahead of it.
    juce::MemoryOutputStream indexBytes;
    if (! (compressIndex ? index.writeCompressedToStream (indexBytes) : index.writeToStream (indexBytes)))
        return false;
    if (position + ContentBundleFormat::kLengthBytes + (juce::int64) indexBytes.getDataSize() > ContentBundleFormat::kMaxOffset)
        return false;

    // After the loop, position is the end of the last entry, where the index length starts.
    // Entries of 100 and 50 bytes put it at kOffsetBytes + 150.
    if (! out.writeInt64 (position))
        return false;

    for (const auto& r : records)
        for (const auto& e : r.entries)
        {
            // Scrambling works in place, so it is done on a copy: the writer's own bytes stay
            // plain and the bundle can be written again.
            juce::MemoryBlock stored (e.bytes);
            if (version > 0)
                ContentBundleFormat::scramble (stored.getData(), stored.getSize());
            if (stored.getSize() > 0 && ! out.write (stored.getData(), stored.getSize()))
                return false;
        }

    return out.writeInt64 ((juce::int64) indexBytes.getDataSize())
        && out.write (indexBytes.getData(), indexBytes.getDataSize());
}

bool ContentBundleWriter::writeToFile (const juce::File& file, bool compressIndex) const
{
    return AtomicFileSave::save (file, [&] (juce::OutputStream& out) { return writeTo (out, compressIndex); });
}
