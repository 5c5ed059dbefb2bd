#include "platform/ProcessTermination.h"

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace
{
    std::atomic<int> exitCode { 128 + SIGTERM };
    std::atomic<bool> terminating { false };
    int wakeRead = -1, wakeWrite = -1;

    /** The signal handler: only what is safe there (a flag and one byte). */
    void onTerminate (int)
    {
        const int saved = errno;
        terminating.store (true);
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (wakeWrite, &byte, 1);
        errno = saved;
    }

    /** Waits for the handler's byte, then for any file being written, and ends. */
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
        ProcessTermination::fileWriteLock().lock();   // held until the end
        ::_exit (exitCode.load());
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
        exitCode.store (code);
        static std::once_flag installed;
        std::call_once (installed, []
        {
            int ends[2];
            if (::pipe2 (ends, O_CLOEXEC) != 0)
                return;
            wakeRead = ends[0];
            wakeWrite = ends[1];
            std::thread (watch).detach();   // lives until the process ends

            struct sigaction action {};
            action.sa_handler = onTerminate;
            sigemptyset (&action.sa_mask);
            action.sa_flags = SA_RESTART;
            ::sigaction (SIGTERM, &action, nullptr);
        });
    }
}
