#include "app/shell/PresetChoice.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/LatencyTrace.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/window/ImmediateWindowPaint.h"

PresetChoice::PresetChoice (GenericAppComponent& ownerToUse) : owner (ownerToUse)
{
}

PresetChoice::~PresetChoice()
{
    cancelPendingUpdate();
    stopTimer (kThumbnailTimerId);
}

void PresetChoice::choose (const juce::File& file)
{
    cancelPendingUpdate();
    if (owner.isRendering() || owner.isBusy())
        return;
    chosenFile = file;
    if (owner.getWorkingImage() == nullptr)
        return;
    if (owner.shouldShowBusyIndicator())
        owner.showActivityIndicator ("Loading Preset", true, true);
    triggerAsyncUpdate();
}

void PresetChoice::handleAsyncUpdate()
{
    // The panel is on the screen before the layers are made, which holds this thread.
    if (auto* peer = owner.getPeer())
        ImmediateWindowPaint::paint (*peer);
    applyChosenFile();
}

void PresetChoice::restartThumbnails (int delayMs)
{
    owner.stopPresetPreviewRendering();
    startTimer (kThumbnailTimerId, delayMs);
}

void PresetChoice::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID != kThumbnailTimerId || ! owner.rendersPresetThumbnails())
        return;
    if (owner.getWorkingImage() == nullptr || ! owner.areControlsEnabled() || owner.isBusy())
        startTimer (kThumbnailTimerId, 100);   // again once the photo is open and idle
    else
        owner.startPresetPreviewRendering();
}

void PresetChoice::applyChosenFile()
{
    ShellDocuments* documents = owner.getShellDocuments();
    if (owner.isRendering() || owner.isBusy() || documents == nullptr)
        return;
    LatencyTrace::mark ("preset apply begin");
    documents->applyPresetFile (chosenFile);
    // A preset that asked for no render (or could not be read) leaves no render to
    // take the busy panel away.
    if (! owner.isRendering())
        owner.removeActivityIndicator();
}
