/*
 * Connects the window's preset and project commands to the controller that reads and writes the
 * files. Questions go through a replaceable Dialogs object and are answered later, so the
 * callbacks first test the shared alive flag, which the destructor clears. Saves run behind an
 * activity window, and their Result decides between an alert and the follow-up work. Preview
 * rendering is stopped before a preset is saved or applied, and starts again on a copy of the
 * photo. The analysis made for the category suggestion is kept for automatic painting and mask
 * regeneration.
 */
#include "presets/shell/PresetShell.h"
#include "app/shell/window/SaveChangesQuestion.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/RenderCycle.h"
#include "presets/recipes/RecipeMixing.h"

#include "presets/recipes/AutoPaintBuilder.h"
#include "presets/recipes/RecipeMaskRegeneration.h"
#include "presets/analysis/PhotoClassifier.h"
#include "core/raster/SxImageRgbaBytes.h"

#include "app/shell/ShellDocumentsHost.h"
#include "app/shell/ShellProduct.h"
#include "app/shell/PresetChoice.h"
#include "app/shell/ui/MainUserInterface.h"
#include "presets/browser/PresetManagerCategory.h"
#include "presets/shell/DocumentSaveWindows.h"

#include <algorithm>
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "widgets/dialogs/SxAlertComponent.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/tabs/SxMainTabController.h"

namespace
{
    // The two ids also tell namingDialogFinished which kind of preset is being saved, so they must
    // differ.
    constexpr const char* kPresetDialogId = "PresetSaveDialog";
    constexpr const char* kLayerPresetDialogId = "PresetLayersSaveDialog";
    // applyPresetFile compares the controller's message with this text to choose the alert. If the
    // wording differs between the two, the general alert appears instead.
    constexpr const char* kTooManyLayers = "Cannot add this as it will exceed the maximum number of layers.";
}

//==============================================================================
void PresetShell::Dialogs::chooseFileToOpen (const juce::String& title, const juce::String& filter,
                                             std::function<void (const juce::File&)> answer)
{
    // launchAsync returns at once, so the callback holds a shared pointer to the chooser;
    // otherwise the chooser would be destroyed when this function ends, with its window still
    // open. A cancelled choice reaches answer as an empty File.
    auto chooser = std::make_shared<juce::FileChooser> (title, juce::File(), filter);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [chooser, answer] (const juce::FileChooser& c) { answer (c.getResult()); });
}

void PresetShell::Dialogs::chooseFileToSave (const juce::String& title, const juce::String& filter, const juce::File& initial,
                                             std::function<void (const juce::File&)> answer)
{
    // Kept alive by its own callback, as in chooseFileToOpen.
    auto chooser = std::make_shared<juce::FileChooser> (title, initial, filter);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [chooser, answer] (const juce::FileChooser& c) { answer (c.getResult()); });
}

void PresetShell::Dialogs::askOkCancel (const juce::String& title, const juce::String& text, std::function<void (bool)> answer)
{
    // Result 1 is the first button. Any other result counts as Cancel, so closing the box never
    // confirms.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions().withIconType (juce::MessageBoxIconType::InfoIcon)
                                      .withTitle (title).withMessage (text).withButton ("OK").withButton ("Cancel"),
                                  [answer] (int result) { answer (result == 1); });
}

void PresetShell::Dialogs::askYesNoCancel (const juce::String& title, const juce::String& text, std::function<void (Answer)> answer)
{
    // The buttons report 1 for Yes, 2 for No and 0 for Cancel; whatever is neither 1 nor 2 is
    // taken as Cancel, the answer that changes nothing.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions().withIconType (juce::MessageBoxIconType::NoIcon)
                                      .withTitle (title).withMessage (text)
                                      .withButton ("Yes").withButton ("No").withButton ("Cancel"),
                                  [answer] (int result) { answer (result == 1 ? Answer::yes : result == 2 ? Answer::no : Answer::cancel); });
}

//==============================================================================
PresetShell::PresetShell (ShellDocumentsHost& o)
    : owner (o), documents (o), dialogs (std::make_unique<Dialogs>())
{
}

