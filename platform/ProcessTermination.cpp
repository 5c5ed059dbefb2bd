#include "platform/ProcessTermination.h"

#include "platform/AttachedSharedMemory.h"

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace
{
    std::atomic<int> terminationCode { 128 + SIGTERM };
    std::atomic<bool> terminating { false };
    int wakeRead = -1, wakeWrite = -1;

    /** The file an ending removes; read and written only under fileWriteLock. */
    std::string& unreportedFile()
    {
        static std::string path;
        return path;
    }

    /** The signal handler: only what is safe there (a flag and one byte, the
        signal's number). */
    void onSignal (int signalNumber)
    {
        const int saved = errno;
        terminating.store (true);
        const char byte = (char) signalNumber;
        [[maybe_unused]] const auto written = ::write (wakeWrite, &byte, 1);
        errno = saved;
    }

    /** Waits for the handler's byte, then for any file being written; removes the
        unreported file and ends with the first signal's code. */
    void watch()
    {
        char byte = 0;
        for (;;)
        {
            const auto got = ::read (wakeRead, &byte, 1);
            if (got == 1)
                break;
            if (got < 0 && errno == EINTR)
                continue;
            return;
        }
        const int code = byte == SIGTERM ? terminationCode.load() : 128 + byte;
        ProcessTermination::fileWriteLock().lock();   // held until the end
        if (! unreportedFile().empty())
            ::unlink (unreportedFile().c_str());
        // The windows are not taken down: their shared images must not outlive us.
        AttachedSharedMemory::markForRemoval();
        ::_exit (code);
    }

    /** Starts the watcher once; false when it could not be started. */
    bool startWatching()
    {
        static const bool started = []
        {
            int ends[2];
            if (::pipe2 (ends, O_CLOEXEC) != 0)
                return false;
            wakeRead = ends[0];
            wakeWrite = ends[1];
            std::thread (watch).detach();   // lives until the process ends
            return true;
        }();
        return started;
    }

    void handle (int signalNumber)
    {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction (signalNumber, &action, nullptr);
    }
}

namespace ProcessTermination
{
    std::recursive_mutex& fileWriteLock()
    {
        static std::recursive_mutex lock;
        return lock;
    }

    bool isTerminating() noexcept
    {
        return terminating.load();
    }

    void endOnTermination (int code)
    {
        terminationCode.store (code);
        static std::once_flag installed;
        std::call_once (installed, []
        {
            if (startWatching())
                handle (SIGTERM);
        });
    }

    void endOnInterruption()
    {
        if (! startWatching())
            return;
        handle (SIGINT);
        handle (SIGHUP);
    }

    void removeOnEnding (const std::string& path)
    {
        const ScopedFileWrite writing;
        unreportedFile() = path;
    }

    void holdOffEnding()
    {
        fileWriteLock().lock();   // never released: the caller ends the process
    }
}
