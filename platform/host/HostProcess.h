#pragma once

// One program started by argument vector, watched and ended: never a shell
// string, never a process found by its name. The process is reaped on every path,
// so it never lingers as a zombie.

#include <string>
#include <vector>

#include <sys/types.h>

class HostProcess
{
public:
    HostProcess() = default;
    /** Ends the process if it still runs (see terminate). */
    ~HostProcess();

    HostProcess (const HostProcess&) = delete;
    HostProcess& operator= (const HostProcess&) = delete;

    /** Starts program (a path) with the given arguments after the program's own
        name; the child inherits the environment. False when it cannot be started (no such
        file, not executable) or a process is already held. */
    bool start (const std::string& program, const std::vector<std::string>& arguments);

    /** True while the started process has not ended. */
    bool isRunning();

    /** Waits up to timeoutMs (negative: for ever) for the process to end; true when it has. */
    bool waitForExit (int timeoutMs);

    /** Ends the started process: a polite request first, then after graceMs a kill;
        reaps it. Does nothing when no process runs. */
    void terminate (int graceMs = 2000);

    /** The exit code of an ended process; -1 while it runs, when it was ended by a
        signal, or when none was started. */
    int getExitCode() const noexcept { return exitCode; }

    /** True once a started process was seen to end. */
    bool hasEnded() const noexcept { return ended; }

    /** The process id, 0 when none was started. */
    pid_t getProcessId() const noexcept { return pid; }

private:
    bool reap (bool block);

    pid_t pid = 0;
    bool ended = false;
    int exitCode = -1;
};
