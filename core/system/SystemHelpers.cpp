/*
 * Measures elapsed time from the millisecond wall clock and writes it through the framework's
 * current logger. The two stopwatches are just stored start times, while the timing log is a file
 * logger guarded, with its start time, by one mutex. Opening it starts its clock, each elapsed
 * message makes it the current logger, and closing unhooks it before deletion. The processor count
 * is worked out once and cached.
 */
#include "core/system/SystemHelpers.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#if defined (__linux__)
 #include <sched.h>
#endif

namespace
{
    std::atomic<juce::int64> stopwatchAStart { 0 };
    std::atomic<juce::int64> stopwatchBStart { 0 };
    std::atomic<int> cachedCpuCount { -1 };

    std::mutex timingLogLock;
    std::unique_ptr<juce::FileLogger> timingLog;
    juce::int64 timingLogStart = 0;

    juce::int64 now() noexcept { return juce::Time::currentTimeMillis(); }

    double secondsSince (juce::int64 start) noexcept { return (double) (now() - start) / 1000.0; }

    /** Forgets the timing log, first unhooking it from the framework if it is the current logger. */
    void dropTimingLog()
    {
        // The framework keeps only a plain pointer to its logger, so it must be cleared before the
        // object is deleted.
        if (timingLog != nullptr && juce::Logger::getCurrentLogger() == timingLog.get())
            juce::Logger::setCurrentLogger (nullptr);
        timingLog.reset();
    }

    void writeTimingLogElapsed (const juce::String& label)
    {
        // Needs timingLogLock held and an open log. The log stays current afterwards, so stopwatch
        // lines and other framework messages go to it too until it is closed or another logger is
        // set.
        juce::Logger::setCurrentLogger (timingLog.get());
        juce::Logger::writeToLog (label + ":" + formatTimingSeconds (secondsSince (timingLogStart)));
    }
}

juce::String formatTimingSeconds (double seconds)
{
    char text[64];
    // Six significant digits: 12.3456789 becomes 12.3457, and 1234567 becomes 1.23457e+06.
    std::snprintf (text, sizeof (text), "%g", seconds);
    return juce::String (text);
}

void startStopwatchA() { stopwatchAStart = now(); }
void startStopwatchB() { stopwatchBStart = now(); }

void logStopwatchA (const juce::String& label)
{
    juce::Logger::writeToLog (label + "Total : " + formatTimingSeconds (secondsSince (stopwatchAStart)));
}

void logStopwatchB (const juce::String& label)
{
    juce::Logger::writeToLog (label + "Total : " + formatTimingSeconds (secondsSince (stopwatchBStart)));
}

void stopwatchMark (const juce::String&)
{
    (void) now();
}

void openTimingLog (const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (timingLogLock);
    dropTimingLog();
    timingLog = std::make_unique<juce::FileLogger> (file, juce::String(), 131072);
    timingLogStart = now();
}

void logTimingLogElapsed (const juce::String& label)
{
    const std::lock_guard<std::mutex> lock (timingLogLock);
    if (timingLog != nullptr)
        writeTimingLogElapsed (label);
}

void closeTimingLog (const juce::String& label)
{
    const std::lock_guard<std::mutex> lock (timingLogLock);
    if (timingLog == nullptr)
        return;
    writeTimingLogElapsed (label);
    juce::Logger::setCurrentLogger (nullptr);
    timingLog.reset();
}

int getCachedCpuCount()
{
    // Threads racing on the first call may each do the query; that only repeats work. A later
    // change to the allowed processors isn't noticed.
    int count = cachedCpuCount.load (std::memory_order_relaxed);
    if (count < 0)
    {
        count = juce::SystemStats::getNumCpus();
       #if defined (__linux__)
        // A process held to some of the processors (taskset, a container's
        // CPU set) splits its work over those it may run on.
        cpu_set_t allowed;
        CPU_ZERO (&allowed);
        if (sched_getaffinity (0, sizeof (allowed), &allowed) == 0 && CPU_COUNT (&allowed) > 0)
            count = std::min (count, CPU_COUNT (&allowed));
       #endif
        count = std::max (count, 1);
        cachedCpuCount.store (count, std::memory_order_relaxed);
    }
    return count;
}

juce::String stripClassPrefix (const juce::String& typeName)
{
    // Replaces matches anywhere, not just at the start: "Subclass Y" becomes "SubY".
    return typeName.replace ("Class ", "", true);
}
