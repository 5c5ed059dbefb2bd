#pragma once

#include <juce_core/juce_core.h>

/** Which program started this one, as a host mode: 0 standalone, 2 the filter
    plug-in (or its host), 4, 9 and 10 the other image editors that start the
    program with a photo. */
namespace HostDetection
{
    enum HostMode
    {
        standalone = 0,
        pluginHost = 2,
        photoLibrary = 4,
        paintShop = 9,
        affinityPhoto = 10
    };

    /** The mode for a command line and the program path of the parent process
        (empty when unknown). The command line counts only when it is exactly the
        host argument, never through text inside a photo's path. */
    int detectHostMode (const juce::String& commandLine, const juce::String& parentProgramPath);

    /** The line naming this process and its parent that the program writes to its
        standard output when it looks for its host: "PID: 12; PPID: 3" and a newline. */
    juce::String processIdLine (int processId, int parentProcessId);

    /** detectHostMode with this process's parent. */
    int detectHostMode (const juce::String& commandLine);

    /** The mode groups the program asks about: 1 "a host is attached" (2, 3, 4, 8,
        9, 10, 11), 7 (5, 6, 7), any other n the mode itself. */
    bool isMode (int hostMode, int n) noexcept;

    /** True in the modes where the host's image arrives through the exchange files. */
    bool usesExchangeFiles (int hostMode) noexcept;
}
