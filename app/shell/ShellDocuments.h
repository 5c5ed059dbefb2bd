#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class ShellDocumentsHost;

/** The main component's documents of its own and its start-up duties that live in
    later libraries: presets and layer presets with their naming dialogs and the
    replace question, projects with their choosers and the unsaved-changes
    question, the built-in presets and the first-run tour. The main component
    forwards its commands here; the program installs the implementation through
    setFactory before the main window exists. Without one, those commands stay
    inactive. Message thread. */
class ShellDocuments
{
public:
    virtual ~ShellDocuments() = default;

    /** "Save Preset": the naming dialog; its answer saves a whole-stack preset. */
    virtual void showSavePresetDialog() = 0;

    /** "Save selected Layer(s) as Preset": the naming dialog for a layer preset. */
    virtual void openSaveLayerPresetDialog() = 0;

    /** Applies a preset file the user picked (a ".pre", or a layer preset). */
    virtual void applyPresetFile (const juce::File& file) = 0;

    /** "Open Project": the open chooser, then openProjectFile. */
    virtual void openProject() = 0;

    /** Opens a project, asking "Save Project?" first when there are unsaved changes. */
    virtual void openProjectFile (const juce::File& file) = 0;

    /** "Save Project": in place when the document came from a project, else the save
        chooser; with openAfterwards the document named by "NeedsToLoadImagePath" is
        opened once the save has been written. */
    virtual void saveProject (bool openAfterwards) = 0;

    /** Writes the project into that file (the preset browser's Projects group);
        false, writing nothing, by default. */
    virtual bool saveProjectFile (const juce::File& file)     { juce::ignoreUnused (file); return false; }
    /** Copies missing built-in presets into the preset folders. */
    virtual void installBuiltinPresets() = 0;

    /** "Rebuild Default Presets": installs the built-in presets again (only missing
        or empty files are written, custom presets are kept) and shows the result. */
    virtual void rebuildDefaultPresets()                      { installBuiltinPresets(); }

    /** Starts rendering the preset bar's thumbnails from the open photo in the
        background (a thread already running is stopped first); nothing by default. */
    virtual void startPresetPreviewRendering()                {}

    /** Stops the thumbnail rendering and waits for it without limit; nothing when
        none runs. */
    virtual void stopPresetPreviewRendering()                 {}

    /** Start-up has completed: the tour may run from now on. */
    virtual void startUpCompleted() = 0;

    /** Asks for the first-run tour (forced by "Product Tips"); nothing in host modes. */
    virtual void scheduleProductTour (bool force) = 0;

    /** Rebuilds the automatic layer masks that were made on another photo; true
        when a layer changed (the caller renders). Nothing by default. */
    virtual bool regenerateRecipeMasks()                      { return false; }

    /** Classifies the component's photo (kept for the next automatic painting)
        and returns the photo category it suggests, 0 ("General") when unknown.
        0 by default. */
    virtual int suggestPhotoCategory()                        { return 0; }

    /** Replaces the layers above the photo with an automatic painting for the
        photo category (0..5) and painting style (0..6); the caller has ended any
        render, and takes the undo snapshot and renders. False, changing nothing,
        by default. */
    virtual bool autoPaintPhoto (int photoCategory, int paintingStyle)
    {
        juce::ignoreUnused (photoCategory, paintingStyle);
        return false;
    }

    /** What a recipe mix did (see mixRecipes). */
    struct RecipeMix
    {
        enum class Outcome { nothingToPaint, noBaseRecipes, loadFailed, mixed };
        Outcome outcome = Outcome::nothingToPaint;
        int index = -1;               ///< the combination mixed
        juce::String description;     ///< "Base + Overlay (42%)"
    };

    /** Replaces the layers above the photo with a mix of a built-in base and overlay
        recipe (fresh: new stroke seeds), never the combination lastIndex, drawing
        from the component's generator; a failure changes nothing. The caller has
        ended any render; it rebuilds the masks, records undo and renders. Nothing
        by default. */
    virtual RecipeMix mixRecipes (bool fresh, int lastIndex, juce::Random& random)
    {
        juce::ignoreUnused (fresh, lastIndex, random);
        return {};
    }

    /** How many prototypes the current prototype group holds (its sub-groups'
        too); 0 by default. */
    virtual int prototypesInCurrentGroup()                    { return 0; }

    /** The effect panel's dice ("randomizeEffectButton"), as the preset bar's own
        randomize: varies the settings of the single selected layer or sub-layer,
        keeping its style, and records undo; false when nothing was varied. */
    virtual bool randomizeSelectedLayer()                     { return false; }

    /** Builds the implementation for a main component, handed what the component
        gives its documents (the host outlives the implementation). */
    using Factory = std::function<std::unique_ptr<ShellDocuments> (ShellDocumentsHost&)>;

    /** Installs the factory (an empty one removes it). */
    static void setFactory (Factory factory);

    /** The implementation over the component's host, or null when none is installed. */
    static std::unique_ptr<ShellDocuments> create (ShellDocumentsHost& host);
};
