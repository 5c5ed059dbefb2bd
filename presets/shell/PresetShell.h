#pragma once

#include "app/shell/ShellDocuments.h"
#include "presets/analysis/PhotoAnalysis.h"
#include "presets/documents/PresetDocumentController.h"
#include "presets/shell/PresetBarOwner.h"
#include "presets/shell/RenderPresetImagePreviewsThread.h"
#include "presets/tour/ProductTour.h"
#include "widgets/dialogs/SxNamingDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ShellDocumentsHost;

/** The main window's side of presets, layer presets and projects: the naming
    dialogs and the "Replace Preset?" question, the project choosers and the
    "Save Project?" question, saving on an activity window's worker, alerts for
    files that can't be read or written (nothing open changes then), the built-in
    presets installed at start-up, and the scheduling and building of the
    first-run tour. The bubbles themselves are shown by showTour, which the
    program's shell supplies. Message thread. */
class PresetShell : public ShellDocuments,
                    public SxNamingDialogCallback,
                    private juce::Timer
{
public:
    explicit PresetShell (ShellDocumentsHost& owner);
    ~PresetShell() override;

    //==============================================================================
    /** The questions and file choosers a person answers; the framework's by default. */
    class Dialogs
    {
    public:
        virtual ~Dialogs() = default;
        /** An existing file to open, or an invalid file when cancelled. */
        virtual void chooseFileToOpen (const juce::String& title, const juce::String& filter,
                                       std::function<void (const juce::File&)> answer);
        /** A file to save to (the framework warns before overwriting), or an invalid
            file when cancelled. */
        virtual void chooseFileToSave (const juce::String& title, const juce::String& filter, const juce::File& initial,
                                       std::function<void (const juce::File&)> answer);
        /** OK (true) or Cancel (false). */
        virtual void askOkCancel (const juce::String& title, const juce::String& text, std::function<void (bool)> answer);
        /** Yes, No or Cancel. */
        enum class Answer { yes, no, cancel };
        virtual void askYesNoCancel (const juce::String& title, const juce::String& text, std::function<void (Answer)> answer);
    };

    /** Replaces the dialogs (tests answer them). */
    void setDialogs (std::unique_ptr<Dialogs> newDialogs);

    //==============================================================================
    // ShellDocuments
    void showSavePresetDialog() override;
    void openSaveLayerPresetDialog() override;
    void applyPresetFile (const juce::File& file) override;
    void openProject() override;
    void openProjectFile (const juce::File& file) override;
    void saveProject (bool openAfterwards) override;
    void installBuiltinPresets() override;
    /** Installs the built-in presets and refreshes the preset bar. */
    void rebuildDefaultPresets() override;
    /** A new RenderPresetImagePreviewsThread over the preset bar's folder (nothing
        without a bar or an open photo). */
    void startPresetPreviewRendering() override;
    void stopPresetPreviewRendering() override;

    /** The thumbnail thread (null when none exists). */
    RenderPresetImagePreviewsThread* getPresetPreviewThread() const noexcept { return previewThread.get(); }
    void startUpCompleted() override;
    void scheduleProductTour (bool force) override;
    /** The recipe mask regeneration over the main component's stack. */
    bool regenerateRecipeMasks() override;
    /** The photo classifier over the component's photo. */
    int suggestPhotoCategory() override;
    /** The auto-paint engine over the component's stack. */
    bool autoPaintPhoto (int photoCategory, int paintingStyle) override;
    /** A mix of the built-in recipe tables into the component's stack. */
    RecipeMix mixRecipes (bool fresh, int lastIndex, juce::Random& random) override;
    int prototypesInCurrentGroup() override;
    bool randomizeSelectedLayer() override;

    /** A naming dialog's answer: saves a preset (a layer preset for the dialog
        "PresetLayersSaveDialog"), asking "Replace Preset?" when the name exists. */
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;

    /** Rebuilds the document from a project (no question); a file that can't be
        read changes nothing and says why. */
    bool openDocumentFile (const juce::File& file);

    /** Writes the project behind the "Saving Project..." activity window; a failure
        is told in an alert and leaves the old file. */
    bool saveProjectFile (const juce::File& file) override;

    /** The category folder new presets are written to: the folder the preset bar
        shows; without a bar, the last category ("LastPresetCategory" as a name),
        else "User Presets". */
    juce::File getCurrentCategoryFolder() const;

    /** Builds the preset browser over the main window's preset slot (nothing in
        batch runs, replays or before the window's controls exist); start-up's
        completion then slides it in, and saved presets appear in it at once. */
    void installPresetBar();

    /** The preset browser's owner side, or null when none was installed. */
    PresetBarOwner* getPresetBar() const noexcept              { return presetBar.get(); }

    /** The naming dialog on show (null when none). */
    SxNamingDialog* getCurrentNamingDialog() const noexcept    { return currentDialog.getComponent(); }

    /** What the last installation of the built-in presets did. */
    const PresetFolders::InstallReport& getLastInstallReport() const noexcept { return lastInstall; }

    /** The title and text of the last alert shown about a document (empty when none). */
    const juce::String& getLastAlertTitle() const noexcept     { return lastAlertTitle; }
    const juce::String& getLastAlertMessage() const noexcept   { return lastAlertMessage; }

    PresetDocumentController& getDocuments() noexcept          { return documents; }
    ProductTour::Schedule& getTourSchedule() noexcept          { return tourSchedule; }

    //==============================================================================
    /** One bubble of the tour, its anchor found among the main window's widgets. */
    struct TourStep
    {
        juce::Component* target = nullptr;
        juce::String text;
        int pointer = 1;
    };

    /** Builds the tour for the window's state and hands it to showTour; nothing when
        it was seen and is not forced. The painting tour opens the effect panel
        first. */
    void runProductTour();

    /** The widget a tour anchor names (the main component when none matches). */
    juce::Component* findTourAnchor (const juce::String& anchor) const;

protected:
    /** Shows the bubbles (the key decides whether a tour was seen). */
    virtual void showTour (const juce::String& key, std::vector<TourStep> steps, bool forced);

private:
    ShellDocumentsHost& owner;
    PresetDocumentController documents;
    std::unique_ptr<Dialogs> dialogs;
    juce::Component::SafePointer<SxNamingDialog> currentDialog;
    bool savingLayerPreset = false;
    ProductTour::Schedule tourSchedule;
    PresetFolders::InstallReport lastInstall;
    juce::String lastAlertTitle, lastAlertMessage;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    std::unique_ptr<PresetBarOwner> presetBar;
    std::unique_ptr<RenderPresetImagePreviewsThread> previewThread;
    PhotoAnalysis photoAnalysis;   ///< the classification of the current photo

    void savePreset (const juce::String& name, PresetFolders::Kind kind);
    void saveProjectTo (const juce::File& file, bool openAfterwards);
    void openPendingDocument();
    void alert (const juce::String& componentName, const juce::String& title, const juce::String& message);
    void timerCallback() override;
};