PresetShell::~PresetShell()
{
    *alive = false;   // answers that arrive later find nothing to act on
    stopTimer();
    // The preview job holds a plain pointer to the bar, so the thread must end before the bar is
    // destroyed.
    previewThread.reset();
    presetBar.reset();
}

void PresetShell::installPresetBar()
{
    auto* ui = owner.getUserInterface();
    // Built once, and only for an interactive window whose preset slot exists. Code using
    // presetBar must therefore accept null, as in a batch run.
    if (presetBar != nullptr || ui == nullptr || ui->presetSlot == nullptr || owner.hasBatchRun() || owner.isNonInteractive())
        return;
    presetBar = std::make_unique<PresetBarOwner> (owner);
    presetBar->install (*ui->presetSlot);
}

void PresetShell::setDialogs (std::unique_ptr<Dialogs> newDialogs)
{
    // Null brings back the standard dialogs, so dialogs is never empty and callers need no check.
    dialogs = newDialogs != nullptr ? std::move (newDialogs) : std::make_unique<Dialogs>();
}

void PresetShell::alert (const juce::String& componentName, const juce::String& title, const juce::String& message)
{
    // Recorded and logged before the non-interactive return, so a run without a window still
    // leaves its last message to be read.
    lastAlertTitle = title;
    lastAlertMessage = message;
    juce::Logger::writeToLog (title + ": " + message);
    if (owner.isNonInteractive())
        return;
    if (auto* busy = owner.getCanvasView())
        busy->setMouseCursor (juce::MouseCursor::NormalCursor);
    // The busy indicator goes before the alert appears.
    owner.getRenderCycle().removeActivityIndicator();
    new SxAlertComponent (componentName, title, message, &owner.getControlListener());   // it adds itself to the main component and deletes itself
}

//==============================================================================
// Presets

juce::File PresetShell::getCurrentCategoryFolder() const
{
    // The folder shown in the browser wins. Without a browser the last category from the settings
    // is used, but only if it is still a known name; otherwise the user category is.
    if (presetBar != nullptr && presetBar->getBar() != nullptr)
        return presetBar->getBar()->getPresetFolder();
    juce::String category = PresetFolders::kUserCategory;
    if (auto* settings = owner.getSettings())
    {
        const juce::String last = settings->getValue ("LastPresetCategory");
        if (PresetFolders::getCategoryNames().contains (last))
            category = last;
    }
    return PresetFolders::getCategoryFolder (category);
}

void PresetShell::showSavePresetDialog()
{
    // Remembered so that namingDialogFinished can tell this dialog's answer from that of an
    // earlier one.
    currentDialog = new SxNamingDialog (kPresetDialogId, this, "Save Preset");
}

void PresetShell::openSaveLayerPresetDialog()
{
    currentDialog = new SxNamingDialog (kLayerPresetDialogId, this, "Save selected Layer(s) as Preset");
}

void PresetShell::namingDialogFinished (const juce::String& name, SxNamingDialog* dialog)
{
    // Answers from a dialog that is no longer the current one are dropped, and so is an empty
    // name.
    if (dialog == nullptr || dialog != currentDialog.getComponent() || name.isEmpty())
        return;
    // Either the component id or the name may carry the dialog's identity.
    savingLayerPreset = dialog->getComponentID() == kLayerPresetDialogId || dialog->getName() == kLayerPresetDialogId;
    const auto kind = savingLayerPreset ? PresetFolders::Kind::layers : PresetFolders::Kind::wholeStack;
    const juce::File folder = getCurrentCategoryFolder();
    const juce::File existing = PresetFolders::existingPresetFile (folder, name, kind);
    // An empty File means the name is free in this folder, so the preset is saved without a
    // question.
    if (existing == juce::File())
        return savePreset (name, kind);

    if (auto* view = owner.getCanvasView())
        view->setMouseCursor (juce::MouseCursor::NormalCursor);
    // The question may be answered after this object is gone. The callback holds only a weak
    // pointer to the flag, which does not prolong its life, and tests it before touching this.
    std::weak_ptr<bool> watch = alive;
    dialogs->askOkCancel ("Replace Preset?",
                          "You already have a preset named \"" + name + "\". Would you like to replace it?",
                          [this, watch, name, kind] (bool ok)
                          {
                              if (ok && ! watch.expired() && *watch.lock())
                                  savePreset (name, kind);
                          });
}

