/*
 * Asks the kernel for the parent's process id and turns a process id into its executable's path
 * through the /proc exe link.
 */
#include "platform/ProcessInfo.h"

#include <unistd.h>

namespace ProcessInfo
{
    int getParentProcessId()
    {
        return (int) ::getppid();
    }

    juce::String getProcessProgramPath (int processId)
    {
        if (processId <= 0)
            return {};
        char buffer[4096];
        const juce::String link = "/proc/" + juce::String (processId) + "/exe";
        const ssize_t n = ::readlink (link.toRawUTF8(), buffer, sizeof (buffer) - 1);
        if (n <= 0)
            return {};
        // readlink adds no terminating zero; the size passed above left one byte for it.
        buffer[n] = 0;
        return juce::String::fromUTF8 (buffer, (int) n);
    }

    juce::String getParentProcessProgramPath()
    {
        return getProcessProgramPath (getParentProcessId());
    }
}
