#pragma once

/* Time marks of what the window does between an input and the repainted canvas,
   for the window benchmark (bench/window). Off unless the environment variable
   VELMORIA_LATENCY_LOG names a file; when off a mark costs one load of a flag.
   Each mark is one line "<seconds> <what>" appended to that file, the seconds read
   from the monotonic clock that a benchmark on the same machine reads too. */
namespace LatencyTrace
{
    /** True when marks are written. */
    bool isEnabled() noexcept;

    /** Writes a mark (any thread); `what` is a short text without line breaks. */
    void mark (const char* what) noexcept;
}
