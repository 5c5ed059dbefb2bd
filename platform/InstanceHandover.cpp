/*
 * Passes a command line from a newly started process to the one already running, over a local
 * stream socket. The listening thread takes one connection at a time, checks which user it comes
 * from, reads until the sender closes, and posts the text to the message thread. Both sides work
 * out the same socket name, and closing the connection is what marks the end of the text. A byte
 * written to a pipe ends the thread.
 */
#include "platform/InstanceHandover.h"

#include "platform/AppEnvironment.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
    /** How long a connection may take to deliver its text. */
    constexpr int kReadTimeoutMs = 2000;

    /** The address of the abstract-namespace socket; its length in addressLength. */
    sockaddr_un addressOf (const std::string& name, socklen_t& addressLength)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // On Linux sun_path holds 108 bytes and the first stays zero, so a longer name is cut to
        // 107. The names socketName builds have at most 47 characters.
        const size_t length = std::min (name.size(), sizeof (address.sun_path) - 1);
        std::memcpy (address.sun_path + 1, name.data(), length);   // sun_path[0] == 0: abstract
        // An abstract name has no terminator and each byte within the length belongs to it, so the
        // length must be exact: 40 characters give 2 + 1 + 40 = 43.
        addressLength = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + length);
        return address;
    }

    /** Reads until the peer closes, the limit or the time is up; false on error or excess. */
    bool readAll (int fd, std::string& text)
    {
        char buffer[4096];
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) kReadTimeoutMs;
        for (;;)
        {
            // The unsigned difference stays right when the counter wraps: a start at 4294967000
            // puts the end at 1704, and 2000 ms are still left. Once the end has passed, the cast
            // makes the result negative.
            const int left = (int) (end - juce::Time::getMillisecondCounter());
            if (left <= 0 || left > kReadTimeoutMs)
                return false;
            pollfd p { fd, POLLIN, 0 };
            const int ready = ::poll (&p, 1, left);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            const ssize_t got = ::read (fd, buffer, sizeof (buffer));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            // Tested before appending, so the text never grows past the limit; exactly 65536 bytes
            // still pass. handOver applies the same limit before it connects.
            if (text.size() + (size_t) got > (size_t) InstanceHandover::kMaxMessageBytes)
                return false;
            text.append (buffer, (size_t) got);
        }
    }

    void closeIfOpen (int& fd)
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }
}

InstanceHandover::~InstanceHandover()
{
    stopListening();
}

std::string InstanceHandover::socketName()
{
    const juce::String folder = AppEnvironment::getApplicationDataFolder().getFullPathName();
    // The user id and the folder's hash keep users and data folders apart; a process with another
    // data folder looks for another name.
    return ("QuorVelmoriaStudio." + juce::String ((int) ::getuid()) + "."
            + juce::String::toHexString (folder.hashCode64())).toStdString();
}

bool InstanceHandover::startListening (Receiver r)
{
    stopListening();
    receiver = std::move (r);

    listener = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    socklen_t length = 0;
    const sockaddr_un address = addressOf (socketName(), length);
    int pipeEnds[2];
    // The bind fails while another socket holds the name; an abstract name vanishes with its
    // socket, so no stale file needs removing. The pipe comes last, so a failure leaves only the
    // listener to close.
    if (::bind (listener, reinterpret_cast<const sockaddr*> (&address), length) != 0 || ::listen (listener, 4) != 0
        || ::pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        closeIfOpen (listener);
        return false;
    }
    wakeRead = pipeEnds[0];
    wakeWrite = pipeEnds[1];
    // Started last, because the thread reads receiver, listener and wakeRead without a lock. They
    // are changed again only after the join in stopListening.
    thread = std::thread ([this] { listen(); });
    return true;
}

void InstanceHandover::stopListening()
{
    if (thread.joinable())
    {
        const char stop = 0;
        // The thread waits in poll without a time limit, so it takes this byte to wake it. If it
        // is busy in readAll, the join can last until that read ends, up to about two seconds.
        while (::write (wakeWrite, &stop, 1) < 0 && errno == EINTR) {}
        thread.join();
    }
    closeIfOpen (listener);
    closeIfOpen (wakeRead);
    closeIfOpen (wakeWrite);
}

void InstanceHandover::listen()
{
    for (;;)
    {
        pollfd p[2] = { { listener, POLLIN, 0 }, { wakeRead, POLLIN, 0 } };
        if (::poll (p, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // The pipe is looked at first, so a stop wins over a connection that is also waiting.
        if (p[1].revents != 0)
            return;
        if ((p[0].revents & POLLIN) == 0)
            continue;

        int connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;

        // Only this user's own processes may hand the program a path to open.
        ucred peer {};
        socklen_t size = sizeof (peer);
        std::string text;
        // The kernel supplies the peer's user id, not the sender. Nothing is read from a process
        // of another user, as the && below skips readAll.
        const bool sameUser = ::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
        const bool complete = sameUser && readAll (connection, text);
        closeIfOpen (connection);
        if (! complete)
            continue;

        const juce::String commandLine = juce::String::fromUTF8 (text.data(), (int) text.size());
        // The posted call owns copies of the receiver and the text, so it can still run after
        // stopListening has returned; what the receiver refers to must last that long.
        juce::MessageManager::callAsync ([deliver = receiver, commandLine] { if (deliver) deliver (commandLine); });
    }
}

bool InstanceHandover::handOver (const juce::String& commandLine)
{
    const std::string text = commandLine.toStdString();
    if (text.size() > (size_t) kMaxMessageBytes)
        return false;
    int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    socklen_t length = 0;
    const sockaddr_un address = addressOf (socketName(), length);
    bool ok = ::connect (fd, reinterpret_cast<const sockaddr*> (&address), length) == 0;

    size_t sent = 0;
    while (ok && sent < text.size())
    {
        // MSG_NOSIGNAL turns a peer that has closed into an error instead of a SIGPIPE, which by
        // default would end this process. A send may take only part of the text, hence the loop.
        const ssize_t n = ::send (fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            sent += (size_t) n;
    }
    ::close (fd);
    // True means that the whole text was sent, not that the receiver has run. An empty command
    // line succeeds on the connection alone.
    return ok;
}
