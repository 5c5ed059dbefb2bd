#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

/** What the program checks before the framework starts: a request for the usage
    text, and a display to open its window on. Both run before any window or
    framework object exists, so they answer on a machine without a display. */
namespace ProgramStart
{
    /** The command line forms the program takes, one per line, ending in a newline. */
    juce::String usageText();

    /** True when the arguments (without the program name) are a request for the
        usage text: a single "--help" or "-h". */
    bool asksForUsage (const juce::StringArray& arguments);

    /** The environment variable with which the program's starter announces a display
        that is still starting: the number of an inherited descriptor on which the
        display server writes its display number ("12" and a newline) once it takes
        connections, as a server started with -displayfd does. Read only while DISPLAY
        is unset or empty. It lets the program load and set itself up while the
        server starts, instead of starting only once the server is ready. */
    constexpr const char* kAnnouncedDisplayVariable = "VELMORIA_DISPLAY_FD";

    /** The desktop theme an announced display's connection serves to the framework
        (see awaitAnnouncedDisplay): the default light one. */
    constexpr const char* kAnnouncedDisplayTheme = "Adwaita";

    /** How long the program waits for an announced display to name itself. */
    constexpr int kAnnouncedDisplayTimeoutMs = 20000;

    /** True when an X display can be opened (DISPLAY names one that answers), or
        when one is announced (see kAnnouncedDisplayVariable): that one is waited
        for and checked by awaitAnnouncedDisplay(). A
        display that refuses the connection is asked again a few times, a little
        apart: a busy display server now and then turns a client away for a moment.
        The connection that answered stays open until closeCheckedDisplay(): an X
        server whose last client leaves resets itself (a virtual display spends
        about a tenth of a second on it), and the framework connects a moment later. */
    bool displayAvailable();

    /** When a display was announced and not yet waited for: waits for its number
        (up to kAnnouncedDisplayTimeoutMs), closes the descriptor, sets DISPLAY and
        checks the display as displayAvailable() does, keeping its connection open;
        that connection serves the display's desktop settings (the theme) until it
        closes, as no settings service runs on a display started for one run. True
        when nothing was announced or the announced display answered. Called on
        the message thread before the framework connects to the display. */
    bool awaitAnnouncedDisplay();

    /** True once awaitAnnouncedDisplay() has connected to an announced display: one
        started for this run alone, which nobody looks at. */
    bool runsOnAnnouncedDisplay();

    /** Forgets that an announced display is in use (a test that announced one puts
        the process back as it found it). */
    void forgetAnnouncedDisplay();

    /** The display number a server writes on the descriptor once it takes
        connections: digits ended by a newline or by the end of the stream. Waits at
        most timeoutMs in all; nothing for a time-out, an empty stream or anything
        but a number. */
    std::optional<int> readAnnouncedDisplayNumber (int fd, int timeoutMs);

    /** Has the X library, on the connection displayAvailable() kept open, load the
        cursor library it loads for a window's first cursor (and look up the function
        it calls there). Loading takes the dynamic loader's lock, which the GL
        driver's loading on another thread holds for a tenth of a second or more:
        done before that starts, the window's first cursor doesn't wait for it. Does
        nothing when no connection is open. */
    void loadCursorLibrary();

    /** Closes the connection displayAvailable() kept open, once the framework has
        its own; does nothing when none is open. */
    void closeCheckedDisplay();

    /** The same question with the means to answer it given: tryOpen opens the
        display once and says whether that worked; pause waits between tries. */
    bool displayAvailable (const char* displayName, int tries,
                           const std::function<bool()>& tryOpen,
                           const std::function<void()>& pause);

    /** The one-line message for a start without a display: what is missing and how
        to paint a photo without one. */
    juce::String noDisplayMessage();

    /** Sets the memory allocator up so that the memory of one render's full-size
        buffers serves the next buffers and the next render: large buffers come from
        the heap, freed memory is kept there instead of being handed back to the
        system, and all threads share the main heap. The process keeps the memory of
        its largest render. Call it before any thread starts. */
    void keepFreedMemory();

    /** The exit code of a start that found no display. */
    constexpr int kExitCodeNoDisplay = 1;
}