void PresetShell::savePreset (const juce::String& name, PresetFolders::Kind kind)
{
    // Ends the preview thread before the preset is written and the thumbnail cache is edited
    // below.
    if (auto* shellDocuments = owner.getShellDocuments())
        shellDocuments->stopPresetPreviewRendering();
    PresetDocumentController::Result result;
    {
        // The inner block destroys the busy window before an alert can open. The result is copied
        // out first because it belongs to the window.
        SavePresetActivityWindow window (documents, name, kind, getCurrentCategoryFolder());
        window.runThread (5);
        result = window.result;
    }
    // A failed write leaves the thumbnail cache and the browser as they were.
    if (! result.ok)
        return alert ("PresetSaveFailed", "Could Not Save Preset", result.message);
    if (presetBar != nullptr && presetBar->getBar() != nullptr)
    {
        // The cache entry must go before buildOrRefresh and the thumbnail restart.
        // startPresetPreviewRendering passes the cached paths to its job, so a remaining entry
        // would list the old picture as already present.
        auto* bar = presetBar->getBar();
        // The written preset's rendered thumbnail is out of date: it is rendered again.
        if (auto* strip = bar->getStrip())
        {
            const juce::String written = PresetFolders::presetFile (getCurrentCategoryFolder(), name, kind).getFullPathName();
            auto& cache = strip->previewCache;
            cache.erase (std::remove_if (cache.begin(), cache.end(),
                                         [&] (const auto& entry) { return entry->path.equalsIgnoreCase (written); }),
                         cache.end());
        }
        bar->buildOrRefresh();   // the new preset shows at once
    }
    owner.getPresetChoice().restartThumbnails (2000);
}

void PresetShell::applyPresetFile (const juce::File& file)
{
    if (auto* shellDocuments = owner.getShellDocuments())
        shellDocuments->stopPresetPreviewRendering();
    const auto result = documents.applyPresetFile (file);
    // A failure with an empty message is passed over without an alert.
    if (result.ok || result.message.isEmpty())
        return;
    if (result.message == kTooManyLayers)
        alert ("ExceededLayers", "Too Many Layers", result.message);
    else
        alert ("PresetUnreadable", "Could Not Apply Preset", result.message);
}

bool PresetShell::regenerateRecipeMasks()
{
    // Anything above zero counts as a change. The stored analysis is passed by pointer, so the
    // regeneration works with the one kept here.
    return runRecipeRegeneration (owner, &photoAnalysis) > 0;
}

int PresetShell::suggestPhotoCategory()
{
    // Cleared first, so that without a usable photo the last photo's findings do not remain.
    photoAnalysis = PhotoAnalysis();
    const SxImageRgbaBytes* photo = owner.getOriginalImage();
    // The last argument is the row length in bytes at four per pixel: 4000 for a photo 1000 wide.
    if (photo != nullptr && photo->pixels != nullptr && photo->width > 0 && photo->height > 0)
        analysePhoto (photoAnalysis, reinterpret_cast<const std::uint8_t*> (photo->pixels), photo->width, photo->height,
                      (std::int64_t) photo->width * 4);
    // Kept within 0 to 5 whatever the analysis reports.
    return juce::jlimit (0, 5, (int) photoAnalysis.category);
}

bool PresetShell::autoPaintPhoto (int photoCategory, int paintingStyle)
{
    AutoPaintRequest request;
    request.target = recipeTargetOf (owner);
    // The working image is preferred, and the original stands in when there is none.
    request.source = owner.getWorkingImage() != nullptr ? owner.getWorkingImage() : owner.getOriginalImage();
    if (request.target.stack == nullptr || request.source == nullptr)
        return false;
    // Uses whatever suggestPhotoCategory stored last, so that call belongs before this one
    // whenever the photo has changed. The category itself comes from the caller and may differ
    // from the suggestion.
    request.analysis = photoAnalysis;
    request.photoCategory = photoCategory;
    request.paintingStyle = paintingStyle;
    return autoPaintStack (request) > 0;
}

