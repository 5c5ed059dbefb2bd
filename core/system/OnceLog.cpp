/*
 * Counts each report under one lock, but passes a message to the logger only when the set of seen
 * texts did not yet hold it.
 */
#include "core/system/OnceLog.h"

void OnceLog::report (const juce::String& message)
{
    bool first = false;
    {
        const juce::ScopedLock sl (lock);
        ++count;
        last = message;
        first = logged.insert (message).second;
    }
    // Written after the lock is released, so a slow logger does not hold up other threads.
    if (first)
        juce::Logger::writeToLog (prefix + message);
}

int OnceLog::getReportCount() const
{
    const juce::ScopedLock sl (lock);
    return count;
}

int OnceLog::getLoggedCount() const
{
    const juce::ScopedLock sl (lock);
    return (int) logged.size();
}

juce::String OnceLog::getLastReport() const
{
    const juce::ScopedLock sl (lock);
    return last;
}

void OnceLog::reset()
{
    const juce::ScopedLock sl (lock);
    // Messages seen before are written again when next reported.
    logged.clear();
    last.clear();
    count = 0;
}
