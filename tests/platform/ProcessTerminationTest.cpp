#include "platform/ProcessTermination.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <unistd.h>

// Each case ends its own process: the signal arrives in a forked copy of this test
// program (a death test), and the test looks at the exit code and the files left.

namespace
{
    /** Runs in the copy: the handlers installed, a file written while the signal
        arrives, then nothing until the ending takes the process. */
    [[noreturn]] void writeWhileSignalled (int signalNumber, const juce::File& file, bool unreported)
    {
        ProcessTermination::endOnTermination (143);
        ProcessTermination::endOnInterruption();
        if (unreported)
            ProcessTermination::removeOnEnding (file.getFullPathName().toStdString());
        {
            const ProcessTermination::ScopedFileWrite writing;
            std::raise (signalNumber);   // handled at once; the ending waits for this write
            file.replaceWithText ("the whole painting");
        }
        for (;;)
            ::pause();
    }

    /** Runs in the copy: the outcome decided and reported before the signal comes. */
    [[noreturn]] void reportThenSignalled (int signalNumber, const juce::File& file)
    {
        ProcessTermination::endOnTermination (143);
        ProcessTermination::endOnInterruption();
        ProcessTermination::removeOnEnding (file.getFullPathName().toStdString());
        file.replaceWithText ("the whole painting");
        ProcessTermination::holdOffEnding();
        std::raise (signalNumber);
        // An ending still under way would take the process meanwhile.
        while (! ProcessTermination::isTerminating()) {}
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        ::_exit (0);
    }
}

TEST (ProcessTerminationTest, ASignalEndsTheProcessWithItsCodeOnceTheFileBeingWrittenIsWhole)
{
    // The file being written when the signal comes is finished; the run's result
    // that it has not reported yet is then removed, so an ended run never leaves
    // a whole result behind a failing exit code. Other files (settings) stay whole.
    const juce::File folder = juce::File::createTempFile ("termination");
    ASSERT_TRUE (folder.createDirectory());
    struct Case
    {
        const char* name;
        int signalNumber;
        bool unreported;
        int exitCode;
    };
    const Case cases[] = {
        { "SIGINT, result", SIGINT, true, 130 },
        { "SIGHUP, result", SIGHUP, true, 129 },
        { "SIGTERM, result", SIGTERM, true, 143 },
        { "SIGINT, settings", SIGINT, false, 130 },
        { "SIGTERM, settings", SIGTERM, false, 143 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::File file = folder.getChildFile ("written.txt");
        file.deleteFile();
        EXPECT_EXIT (writeWhileSignalled (c.signalNumber, file, c.unreported), testing::ExitedWithCode (c.exitCode), "");
        EXPECT_EQ (file.existsAsFile(), ! c.unreported);
        if (file.existsAsFile())
            EXPECT_EQ (file.loadFileAsString(), "the whole painting");
    }

    // Once the outcome is reported no signal ends the process or takes its result.
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
    {
        const juce::File file = folder.getChildFile ("reported.txt");
        file.deleteFile();
        EXPECT_EXIT (reportThenSignalled (signalNumber, file), testing::ExitedWithCode (0), "") << signalNumber;
        EXPECT_TRUE (file.existsAsFile()) << signalNumber;
    }
    folder.deleteRecursively();
}
