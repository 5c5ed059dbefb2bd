#pragma once

#include <juce_core/juce_core.h>

/* Process-wide timing and system helpers. Timings go to the framework's log as
   the label immediately followed by "Total : " and the seconds. */

/** Stores the current time as the start of stopwatch A. */
void startStopwatchA();

/** Stores the current time as the start of stopwatch B. */
void startStopwatchB();

/** Logs label + "Total : " + the seconds since startStopwatchA(). */
void logStopwatchA (const juce::String& label);

/** Logs label + "Total : " + the seconds since startStopwatchB(). */
void logStopwatchB (const juce::String& label);

/** Reads the clock and does nothing else. */
void stopwatchMark (const juce::String& label);

/** Opens the timing log on a file (replacing an open one) and starts its clock. */
void openTimingLog (const juce::File& file);

/** When the timing log is open, logs label + ":" + the seconds since it opened. */
void logTimingLogElapsed (const juce::String& label);

/** Logs as logTimingLogElapsed does, then closes the timing log. */
void closeTimingLog (const juce::String& label);

/** The number of logical processors this process may run on (at most the
    machine's), asked once and kept. */
int getCachedCpuCount();

/** The type name with every "Class " removed (case ignored): a run-time type name
    "class X" becomes "X". */
juce::String stripClassPrefix (const juce::String& typeName);

/** The seconds text of the timing messages: general notation, six significant digits. */
juce::String formatTimingSeconds (double seconds);
