#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** The program's log: what the program and the framework write to the framework's
    logger (juce::Logger::writeToLog: render timings, failures that are counted
    rather than shown) is kept in a file, so stderr carries only the messages meant
    for the person running the program.

    The file is opened by the first message, so a run that logs nothing creates
    nothing; each run's messages follow a heading with the date, and a file grown
    past its limit keeps only its last part when a run opens it. Thread-safe. */
class ProgramLog : public juce::Logger
{
public:
    /** A log kept in the file (its folder is made when needed), each run's part
        headed by runHeading, the file cut to its last maxBytes when a run opens it. */
    ProgramLog (juce::File file, juce::String runHeading, juce::int64 maxBytes = 1024 * 1024);

    /** Stops being the framework's logger first, when it is. */
    ~ProgramLog() override;

    /** Appends the message as a line of the file. */
    void logMessage (const juce::String& message) override;

    /** The file of the log. */
    const juce::File& getFile() const noexcept { return file; }

private:
    const juce::File file;
    const juce::String runHeading;
    const juce::int64 maxBytes;
    std::mutex writeLock;
    bool opened = false;

    /** Appends the text to the file (the caller holds writeLock). */
    void append (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE (ProgramLog)
};
