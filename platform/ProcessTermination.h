#pragma once

#include <mutex>

/** Ending the program promptly when it is asked to end (SIGTERM): a host that
    gives up on a run, or a person stopping a batch run, must not wait for a long
    render. The process ends at once, render threads included, except that a file
    being written is finished first, so no file is left half-written. */
namespace ProcessTermination
{
    /** Installs the handler of SIGTERM: the process then ends with the exit code
        as soon as no file is being written. Calling it again changes the code. */
    void endOnTermination (int exitCode);

    /** True once SIGTERM has arrived (the process is about to end). */
    bool isTerminating() noexcept;

    /** Held while a file of the program's is written: the ending waits for it.
        Recursive, so writers may nest. */
    std::recursive_mutex& fileWriteLock();

    /** Holds fileWriteLock for its lifetime. */
    class ScopedFileWrite
    {
    public:
        ScopedFileWrite() : lock (fileWriteLock()) {}

    private:
        std::lock_guard<std::recursive_mutex> lock;
    };
}
