#pragma once

#include <juce_core/juce_core.h>

/** Where presets live and what their files are called: one folder per category
    under "EffectPresets" in the application's data folder, whole-stack presets
    ending in ".pre", layer presets in ".prel". */
namespace PresetFolders
{
    /** The category folders in the order the preset bar shows them; every one but
        "User Presets" is also the name of a content-bundle group of built-in
        presets. */
    juce::StringArray getCategoryNames();

    /** The category that receives no built-in presets. */
    inline constexpr const char* kUserCategory = "User Presets";

    /** The folder whose files are all applied as layer presets. */
    inline constexpr const char* kLayerPresetFolderName = "Layer_Presets";

    /** {application data}/EffectPresets (not created). */
    juce::File getPresetRoot();

    /** The folder of one category (not created); an invalid file for a name that
        is not a plain file name. */
    juce::File getCategoryFolder (const juce::String& category);

    /** The kinds of preset file. */
    enum class Kind
    {
        wholeStack,   ///< ".pre"
        layers        ///< ".prel"
    };

    /** ".pre" or ".prel". */
    const char* extensionOf (Kind kind);

    /** True when the file is applied as a layer preset: its extension is ".prel"
        (any case) or its folder is named "Layer_Presets". */
    bool isLayerPresetFile (const juce::File& file);

    /** The file a preset of that name and kind is written to in the folder; an
        invalid file when the name would leave the folder (separators, "..",
        nothing but blanks) — names are otherwise kept exactly as typed. */
    juce::File presetFile (const juce::File& folder, const juce::String& name, Kind kind);

    /** The file the save command asks "Replace Preset?" about, or an invalid file
        when nothing of that name exists: for a layer preset name.prel; for a
        whole-stack preset name.pre, else name.prel. */
    juce::File existingPresetFile (const juce::File& folder, const juce::String& name, Kind kind);

    /** What installing the built-in presets did. */
    struct InstallReport
    {
        int installed = 0;            ///< files written
        bool changed = false;         ///< a folder or file was created: the browser refreshes
        juce::StringArray messages;   ///< what went wrong, one line each (also logged)
    };

    /** Copies the built-in presets of the content bundle into the category
        folders under the root: for each category (folders are created, "User
        Presets" stays empty) every bundle entry of the category's group whose
        name ends in ".pre" is written byte for byte where no file of that name
        exists or the file is empty. A user's own file is never replaced. */
    InstallReport installBuiltinPresets (const juce::File& presetRoot);
}
