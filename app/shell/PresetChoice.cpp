#include "app/shell/PresetChoice.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/LatencyTrace.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/window/ImmediateWindowPaint.h"

PresetChoice::PresetChoice (RenderCycle& renderCycleToUse, PresetChoiceServices servicesToUse)
    : renderCycle (renderCycleToUse), services (std::move (servicesToUse))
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
    if (renderCycle.isRendering() || renderCycle.isBusy())
        return;
    chosenFile = file;
    if (! services.hasPhoto())
        return;
    if (renderCycle.takeShowBusyIndicator())
        renderCycle.showActivityIndicator ("Loading Preset", true, true);
    triggerAsyncUpdate();
}

void PresetChoice::handleAsyncUpdate()
{
    // The panel is on the screen before the layers are made, which holds this thread.
    if (auto* peer = services.windowPeer())
        ImmediateWindowPaint::paint (*peer);
    applyChosenFile();
}

void PresetChoice::restartThumbnails (int delayMs)
{
    if (auto* shellDocuments = services.documents())
        shellDocuments->stopPresetPreviewRendering();
    startTimer (kThumbnailTimerId, delayMs);
}

void PresetChoice::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID != kThumbnailTimerId || ! services.rendersThumbnails())
        return;
    if (! services.hasPhoto() || ! services.controlsEnabled() || renderCycle.isBusy())
        startTimer (kThumbnailTimerId, 100);   // again once the photo is open and idle
    else if (auto* shellDocuments = services.documents())
        shellDocuments->startPresetPreviewRendering();
}

void PresetChoice::applyChosenFile()
{
    ShellDocuments* documents = services.documents();
    if (renderCycle.isRendering() || renderCycle.isBusy() || documents == nullptr)
        return;
    LatencyTrace::mark ("preset apply begin");
    documents->applyPresetFile (chosenFile);
    // A preset that asked for no render (or could not be read) leaves no render to
    // take the busy panel away.
    if (! renderCycle.isRendering())
        renderCycle.removeActivityIndicator();
}
