/*
 * Answers HTTP requests for tests: an accept thread gives every connection a thread of its own,
 * which reads one request, records it, looks up the route for its path and does what that route
 * says. A test may change routes and read the record while the server runs, so one mutex guards
 * both, along with the list of connection threads. The polling and sleeping loops watch an atomic
 * stop flag, which lets the destructor join threads whose clients are silent or still waiting.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

/** A small HTTP/1.1 server on 127.0.0.1 (a port of the system's choosing) for the
    online services' tests: each path gives a fixed answer, or an answer that
    never comes, or one that never ends; every request is recorded byte for byte.
    One thread per connection; the connection closes after the answer. */
class LocalHttpServer
{
public:
    // All four read and record the request first, so closeAtOnce means closing without a reply,
    // not refusing the connection. neverAnswer holds the connection open until the server is
    // destroyed.
    enum class Behaviour { answer, neverAnswer, endlessAnswer, closeAtOnce };

    struct Route
    {
        Behaviour behaviour = Behaviour::answer;
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
    };

    struct Request
    {
        // The target keeps its query and the path drops it: "/a?b=1" gives the path "/a", which is
        // what routes are matched by.
        std::string method, target, path;
        std::string head;                ///< request line and header lines, as sent
        std::vector<std::string> headerLines;
        std::string body;
    };

    LocalHttpServer()
    {
        listener = ::socket (AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof (one));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers running side by side don't collide;
        // getsockname below reads back which one it was.
        address.sin_port = 0;
        ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        ::listen (listener, 16);
        socklen_t length = sizeof (address);
        ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
        port = ntohs (address.sin_port);
        acceptor = std::thread ([this] { acceptLoop(); });
    }

    ~LocalHttpServer()
    {
        // The order matters: the flag ends the accept loop, and once that thread is joined no
        // further connection threads can be added, so the swap below takes them all.
        stopping = true;
        acceptor.join();
        std::vector<std::thread> running;
        {
            std::lock_guard<std::mutex> guard (lock);
            running.swap (connections);
        }
        // Joined without holding the lock, because a connection thread may still need it to record
        // its request; joining under the lock could deadlock.
        for (auto& t : running)
            t.join();
        ::close (listener);
    }

    /** "http://127.0.0.1:<port>". */
    juce::String base() const        { return "http://127.0.0.1:" + juce::String (port); }
    /** "127.0.0.1:<port>". */
    juce::String authority() const   { return "127.0.0.1:" + juce::String (port); }

    void set (const std::string& path, Route route)
    {
        std::lock_guard<std::mutex> guard (lock);
        routes[path] = std::move (route);
    }
    void set (const std::string& path, int status, const std::string& body)
    {
        Route r;
        r.status = status;
        r.body = body;
        set (path, r);
    }
    void set (const std::string& path, Behaviour behaviour)
    {
        Route r;
        r.behaviour = behaviour;
        set (path, r);
    }

    // Returns a copy, so the caller can walk it while other connections are still adding requests.
    std::vector<Request> requests() const
    {
        std::lock_guard<std::mutex> guard (lock);
        return recorded;
    }
    /** The requests of one path. */
    std::vector<Request> requestsFor (const std::string& path) const
    {
        std::vector<Request> out;
        for (auto& r : requests())
            if (r.path == path)
                out.push_back (r);
        return out;
    }

    int port = 0;

private:
    void acceptLoop()
    {
        while (! stopping)
        {
            pollfd p { listener, POLLIN, 0 };
            // The 20 ms limit brings the loop back to check the flag; a plain accept could hold up
            // the destructor's join for ever.
            if (::poll (&p, 1, 20) <= 0)
                continue;
            const int client = ::accept (listener, nullptr, nullptr);
            if (client < 0)
                continue;
            std::lock_guard<std::mutex> guard (lock);
            // The thread closes its client socket however serve returns. Finished threads stay in
            // the list until the destructor joins them.
            connections.emplace_back ([this, client] { serve (client); ::close (client); });
        }
    }

