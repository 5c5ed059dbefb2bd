/*
 * Turns category and preset names into files under the application's data folder and fills those
 * folders with built-in presets from the content bundle. The path functions create nothing, and a
 * name that fails their checks gives an empty juce::File, which callers must test for. The
 * installer takes its root as a parameter, walks the category list and carries on past a failed
 * folder or entry, so one bad item costs only itself and a line in the report.
 */
#include "presets/browser/PresetFolders.h"

#include "core/formats/ContentBundle.h"
#include "core/system/AtomicFileSave.h"
#include "platform/AppEnvironment.h"

namespace PresetFolders
{
juce::StringArray getCategoryNames()
{
    return { "Impression", "Realism", "Alla Prima", "Wet-on-Wet", "Broken Color", "Impasto", "Pointillism", kUserCategory };
}

juce::File getPresetRoot()
{
    return AppEnvironment::getApplicationDataFolder().getChildFile ("EffectPresets");
}

juce::File getCategoryFolder (const juce::String& category)
{
    if (! AppEnvironment::isPlainFileName (category))
        return {};
    return getPresetRoot().getChildFile (category);
}

const char* extensionOf (Kind kind)
{
    return kind == Kind::layers ? ".prel" : ".pre";
}

bool isLayerPresetFile (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".prel")
        || file.getParentDirectory().getFileName() == kLayerPresetFolderName;
}

juce::File presetFile (const juce::File& folder, const juce::String& name, Kind kind)
{
    // The extension goes on first so that the check below sees the complete file name that would
    // be written.
    const juce::String fileName = name + extensionOf (kind);
    // The name is typed by a person: it names a file in the folder and nothing else.
    if (folder == juce::File() || name.trim().isEmpty() || ! AppEnvironment::isPlainFileName (fileName)
        || name.containsChar ('\\'))
        return {};
    return folder.getChildFile (fileName);
}

juce::File existingPresetFile (const juce::File& folder, const juce::String& name, Kind kind)
{
    const juce::File target = presetFile (folder, name, kind);
    if (target == juce::File())
        return {};
    if (target.existsAsFile())
        return target;
    // Only a whole-stack save looks further: for "Oil" with no Oil.pre but an Oil.prel on disk,
    // the answer is Oil.prel. A layer save does not look for Oil.pre.
    if (kind == Kind::wholeStack)
    {
        const juce::File other = presetFile (folder, name, Kind::layers);
        if (other.existsAsFile())
            return other;
    }
    return {};
}

InstallReport installBuiltinPresets (const juce::File& presetRoot)
{
    InstallReport report;
    const auto note = [&report] (const juce::String& message)
    {
        report.messages.add (message);
        juce::Logger::writeToLog (message);
    };

    for (const juce::String& category : getCategoryNames())
    {
        const juce::File folder = presetRoot.getChildFile (category);
        // Must be read before createDirectory(), which also succeeds for a folder that is already
        // there and so cannot tell whether anything changed.
        const bool existed = folder.isDirectory();
        const juce::Result created = folder.createDirectory();
        if (created.failed())
        {
            note ("Could not create preset category: " + created.getErrorMessage());
            continue;
        }
        report.changed = report.changed || ! existed;
        if (category == kUserCategory)
            continue;

        const juce::StringArray entries = ContentBundle::listBundleImageNames (category, true);
        if (entries.isEmpty())
        {
            note ("No bundled presets found for category: " + category);
            continue;
        }
        for (const juce::String& entry : entries)
        {
            // This also passes over ".prel" entries, since "Oil.prel" does not end in ".pre".
            if (! entry.endsWithIgnoreCase (".pre"))
                continue;
            // Entries are stored by file name; anything else would leave the folder.
            if (! AppEnvironment::isPlainFileName (entry) || entry.containsChar ('\\'))
            {
                note ("Could not install preset: " + category + "/" + entry);
                continue;
            }
            const juce::File target = folder.getChildFile (entry);
            // A file with content stays even if the bundle holds different bytes, while an empty
            // one counts as missing. A built-in preset that was deleted is therefore written again
            // by the next run.
            if (target.existsAsFile() && target.getSize() > 0)
                continue;
            const auto bytes = ContentBundle::readBundleEntry (category, entry);
            if (! bytes.has_value() || bytes->getSize() == 0)
            {
                note ("Could not read bundled preset: " + category + "/" + entry);
                continue;
            }
            if (! AtomicFileSave::save (target, bytes->getData(), bytes->getSize()))
            {
                note ("Could not install preset: " + target.getFullPathName());
                continue;
            }
            ++report.installed;
            report.changed = true;
        }
    }
    return report;
}
}
