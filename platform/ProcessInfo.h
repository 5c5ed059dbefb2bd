#pragma once

#include <juce_core/juce_core.h>

/** What the program can learn about the processes around it. */
namespace ProcessInfo
{
    /** The process id of the process that started this one (0 when unknown). */
    int getParentProcessId();

    /** The full path of a process's program, empty when the process is gone or
        cannot be read. */
    juce::String getProcessProgramPath (int processId);

    /** The full path of the program of the process that started this one; empty
        when it cannot be read. */
    juce::String getParentProcessProgramPath();
}
