/*
 * Asks the application to quit and remembers having done so; on the message thread it then writes
 * a byte to a pipe the event loop watches, to wake the loop.
 */
#include "app/shell/window/QuitRequest.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    std::atomic<bool> posted { false };

    /** The wake-up pipe, registered with the loop on first use (on the message
        thread) and kept for the process: the loop reads what is written. */
    int wakeDescriptor()
    {
        static int writeEnd = []
        {
            int fds[2] = { -1, -1 };
            // A failure is kept as -1 in the static and not retried: post() then writes no byte.
            if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
                return -1;
            const int readEnd = fds[0];
            juce::LinuxEventLoop::registerFdCallback (readEnd, [] (int fd)
                                                      {
                                                          char buffer[16];
                                                          // The read end is non-blocking, so once the pipe is
                                                          // empty read returns -1 and the message thread goes
                                                          // on.
                                                          while (::read (fd, buffer, sizeof (buffer)) > 0) {}
                                                      });
            return fds[1];
        }();
        return writeEnd;
    }
}

void QuitRequest::post()
{
    if (juce::JUCEApplicationBase::getInstance() == nullptr)
        return;
    posted = true;
    const int fd = juce::MessageManager::getInstance()->isThisTheMessageThread() ? wakeDescriptor() : -1;
    juce::JUCEApplicationBase::quit();
    if (fd >= 0)
    {
        // Written only after quit(), so the request is already made when the loop wakes.
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }
}

bool QuitRequest::wasPosted()
{
    return posted;
}
