#include "core/system/ProgramLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    /** Points this process's stderr at a file until finish, which gives what was written. */
    class StderrCapture
    {
    public:
        StderrCapture()
        {
            std::fflush (stderr);
            std::cerr.flush();
            saved = ::dup (2);
            const int fd = ::open (file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2 (fd, 2);
            ::close (fd);
        }
        ~StderrCapture() { finish(); }

        juce::String finish()
        {
            if (saved >= 0)
            {
                std::fflush (stderr);
                std::cerr.flush();
                ::dup2 (saved, 2);
                ::close (saved);
                saved = -1;
            }
            return file.getFile().loadFileAsString();
        }

    private:
        juce::TemporaryFile file { ".err" };
        int saved = -1;
    };
}

// The framework's log goes to the file, not to stderr; the file (and its folder)
// is made by the first message only; each run's part has its heading; a file grown
// past the limit keeps its last part when a run opens it.
TEST (ProgramLogTest, TheFrameworksMessagesGoToTheFileNotToStderr)
{
    const juce::File folder = juce::File::createTempFile ("programlog");
    const juce::File file = folder.getChildFile ("data/Program.log");
    {
        ProgramLog log (file, "Program run one", 4096);
        juce::Logger::setCurrentLogger (&log);
        EXPECT_FALSE (folder.exists()) << "made before anything was logged";
        StderrCapture capture;
        juce::Logger::writeToLog ("Render Complete 1.25");
        juce::Logger::writeToLog ("FinishedTotal : 0.5");
        EXPECT_EQ (capture.finish(), juce::String());
    }
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr) << "the log stayed the framework's after it ended";
    const juce::String first = file.loadFileAsString();
    EXPECT_TRUE (first.contains ("Program run one")) << first;
    EXPECT_TRUE (first.contains ("Render Complete 1.25\nFinishedTotal : 0.5\n")) << first;

    // A long log: the next run keeps its end, below the limit, and adds its own part.
    juce::String lines;
    for (int i = 0; i < 400; ++i)
        lines << "old line " << i << "\n";
    file.appendText (lines, false, false, "\n");
    ASSERT_GT (file.getSize(), 4096);
    {
        ProgramLog log (file, "Program run two", 4096);
        log.logMessage ("next run");
    }
    const juce::String second = file.loadFileAsString();
    EXPECT_LT (file.getSize(), 4096 + 200);
    EXPECT_FALSE (second.contains ("Program run one"));
    EXPECT_TRUE (second.contains ("old line 399\n")) << second;
    EXPECT_TRUE (second.fromFirstOccurrenceOf ("Program run two", false, false).endsWith (")\nnext run\n")) << second;
    folder.deleteRecursively();
}