    /** Reads with a poll so that a stopping server never waits on a silent client. */
    bool readSome (int fd, std::string& into)
    {
        while (! stopping)
        {
            pollfd p { fd, POLLIN, 0 };
            const int r = ::poll (&p, 1, 20);
            if (r < 0)
                return false;
            if (r == 0)
                continue;
            char buffer[16384];
            const ssize_t n = ::recv (fd, buffer, sizeof (buffer), 0);
            if (n <= 0)
                return false;
            into.append (buffer, (size_t) n);
            return true;
        }
        return false;
    }

    void sendAll (int fd, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size() && ! stopping)
        {
            // send may take just part of the data, so the loop goes on from what was sent.
            // MSG_NOSIGNAL turns a client that has hung up into an error return instead of a
            // SIGPIPE, which would by default end the test process.
            const ssize_t n = ::send (fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += (size_t) n;
        }
    }

    void serve (int fd)
    {
        std::string data;
        size_t headEnd;
        // The head may arrive in several pieces, so the search repeats after each read. A client
        // that leaves before the blank line gets no answer and is not recorded.
        while ((headEnd = data.find ("\r\n\r\n")) == std::string::npos)
            if (! readSome (fd, data))
                return;
        Request request;
        // Keeps one line end after the last header, so every find in the loop succeeds. "GET /a
        // HTTP/1.1" and "Host: x" give headEnd 24 and a head of 26 bytes; start goes 0, 17, 26 and
        // the loop ends.
        request.head = data.substr (0, headEnd + 2);
        size_t start = 0, contentLength = 0;
        bool first = true;
        while (start < request.head.size())
        {
            const size_t end = request.head.find ("\r\n", start);
            const std::string line = request.head.substr (start, end - start);
            start = end + 2;
            if (first)
            {
                first = false;
                const auto a = line.find (' '), b = line.rfind (' ');
                request.method = line.substr (0, a);
                request.target = line.substr (a + 1, b - a - 1);
                request.path = request.target.substr (0, request.target.find ('?'));
                continue;
            }
            request.headerLines.push_back (line);
            if (juce::String (line).upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase ("Content-Length"))
                contentLength = (size_t) juce::String (line).fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        }
        // Part of the body may have come with the head. If the client stops before Content-Length
        // is reached, the shorter body is still recorded.
        request.body = data.substr (headEnd + 4);
        while (request.body.size() < contentLength)
            if (! readSome (fd, request.body))
                break;

        Route route;
        {
            std::lock_guard<std::mutex> guard (lock);
            // Recorded before any answer goes out, so a client that has its reply can count on the
            // request being listed; stalled paths are recorded too.
            recorded.push_back (request);
            auto found = routes.find (request.path);
            if (found == routes.end())
                route.status = 404, route.body = "missing";
            else
                route = found->second;
        }
        switch (route.behaviour)
        {
            case Behaviour::closeAtOnce:
                return;
            case Behaviour::neverAnswer:
                while (! stopping)
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
                return;
            case Behaviour::endlessAnswer:
            {
                // No Content-Length is given, so the client can tell the end just from the
                // connection closing and has to set its own limit.
                sendAll (fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
                const std::string chunk (65536, 'x');
                for (int i = 0; i < 4096 && ! stopping; ++i)   // at most 256 MB
                    sendAll (fd, chunk);
                return;
            }
            case Behaviour::answer:
                break;
        }
        std::string answer = "HTTP/1.1 " + std::to_string (route.status) + (route.status < 400 ? " OK" : " Error")
                             + "\r\nContent-Type: " + route.contentType
                             + "\r\nContent-Length: " + std::to_string (route.body.size())
                             + "\r\nConnection: close\r\n\r\n" + route.body;
        sendAll (fd, answer);
    }

    int listener = -1;
    std::atomic<bool> stopping { false };
    std::thread acceptor;
    // Guards connections, routes and recorded; mutable so that the const requests() can take it.
    mutable std::mutex lock;
    std::vector<std::thread> connections;
    std::map<std::string, Route> routes;
    std::vector<Request> recorded;
};
