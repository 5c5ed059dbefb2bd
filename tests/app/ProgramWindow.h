#pragma once

// The real program's main window as a person meets it: started with a photo on an
// X server of the test's own (with or without a window manager), in a private
// application-data folder whose settings the test may fill before the start, and
// driven through real input (PrivateXDisplay).

#include "tests/app/PrivateXDisplay.h"
#include "tests/app/ProgramRunFolders.h"
#include "platform/host/HostProcess.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <map>

class ProgramWindow
{
public:
    /** The photos' one colour: the program shows the photo flat until its painting,
        whose strokes and relief vary it everywhere. */
    static const juce::Colour photoColour;

    ProgramWindow();
    /** Ends the program when it still runs. */
    ~ProgramWindow();

    /** Whether the display is up (and, once asked for, its window manager). */
    bool isReady() const noexcept { return ready; }

    /** Starts openbox on the display; false when it is not installed. */
    bool startWindowManager() { return ready = ready && display.startWindowManager(); }

    /** A flat photo of photoColour in the test's photo folder. */
    juce::File writePhoto (const juce::String& name);

    /** The setting that says the first-run tour of a painting is still to be shown. */
    static const char* const paintingTourSetting;
    /** The Get Photo button's place in the window (below the menu bar, first of the
        top bar). */
    static const juce::Point<int> getPhotoButton;

    /** Values the program's settings file holds when it starts; the first-run tours
        are marked seen unless asked for. */
    void setStartSettings (const std::map<juce::String, juce::String>& values, bool withFirstRunTours = false);

    /** Starts the program with the photo and waits for its window to show the
        painting; 0 when it never did. */
    PrivateXDisplay::WindowId startAndWaitForThePainting (const juce::File& photo);

    /** Polls until the condition holds, every pauseMs; false once the program has
        ended without it or after timeoutMs. */
    bool waitFor (const std::function<bool()>& condition, int timeoutMs = 300000, int pauseMs = 50);

    /** The program's top-level window with this title, waited for; 0 when none came. */
    PrivateXDisplay::WindowId waitForWindow (const juce::String& title, int timeoutMs = 30000);

    /** Waits until no window of the program has this title. */
    bool waitUntilGone (const juce::String& title, int timeoutMs = 30000);

    /** The exit code once the program has ended by itself within timeoutMs; nothing
        when it still runs (it is then ended). -1: a signal ended it. */
    std::optional<int> exitCodeWithin (int timeoutMs);

    /** A value of the settings file as it is on disk. */
    juce::String storedSetting (const juce::String& key) const;

    juce::File settingsFolder() const { return appData.getChildFile ("Quor Velmoria Studio"); }

    PrivateXDisplay display;
    programrun::PaintFolders folders;
    juce::File appData;
    HostProcess program;

private:
    bool ready = false;
};
