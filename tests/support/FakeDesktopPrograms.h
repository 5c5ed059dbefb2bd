#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

/** Stand-ins for the desktop's opening programs (xdg-open, the browsers) in a
    folder of their own, which is the whole PATH while the object lives, so no real
    program of the desktop is started. Each stand-in records the arguments it got
    and the process that started it, then ends with the exit code it was given.
    Beside them: the children of this process that were left as zombies. */
class FakeDesktopPrograms
{
public:
    /** What one stand-in was started with. */
    struct Run
    {
        int parentProcessId = 0;
        std::vector<std::string> arguments;
    };

    FakeDesktopPrograms()
    {
        folder.createDirectory();
        if (const char* path = std::getenv ("PATH"))
            previousPath = path, hadPath = true;
        setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~FakeDesktopPrograms()
    {
        if (hadPath)
            setenv ("PATH", previousPath.c_str(), 1);
        else
            unsetenv ("PATH");
        folder.deleteRecursively();
    }

    /** Puts a stand-in of that name on the PATH, ending with the code. */
    void add (const juce::String& name, int exitCode)
    {
        const juce::File script = folder.getChildFile (name);
        const juce::String record = recordFile (name).getFullPathName();
        script.replaceWithText ("#!/bin/sh\n"
                                "{ printf '%s\\n' \"$PPID\"; printf '%s\\0' \"$@\"; } > '" + record + ".part'\n"
                                "/bin/mv -f '" + record + ".part' '" + record + "'\n"
                                "exit " + juce::String (exitCode) + "\n", false, false, "\n");
        script.setExecutePermission (true);
    }

    /** The stand-in's run once it has recorded it; nothing when it was not run
        within the time. */
    std::optional<Run> waitForRun (const juce::String& name, int timeoutMs = 30000) const
    {
        const juce::File record = recordFile (name);
        for (int waited = 0; ! record.existsAsFile(); waited += 5)
        {
            if (waited > timeoutMs)
                return std::nullopt;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return readRun (record);
    }

    /** True when the stand-in recorded a run. */
    bool wasRun (const juce::String& name) const { return recordFile (name).existsAsFile(); }

    /** Waits until the process has ended (gone, or a zombie waiting for its
        parent); false when it still runs after the time. */
    static bool waitUntilEnded (int processId, int timeoutMs = 30000)
    {
        for (int waited = 0; ; waited += 5)
        {
            const char state = processState (processId);
            if (state == 0 || state == 'Z')
                return true;
            if (waited > timeoutMs)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    /** The children of this process that ended and were never waited for. */
    static std::set<int> zombieChildren()
    {
        std::set<int> zombies;
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const int id = entry.getFile().getFileName().getIntValue();
            if (id <= 0)
                continue;
            int parent = 0;
            if (processState (id, &parent) == 'Z' && parent == (int) ::getpid())
                zombies.insert (id);
        }
        return zombies;
    }

private:
    juce::File folder = juce::File::createTempFile ("desktop-programs");
    std::string previousPath;
    bool hadPath = false;

    juce::File recordFile (const juce::String& name) const { return folder.getChildFile (name + ".ran"); }

    static Run readRun (const juce::File& record)
    {
        std::ifstream in (record.getFullPathName().toStdString(), std::ios::binary);
        std::string line;
        std::getline (in, line);
        Run run;
        run.parentProcessId = std::atoi (line.c_str());
        for (std::string argument; std::getline (in, argument, '\0');)
            run.arguments.push_back (argument);
        return run;
    }

    /** The state letter of a process (0 when there is none) and its parent. */
    static char processState (int processId, int* parent = nullptr)
    {
        std::ifstream in ("/proc/" + std::to_string (processId) + "/stat");
        std::string stat;
        if (! std::getline (in, stat))
            return 0;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const size_t close = stat.rfind (')');
        if (close == std::string::npos)
            return 0;
        std::istringstream fields (stat.substr (close + 1));
        char state = 0;
        int ppid = 0;
        fields >> state >> ppid;
        if (parent != nullptr)
            *parent = ppid;
        return state;
    }
};
