#pragma once

#include <string>
#include <vector>

/* Wall and processor time of a run, split by phase. A ScopedPhase adds the time of
   its scope to its named phase; phases may nest (a pass inside a layer's render),
   and the report indents a phase under the one it was first seen in. Timing is off
   unless the environment variable VELMORIA_PHASE_TIMES is set or a program turns
   it on; when off a ScopedPhase reads no clock. */
namespace PhaseTimes
{
    /** One phase's totals. */
    struct Phase
    {
        std::string name;
        int depth = 0;           ///< nesting depth where it was first seen (0: top level)
        int count = 0;           ///< scopes that ended
        double wallSeconds = 0;  ///< summed wall time
        double cpuSeconds = 0;   ///< summed processor time of the whole process over those scopes
    };

    /** True when phases are timed. */
    bool isEnabled() noexcept;

    /** Turns timing on or off (the environment's choice until called). */
    void setEnabled (bool shouldTime) noexcept;

    /** Forgets every phase. */
    void reset();

    /** The phases in the order they were first seen. */
    std::vector<Phase> snapshot();

    /** A table of the phases: name (indented by depth), wall seconds, processor seconds,
        their ratio (cores busy) and the share of the summed top-level wall time. */
    std::string report();

    /** Lists the phase if it is new (ScopedPhase calls this as its scope begins). */
    void begin (const std::string& name, int depth);

    /** Adds a finished scope's times to its phase (ScopedPhase calls this). */
    void add (const std::string& name, int depth, double wallSeconds, double cpuSeconds);
}

/** Times its scope as the named phase. */
class ScopedPhase
{
public:
    /** A phase named by a string literal (kept by pointer until the scope ends). */
    explicit ScopedPhase (const char* phaseName);
    /** A phase named by a text made at run time (copied only when timing is on). */
    explicit ScopedPhase (const std::string& phaseName);
    ~ScopedPhase();

    ScopedPhase (const ScopedPhase&) = delete;
    ScopedPhase& operator= (const ScopedPhase&) = delete;

private:
    void start();

    const char* name = nullptr;
    std::string ownName;
    int depth = 0;
    double wallStart = 0, cpuStart = 0;
};
