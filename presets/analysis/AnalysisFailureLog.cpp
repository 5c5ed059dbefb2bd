#include "presets/analysis/AnalysisFailureLog.h"

#include <mutex>
#include <set>

namespace
{
    struct LogState
    {
        std::mutex lock;
        std::set<juce::String> seen;
        juce::String last;
        int reports = 0;
    };

    LogState& state()
    {
        static LogState s;
        return s;
    }
}

namespace AnalysisFailureLog
{
    void report (const juce::String& message)
    {
        auto& s = state();
        bool isNew = false;
        {
            const std::lock_guard<std::mutex> guard (s.lock);
            ++s.reports;
            s.last = message;
            isNew = s.seen.insert (message).second;
        }
        if (isNew)
            juce::Logger::writeToLog ("Photo analysis: " + message);
    }

    int getReportCount()
    {
        auto& s = state();
        const std::lock_guard<std::mutex> guard (s.lock);
        return s.reports;
    }

    int getLoggedCount()
    {
        auto& s = state();
        const std::lock_guard<std::mutex> guard (s.lock);
        return (int) s.seen.size();
    }

    juce::String getLastReport()
    {
        auto& s = state();
        const std::lock_guard<std::mutex> guard (s.lock);
        return s.last;
    }

    void resetForTesting()
    {
        auto& s = state();
        const std::lock_guard<std::mutex> guard (s.lock);
        s.seen.clear();
        s.last.clear();
        s.reports = 0;
    }
}
