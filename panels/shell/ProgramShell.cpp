/*
 * Runs the preset shell with a preset bar installed at start-up and its tour steps turned into
 * pop-up bubbles.
 */
#include "panels/shell/ProgramShell.h"

#include "panels/wizards/SxPopupWizardController.h"

void ProgramShell::install()
{
    ShellDocuments::setFactory ([] (ShellDocumentsHost& host) -> std::unique_ptr<ShellDocuments>
                                { return std::make_unique<ProgramShell> (host); });
}

void ProgramShell::startUpCompleted()
{
    installPresetBar();
    PresetShell::startUpCompleted();
}

void ProgramShell::showTour (const juce::String& key, std::vector<TourStep> steps, bool forced)
{
    std::vector<SxPopupWizardController::Step> bubbles;
    // A bubble only learns whether its step has a pointer: 0 gives false, 2 gives true.
    for (const auto& step : steps)
        bubbles.push_back ({ step.text, step.target, step.pointer != 0 });
    SxPopupWizardController::start (key, std::move (bubbles), forced);
}
