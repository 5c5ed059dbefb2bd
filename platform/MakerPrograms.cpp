/*
 * Finds companion programs through small descriptor files in a shared folder, and names the places
 * for crash data. For each "*.program" file, find reads an Exec and an Icon line, leaves out the
 * entry if the program is unusable, and adds the icon if it can be loaded. A bad descriptor costs
 * only its own entry.
 */
#include "platform/MakerPrograms.h"

#include "platform/AppEnvironment.h"
#include "platform/StoredFileReading.h"

#include <cstdlib>

namespace
{
    constexpr juce::int64 kMaxDescriptorBytes = 64 * 1024;
    constexpr juce::int64 kMaxIconBytes = 4 << 20;
    constexpr int kMaxIconSide = 1024;
}

juce::File MakerPrograms::getFolder()
{
    // A variable that is set but empty counts as not set.
    if (const char* dir = std::getenv ("VELMORIA_MAKER_PROGRAMS_DIR"))
        if (*dir != 0)
            return juce::File (juce::String::fromUTF8 (dir));
    return AppEnvironment::getUserApplicationDataFolder().getChildFile ("Quorvan Software");
}

std::vector<MakerPrograms::Program> MakerPrograms::find (const juce::File& folder, const juce::File& exclude)
{
    std::vector<Program> found;
    auto descriptors = folder.findChildFiles (juce::File::findFiles, false, "*.program");
    // Directory order is not fixed; sorting by descriptor gives the callers a stable list.
    descriptors.sort();
    for (const auto& descriptor : descriptors)
    {
        juce::String text;
        if (StoredFileReading::readText (descriptor, (std::size_t) kMaxDescriptorBytes, text) != StoredFileReading::Outcome::read)
            continue;
        juce::StringArray lines;
        lines.addLines (text);
        juce::String exec, icon;
        for (const auto& line : lines)
        {
            // Only the first "=" splits the line, so "Exec=/opt/a=b" gives "/opt/a=b". Keys must
            // start the line in this exact case, and a repeated key overrides the earlier one.
            if (line.startsWith ("Exec="))
                exec = line.fromFirstOccurrenceOf ("=", false, false).trim();
            else if (line.startsWith ("Icon="))
                icon = line.fromFirstOccurrenceOf ("=", false, false).trim();
        }
        // This also drops a descriptor without an Exec line, whose exec is still empty, before a
        // File is made from it.
        if (! juce::File::isAbsolutePath (exec))
            continue;
        const juce::File program (exec);
        // The exclusion compares paths, so an empty exclude leaves nothing out.
        if (! program.existsAsFile() || program == exclude || ! program.hasReadAccess())
            continue;
        Program p;
        p.program = program;
        // The icon lies in the descriptor folder itself.
        if (AppEnvironment::isPlainFileName (icon))
        {
            const juce::File iconFile = folder.getChildFile (icon);
            juce::MemoryBlock iconBytes;
            if (StoredFileReading::read (iconFile, (std::size_t) kMaxIconBytes, iconBytes) == StoredFileReading::Outcome::read)
            {
                auto image = juce::ImageFileFormat::loadFrom (iconBytes.getData(), iconBytes.getSize());
                // Both sides may reach 1024: 1024 × 1024 is kept, 1025 × 10 is not. Data that
                // can't be decoded gives a null image, which leaves the icon null.
                if (image.getWidth() <= kMaxIconSide && image.getHeight() <= kMaxIconSide)
                    p.icon = image;
            }
        }
        // Reached with or without an icon, since an icon problem doesn't remove the program.
        found.push_back (p);
    }
    return found;
}

juce::File MakerPrograms::getCrashDumpFolder()
{
    // Only builds the path; the folder may not exist yet.
    return AppEnvironment::getUserApplicationDataFolder().getChildFile ("QuorvanCommon").getChildFile ("CrashDumps");
}

juce::File MakerPrograms::getCrashBookkeepingFile()
{
    return AppEnvironment::getUserApplicationDataFolder().getChildFile ("QuorvanCommon").getChildFile ("Crashes.plist");
}
