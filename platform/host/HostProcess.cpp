/*
 * Starts one child with posix_spawn and follows it through waitpid. The running check, the waits
 * and terminate all go through reap, which collects the exit status once and records it in ended
 * and exitCode. After that neither waits nor signals use the old id, which the system may give to
 * another process. An object whose process has ended can start another.
 */
#include "platform/host/HostProcess.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

HostProcess::~HostProcess()
{
    terminate();
}

bool HostProcess::start (const std::string& program, const std::vector<std::string>& arguments)
{
    if (pid != 0 && ! ended)
        return false;

    std::vector<char*> argv;
    argv.reserve (arguments.size() + 2);
    argv.push_back (const_cast<char*> (program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    pid_t child = 0;
    if (posix_spawn (&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;

    pid = child;
    ended = false;
    exitCode = -1;
    return true;
}

bool HostProcess::reap (bool block)
{
    if (pid == 0 || ended)
        return true;
    int status = 0;
    pid_t r;
    do
        r = waitpid (pid, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);

    if (r == 0)
        return false;
    // A waitpid error also counts as ended, with code -1, so that waiting loops stop.
    ended = true;
    exitCode = (r == pid && WIFEXITED (status)) ? WEXITSTATUS (status) : -1;
    return true;
}

bool HostProcess::isRunning()
{
    return pid != 0 && ! reap (false);
}

bool HostProcess::waitForExit (int timeoutMs)
{
    if (pid == 0)
        return true;
    if (timeoutMs < 0)
        return reap (true);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    // The child is polled before the clock is read, so a timeout of 0 still notices an ended
    // process.
    while (! reap (false))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

void HostProcess::terminate (int graceMs)
{
    if (pid == 0 || ended || reap (false))
        return;
    ::kill (pid, SIGTERM);
    if (! waitForExit (graceMs))
    {
        ::kill (pid, SIGKILL);
        reap (true);
    }
}
