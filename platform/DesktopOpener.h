#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** Opening a folder or a web page with the desktop's own program.

    The programs are tried in order (xdg-open first, then the web browsers), the
    next one only when the one before could not be started or ended with a
    failure. Each gets the folder or page as one element of its argument vector:
    no shell ever reads it. None of the call's processes stays a child of the
    program: the programs run under a process of their own, started through a
    second fork so that the system, not the program, reaps it, and that process
    reaps each program it ran. The call waits only for the first fork. */
namespace DesktopOpener
{
    /** Opens the folder in the desktop's file manager. False when none of the
        programs is installed or the processes could not be started (whether the
        program then shows the folder is not known here). */
    bool openFolder (const juce::File& folder);

    /** Opens a web page or mail link in the desktop's browser; false as openFolder. */
    bool openPage (const juce::String& url);

    /** Runs the programs (names looked up on PATH, or full paths) in turn as
        described above, each with the target as its only argument, until one
        succeeds; false when none is installed or the processes could not be
        started. */
    bool openWith (const std::vector<std::string>& programs, const std::string& target);
}