ShellDocuments::RecipeMix PresetShell::mixRecipes (bool fresh, int lastIndex, juce::Random& random)
{
    RecipeMixRequest request;
    request.target = recipeTargetOf (owner);
    request.random = &random;
    request.fresh = fresh;
    request.lastIndex = lastIndex;
    const RecipeMixResult mixed = mixRecipesInto (request);
    RecipeMix result;
    result.index = mixed.index;
    result.description = mixed.description;
    // Translates between two separate enums. There is no default, so a new outcome needs its own
    // case here; without one, result.outcome keeps its initial value.
    switch (mixed.outcome)
    {
        case RecipeMixResult::Outcome::nothingToPaint: result.outcome = RecipeMix::Outcome::nothingToPaint; break;
        case RecipeMixResult::Outcome::noBaseRecipes:  result.outcome = RecipeMix::Outcome::noBaseRecipes; break;
        case RecipeMixResult::Outcome::loadFailed:     result.outcome = RecipeMix::Outcome::loadFailed; break;
        case RecipeMixResult::Outcome::mixed:          result.outcome = RecipeMix::Outcome::mixed; break;
    }
    return result;
}

int PresetShell::prototypesInCurrentGroup()
{
    if (presetBar == nullptr)
        return 0;
    const auto* group = presetBar->getPrototypes().getCurrentPrototypeGroup();
    if (group == nullptr)
        return 0;
    // Counts the group and one level of subgroups: 6 prototypes with subgroups of 3 and 4 give 13.
    int count = (int) group->prototypes.size();
    for (const auto& sub : group->subGroups)
        count += (int) sub.prototypes.size();
    return count;
}

bool PresetShell::randomizeSelectedLayer()
{
    return PresetBarOwner::varySelectedLayer (owner);
}

void PresetShell::installBuiltinPresets()
{
    lastInstall = PresetFolders::installBuiltinPresets (PresetFolders::getPresetRoot());
}

void PresetShell::startPresetPreviewRendering()
{
    // Ends an earlier run first, even if the checks below then refuse a new one. The old thread
    // also holds a pointer to the bar.
    stopPresetPreviewRendering();
    auto* bar = presetBar != nullptr ? presetBar->getBar() : nullptr;
    auto* photo = owner.getWorkingImage();
    auto* stack = owner.getLayerManager();
    if (bar == nullptr || bar->getStrip() == nullptr || photo == nullptr || stack == nullptr)
        return;

    RenderPresetImagePreviewsThread::Job job;
    // The thread gets its own copy, so the working image can change or be replaced while previews
    // render.
    job.photo = sxAdopt (photo->clone());
    job.presetFiles = bar->getStrip()->listAllPresetFiles();
    // Tells the job which presets already have a preview in the strip.
    for (const auto& cached : bar->getStrip()->previewCache)
        job.cachedPaths.add (cached->path);
    const auto& layers = stack->getLayers();
    // With fewer than two layers there is no index 1 to copy, and effectLayer stays as the Job was
    // created.
    if (layers.size() > 1)
        job.effectLayer = layers[1]->createInstance();
    // Not owned by the job. The bar must outlive the thread, which the destructor's order sees to.
    job.bar = bar;

    previewThread = std::make_unique<RenderPresetImagePreviewsThread> (std::move (job));
    // The worker makes the shared GL context current for its renders.
    GPUImageOpenGLESContext::detachSharedFromThisThread();
    // Started only after the detach, because a GL context can be current on just one thread at a
    // time.
    previewThread->startThread();
}

void PresetShell::stopPresetPreviewRendering()
{
    previewThread.reset();   // stops the thread and waits for it
}

void PresetShell::rebuildDefaultPresets()
{
    installBuiltinPresets();
    // Files first, then the browser, so the refresh finds what was just installed.
    if (presetBar != nullptr && presetBar->getBar() != nullptr)
        presetBar->getBar()->buildOrRefresh();
}

//==============================================================================
// Projects

void PresetShell::openProject()
{
    std::weak_ptr<bool> watch = alive;
    dialogs->chooseFileToOpen ("Image Selection", "*" + owner.getProduct().projectExtension + ";",
                               [this, watch] (const juce::File& chosen)
                               {
                                   // Cancelling gives an empty File and leaves the current
                                   // document alone.
                                   if (! watch.expired() && *watch.lock() && chosen != juce::File())
                                       openProjectFile (chosen);
                               });
}

