#include "platform/DesktopOpener.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
    /** The full path of an installed program: a name with a slash as it stands,
        else the first executable file of that name in the PATH's folders; empty
        when there is none. */
    std::string findProgram (const std::string& program)
    {
        if (program.empty())
            return {};
        if (program.find ('/') != std::string::npos)
            return ::access (program.c_str(), X_OK) == 0 ? program : std::string();
        const char* path = std::getenv ("PATH");
        const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
        size_t start = 0;
        while (start <= folders.size())
        {
            size_t end = folders.find (':', start);
            if (end == std::string::npos)
                end = folders.size();
            const std::string folder = end > start ? folders.substr (start, end - start) : std::string (".");
            const std::string candidate = folder + "/" + program;
            if (::access (candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return {};
    }

    /** Waits for one child, through interruptions; its wait status, or -1. */
    int waitForChild (pid_t child)
    {
        int status = 0;
        pid_t r;
        do
            r = ::waitpid (child, &status, 0);
        while (r < 0 && errno == EINTR);
        return r == child ? status : -1;
    }

    /** The process that runs the programs: the program's signal handlers and
        blocked signals are not its own, nor are the program's open files (a lock
        or a connection a browser would otherwise keep for its lifetime). Runs
        between fork and _exit: only calls that are safe there. */
    [[noreturn]] void runProgramsInTurn (const std::vector<std::vector<char*>>& commands)
    {
        for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
            ::signal (signalNumber, SIG_DFL);
        sigset_t none;
        sigemptyset (&none);
        ::sigprocmask (SIG_SETMASK, &none, nullptr);
        ::closefrom (3);

        for (const auto& argv : commands)
        {
            const pid_t child = ::fork();
            if (child < 0)
                break;
            if (child == 0)
            {
                ::execv (argv[0], argv.data());
                ::_exit (127);
            }
            const int status = waitForChild (child);
            if (status >= 0 && WIFEXITED (status) && WEXITSTATUS (status) == 0)
                ::_exit (0);
        }
        ::_exit (1);
    }

    /** The desktop's opener, then the browsers that take a folder or a page. */
    const std::vector<std::string>& openingPrograms()
    {
        static const std::vector<std::string> programs { "xdg-open", "/etc/alternatives/x-www-browser", "firefox", "mozilla",
                                                         "google-chrome", "chromium-browser", "opera", "konqueror" };
        return programs;
    }
}

namespace DesktopOpener
{
    bool openWith (const std::vector<std::string>& programs, const std::string& target)
    {
        // Everything the children use is made before the fork: after it, in a
        // process with threads, nothing may allocate.
        std::vector<std::string> paths;
        for (const auto& program : programs)
        {
            std::string path = findProgram (program);
            if (! path.empty())
                paths.push_back (std::move (path));
        }
        if (paths.empty())
            return false;
        std::string argument = target;
        std::vector<std::vector<char*>> commands;
        for (auto& path : paths)
            commands.push_back ({ path.data(), argument.data(), nullptr });

        const pid_t first = ::fork();
        if (first < 0)
            return false;
        if (first == 0)
        {
            // A session of its own (a terminal's Ctrl+C does not reach the browser);
            // the process that runs the programs is this one's child, which the
            // system takes over as soon as this one ends.
            ::setsid();
            const pid_t runner = ::fork();
            if (runner == 0)
                runProgramsInTurn (commands);
            ::_exit (runner < 0 ? 1 : 0);
        }
        const int status = waitForChild (first);
        return status >= 0 && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    bool openFolder (const juce::File& folder)
    {
        return openWith (openingPrograms(), folder.getFullPathName().toStdString());
    }

    bool openPage (const juce::String& url)
    {
        return openWith (openingPrograms(), url.toStdString());
    }
}
