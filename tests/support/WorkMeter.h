#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <functional>

/** Measures of the work a piece of code does that don't depend on how busy the
    machine is: the CPU time of this process (not the wall clock) and the growth
    of its peak resident memory. Tests of hostile input use them to show that a
    huge count or size in a few bytes costs nothing, and linear-time tests compare
    two sizes in the same run with a wide margin instead of asserting a time. */
namespace WorkMeter
{
    /** CPU seconds this process has used so far (every thread). */
    inline double processCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    /** The process's peak resident memory so far, in megabytes. */
    inline double peakResidentMegabytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss / 1024.0;
    }

    struct Cost
    {
        double cpuSeconds = 0;
        double peakGrowthMegabytes = 0;
    };

    /** What was spent since this was made. */
    struct Since
    {
        double cpu0 = processCpuSeconds(), peak0 = peakResidentMegabytes();
        Cost cost() const { return { processCpuSeconds() - cpu0, std::max (0.0, peakResidentMegabytes() - peak0) }; }
    };

    /** Runs `work` once and says what it cost. */
    inline Cost measure (const std::function<void()>& work)
    {
        const double cpu0 = processCpuSeconds(), peak0 = peakResidentMegabytes();
        work();
        return { processCpuSeconds() - cpu0, std::max (0.0, peakResidentMegabytes() - peak0) };
    }

    /** How many times more CPU time `work (large)` takes than `work (small)`, each
        the least of `tries` runs, so a pause of the machine doesn't count. For
        large = 4 * small, linear work gives about 4 and quadratic work about 16. */
    inline double growthRatio (const std::function<void (int)>& work, int small, int large, int tries = 3)
    {
        const auto best = [&] (int n)
        {
            double least = 1.0e30;
            for (int i = 0; i < tries; ++i)
                least = std::min (least, measure ([&] { work (n); }).cpuSeconds);
            return std::max (least, 1.0e-6);
        };
        const double a = best (small);
        return best (large) / a;
    }
}
