#pragma once

#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetFolders.h"

#include <juce_core/juce_core.h>

class ShellDocumentsHost;

/** The main component's documents of its own: applying a preset or layer preset,
    the random built-in preset, saving presets, and saving and opening projects.
    It works on the component through what the component hands it (ShellDocumentsHost), so the window's
    commands, the preset bar and the naming dialogs call it; every file is read
    whole and checked before anything open changes. Message thread, except
    writePresetFile and saveProjectFile, which an activity window may run on its
    worker while the message thread waits. */
class PresetDocumentController
{
public:
    explicit PresetDocumentController (ShellDocumentsHost& owner);

    /** The outcome of an operation: ok, or a message for the person. */
    struct Result
    {
        bool ok = false;
        juce::String message;
    };

    //==============================================================================
    // Presets

    /** Applies a preset file: a whole-stack preset replaces the layers above the
        base, a layer preset (".prel", or any file of a "Layer_Presets" folder) is
        appended. Dropped while a render runs or the component is busy; without a
        photo the file is only remembered. A damaged file, one of no settings or
        one naming layers this program lacks changes nothing and says why; a layer
        preset that would pass the layer limit says "Cannot add this as it will
        exceed the maximum number of layers.". */
    Result applyPresetFile (const juce::File& file);

    /** Applies a preset held in memory (a built-in preset of the bundle) as a
        whole-stack preset, with the same checks. */
    Result applyPresetBytes (const void* data, std::size_t size);

    /** Picks a category at random, then one ".pre" entry of its bundle group, and
        applies it; with randomizeAfterLoading every layer is randomized again for
        the recipe engine. Nothing happens without entries. */
    Result applyRandomBuiltinPreset (bool randomizeAfterLoading);

    /** Writes the current stack (wholeStack) or the selected layers (layers) as a
        preset named `name` into the folder: deletes the other kind's file of the
        same name and an old "name.jpg" thumbnail, and writes the container with a
        thumbnail of the current composite through a temporary file. */
    Result writePresetFile (const juce::String& name, PresetFolders::Kind kind, const juce::File& folder);

    /** The preset the last applyPresetFile chose. */
    const juce::File& getChosenPresetFile() const noexcept { return chosenPresetFile; }

    //==============================================================================
    // Projects

    /** Writes the project: the stack, the colour history, the photo under
        "ORIG_IMAGE" (packed) and "doc_WidthDPI" / "doc_HeightDPI", with the
        thumbnail. A failed save leaves the old file and says why. */
    Result saveProjectFile (const juce::File& file);

    /** Rebuilds the document from a project ("VER3", "VER2" or the header-less
        form): photo, resolution (72 when not stored; unchanged for the
        header-less form), stack and colour history; stores the path as
        "ImagePath". A damaged or truncated project, or one without a photo,
        changes nothing and says why. */
    Result openDocumentFile (const juce::File& file);

    /** True when opening another document must first ask "Save Project?": the
        user setting "freshProject" (true when absent) reads false. */
    bool hasUnsavedChanges() const;

    /** The project the open document came from ("ImagePath" with the project
        extension), which "Save Project" rewrites in place; an invalid file when
        the document is a photo. */
    juce::File getOpenProjectFile() const;

    /** After a save (or a cancelled save chooser): no unsaved changes. Empties
        "freshProjectUndoCount", sets "freshProject" and saves the settings. */
    void markSaved();

    /** The name a save chooser's answer is stored under: no extension gets
        ".qvpp" (the component's project extension); the extension in another
        case is written in the extension's own case. */
    juce::File projectFileFor (const juce::File& chosen) const;

    /** The keys a stack's key set must satisfy before it replaces the open one:
        at least one layer, every layer's class known and its dictionary XML.
        Empty when it may be loaded, else why not. */
    static juce::String checkStack (const SxPropertySet& set, bool numberedFromZero);

private:
    ShellDocumentsHost& owner;
    juce::File chosenPresetFile;

    Result applySettings (const PresetContainer::Contents& contents, bool asLayerPreset);
    void tearDownControls();
};
