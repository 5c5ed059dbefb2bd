// Turns a preset into the painting stack a batch run paints with: the stack the
// program would hold after applying the preset, stored as the default-layer-
// settings file (what "Define Current Settings as Defaults" writes).
// Usage:
//   velmoria_preset_stack --list                 the built-in presets, "Category/Name" a line
//   velmoria_preset_stack <preset> <folder>      writes <folder>/Quor Velmoria Studio_DefaultLayerSettings.plist
// <preset> is a ".pre" file, the name of a preset saved in the user's preset
// folders, or a built-in preset's name ("Name" or "Category/Name", any case).
// The content bundle is read from the program folder (VELMORIA_PROGRAM_DIR).

#include "app/shell/ApplicationPrototypes.h"
#include "app/shell/document/StaticImageLayer.h"
#include "core/formats/ContentBundle.h"
#include "finishing/FinishingRegistration.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetFolders.h"
#include "presets/documents/PresetDocumentController.h"
#include "presets/tool/DefaultStackFile.h"

#include <iostream>
#include <optional>

namespace
{
    struct Found
    {
        juce::String description;            ///< where the preset came from
        PresetContainer::Contents contents;
    };

    /** "Category/Name" of every built-in preset, in the preset bar's order. */
    juce::StringArray builtinNames()
    {
        juce::StringArray names;
        for (const auto& category : PresetFolders::getCategoryNames())
            for (const auto& entry : ContentBundle::listBundleImageNames (category, true))
                if (entry.endsWithIgnoreCase (".pre"))
                    names.add (category + "/" + entry.dropLastCharacters (4));
        return names;
    }

    bool matches (const juce::String& asked, const juce::String& category, const juce::String& name)
    {
        return asked.equalsIgnoreCase (name) || asked.equalsIgnoreCase (category + "/" + name);
    }

    std::optional<Found> findPreset (const juce::String& asked)
    {
        const juce::File asFile = juce::File::getCurrentWorkingDirectory().getChildFile (asked);
        if (asked.endsWithIgnoreCase (".pre") && asFile.existsAsFile())
            return Found { asFile.getFullPathName(), PresetContainer::readFile (asFile, PresetContainer::Reader::preset) };

        // A preset the user saved (or a built-in one installed and edited since).
        const juce::File root = PresetFolders::getPresetRoot();
        for (const auto& category : PresetFolders::getCategoryNames())
            for (const auto& file : root.getChildFile (category).findChildFiles (juce::File::findFiles, false, "*.pre"))
                if (matches (asked, category, file.getFileNameWithoutExtension()))
                    return Found { file.getFullPathName(), PresetContainer::readFile (file, PresetContainer::Reader::preset) };

        for (const auto& category : PresetFolders::getCategoryNames())
            for (const auto& entry : ContentBundle::listBundleImageNames (category, true))
                if (entry.endsWithIgnoreCase (".pre") && matches (asked, category, entry.dropLastCharacters (4)))
                {
                    const auto bytes = ContentBundle::readBundleEntry (category, entry);
                    if (! bytes.has_value())
                        return Found { "built-in " + category + "/" + entry, PresetContainer::read (nullptr, 0, PresetContainer::Reader::preset) };
                    return Found { "built-in " + category + "/" + entry,
                                   PresetContainer::read (bytes->getData(), bytes->getSize(), PresetContainer::Reader::preset) };
                }
        return std::nullopt;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    if (argc == 2 && juce::String (argv[1]) == "--list")
    {
        const auto names = builtinNames();
        if (names.isEmpty())
        {
            std::cerr << "velmoria_preset_stack: the content bundle holds no built-in presets\n";
            return 5;
        }
        for (const auto& n : names)
            std::cout << n << "\n";
        return 0;
    }
    if (argc != 3)
    {
        std::cerr << "usage: velmoria_preset_stack --list | velmoria_preset_stack <preset> <folder>\n";
        return 2;
    }
    const juce::String asked = juce::String (juce::CharPointer_UTF8 (argv[1])).trim();
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[2])));

    const auto found = findPreset (asked);
    if (! found.has_value())
    {
        std::cerr << "paint: unknown preset '" << asked << "'; the built-in presets are: "
                  << builtinNames().joinIntoString (", ") << "\n";
        return 2;
    }
    if (! found->contents.ok)
    {
        std::cerr << "paint: cannot use the preset " << found->description << ": " << found->contents.error << "\n";
        return 5;
    }

    registerApplicationPrototypes();

    int status = 0;
    const juce::String problem = PresetDocumentController::checkStack (found->contents.settings, false);
    if (problem.isNotEmpty())
    {
        std::cerr << "paint: cannot use the preset " << found->description << ": " << problem << "\n";
        status = 5;
    }
    else
    {
        LayerManager stack;
        stack.addLayer (new StaticImageLayer());
        stack.loadLayers (found->contents.settings, nullptr, nullptr, false);
        status = writeDefaultStackFile (stack, folder);
        stack.clearLayers (true, true);
    }
    shutdownFinishingLayers();
    clearLayerPrototypes();
    return status;
}
