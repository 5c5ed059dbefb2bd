/*
 * Keeps a process-wide list of named timings, one entry per distinct name, behind one mutex. A
 * scope's constructor checks the on/off state, takes its depth from a per-thread counter, enters
 * its name in the list and reads two clocks; its destructor reads them again and adds the
 * differences to that entry. The report works on a copy, so the lock is held only while copying.
 */
#include "core/system/PhaseTimes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace
{
    std::atomic<int> enabledState { -1 };   // -1: not yet asked of the environment
    std::mutex phaseLock;
    std::vector<PhaseTimes::Phase> phases;
    // Per thread, so a scope opened on a worker starts at depth 0 whatever scopes other threads
    // have open.
    thread_local int scopeDepth = 0;

    /** The phase of the name, added at the end when new (call under the lock). */
    PhaseTimes::Phase& phaseNamed (const std::string& name, int depth)
    {
        // Matches by name alone, so a name met again at another depth keeps its first depth. The
        // returned reference points into the vector and must be used before the lock is released,
        // as a later insertion may move the entries.
        auto found = std::find_if (phases.begin(), phases.end(), [&name] (const PhaseTimes::Phase& p) { return p.name == name; });
        if (found != phases.end())
            return *found;
        PhaseTimes::Phase p;
        p.name = name;
        p.depth = depth;
        return phases.emplace_back (std::move (p));
    }

    double clockSeconds (clockid_t clock) noexcept
    {
        timespec t {};
        clock_gettime (clock, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }
}

namespace PhaseTimes
{
    bool isEnabled() noexcept
    {
        int state = enabledState.load (std::memory_order_relaxed);
        if (state < 0)
        {
            const char* value = std::getenv ("VELMORIA_PHASE_TIMES");
            // Unset, empty and exactly "0" mean off; other text, even "00", means on.
            state = value != nullptr && *value != '\0' && std::strcmp (value, "0") != 0 ? 1 : 0;
            enabledState.store (state, std::memory_order_relaxed);
        }
        return state == 1;
    }

    void setEnabled (bool shouldTime) noexcept { enabledState.store (shouldTime ? 1 : 0); }

    void reset()
    {
        const std::lock_guard<std::mutex> lock (phaseLock);
        phases.clear();
    }

    std::vector<Phase> snapshot()
    {
        const std::lock_guard<std::mutex> lock (phaseLock);
        return phases;
    }

    void begin (const std::string& name, int depth)
    {
        // A phase is listed where its first scope began, before the phases it encloses.
        const std::lock_guard<std::mutex> lock (phaseLock);
        phaseNamed (name, depth);
    }

    void add (const std::string& name, int depth, double wallSeconds, double cpuSeconds)
    {
        const std::lock_guard<std::mutex> lock (phaseLock);
        Phase* found = &phaseNamed (name, depth);
        found->count += 1;
        found->wallSeconds += wallSeconds;
        found->cpuSeconds += cpuSeconds;
    }

    std::string report()
    {
        const auto list = snapshot();
        double total = 0;
        // Adding nested phases would count their time twice, as it already lies within an outer
        // scope.
        for (const auto& p : list)
            if (p.depth == 0)
                total += p.wallSeconds;

        std::string text;
        char line[256];
        std::snprintf (line, sizeof (line), "%-40s %9s %9s %6s %7s\n", "phase", "wall s", "cpu s", "cores", "share");
        text += line;
        for (const auto& p : list)
        {
            const std::string label = std::string ((size_t) std::min (p.depth, 8) * 2, ' ') + p.name
                                    + (p.count > 1 ? " (x" + std::to_string (p.count) + ")" : std::string());
            // With 2 s of wall time and 6 s of processor time the cores column shows 3.00; a zero
            // divisor gives 0.
            std::snprintf (line, sizeof (line), "%-40s %9.3f %9.3f %6.2f %6.1f%%\n", label.c_str(), p.wallSeconds,
                           p.cpuSeconds, p.wallSeconds > 0 ? p.cpuSeconds / p.wallSeconds : 0.0,
                           total > 0 ? 100.0 * p.wallSeconds / total : 0.0);
            text += line;
        }
        std::snprintf (line, sizeof (line), "%-40s %9.3f\n", "total (top-level phases)", total);
        text += line;
        return text;
    }
}

ScopedPhase::ScopedPhase (const char* phaseName)
{
    if (! PhaseTimes::isEnabled())
        return;
    name = phaseName;
    start();
}

ScopedPhase::ScopedPhase (const std::string& phaseName)
{
    if (! PhaseTimes::isEnabled())
        return;
    // Copied because the caller's text may be gone before the scope ends; name then points into
    // this copy.
    ownName = phaseName;
    name = ownName.c_str();
    start();
}

void ScopedPhase::start()
{
    depth = scopeDepth++;
    PhaseTimes::begin (name, depth);
    // Read after begin(), so waiting for the list's lock isn't charged to the phase.
    wallStart = clockSeconds (CLOCK_MONOTONIC);
    cpuStart = clockSeconds (CLOCK_PROCESS_CPUTIME_ID);
}

ScopedPhase::~ScopedPhase()
{
    // Tests name, not isEnabled(): a scope that started is finished even if timing was turned off
    // meanwhile, which keeps scopeDepth balanced.
    if (name == nullptr)
        return;
    --scopeDepth;
    PhaseTimes::add (name, depth, clockSeconds (CLOCK_MONOTONIC) - wallStart, clockSeconds (CLOCK_PROCESS_CPUTIME_ID) - cpuStart);
}
