/*
 * Checks small system helpers: stripping a class prefix, a cached processor count, number
 * formatting for timings, and timers that report through JUCE's current logger. That logger is
 * global state shared by the stopwatch and timing log tests, so each of them leaves it null at its
 * end. A stopwatch is started before it is logged, and the timing log takes entries just between
 * opening and closing.
 */
#include "core/system/SystemHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

#if defined (__linux__)
 #include <sched.h>
#endif

namespace
{
    struct CapturingLogger : juce::Logger
    {
        juce::StringArray messages;
        void logMessage (const juce::String& message) override { messages.add (message); }
    };

    // JUCE does not own the logger set here. The destructor clears the global pointer before the
    // member is destroyed, so no later message reaches a dead object.
    struct ScopedLogger
    {
        CapturingLogger logger;
        ScopedLogger() { juce::Logger::setCurrentLogger (&logger); }
        ~ScopedLogger() { juce::Logger::setCurrentLogger (nullptr); }
    };
}

TEST (SystemHelpers, StripClassPrefix)
{
    struct Case { const char* in; const char* out; };
    // The match ignores case and applies throughout the text, so the inner "class " of a template
    // argument goes too. Other keywords such as struct stay.
    const Case cases[] = {
        { "class LayerManager", "LayerManager" },
        { "CLASS LayerManager", "LayerManager" },
        { "LayerManager", "LayerManager" },
        { "struct Sprite", "struct Sprite" },
        { "class A<class B>", "A<B>" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stripClassPrefix (c.in), juce::String (c.out));
}

TEST (SystemHelpers, CpuCountIsAskedOnceAndKept)
{
    const int first = getCachedCpuCount();
    EXPECT_GE (first, 1);
    EXPECT_LE (first, juce::SystemStats::getNumCpus());
    EXPECT_EQ (getCachedCpuCount(), first);
}

#if defined (__linux__)
// A process held to fewer processors than the machine has (taskset, a container's
// CPU set) counts only those: it would otherwise split its rows into more bands
// than it can run at once.
TEST (SystemHelpers, CpuCountIsThatOfTheProcessorsTheProcessMayRunOn)
{
    cpu_set_t allowed;
    CPU_ZERO (&allowed);
    ASSERT_EQ (sched_getaffinity (0, sizeof (allowed), &allowed), 0);
    // The smaller of the affinity count and JUCE's count is expected. Process id 0 in the call
    // above means the caller itself.
    EXPECT_EQ (getCachedCpuCount(), std::min (CPU_COUNT (&allowed), juce::SystemStats::getNumCpus()));
}
#endif

TEST (SystemHelpers, TimingNotation)
{
    struct Case { double seconds; const char* text; };
    // Six significant digits are kept, trailing zeros are dropped, and large values switch to an
    // exponent: 1234567 becomes 1.23457e+06.
    const Case cases[] = { { 2.25, "2.25" }, { 1.5, "1.5" }, { 0.0, "0" }, { 1234567.0, "1.23457e+06" }, { 0.1234567, "0.123457" } };
    for (const auto& c : cases)
        EXPECT_EQ (formatTimingSeconds (c.seconds), juce::String (c.text));
}

TEST (SystemHelpers, StopwatchMessages)
{
    ScopedLogger capture;
    startStopwatchB();
    logStopwatchB ("Render Complete");
    startStopwatchA();
    logStopwatchA ("Effect ");
    // ASSERT stops here if a message is missing, before the entries are read by index.
    ASSERT_EQ (capture.logger.messages.size(), 2);

    const juce::String b = capture.logger.messages[0];
    EXPECT_TRUE (b.startsWith ("Render CompleteTotal : ")) << b;   // no separator after the label
    const double seconds = b.fromFirstOccurrenceOf ("Total : ", false, false).getDoubleValue();
    EXPECT_GE (seconds, 0.0);
    // The upper bound is loose so that a slow machine does not fail the test.
    EXPECT_LT (seconds, 5.0);
    EXPECT_TRUE (capture.logger.messages[1].startsWith ("Effect Total : "));
}

TEST (SystemHelpers, TimingLogWritesToItsFile)
{
    juce::TemporaryFile temp (".log");
    const juce::File file = temp.getFile();

    logTimingLogElapsed ("ignored");   // not open: nothing happens
    openTimingLog (file);
    logTimingLogElapsed ("step");
    // Opening the log installs it as the current logger, and closing it sets that back to null.
    EXPECT_NE (juce::Logger::getCurrentLogger(), nullptr);
    closeTimingLog ("end");
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
    closeTimingLog ("again");          // already closed: nothing happens

    const juce::String text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("step:"));
    EXPECT_TRUE (text.contains ("end:"));
    EXPECT_FALSE (text.contains ("ignored"));
    EXPECT_FALSE (text.contains ("again"));

    // Opening again replaces an open log safely.
    openTimingLog (file);
    logTimingLogElapsed ("first");
    // The second open comes without a close, and one close afterwards still has to leave no logger
    // behind.
    openTimingLog (file);
    closeTimingLog ("second");
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}
