#pragma once

#include <juce_core/juce_core.h>

/** The short description of the computer sent with a crash report: eight lines
    joined by "\r\n", from uname and /proc. */
namespace SystemDescription
{
    /** What the description is made of; read() fills it from the running system,
        tests fill it by hand. */
    struct Sources
    {
        bool is64BitProgram = sizeof (void*) == 8;
        juce::String sysname, release, machine;   ///< uname's fields
        juce::String cpuinfo;                     ///< the text of /proc/cpuinfo
        juce::String meminfo;                     ///< the text of /proc/meminfo
        int osTypeCode = 0;                       ///< the framework's operating-system type code
    };

    Sources read();

    /** "App Architecture : ", "CPU Vendor : ", "CPU Speed : … mhz",
        "CPU Num of Cores/Threads : ", "Memory Size : … mbs", "OS Name : ",
        "OS Architecture : ", "OS Type : ", in that order. */
    juce::String describe (const Sources& sources);
}
