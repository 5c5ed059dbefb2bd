#pragma once

#include <mutex>
#include <string>

/** Ending the program promptly when it is asked to end (SIGTERM; in a batch run
    also SIGINT and SIGHUP): a host that gives up on a run, or a person stopping a
    batch run, must not wait for a long render. The process ends at once, render
    threads included, except that a file being written is finished first, so no
    file is left half-written; a file the run made but has not reported yet (a
    batch run's painting) is then removed, so a run that ends on a signal leaves
    nothing that looks like its result. */
namespace ProcessTermination
{
    /** Installs the handler of SIGTERM: the process then ends with the exit code
        as soon as no file is being written. Calling it again changes the code. */
    void endOnTermination (int exitCode);

    /** Also ends the process on SIGINT (Ctrl-C) and SIGHUP (its terminal gone),
        with 128 + the signal's number; replaces the framework's own handler of
        SIGINT, which only asks the message loop to quit once the render is over. */
    void endOnInterruption();

    /** True once one of those signals has arrived (the process is about to end). */
    bool isTerminating() noexcept;

    /** Names the file an ending on a signal removes (empty: none): a run's result
        from just before it is written until the run has reported it. Set it while
        the file does not exist yet; the ending removes it once no file is being
        written, whether or not it was finished. */
    void removeOnEnding (const std::string& path);

    /** Keeps any signal from ending the process from now on: the caller has decided
        the outcome (and reports it) and ends the process itself. Waits for a file
        being written, and for an ending already under way, which never returns. */
    void holdOffEnding();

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
