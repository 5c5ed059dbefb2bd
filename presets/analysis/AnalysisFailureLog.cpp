/*
 * Forwards every call to a single process-wide OnceLog, so all the analyses share its counts and
 * its last message.
 */
#include "presets/analysis/AnalysisFailureLog.h"

#include "core/system/OnceLog.h"

namespace
{
    OnceLog& onceLog()
    {
        // Built at the first call, so no static initialisation order matters.
        static OnceLog l ("Photo analysis: ");
        return l;
    }
}

namespace AnalysisFailureLog
{
    void report (const juce::String& message)   { onceLog().report (message); }
    int getReportCount()                        { return onceLog().getReportCount(); }
    int getLoggedCount()                        { return onceLog().getLoggedCount(); }
    juce::String getLastReport()                { return onceLog().getLastReport(); }
    void resetForTesting()                      { onceLog().reset(); }
}
