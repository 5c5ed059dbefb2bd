#pragma once

#include <juce_core/juce_core.h>

/** The one place where the photo analyses write what went wrong with their model
    files (missing, refused, failed to load or to run) and which fallback they took.

    Each distinct message is logged once per process (an OnceLog with the prefix
    "Photo analysis: "); every report still counts, and the last one can be asked
    for. Thread-safe. */
namespace AnalysisFailureLog
{
    /** Logs the message the first time it is seen and records it as the last one. */
    void report (const juce::String& message);

    /** Number of reports since start (or since resetForTesting). */
    int getReportCount();

    /** Number of distinct messages written to the log. */
    int getLoggedCount();

    /** The most recent message; empty when none was reported. */
    juce::String getLastReport();

    /** Forgets every report (tests only). */
    void resetForTesting();
}
