#pragma once

#include <juce_core/juce_core.h>

#include <set>

/** A log that writes each distinct message once per process.

    A failure that repeats for every tile, every render or every photo does not
    flood the framework's logger; every report still counts, and the last one can
    be asked for, so callers and tests can tell a blank result from a failed one.
    Each message goes out with the log's prefix ("GPU: ", "Photo analysis: ").
    Thread-safe. */
class OnceLog
{
public:
    /** A log whose lines start with the prefix. */
    explicit OnceLog (juce::String linePrefix) : prefix (std::move (linePrefix)) {}

    /** Writes the message through the framework's logger the first time it is seen
        and records it as the last report. */
    void report (const juce::String& message);

    /** Number of reports since start (or since reset). */
    int getReportCount() const;

    /** Number of distinct messages written to the log. */
    int getLoggedCount() const;

    /** The most recent message; empty when none was reported. */
    juce::String getLastReport() const;

    /** Forgets every report. */
    void reset();

private:
    const juce::String prefix;
    juce::CriticalSection lock;
    std::set<juce::String> logged;
    juce::String last;
    int count = 0;

    JUCE_DECLARE_NON_COPYABLE (OnceLog)
};