void PresetShell::openProjectFile (const juce::File& file)
{
    // With nothing to lose the file opens without a question.
    if (! documents.hasUnsavedChanges())
    {
        openDocumentFile (file);
        return;
    }
    std::weak_ptr<bool> watch = alive;
    dialogs->askYesNoCancel ("Save Project?", SaveChangesQuestion::kMessage,
                             [this, watch, file] (Dialogs::Answer answer)
                             {
                                 if (watch.expired() || ! *watch.lock())
                                     return;
                                 // No drops the changes and opens the file. Cancel matches neither
                                 // branch, so document and file are both left alone.
                                 if (answer == Dialogs::Answer::no)
                                     openDocumentFile (file);
                                 else if (answer == Dialogs::Answer::yes)
                                 {
                                     if (documents.getOpenProjectFile() == juce::File())
                                     {
                                         // The document has no file yet, so a location must be
                                         // chosen, and that answer comes later. The path to open
                                         // waits in the settings, where openPendingDocument reads
                                         // it after the save.
                                         if (auto* settings = owner.getSettings())
                                             settings->setValue ("NeedsToLoadImagePath", file.getFullPathName());
                                         saveProject (true);
                                     }
                                     else
                                         saveProject (false);
                                 }
                             });
}

bool PresetShell::openDocumentFile (const juce::File& file)
{
    const auto result = documents.openDocumentFile (file);
    // A failure that carries no message stays silent but is still returned as false.
    if (! result.ok && result.message.isNotEmpty())
        alert ("ProjectUnreadable", "Could Not Open Project", result.message);
    // The window is refreshed only after success; a failed open has no new document to show.
    if (result.ok)
        owner.refreshAfterChange();
    return result.ok;
}

bool PresetShell::saveProjectFile (const juce::File& file)
{
    PresetDocumentController::Result result;
    {
        // As in savePreset, the block closes the busy window before an alert can open.
        SaveProjectActivityWindow window (documents, file);
        window.runThread (5);
        result = window.result;
    }
    if (! result.ok)
        alert ("ProjectSaveFailed", "Could Not Save Project", result.message);
    // Does not mark the document as saved; callers do that once they see true.
    return result.ok;
}

void PresetShell::saveProject (bool openAfterwards)
{
    const juce::File inPlace = documents.getOpenProjectFile();
    if (inPlace != juce::File())
    {
        // Marked only after a successful write, so a failed one goes on asking about unsaved
        // changes.
        if (saveProjectFile (inPlace))
            documents.markSaved();
        return;
    }

    const juce::String extension = owner.getProduct().projectExtension;
    const juce::File initial = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                   .getChildFile ("project." + extension);
    std::weak_ptr<bool> watch = alive;
    dialogs->chooseFileToSave ("Save Project Location", "*." + extension + ";", initial,
                               [this, watch, openAfterwards] (const juce::File& chosen)
                               {
                                   if (watch.expired() || ! *watch.lock())
                                       return;
                                   if (chosen == juce::File())
                                   {
                                       // The person chose not to keep the document: it no longer asks.
                                       documents.markSaved();
                                       // Declining to save still goes on to the file the user
                                       // asked to open.
                                       if (openAfterwards)
                                           openPendingDocument();
                                       return;
                                   }
                                   // The controller turns the chosen path into the project file
                                   // that is actually written.
                                   saveProjectTo (documents.projectFileFor (chosen), openAfterwards);
                               });
}

void PresetShell::saveProjectTo (const juce::File& file, bool openAfterwards)
{
    // A save that failed keeps the unsaved-changes state and opens nothing else:
    // the painting would be lost otherwise.
    if (! saveProjectFile (file))
        return;
    // Marked before the pending file opens, while the document that was just written is still the
    // current one.
    documents.markSaved();
    if (openAfterwards)
        openPendingDocument();
}

void PresetShell::openPendingDocument()
{
    auto* settings = owner.getSettings();
    const juce::String pending = settings != nullptr ? settings->getValue ("NeedsToLoadImagePath") : juce::String();
    // The setting may also hold the word newProject, which is not a path. Relative paths are
    // refused because juce::File needs an absolute one.
    if (pending.isEmpty() || pending == "newProject" || ! juce::File::isAbsolutePath (pending))
        return;
    const juce::File file (pending);
    if (! file.existsAsFile())
        return;
    // The product's extension is stored without its dot, so one is added for the comparison. Files
    // with another extension are opened as photos.
    if (file.getFileExtension() == "." + owner.getProduct().projectExtension)
        openDocumentFile (file);
    else
        owner.openPhotoFile (file.getFullPathName());
}

