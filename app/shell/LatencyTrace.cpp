/*
 * Appends time-stamped lines to a file that the first query opens, and keeps the outcome in an
 * atomic flag so that later queries need no lock.
 */
#include "app/shell/LatencyTrace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace
{
    std::atomic<int> enabledState { -1 };   // -1: not yet asked of the environment
    std::mutex fileLock;
    std::FILE* traceFile = nullptr;

    bool openFromEnvironment() noexcept
    {
        const std::lock_guard<std::mutex> lock (fileLock);
        // Two threads can both find the flag at -1; the one that waited for the lock finds it
        // settled here and doesn't open the file again.
        if (enabledState.load() >= 0)
            return enabledState.load() == 1;
        const char* path = std::getenv ("VELMORIA_LATENCY_LOG");
        if (path != nullptr && *path != '\0')
            traceFile = std::fopen (path, "a");
        enabledState.store (traceFile != nullptr ? 1 : 0);
        return traceFile != nullptr;
    }
}

namespace LatencyTrace
{
    bool isEnabled() noexcept
    {
        // Relaxed order is enough, because mark reads traceFile only under fileLock, which the
        // opening thread holds while it sets both.
        const int state = enabledState.load (std::memory_order_relaxed);
        return state < 0 ? openFromEnvironment() : state == 1;
    }

    void mark (const char* what) noexcept
    {
        if (! isEnabled())
            return;
        timespec t {};
        clock_gettime (CLOCK_MONOTONIC, &t);
        const std::lock_guard<std::mutex> lock (fileLock);
        // Nanoseconds are cut to microseconds and padded to six digits: 5 s and 1234567 ns print
        // as 5.001234.
        std::fprintf (traceFile, "%lld.%06ld %s\n", (long long) t.tv_sec, t.tv_nsec / 1000, what);
        std::fflush (traceFile);
    }
}
