/*
 * Collects the system's facts as plain text and formats them into the report's lines. read fills a
 * Sources from uname, /proc and the framework, while describe works from that Sources alone, so
 * its output depends only on what it is given. The helpers pick single values out of the /proc
 * texts.
 */
#include "platform/SystemDescription.h"

#include <sys/utsname.h>

namespace
{
    /** The value of the first "name : value" line of a /proc text. */
    juce::String field (const juce::String& text, const juce::String& name)
    {
        juce::StringArray lines;
        lines.addLines (text);
        for (const auto& line : lines)
            if (line.upToFirstOccurrenceOf (":", false, false).trim() == name)
                return line.fromFirstOccurrenceOf (":", false, false).trim();
        return {};
    }

    int countFields (const juce::String& text, const juce::String& name)
    {
        juce::StringArray lines;
        lines.addLines (text);
        int n = 0;
        // Counts repeated names, such as one "processor" line for each logical processor. A line
        // without a colon is not counted, even if its text equals the name.
        for (const auto& line : lines)
            if (line.containsChar (':') && line.upToFirstOccurrenceOf (":", false, false).trim() == name)
                ++n;
        return n;
    }

    juce::String readProcFile (const char* path)
    {
        juce::FileInputStream in ((juce::File (path)));
        return in.openedOk() ? in.readString() : juce::String();   // /proc files report no size
    }
}

SystemDescription::Sources SystemDescription::read()
{
    Sources s;
    utsname names {};
    // When uname fails the three strings stay empty, and describe then writes "Unknown OS".
    if (::uname (&names) == 0)
    {
        s.sysname = names.sysname;
        s.release = names.release;
        s.machine = names.machine;
    }
    s.cpuinfo = readProcFile ("/proc/cpuinfo");
    s.meminfo = readProcFile ("/proc/meminfo");
    s.osTypeCode = (int) juce::SystemStats::getOperatingSystemType();
    return s;
}

juce::String SystemDescription::describe (const Sources& s)
{
    // The number is parsed up to the " kB" that follows it; a missing line gives 0.
    const juce::int64 memKb = field (s.meminfo, "MemTotal").getLargeIntValue();
    // Kilobytes become whole megabytes, rounded down, plus one: 16384000 kB gives 16000 + 1 =
    // 16001, and a missing MemTotal gives 1.
    const juce::int64 memoryMb = ((memKb * 1024) >> 20) + 1;
    const int speed = field (s.cpuinfo, "cpu MHz").getIntValue();
    // The match is exact, so a machine name outside this list is described as x32.
    const bool os64 = s.machine == "x86_64" || s.machine == "aarch64" || s.machine == "ppc64le"
                      || s.machine == "s390x" || s.machine == "riscv64";
    const juce::String osName = s.sysname.isEmpty() ? juce::String ("Unknown OS") : (s.sysname + " " + s.release).trim();
    juce::StringArray lines;
    lines.add ("App Architecture : " + juce::String (s.is64BitProgram ? "x64" : "x32"));
    lines.add ("CPU Vendor : " + field (s.cpuinfo, "vendor_id"));
    lines.add ("CPU Speed : " + juce::String (speed) + " mhz");
    lines.add ("CPU Num of Cores/Threads : " + juce::String (countFields (s.cpuinfo, "processor")));
    lines.add ("Memory Size : " + juce::String (memoryMb) + " mbs");
    lines.add ("OS Name : " + osName);
    lines.add ("OS Architecture : " + juce::String (os64 ? "x64" : "x32"));
    lines.add ("OS Type : " + juce::String (s.osTypeCode));
    return lines.joinIntoString ("\r\n");
}