//==============================================================================
// The first-run tour

void PresetShell::startUpCompleted()
{
    if (presetBar != nullptr)
        presetBar->slideUpIfParked();
    // allow comes before the request, so that scheduling already sees the start-up as finished.
    tourSchedule.allow();
    scheduleProductTour (false);
}

void PresetShell::scheduleProductTour (bool force)
{
    if (owner.hasBatchRun() || owner.isNonInteractive())
        return;   // no one to read it
    // The timer starts only if the schedule accepts the request; force and the host's mode are
    // passed on for that decision.
    if (tourSchedule.schedule (force, owner.isMode (1)))
        startTimer (ProductTour::Schedule::kIntervalMs);
}

void PresetShell::timerCallback()
{
    const bool modal = juce::Component::getCurrentlyModalComponent() != nullptr;
    // The schedule is told on each tick whether a render, other work or a modal window is in the
    // way. Until it agrees, the timer keeps running and asks again.
    if (! tourSchedule.timerFired (owner.getRenderCycle().isRendering(), owner.getRenderCycle().isBusy(), modal))
        return;
    // Stopped before the tour is run, so one request leads to one run.
    stopTimer();
    runProductTour();
}

juce::Component* PresetShell::findTourAnchor (const juce::String& anchor) const
{
    // Known anchors map directly to their slots. If the slot is missing, the search by id or name
    // below takes over, and the window itself is the last resort, so the result is never null.
    if (auto* ui = owner.getUserInterface())
    {
        if (anchor == ProductTour::kLayerPanelAnchor && ui->layerSlot != nullptr)
            return ui->layerSlot;
        // Prefers the tabs and falls back to the panel. The cast gives both sides of the
        // conditional a common pointer type.
        if (anchor == ProductTour::kEffectTabsAnchor && (ui->mainTabs != nullptr || ui->panel != nullptr))
            return ui->mainTabs != nullptr ? static_cast<juce::Component*> (ui->mainTabs) : ui->panel;
        if (anchor == ProductTour::kPresetBarAnchor && ui->presetSlot != nullptr)
            return ui->presetSlot;
    }
    // A std::function because the lambda calls itself, which it could not do through an auto
    // variable. It is captured by reference and used only within this call.
    std::function<juce::Component* (juce::Component&)> find = [&] (juce::Component& parent) -> juce::Component*
    {
        for (auto* child : parent.getChildren())
        {
            // Depth first: a child is tested before its own children, and the first visible match
            // wins.
            if (child->isVisible() && (child->getComponentID() == anchor || child->getName() == anchor))
                return child;
            if (auto* found = find (*child))
                return found;
        }
        return nullptr;
    };
    if (auto* found = find (owner.getWindow()))
        return found;
    return &owner.getWindow();
}

void PresetShell::runProductTour()
{
    auto* settings = owner.getSettings();
    const auto kind = ProductTour::chooseKind (owner.getWorkingImage() != nullptr, false);
    const bool forced = tourSchedule.takeForced();
    // Nothing is opened or looked up until the settings and the schedule's forced flag have been
    // weighed.
    if (settings == nullptr || ! ProductTour::shouldShow (*settings, kind, forced))
        return;

    // The painting tour points into the effect panel: open it first.
    auto* ui = owner.getUserInterface();
    if (kind == ProductTour::Kind::painting && ui != nullptr && ! ui->isPanelOpen())
        ui->showPanel();

    // Anchors are looked up only after the panel has been opened, because the search does not
    // return hidden components.
    std::vector<TourStep> steps;
    for (const auto& entry : ProductTour::getEntries (kind))
        steps.push_back ({ findTourAnchor (entry.anchor), entry.text, entry.pointer });
    showTour (ProductTour::getKey (kind), std::move (steps), forced);
}

void PresetShell::showTour (const juce::String&, std::vector<TourStep>, bool)
{
}
