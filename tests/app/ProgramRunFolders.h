#pragma once

// The folders and files the end-to-end tests start the real program with: a
// private application-data folder, the content bundle beside the program, the
// photos and painting stacks it is given, and the exit status of a program that a
// host's plug-in starts and reaps itself.

#include "tests/plugin/FakeFilterHost.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace programrun
{
    /** The source tree. */
    juce::File sourceRoot();

    /** A stack of the base and one painting layer as the program stores its defaults. */
    void writeStackFile (const juce::File& file);

    /** The same stack as the text a host keeps for a replay. */
    std::string stackSettingsText();

    /** A JPEG of a smooth colour ramp. */
    void writePhoto (const juce::File& file, int width, int height);

    /** The program's folders for a host run: fakehost::Folders (profile, program
        with the program linked in) plus the content bundle and a private
        application-data folder. */
    struct HostRunFolders : fakehost::Folders
    {
        HostRunFolders();
        ~HostRunFolders();
    };

    /** A folder standing for the build folder of scripts/paint.sh: links to the
        program and its bundle (newer than every source, so the script builds
        nothing) and the stack file. */
    struct PaintFolders
    {
        juce::File root = juce::File::createTempFile ("paintscript");
        juce::File build = root.getChildFile ("build"), photos = root.getChildFile ("photos");

        PaintFolders();
        ~PaintFolders();

        /** A private application-data folder whose settings hold the test stack. */
        juce::File appDataWithStack() const;
    };

    /** Puts a script in the program's place in the folders that runs the program
        and keeps how it ended: the plug-in reaps the program itself and tells the
        host nothing of that. */
    void recordProgramExitStatus (const fakehost::Folders& folders);

    /** The exit status the script kept (128 + the signal's number when a signal
        ended the program); nothing when the program never ended through it. */
    std::optional<int> recordedProgramExitStatus (const fakehost::Folders& folders);
}
