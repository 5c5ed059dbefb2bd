#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** What a batch run asks of the main component (every one is given). */
struct BatchRunServices
{
    /** Marks the run non-interactive and holds background renders, for the rest of
        the process. */
    std::function<void()> holdInteraction;
    /** Paints the window now when it is on the screen (nothing off the desktop). */
    std::function<void()> paintWindowNow;
    /** Opens the photo as the document with the default layers; false when it
        could not be read. */
    std::function<bool (const juce::String& path)> openPhoto;
    /** How many default layers could not be loaded at the last opening. */
    std::function<int()> skippedDefaultLayers;
    /** How many layers the stack holds, the base included. */
    std::function<int()> layerCount;
    /** Renders the stack at full size and saves it to the batch destination; false
        when nothing was written. */
    std::function<bool()> save;
    /** The file the last save wrote. */
    std::function<juce::File()> lastSavedFile;
};

/** The batch run from the command line ("-r"): opens the photo, paints it with the
    current settings and saves it under the destination (or its first free " (n)"
    name). It holds what the command line gave and the run's outcome; the main
    component makes one only when the command line asks for a batch run. Messages
    go to stderr, the written path to stdout; nothing waits for a person. */
class BatchRun
{
public:
    /** Exit codes of a batch run; a host's replay that fails ends with the same
        codes (see HostSession::endHostRun). */
    enum ExitCode
    {
        succeeded = 0,
        badArguments = 2,
        sourceUnreadable = 3,
        unknownEnding = 4,
        noPaintingStack = 5,
        renderFailed = 6,
        writeFailed = 7
    };

    /** A run of the photo into the painting. */
    BatchRun (BatchRunServices servicesToUse, const juce::String& sourcePath, const juce::String& destinationPath)
        : services (std::move (servicesToUse)), source (sourcePath), destination (destinationPath) {}

    /** The command line asked for the run without usable paths: it ends with
        sourceUnreadable and the reason. */
    void refuse (const juce::String& reason);

    /** Checks the paths, opens the photo, checks the painting stack and saves (with
        the current settings, under the destination or its first free " (n)" name).
        Messages go to stderr; nothing waits for a person. */
    void run();

    /** Runs, puts the written path on
        stdout, then quits the application with the exit code. A signal that ends
        the process before the path is out removes the painting (see
        ProcessTermination); after that, none ends it. */
    void runAndQuit();

    /** Ends the run with the code; a message to stderr when not succeeded. */
    void finish (int code, const juce::String& message);

    /** "VelmoriaStudio: " and the message on stderr, for a code other than succeeded
        and a message that is not empty. */
    static void reportFailure (int code, const juce::String& message);

    /** The photo and the painting's path (the painting's with the photo's ending
        once the run gave it one). */
    const juce::String& getSource() const noexcept          { return source; }
    const juce::String& getDestination() const noexcept     { return destination; }
    void setDestination (const juce::String& path)          { destination = path; }

    /** The outcome of the last run (succeeded before one ran). */
    int getExitCode() const noexcept                        { return exitCode; }

private:
    BatchRunServices services;
    juce::String source, destination;
    /** Why the command line gave no batch paths (empty when it gave them). */
    juce::String refusal;
    int exitCode = succeeded;

    JUCE_DECLARE_NON_COPYABLE (BatchRun)
};
