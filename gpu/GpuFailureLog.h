#pragma once

#include <juce_core/juce_core.h>

/** The one place where GPU failures (EGL set-up, shader compile and link,
    incomplete framebuffers) are written to the log.

    Each distinct message is logged once per process (an OnceLog with the prefix
    "GPU: "); every report still counts, and the last one can be asked for.
    Thread-safe. */
namespace GpuFailureLog
{
    /** Logs the message through the framework's logger the first time it is seen
        and records it as the last failure. */
    void report (const juce::String& message);

    /** Number of failures reported since start (or since resetForTesting). */
    int getReportCount();

    /** The most recent failure message; empty when none was reported. */
    juce::String getLastFailure();

    /** Forgets every reported failure (tests only). */
    void resetForTesting();

    /** The symbolic name of a GL error code ("GL_INVALID_ENUM", ...). */
    juce::String glErrorName (unsigned int error);

    /** The symbolic name of an EGL error code ("EGL_BAD_DISPLAY", ...). */
    juce::String eglErrorName (int error);

    /** Reads and clears every pending GL error of the current context; returns their
        names joined by blanks, or an empty string when there was none. */
    juce::String takeGlErrors();

    /** The symbolic name of a framebuffer status ("GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT", ...). */
    juce::String framebufferStatusName (unsigned int status);
}
