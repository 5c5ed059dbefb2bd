#pragma once

#include "presets/shell/PresetShell.h"

/** The program's documents and tour as the main window runs them: the preset
    shell with its tour shown as pop-up wizard bubbles. */
class ProgramShell : public PresetShell
{
public:
    using PresetShell::PresetShell;

    /** Makes every main component made from now on use a ProgramShell. */
    static void install();

    /** Puts the preset browser over the window's preset slot, then the base's
        completion (which slides it in). */
    void startUpCompleted() override;

protected:
    void showTour (const juce::String& key, std::vector<TourStep> steps, bool forced) override;
};
