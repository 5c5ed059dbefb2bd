#pragma once

#include <juce_core/juce_core.h>

#include <functional>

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

    /** True when an X display can be opened (DISPLAY names one that answers). A
        display that refuses the connection is asked again a few times, a little
        apart: a busy display server now and then turns a client away for a moment.
        The connection that answered stays open until closeCheckedDisplay(): an X
        server whose last client leaves resets itself (a virtual display spends
        about a tenth of a second on it), and the framework connects a moment later. */
    bool displayAvailable();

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

    /** Sets the memory allocator up for a run that paints one photo and quits: large
        buffers come from the heap and freed memory is kept for the next buffer
        instead of being handed back to the system. */
    void keepFreedMemoryForOneRun();

    /** The exit code of a start that found no display. */
    constexpr int kExitCodeNoDisplay = 1;
}
