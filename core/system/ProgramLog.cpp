#include "core/system/ProgramLog.h"

ProgramLog::ProgramLog (juce::File logFile, juce::String heading, juce::int64 limit)
    : file (std::move (logFile)), runHeading (std::move (heading)), maxBytes (limit)
{
}

ProgramLog::~ProgramLog()
{
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger (nullptr);
}

void ProgramLog::logMessage (const juce::String& message)
{
    const std::lock_guard<std::mutex> lock (writeLock);
    if (! opened)
    {
        opened = true;
        juce::FileLogger::trimFileSize (file, maxBytes);
        file.getParentDirectory().createDirectory();
        append ("\n" + runHeading + " (" + juce::Time::getCurrentTime().toString (true, true, true, true) + ")\n");
    }
    append (message + "\n");
}

void ProgramLog::append (const juce::String& text)
{
    // Opened for each message, as the framework's file logger does: a process that
    // ends abruptly (a batch run's exit, a signal) loses nothing already logged.
    juce::FileOutputStream out (file, 256);
    if (out.openedOk())
        out.writeText (text, false, false, nullptr);
}
