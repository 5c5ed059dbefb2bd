// The real program started as people and hosts start it: scripts/paint.sh with a
// photo whose name holds a comma, paint.sh stopped by signals while it paints, a
// host-mode start while an ordinary copy of the program runs, and a host run ended
// by SIGTERM while it renders.

#include "tests/support/BuildPaths.h"
#include "tests/app/DesktopSettingsReader.h"
#include "tests/app/ProgramRunFolders.h"
#include "app/shell/batch/BatchRun.h"
#include "app/shell/GenericAppComponent.h"
#include "app/shell/window/ProgramStart.h"
#include "core/formats/ImageFileLoading.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "platform/InstanceHandover.h"
#include "platform/host/ExchangeFiles.h"
#include "platform/host/HostProcess.h"
#include "tests/plugin/FakeFilterHost.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_CONTENT_BUNDLE_PATH)

namespace
{
    /** A command started as a terminal starts one: in a process group of its own
        (the group Ctrl-C reaches), with the default actions of SIGINT, SIGTERM and
        SIGHUP, exactly the given environment, and its output in files. Killed with
        its group if it still runs at the end. */
    class TerminalCommand
    {
    public:
        static constexpr int kRunning = INT_MIN;

        ~TerminalCommand()
        {
            if (pid > 0 && exitCode == kRunning)
            {
                ::kill (-pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }

        bool start (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const juce::File& output, const juce::File& errors)
        {
            std::vector<char*> argv, envp;
            for (const std::string& a : arguments)
                argv.push_back (const_cast<char*> (a.c_str()));
            argv.push_back (nullptr);
            for (const std::string& e : environment)
                envp.push_back (const_cast<char*> (e.c_str()));
            envp.push_back (nullptr);

            posix_spawn_file_actions_t files;
            posix_spawn_file_actions_init (&files);
            posix_spawn_file_actions_addopen (&files, 0, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen (&files, 1, output.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_addopen (&files, 2, errors.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawnattr_t attributes;
            posix_spawnattr_init (&attributes);
            sigset_t defaults, none;
            sigemptyset (&defaults);
            for (const int s : { SIGINT, SIGTERM, SIGHUP })
                sigaddset (&defaults, s);
            sigemptyset (&none);
            posix_spawnattr_setsigdefault (&attributes, &defaults);
            posix_spawnattr_setsigmask (&attributes, &none);
            posix_spawnattr_setpgroup (&attributes, 0);
            posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
            const int failed = posix_spawn (&pid, argv[0], &files, &attributes, argv.data(), envp.data());
            posix_spawnattr_destroy (&attributes);
            posix_spawn_file_actions_destroy (&files);
            if (failed != 0)
                pid = -1;
            return failed == 0;
        }

        pid_t id() const noexcept { return pid; }

        /** True while it runs; reaps it once it has ended. */
        bool running()
        {
            int status = 0;
            if (exitCode != kRunning || pid <= 0)
                return false;
            if (::waitpid (pid, &status, WNOHANG) != pid)
                return true;
            exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            return false;
        }

        /** Waits up to timeoutMs: the exit code (128 + the signal's number when a
            signal ended it), or kRunning. */
        int waitForExit (int timeoutMs)
        {
            for (int waited = 0; running() && waited < timeoutMs; waited += 20)
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
            return running() ? kRunning : exitCode;
        }

    private:
        pid_t pid = -1;
        int exitCode = kRunning;
    };

    /** A process that has not ended (zombies have), as /proc shows it. */
    /** This process's environment for a child: each "NAME=value" of `entries` in
        place of the variable of that name (the last of a name wins), and each bare
        "NAME" left out. */
    std::vector<std::string> environmentWith (const std::vector<std::string>& entries)
    {
        const auto nameOf = [] (const std::string& entry) { return entry.substr (0, entry.find ('=')); };
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::none_of (entries.begin(), entries.end(), [&] (const std::string& n) { return nameOf (n) == nameOf (*e); }))
                environment.push_back (*e);
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            if (entry->find ('=') != std::string::npos
                && std::none_of (entry + 1, entries.end(), [&] (const std::string& n) { return nameOf (n) == nameOf (*entry); }))
                environment.push_back (*entry);
        return environment;
    }

    struct LiveProcess
    {
        pid_t pid = 0, parent = 0;
        std::string executable, commandLine;
    };

    std::string procFile (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    }

    /** The live processes whose environment holds the entry ("NAME=value"). */
    std::vector<LiveProcess> liveProcessesWith (const std::string& entry)
    {
        std::vector<LiveProcess> found;
        DIR* proc = ::opendir ("/proc");
        if (proc == nullptr)
            return found;
        while (const dirent* d = ::readdir (proc))
        {
            const std::string name = d->d_name;
            if (name.empty() || name.find_first_not_of ("0123456789") != std::string::npos)
                continue;
            const std::string folder = "/proc/" + name;
            const std::string nul (1, '\0');
            if ((nul + procFile (folder + "/environ")).find (nul + entry + nul) == std::string::npos)
                continue;
            const std::string stat = procFile (folder + "/stat");
            const size_t end = stat.rfind (") ");
            if (end == std::string::npos || stat.size() < end + 5 || stat[end + 2] == 'Z')
                continue;
            LiveProcess p;
            p.pid = (pid_t) std::atoi (name.c_str());
            p.parent = (pid_t) std::atoi (stat.c_str() + end + 4);
            char target[PATH_MAX] = {};
            if (::readlink ((folder + "/exe").c_str(), target, sizeof (target) - 1) > 0)
                p.executable = target;
            p.commandLine = procFile (folder + "/cmdline");
            std::replace (p.commandLine.begin(), p.commandLine.end(), '\0', ' ');
            found.push_back (p);
        }
        ::closedir (proc);
        return found;
    }

    /** A good batch run of a 96 x 64 photo over the test stack, with its stdout and
        stderr read apart, and what it left taken as it ended. The batch tests that
        only read a good run share it: the program's start is most of their cost. */
    struct GoodBatchRun
    {
        programrun::PaintFolders folders;
        juce::File appData, settingsFolder, photo, painting;
        bool settingsFolderBefore = false;
        int exitCode = TerminalCommand::kRunning;
        juce::String output, errors, log, settings;
        bool wroteBuiltinPresets = false;
        SxRef<SxImageRgbaBytes> written;
    };

    const GoodBatchRun& goodBatchRun()
    {
        static const std::unique_ptr<GoodBatchRun> shared = []
        {
            auto run = std::make_unique<GoodBatchRun>();
            run->appData = run->folders.appDataWithStack();
            run->settingsFolder = run->appData.getChildFile ("Quor Velmoria Studio");
            run->settingsFolderBefore = run->settingsFolder.isDirectory();
            run->photo = run->folders.photos.getChildFile ("photo.jpg");
            programrun::writePhoto (run->photo, 96, 64);
            run->painting = run->folders.photos.getChildFile ("painting.png");

            const std::vector<std::string> environment = environmentWith ({
                "VELMORIA_PHASE_TIMES", "VELMORIA_APPDATA_DIR=" + run->appData.getFullPathName().toStdString(),
                "VELMORIA_PROGRAM_DIR=" + juce::File (VELMORIA_CONTENT_BUNDLE_PATH).getParentDirectory().getFullPathName().toStdString() });

            const juce::File output = run->folders.root.getChildFile ("stdout"), errors = run->folders.root.getChildFile ("stderr");
            TerminalCommand program;
            if (program.start ({ VELMORIA_PROGRAM_PATH, "-r", (run->photo.getFullPathName() + "," + run->painting.getFullPathName()).toStdString() },
                               environment, output, errors))
                run->exitCode = program.waitForExit (120000);
            run->output = output.loadFileAsString();
            run->errors = errors.loadFileAsString();
            run->log = run->settingsFolder.getChildFile ("Quor Velmoria Studio.log").loadFileAsString();
            run->settings = run->settingsFolder.getChildFile ("Quor Velmoria Studio.plist").loadFileAsString();
            run->wroteBuiltinPresets = ! run->settingsFolder.findChildFiles (juce::File::findFiles, true, "*.pre").isEmpty();
            run->written = sxAdopt (loadImageFile (run->painting));
            return run;
        }();
        return *shared;
    }
}

TEST (ProgramRunTest, PaintScriptTakesPhotosWithCommasInTheirNames)
{
    programrun::PaintFolders folders;
    const juce::File photo = folders.photos.getChildFile ("my photo, final.jpg");
    programrun::writePhoto (photo, 96, 64);
    programrun::writePhoto (folders.photos.getChildFile ("my photo"), 40, 30);   // what the name cut at its comma would read
    const juce::File painting = folders.photos.getChildFile ("painted, at last.png");

    juce::ChildProcess script;
    const juce::StringArray command { "/usr/bin/env", "BUILD_DIR=" + folders.build.getFullPathName(), "JOBS=3", "bash",
                                      programrun::sourceRoot().getChildFile ("scripts/paint.sh").getFullPathName(),
                                      photo.getFullPathName(), painting.getFullPathName() };
    ASSERT_TRUE (script.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const juce::String output = script.readAllProcessOutput();
    ASSERT_TRUE (script.waitForProcessToFinish (120000));
    ASSERT_EQ (script.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains (painting.getFullPathName())) << output;

    SxRef<SxImageRgbaBytes> written = sxAdopt (loadImageFile (painting));
    ASSERT_NE (written, nullptr) << output;
    EXPECT_EQ (written->width, 96);   // the photo named, not the one before its comma
    EXPECT_EQ (written->height, 64);
}

TEST (ProgramRunTest, ABatchRunEndsWithItsPaintingWholeAndItsSettingsStored)
{
    // A batch run ends as soon as its painting is saved: the painting must be
    // complete, its path on stdout, the exit code the run's, and the settings an
    // ordinary quit stores (the photo opened, the window's place) in their file.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";
    const GoodBatchRun& good = goodBatchRun();
    ASSERT_TRUE (good.settingsFolderBefore);
    ASSERT_EQ (good.exitCode, 0) << good.output << good.errors;
    EXPECT_EQ (good.output.trimEnd(), good.painting.getFullPathName());
    ASSERT_NE (good.written, nullptr);
    EXPECT_EQ (good.written->width, 96);
    EXPECT_EQ (good.written->height, 64);

    std::unique_ptr<juce::XmlElement> settings = juce::XmlDocument::parse (good.settings);
    ASSERT_NE (settings, nullptr);
    const auto stored = [&] (const char* key)
    {
        const juce::XmlElement* value = settings->getChildByAttribute ("name", key);
        return value != nullptr ? value->getStringAttribute ("val") : juce::String();
    };
    EXPECT_EQ (stored ("ImagePath"), good.photo.getFullPathName());
    EXPECT_TRUE (stored ("windowSavedState").isNotEmpty());
    // The built-in presets are for the window's person: a batch run writes none.
    EXPECT_FALSE (good.wroteBuiltinPresets);

    // A run that can't read its photo ends with its own code and writes nothing.
    programrun::PaintFolders folders;
    const juce::File appData = folders.appDataWithStack();
    const juce::File none = folders.photos.getChildFile ("none.png");
    juce::ChildProcess program;
    const juce::StringArray command { "/usr/bin/env", "VELMORIA_APPDATA_DIR=" + appData.getFullPathName(),
                                      "VELMORIA_PROGRAM_DIR=" + juce::File (VELMORIA_CONTENT_BUNDLE_PATH).getParentDirectory().getFullPathName(),
                                      VELMORIA_PROGRAM_PATH, "-r", folders.photos.getChildFile ("missing.jpg").getFullPathName() + "," + none.getFullPathName() };
    ASSERT_TRUE (program.start (command, juce::ChildProcess::wantStdOut));
    const juce::String output = program.readAllProcessOutput();
    ASSERT_TRUE (program.waitForProcessToFinish (120000));
    EXPECT_EQ ((int) program.getExitCode(), BatchRun::sourceUnreadable);
    EXPECT_TRUE (output.isEmpty()) << output;
    EXPECT_FALSE (none.exists());
}

TEST (ProgramRunTest, ABatchRunThatSucceedsSaysNothingOnStderrAndKeepsItsTimingsInItsLog)
{
    // Stderr is for what the person must read: a painting that went well says
    // nothing there. The render timings go to the program's log; the phase times
    // asked for by VELMORIA_PHASE_TIMES still come on stderr.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";
    {
        SCOPED_TRACE ("no phase times asked for");
        const GoodBatchRun& good = goodBatchRun();
        ASSERT_EQ (good.exitCode, 0) << good.errors;
        ASSERT_TRUE (good.painting.existsAsFile());
        EXPECT_TRUE (good.log.contains ("Render Complete ")) << good.log;
        EXPECT_EQ (good.errors, juce::String()) << "stderr of a good batch run";
    }

    SCOPED_TRACE ("VELMORIA_PHASE_TIMES=1");
    programrun::PaintFolders folders;
    const juce::File appData = folders.appDataWithStack();
    const juce::File log = appData.getChildFile ("Quor Velmoria Studio/Quor Velmoria Studio.log");
    const juce::File photo = folders.photos.getChildFile ("photo.jpg");
    programrun::writePhoto (photo, 96, 64);
    const juce::File painting = folders.photos.getChildFile ("timed.png");
    const juce::StringArray command { "/usr/bin/env", "-u", "VELMORIA_PHASE_TIMES", "VELMORIA_APPDATA_DIR=" + appData.getFullPathName(),
                                      "VELMORIA_PROGRAM_DIR=" + juce::File (VELMORIA_CONTENT_BUNDLE_PATH).getParentDirectory().getFullPathName(),
                                      "VELMORIA_PHASE_TIMES=1",
                                      VELMORIA_PROGRAM_PATH, "-r", photo.getFullPathName() + "," + painting.getFullPathName() };
    juce::ChildProcess program;
    ASSERT_TRUE (program.start (command, juce::ChildProcess::wantStdErr));
    const juce::String errors = program.readAllProcessOutput();
    ASSERT_TRUE (program.waitForProcessToFinish (120000));
    ASSERT_EQ (program.getExitCode(), 0u) << errors;
    ASSERT_TRUE (painting.existsAsFile());
    EXPECT_TRUE (log.loadFileAsString().contains ("Render Complete ")) << log.loadFileAsString();
    EXPECT_TRUE (errors.contains ("full-resolution render")) << errors;
    EXPECT_FALSE (errors.contains ("Render Complete")) << errors;
}

TEST (ProgramRunTest, PaintScriptPaintsThroughXvfbRunWhenItsOwnDisplayFailsToStart)
{
    // The script's own display server (the one that names itself on a pipe) dies at
    // once; the program, already started, hears nothing and says there is no
    // display. The script then paints through xvfb-run: the same painting, exit
    // code 0, and none of the failed start's messages.
    programrun::PaintFolders folders;
    const juce::File bin = folders.root.getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory());
    const juce::File fakeServer = bin.getChildFile ("Xvfb");
    ASSERT_TRUE (fakeServer.replaceWithText ("#!/bin/sh\n"
                                             "for a; do [ \"$a\" != -displayfd ] || exit 1; done\n"
                                             "exec /usr/bin/Xvfb \"$@\"\n"));
    ASSERT_TRUE (fakeServer.setExecutePermission (true));
    const juce::File photo = folders.photos.getChildFile ("photo.jpg");
    programrun::writePhoto (photo, 96, 64);
    const juce::File painting = folders.photos.getChildFile ("painting.png");

    juce::ChildProcess script;
    const juce::StringArray command { "/usr/bin/env", "-u", "DISPLAY", "-u", "XAUTHORITY",
                                      "PATH=" + bin.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {}),
                                      "BUILD_DIR=" + folders.build.getFullPathName(), "JOBS=3", "bash",
                                      programrun::sourceRoot().getChildFile ("scripts/paint.sh").getFullPathName(),
                                      photo.getFullPathName(), painting.getFullPathName() };
    ASSERT_TRUE (script.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const juce::String output = script.readAllProcessOutput();
    ASSERT_TRUE (script.waitForProcessToFinish (120000));
    ASSERT_EQ (script.getExitCode(), 0u) << output;
    EXPECT_EQ (output.trimEnd(), painting.getFullPathName());
    SxRef<SxImageRgbaBytes> written = sxAdopt (loadImageFile (painting));
    ASSERT_NE (written, nullptr) << output;
    EXPECT_EQ (written->width, 96);
}

TEST (ProgramRunTest, PaintScriptStoppedWhileItPaintsLeavesNoPaintingNoFileAndNoProcess)
{
    // The command stopped while the photo is being painted: Ctrl-C (SIGINT to its
    // process group), SIGINT, SIGTERM or SIGHUP to the script alone, or SIGTERM to
    // the program, on the script's own display and under xvfb-run. Each must end
    // with the signal's code and leave no painting (whole or in part), no temporary
    // file or folder (the script's private folder and photo link, xvfb-run's, the
    // program's save file beside the painting) and no process of the command (the
    // program, its display server, xvfb-run) running.
    programrun::PaintFolders folders;
#if defined (VELMORIA_SHIPPED_STACKS_DIR)
    // The stack the command paints with when it is given no style: a render of
    // some seconds at this size.
    const char* stackName = "Quor Velmoria Studio_DefaultLayerSettings.plist";
    ASSERT_TRUE (juce::File (VELMORIA_SHIPPED_STACKS_DIR).getChildFile (stackName)
                     .copyFileTo (folders.build.getChildFile ("shipped").getChildFile (stackName)));
#endif
    const juce::File photo = folders.photos.getChildFile ("photo.jpg");
    const juce::File mate ("/usr/share/backgrounds/mate/nature/Wood.jpg");
    if (mate.existsAsFile())
        ASSERT_TRUE (mate.copyFileTo (photo));
    else
        programrun::writePhoto (photo, 2560, 1920);
    const juce::File painting = folders.photos.getChildFile ("painting.jpg");
    // A copy of the content bundle: only this test's programs open it.
    const juce::File bundle = folders.build.getChildFile ("VelmoriaStudio.bin");
    ASSERT_TRUE (bundle.deleteFile());
    ASSERT_TRUE (juce::File (VELMORIA_CONTENT_BUNDLE_PATH).copyFileTo (bundle));

    // The script's own display server fails for the cases under xvfb-run (as in
    // PaintScriptPaintsThroughXvfbRunWhenItsOwnDisplayFailsToStart).
    const juce::File bin = folders.root.getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory());
    ASSERT_TRUE (bin.getChildFile ("Xvfb").replaceWithText ("#!/bin/sh\n"
                                                            "for a; do [ \"$a\" != -displayfd ] || exit 1; done\n"
                                                            "exec /usr/bin/Xvfb \"$@\"\n"));
    ASSERT_TRUE (bin.getChildFile ("Xvfb").setExecutePermission (true));

    char resolved[PATH_MAX] = {};
    ASSERT_NE (::realpath (VELMORIA_PROGRAM_PATH, resolved), nullptr);
    const std::string programFile = resolved;

    enum class Receiver { group, script, program };
    struct Case
    {
        const char* name;
        Receiver receiver;
        int signalNumber;
        bool underXvfbRun;
    };
    const Case cases[] = {
        { "Ctrl-C", Receiver::group, SIGINT, false },
        { "SIGINT to the script", Receiver::script, SIGINT, false },
        { "SIGTERM to the script", Receiver::script, SIGTERM, false },
        { "SIGHUP to the script", Receiver::script, SIGHUP, false },
        { "SIGTERM to the program", Receiver::program, SIGTERM, false },
        { "SIGTERM to the script under xvfb-run", Receiver::script, SIGTERM, true },
        { "SIGTERM to the program under xvfb-run", Receiver::program, SIGTERM, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto& entry : juce::RangedDirectoryIterator (folders.photos, false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile() != photo)
                entry.getFile().deleteRecursively();
        // Every file and process of the command is known by this folder: its
        // temporary folder, which every process it starts inherits in TMPDIR.
        const juce::File temporary = folders.root.getChildFile ("tmp");
        ASSERT_TRUE (temporary.deleteRecursively());
        ASSERT_TRUE (temporary.createDirectory());
        const std::string marker = "TMPDIR=" + temporary.getFullPathName().toStdString();

        const std::string path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin").toStdString();
        const std::vector<std::string> environment = environmentWith ({
            "DISPLAY", "XAUTHORITY", "PATH=" + (c.underXvfbRun ? bin.getFullPathName().toStdString() + ":" : std::string()) + path,
            "BUILD_DIR=" + folders.build.getFullPathName().toStdString(), "PAINT_BUILT=1", marker });

        // The sign that the painting is under way: the content bundle opened a
        // second time (the window's controls open it first, the painting layers
        // then open it again and again).
        const int watch = ::inotify_init1 (IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE (watch, 0);
        ASSERT_GE (::inotify_add_watch (watch, bundle.getFullPathName().toRawUTF8(), IN_OPEN), 0);

        // Whatever a failed case leaves running is ended before the next one.
        struct EndLeftovers
        {
            std::string marker;
            ~EndLeftovers()
            {
                for (const LiveProcess& p : liveProcessesWith (marker))
                    ::kill (p.pid, SIGKILL);
            }
        } endLeftovers { marker };
        TerminalCommand script;
        ASSERT_TRUE (script.start ({ "/bin/bash", programrun::sourceRoot().getChildFile ("scripts/paint.sh").getFullPathName().toStdString(),
                                     photo.getFullPathName().toStdString(), painting.getFullPathName().toStdString() },
                                   environment, folders.root.getChildFile ("stdout"), folders.root.getChildFile ("stderr")));
        const auto paintingProgram = [&]() -> std::optional<LiveProcess>
        {
            for (const LiveProcess& p : liveProcessesWith (marker))
            {
                const bool startedByXvfbRun = procFile ("/proc/" + std::to_string (p.parent) + "/cmdline").find ("xvfb-run") != std::string::npos;
                if (p.executable == programFile && startedByXvfbRun == c.underXvfbRun)
                    return p;
            }
            return std::nullopt;
        };
        std::optional<LiveProcess> program;
        int opens = 0;
        for (int waited = 0; ! program && script.running() && waited < 120000; waited += 50)
        {
            pollfd ready { watch, POLLIN, 0 };
            if (::poll (&ready, 1, 50) <= 0)
                continue;
            alignas (inotify_event) char events[4096];
            for (ssize_t got; (got = ::read (watch, events, sizeof (events))) > 0;)
                for (ssize_t at = 0; at < got; at += (ssize_t) sizeof (inotify_event) + reinterpret_cast<inotify_event*> (events + at)->len)
                    ++opens;
            if (opens >= 2)
                program = paintingProgram();
        }
        ::close (watch);
        ASSERT_TRUE (program.has_value()) << "the painting never got under way; "
                                          << folders.root.getChildFile ("stderr").loadFileAsString();

        const pid_t receiver = c.receiver == Receiver::group    ? -script.id()
                               : c.receiver == Receiver::script ? script.id()
                                                                : program->pid;
        ASSERT_EQ (::kill (receiver, c.signalNumber), 0);
        const int exitCode = script.waitForExit (120000);
        ASSERT_NE (exitCode, TerminalCommand::kRunning);

        EXPECT_EQ (exitCode, 128 + c.signalNumber) << folders.root.getChildFile ("stderr").loadFileAsString();
        EXPECT_TRUE (folders.root.getChildFile ("stdout").loadFileAsString().isEmpty());   // no path reported
        for (const auto& entry : juce::RangedDirectoryIterator (folders.photos, false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile() != photo)
                ADD_FAILURE() << "left behind: " << entry.getFile().getFullPathName();
        for (const auto& entry : juce::RangedDirectoryIterator (temporary, false, "*", juce::File::findFilesAndDirectories))
            ADD_FAILURE() << "left behind: " << entry.getFile().getFullPathName();
        for (const LiveProcess& p : liveProcessesWith (marker))
            ADD_FAILURE() << "still running: " << p.commandLine;
    }
}

TEST (ProgramRunTest, PaintScriptNamesThePhotoItCannotReadAsItsCallerNamedIt)
{
    // The program reads the photo through a private link of the script's: its
    // messages about the photo must name the caller's file, not the link.
    programrun::PaintFolders folders;
    const juce::File photo = folders.photos.getChildFile ("holiday, day 2 & 3.jpg");
    ASSERT_TRUE (photo.replaceWithText ("not a photo"));
    const juce::File painting = folders.photos.getChildFile ("painting.jpg");

    juce::ChildProcess script;
    const juce::StringArray command { "/usr/bin/env", "BUILD_DIR=" + folders.build.getFullPathName(), "PAINT_BUILT=1", "bash",
                                      programrun::sourceRoot().getChildFile ("scripts/paint.sh").getFullPathName(),
                                      photo.getFullPathName(), painting.getFullPathName() };
    ASSERT_TRUE (script.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const juce::String output = script.readAllProcessOutput();
    ASSERT_TRUE (script.waitForProcessToFinish (120000));
    EXPECT_EQ ((int) script.getExitCode(), BatchRun::sourceUnreadable) << output;
    EXPECT_TRUE (output.contains ("\"" + photo.getFileName() + "\"")) << output;
    EXPECT_TRUE (output.contains (photo.getFullPathName())) << output;
    EXPECT_FALSE (output.contains ("velmoria-paint.")) << output;   // the script's private folder
    EXPECT_FALSE (output.contains ("\"photo.jpg\"")) << output;      // its link's name
    EXPECT_FALSE (painting.exists());
}

namespace
{
    /** One run of scripts/paint.sh in a process group of its own, with a temporary
        folder of its own that marks every process it starts. */
    struct ScriptRun
    {
        int exitCode = TerminalCommand::kRunning;
        juce::String output, errors;
        std::vector<std::string> leftOver;   // processes of the run still there once it ended
    };

    ScriptRun runPaintScript (const programrun::PaintFolders& folders, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& extraEnvironment = {})
    {
        const juce::File temporary = folders.root.getChildFile ("tmp");
        temporary.deleteRecursively();
        temporary.createDirectory();
        const std::string marker = "VELMORIA_TEST_RUN=" + temporary.getFullPathName().toStdString();
        std::vector<std::string> entries { "BUILD_DIR=" + folders.build.getFullPathName().toStdString(), "PAINT_BUILT=1",
                                           "TMPDIR=" + temporary.getFullPathName().toStdString(), marker };
        entries.insert (entries.end(), extraEnvironment.begin(), extraEnvironment.end());   // a case's own TMPDIR wins
        const std::vector<std::string> environment = environmentWith (entries);

        std::vector<std::string> command { "/bin/bash", programrun::sourceRoot().getChildFile ("scripts/paint.sh").getFullPathName().toStdString() };
        command.insert (command.end(), arguments.begin(), arguments.end());
        ScriptRun run;
        TerminalCommand script;
        if (! script.start (command, environment, folders.root.getChildFile ("stdout"), folders.root.getChildFile ("stderr")))
            return run;
        run.exitCode = script.waitForExit (120000);
        // Checked at once: a runner that waits for the process group must find it empty.
        for (const LiveProcess& p : liveProcessesWith (marker))
        {
            run.leftOver.push_back (p.commandLine);
            ::kill (p.pid, SIGKILL);
        }
        run.output = folders.root.getChildFile ("stdout").loadFileAsString();
        run.errors = folders.root.getChildFile ("stderr").loadFileAsString();
        return run;
    }

    /** The files of a folder, hidden ones included, less the given ones. */
    std::vector<juce::String> filesBesides (const juce::File& folder, const juce::StringArray& known)
    {
        std::vector<juce::String> found;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            if (! known.contains (entry.getFile().getRelativePathFrom (folder)))
                found.push_back (entry.getFile().getRelativePathFrom (folder));
        return found;
    }
}

TEST (ProgramRunTest, PaintScriptRefusesWhatItCannotUseWithItsOwnCodeAndMessage)
{
    // A preset that is no regular file (a device, a pipe: read for ever or waited on
    // for ever), a painting name the run could not report, and a temporary folder
    // where nothing can be made: each refused at once, nothing written, nothing left.
    programrun::PaintFolders folders;
    const juce::File photo = folders.photos.getChildFile ("photo.jpg");
    programrun::writePhoto (photo, 96, 64);
    const juce::File zero = folders.photos.getChildFile ("zero.pre"), pipe = folders.photos.getChildFile ("pipe.pre");
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const juce::File notAFolder = folders.root.getChildFile ("not-a-folder");
    ASSERT_TRUE (notAFolder.replaceWithText ("a file where the temporary folder should be"));
    const std::string photoPath = photo.getFullPathName().toStdString();
    const std::string paintingPath = folders.photos.getChildFile ("painting.jpg").getFullPathName().toStdString();

    const struct
    {
        const char* what;
        std::vector<std::string> arguments, environment;
        int exitCode;
        const char* message;
    } cases[] = {
        { "preset linked to a device", { "--preset", zero.getFullPathName().toStdString(), photoPath, paintingPath }, {}, 5, "Not a regular file" },
        { "preset that is a named pipe", { "--preset", pipe.getFullPathName().toStdString(), photoPath, paintingPath }, {}, 5, "Not a regular file" },
        { "painting name with a line feed", { photoPath, folders.photos.getFullPathName().toStdString() + "/paint\ning.jpg" }, {}, 2, "line break" },
        { "no temporary folder", { photoPath, paintingPath }, { "TMPDIR=" + notAFolder.getFullPathName().toStdString() }, 7,
          "cannot make the run's temporary files" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const ScriptRun run = runPaintScript (folders, c.arguments, c.environment);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.errors;
        EXPECT_TRUE (run.errors.contains (c.message)) << run.errors;
        EXPECT_TRUE (run.output.isEmpty()) << run.output;
        EXPECT_EQ (filesBesides (folders.photos, { "photo.jpg", "zero.pre", "pipe.pre" }), std::vector<juce::String>());
        EXPECT_EQ (run.leftOver, std::vector<std::string>());
    }
}

TEST (ProgramRunTest, PaintScriptPaintsLongNamesAndIntoFoldersAndEndsWithEveryProcessOfItsRun)
{
    // The longest name the file system takes, a folder named with or without its
    // trailing slash (the painting goes into it under the photo's name, never
    // beside it), and a name already taken: each painted where the run says, and
    // when the script returns, nothing it started is still running.
    programrun::PaintFolders folders;
    const juce::File photo = folders.photos.getChildFile ("photo.jpg");
    programrun::writePhoto (photo, 96, 64);
    const juce::File out = folders.photos.getChildFile ("out");
    ASSERT_TRUE (out.createDirectory());
    const juce::File taken = folders.photos.getChildFile ("taken.png");
    ASSERT_TRUE (taken.replaceWithText ("someone's painting"));
    const juce::String longName = juce::String::repeatedString ("n", 251) + ".png";

    const struct { const char* what; juce::String asked, written; } cases[] = {
        { "a name of 255 bytes", folders.photos.getChildFile (longName).getFullPathName(), folders.photos.getChildFile (longName).getFullPathName() },
        { "a folder with a trailing slash", out.getFullPathName() + "/", out.getChildFile ("photo.jpg").getFullPathName() },
        { "the same folder again", out.getFullPathName(), out.getChildFile ("photo (1).jpg").getFullPathName() },
        { "a name taken", taken.getFullPathName(), folders.photos.getChildFile ("taken (1).png").getFullPathName() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const ScriptRun run = runPaintScript (folders, { photo.getFullPathName().toStdString(), c.asked.toStdString() });
        EXPECT_EQ (run.exitCode, 0) << run.errors;
        EXPECT_EQ (run.output.trim(), c.written);
        SxRef<SxImageRgbaBytes> written = sxAdopt (loadImageFile (juce::File (c.written)));
        ASSERT_NE (written, nullptr) << c.written;
        EXPECT_EQ (written->width, 96);
        EXPECT_EQ (run.leftOver, std::vector<std::string>());
    }
    EXPECT_EQ (taken.loadFileAsString(), "someone's painting");
    EXPECT_FALSE (folders.photos.getChildFile ("out.jpg").exists());
    EXPECT_EQ (filesBesides (folders.photos, { "photo.jpg", "out", "out/photo.jpg", "out/photo (1).jpg", "taken.png", "taken (1).png", longName }),
               std::vector<juce::String>());
}

TEST (ProgramRunTest, TheWindowsSharedImagesArePrivateAndGoHoweverTheProgramEnds)
{
    // The window system's shared images: this user's alone, marked for removal while
    // in use, and gone once the program has ended, killed or refused as a host's run.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    struct Segment { int id; unsigned mode; };
    const auto segmentsOf = [] (pid_t creator)
    {
        std::vector<Segment> found;
        std::ifstream table ("/proc/sysvipc/shm");
        std::string line;
        std::getline (table, line);   // the heading
        while (std::getline (table, line))
        {
            long long key = 0, id = 0, size = 0, cpid = 0;
            unsigned mode = 0;
            if (std::sscanf (line.c_str(), "%lld %lld %o %lld %lld", &key, &id, &mode, &size, &cpid) == 5 && cpid == creator)
                found.push_back ({ (int) id, mode });
        }
        return found;
    };

    programrun::PaintFolders folders;
    const juce::File photo = folders.photos.getChildFile ("photo.jpg");
    programrun::writePhoto (photo, 96, 64);
    const juce::File profile = folders.root.getChildFile ("profile");   // no exchange files in it
    ASSERT_TRUE (profile.createDirectory());
    const std::vector<std::string> environment = environmentWith ({
        "VELMORIA_PHASE_TIMES", "VELMORIA_APPDATA_DIR=" + folders.appDataWithStack().getFullPathName().toStdString(),
        "VELMORIA_PROGRAM_DIR=" + juce::File (VELMORIA_CONTENT_BUNDLE_PATH).getParentDirectory().getFullPathName().toStdString(),
        "VELMORIA_PROFILE_DIR=" + profile.getFullPathName().toStdString() });

    {
        SCOPED_TRACE ("a window killed");
        TerminalCommand program;
        ASSERT_TRUE (program.start ({ VELMORIA_PROGRAM_PATH, photo.getFullPathName().toStdString() }, environment,
                                    folders.root.getChildFile ("stdout"), folders.root.getChildFile ("stderr")));
        std::vector<Segment> inUse;
        for (int waited = 0; inUse.empty() && program.running() && waited < 120000; waited += 50)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            inUse = segmentsOf (program.id());
        }
        ASSERT_FALSE (inUse.empty()) << "the window showed no shared image";
        for (const Segment& s : inUse)
        {
            EXPECT_EQ (s.mode & 0777, 0600u) << "segment " << s.id;
            EXPECT_NE (s.mode & SHM_DEST, 0u) << "segment " << s.id << " is not marked for removal";
        }
        ::kill (program.id(), SIGKILL);
        EXPECT_EQ (program.waitForExit (60000), 128 + SIGKILL);
        // The display server lets go of a killed client's segments as it notices.
        for (int waited = 0; ! segmentsOf (program.id()).empty() && waited < 10000; waited += 50)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        EXPECT_TRUE (segmentsOf (program.id()).empty());
    }
    {
        SCOPED_TRACE ("a host's run refused (its exchange files missing)");
        TerminalCommand program;
        ASSERT_TRUE (program.start ({ VELMORIA_PROGRAM_PATH, "photoshop " }, environment, folders.root.getChildFile ("stdout"),
                                    folders.root.getChildFile ("stderr")));
        EXPECT_EQ (program.waitForExit (120000), 174) << folders.root.getChildFile ("stderr").loadFileAsString();
        for (int waited = 0; ! segmentsOf (program.id()).empty() && waited < 10000; waited += 50)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        EXPECT_TRUE (segmentsOf (program.id()).empty());
    }
}

TEST (ProgramRunTest, AProgramStartedBeforeItsDisplayWaitsForTheNumberItsServerWrites)
{
    // paint.sh starts the program while its virtual display is still starting and
    // hands it the server's pipe: the program sets itself up, then waits for the
    // number. A server that names itself late gets its painting; one that never
    // names itself ends the run as a start without a display does, with nothing
    // written.
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || ! juce::String (display).matchesWildcard (":*", false)
        || ! juce::String (display).substring (1).containsOnly ("0123456789"))
        GTEST_SKIP() << "the program needs a local display (run under xvfb-run)";
    programrun::PaintFolders folders;
    const juce::File appData = folders.appDataWithStack();
    const juce::File settingsFolder = appData.getChildFile ("Quor Velmoria Studio");
    ASSERT_TRUE (settingsFolder.isDirectory());
    const juce::File photo = folders.photos.getChildFile ("photo.jpg");
    programrun::writePhoto (photo, 96, 64);

    struct Case
    {
        const char* name;
        const char* server;   // what the stand-in server does on its pipe (a shell command)
        int exitCode;
    };
    const Case cases[] = {
        { "named late", "sleep 0.5; printf '%s\\n' \"${DISPLAY#:}\"", 0 },
        { "never named", "sleep 0.2", ProgramStart::kExitCodeNoDisplay },
        { "named wrongly", "printf 'x\\n'; sleep 1", ProgramStart::kExitCodeNoDisplay },
    };
    for (const Case& c : cases)
    {
        const juce::File painting = folders.photos.getChildFile (juce::String ("painting ") + c.name + ".png");
        const juce::String run = juce::String (VELMORIA_PROGRAM_PATH).quoted ('\'') + " -r "
                                 + (photo.getFullPathName() + "," + painting.getFullPathName()).quoted ('\'');
        const juce::StringArray command {
            "/usr/bin/env", "VELMORIA_APPDATA_DIR=" + appData.getFullPathName(),
            "VELMORIA_PROGRAM_DIR=" + juce::File (VELMORIA_CONTENT_BUNDLE_PATH).getParentDirectory().getFullPathName(),
            "bash", "-c",
            "exec {fd}< <(" + juce::String (c.server) + "); VELMORIA_DISPLAY_FD=$fd exec env -u DISPLAY " + run + " 2>&1"
        };
        juce::ChildProcess program;
        ASSERT_TRUE (program.start (command, juce::ChildProcess::wantStdOut)) << c.name;
        const juce::String output = program.readAllProcessOutput();
        ASSERT_TRUE (program.waitForProcessToFinish (120000)) << c.name;
        EXPECT_EQ ((int) program.getExitCode(), c.exitCode) << c.name << ": " << output;
        if (c.exitCode == 0)
        {
            EXPECT_EQ (juce::StringArray::fromLines (output.trimEnd()).strings.getLast(), painting.getFullPathName()) << c.name;
            EXPECT_TRUE (painting.existsAsFile()) << c.name;
        }
        else
        {
            EXPECT_TRUE (output.contains ("VelmoriaStudio: no display")) << c.name << ": " << output;
            EXPECT_FALSE (painting.exists()) << c.name;
        }
    }
}

TEST (ProgramRunTest, HelpAndStartsWithoutADisplayEndCleanlyWithoutTheFramework)
{
    // "--help" prints the usage on stdout whatever the display; any other start
    // without a display that answers says so in one line on stderr and exits 1
    // (before, the framework's first window crashed the process).
    struct Case
    {
        const char* display;   // null: DISPLAY unset
        juce::StringArray arguments;
        int exitCode;
        const char* stdoutHas;
        const char* stderrHas;
    };
    const juce::String photo = juce::File::createTempFile (".jpg").getFullPathName();
    const Case cases[] = {
        { nullptr, { "--help" }, 0, "usage: VelmoriaStudio", nullptr },
        { nullptr, { "-h" }, 0, "VelmoriaStudio -r \"photo,painting\"", nullptr },
        { nullptr, {}, 1, nullptr, "no display" },
        { nullptr, { photo }, 1, nullptr, "no display" },
        { nullptr, { "-r", photo + ",painting.jpg" }, 1, nullptr, "xvfb-run" },
        { ":4077", { photo }, 1, nullptr, "no display" },   // names a display nobody serves
    };
    // One start per case, its stdout and stderr read apart from their files.
    const juce::TemporaryFile outputs ("stdout"), errors ("stderr");
    const juce::File outputFile = outputs.getFile(), errorsFile = errors.getFile();
    for (const Case& c : cases)
    {
        const juce::String what = juce::String (c.display != nullptr ? c.display : "unset") + " " + c.arguments.joinIntoString (" ");
        const std::vector<std::string> environment
            = environmentWith ({ c.display != nullptr ? std::string ("DISPLAY=") + c.display : std::string ("DISPLAY") });
        std::vector<std::string> arguments { VELMORIA_PROGRAM_PATH };
        for (const juce::String& a : c.arguments)
            arguments.push_back (a.toStdString());
        TerminalCommand program;
        ASSERT_TRUE (program.start (arguments, environment, outputFile, errorsFile)) << what;
        const int exitCode = program.waitForExit (30000);
        ASSERT_NE (exitCode, TerminalCommand::kRunning) << what;
        const juce::String streams[] = { outputFile.loadFileAsString(), errorsFile.loadFileAsString() };
        EXPECT_EQ (exitCode, c.exitCode) << what << ": " << streams[0] << streams[1];
        for (const bool readStdout : { true, false })
        {
            const juce::String& output = streams[readStdout ? 0 : 1];
            const char* expected = readStdout ? c.stdoutHas : c.stderrHas;
            if (expected != nullptr)
                EXPECT_TRUE (output.contains (expected)) << what << ": " << output;
            else
                EXPECT_TRUE (output.isEmpty()) << what << ": " << output;
            if (! readStdout && c.stderrHas != nullptr)
                EXPECT_EQ (juce::StringArray::fromLines (output.trimEnd()).size(), 1) << what << ": " << output;
        }
    }
}

TEST (ProgramRunTest, ADisplayThatTurnsTheProgramAwayIsAskedAgainAFewTimes)
{
    // A busy display server now and then refuses a connection for a moment; the
    // batch run failed with "no display" on such a moment. Without a display name
    // nothing is tried at all.
    struct Case
    {
        const char* display;
        int refusals;   // refused opens before one succeeds
        bool available;
        int opens;
        int pauses;
    };
    const Case cases[] = {
        { ":5", 0, true, 1, 0 },
        { ":5", 2, true, 3, 2 },
        { ":5", 4, true, 5, 4 },
        { ":5", 5, false, 5, 4 },
        { ":5", 100, false, 5, 4 },
        { "", 0, false, 0, 0 },
        { nullptr, 0, false, 0, 0 },
    };
    for (const Case& c : cases)
    {
        int opens = 0, pauses = 0;
        const bool available = ProgramStart::displayAvailable (c.display, 5,
                                                               [&] { return ++opens > c.refusals; },
                                                               [&] { ++pauses; });
        const juce::String what = juce::String (c.display != nullptr ? c.display : "null") + " refused " + juce::String (c.refusals);
        EXPECT_EQ (available, c.available) << what;
        EXPECT_EQ (opens, c.opens) << what;
        EXPECT_EQ (pauses, c.pauses) << what;
    }
}

TEST (ProgramRunTest, AnAnnouncedDisplayIsReadFromItsServersPipe)
{
    // The server writes its number once, as "12\n", when it takes connections; the
    // reader must wait for it however the bytes arrive, and give up on anything
    // else: a server that died (end of the stream), one that never answers, text
    // that isn't a display number.
    struct Case
    {
        const char* name;
        std::vector<std::string> writes;   // written one by one, a little apart
        bool closes;                       // the writer ends after its writes
        std::optional<int> number;
    };
    const Case cases[] = {
        { "number and newline", { "12\n" }, false, 12 },
        { "number in two parts", { "1", "07\n" }, false, 107 },
        { "number, then the end", { "3" }, true, 3 },
        { "zero", { "0\n" }, false, 0 },
        { "only what comes before the newline", { "5\n9" }, false, 5 },
        { "end without a number", {}, true, std::nullopt },
        { "empty line", { "\n" }, false, std::nullopt },
        { "no answer", {}, false, std::nullopt },
        { "a display name", { ":4\n" }, false, std::nullopt },
        { "a sign", { "-1\n" }, false, std::nullopt },
        { "too long", { "12345678901\n" }, false, std::nullopt },
    };
    for (const Case& c : cases)
    {
        int ends[2];
        ASSERT_EQ (pipe (ends), 0);
        std::thread server ([&]
        {
            for (const std::string& w : c.writes)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (30));
                ASSERT_EQ (write (ends[1], w.data(), w.size()), (ssize_t) w.size());
            }
            if (c.closes)
                close (ends[1]);
        });
        // Only a server that never answers costs the whole time. A server that
        // answers gets a long time, so a busy machine that starts its thread late
        // still has it answer in time; the reader must end with the answer, long
        // before that time is up.
        const bool answers = ! c.writes.empty() || c.closes;
        const int timeoutMs = answers ? 10000 : 400;
        const auto started = std::chrono::steady_clock::now();
        const std::optional<int> number = ProgramStart::readAnnouncedDisplayNumber (ends[0], timeoutMs);
        const auto waited = std::chrono::steady_clock::now() - started;
        server.join();
        EXPECT_EQ (number, c.number) << c.name;
        if (answers)
            EXPECT_LT (waited, std::chrono::milliseconds (timeoutMs - 1000)) << c.name;
        else
            EXPECT_GE (waited, std::chrono::milliseconds (timeoutMs)) << c.name;
        close (ends[0]);
        if (! c.closes)
            close (ends[1]);
    }
}

TEST (ProgramRunTest, AnAnnouncedDisplayServesTheDefaultThemeWhileTheProgramsCheckIsOpen)
{
    // A display started for one batch run has no desktop settings service, and the
    // framework would start the desktop's settings program to learn the theme. The
    // program's check of an announced display serves it instead, as long as that
    // connection is open; on any other display nothing is served.
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || ! juce::String (display).matchesWildcard (":*", false)
        || ! juce::String (display).substring (1).containsOnly ("0123456789"))
        GTEST_SKIP() << "needs a local display (run under xvfb-run)";
    const std::string displayName = display;
    if (desktopThemeOnDisplay().has_value())
        GTEST_SKIP() << "the test display has a settings service of its own";

    int ends[2];
    ASSERT_EQ (pipe (ends), 0);
    const std::string line = displayName.substr (1) + "\n";
    ASSERT_EQ (write (ends[1], line.data(), line.size()), (ssize_t) line.size());
    close (ends[1]);
    unsetenv ("DISPLAY");
    setenv (ProgramStart::kAnnouncedDisplayVariable, std::to_string (ends[0]).c_str(), 1);
    EXPECT_FALSE (ProgramStart::runsOnAnnouncedDisplay());
    const bool available = ProgramStart::awaitAnnouncedDisplay();
    unsetenv (ProgramStart::kAnnouncedDisplayVariable);
    ASSERT_TRUE (available);
    EXPECT_TRUE (ProgramStart::runsOnAnnouncedDisplay());   // a batch run's window on it isn't shown
    EXPECT_EQ (juce::String (std::getenv ("DISPLAY")), juce::String (displayName));
    EXPECT_EQ (desktopThemeOnDisplay(), std::optional<std::string> (ProgramStart::kAnnouncedDisplayTheme));

    ProgramStart::closeCheckedDisplay();
    EXPECT_FALSE (desktopThemeOnDisplay().has_value());

    // Nothing announced: the check serves nothing.
    EXPECT_TRUE (ProgramStart::awaitAnnouncedDisplay());
    ASSERT_TRUE (ProgramStart::displayAvailable());
    EXPECT_FALSE (desktopThemeOnDisplay().has_value());
    ProgramStart::closeCheckedDisplay();
    ProgramStart::forgetAnnouncedDisplay();
    setenv ("DISPLAY", displayName.c_str(), 1);
}

TEST (ProgramRunTest, SigtermEndsASlowHostRunAtOnceAndLeavesNothingHalfWritten)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";
    programrun::HostRunFolders folders;

    // A replay of a painting stack over a large host image: many seconds of rendering.
    ASSERT_TRUE (ExchangeFiles::writeActionDataFile (folders.inProfile (ExchangeFiles::kActionDataFileName), programrun::stackSettingsText()));
    ExchangeFiles::OutgoingImage image;
    image.productName = ExchangeFiles::kProductName;
    ExchangeFiles::ImageDescription& d = image.description;
    d.imageMode = 3;
    d.hiPlane = 2;
    d.right = 6000;
    d.bottom = 4000;
    d.rowBytes = 6000 * 3;
    image.pixels.resize ((size_t) d.rowBytes * 4000);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (uint8_t) ((i * 13) ^ (i / 7919));
    const std::string action = "replay";
    {
        std::FILE* f = std::fopen (folders.inProfile (ExchangeFiles::kImageFileName).c_str(), "wb");
        ASSERT_NE (f, nullptr);
        const bool ok = ExchangeFiles::writeOutgoingImage (f, image.productName, { action.c_str(), action.size() + 1 }, d, {},
                                                           { image.pixels.data(), image.pixels.size() }, {});
        ASSERT_EQ (std::fclose (f), 0);
        ASSERT_TRUE (ok);
        ASSERT_TRUE (ExchangeFiles::writeMarkerFile (folders.inProfile (ExchangeFiles::kFlagFileName)));
    }

    HostProcess program;
    ASSERT_TRUE (program.start (folders.program + "/VelmoriaStudio", { ExchangeFiles::kHostModeArgument }));
    // The program deletes the host's image file once it has read it; then it paints.
    for (int i = 0; i < 3000 && ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kImageFileName)); ++i)
        if (program.waitForExit (20))
            break;
    ASSERT_TRUE (program.isRunning()) << "exit code " << program.getExitCode();
    ASSERT_FALSE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kImageFileName)));

    // SIGTERM, then (only if it has not ended by itself long after) SIGKILL.
    program.terminate (30000);
    EXPECT_EQ (program.getExitCode(), ExchangeFiles::kExitCodeTerminated);   // ended itself; -1 when killed
    EXPECT_FALSE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kDataFileName)));   // nothing applied
    EXPECT_FALSE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kImageFileName)));   // nothing half-written
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folders.root), true, "*.tmp", juce::File::findFiles))
        ADD_FAILURE() << "left behind: " << entry.getFile().getFullPathName();
}

TEST (ProgramRunTest, CopiesWithOtherApplicationDataFoldersDoNotTakeEachOthersStarts)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";

    // Two profiles on one machine (two users, or a test beside a person's own
    // copy): each copy comes up and listens for the starts of its own profile.
    auto startAndWaitUntilListening = [] (HostProcess& copy, const std::string& program)
    {
        if (! copy.start (program, {}))
            return false;
        for (int i = 0; i < 600 && copy.isRunning(); ++i)
        {
            if (InstanceHandover::handOver ({}))
                return true;
            juce::Thread::sleep (50);
        }
        return false;
    };
    programrun::HostRunFolders first;
    HostProcess firstCopy;
    ASSERT_TRUE (startAndWaitUntilListening (firstCopy, first.program + "/VelmoriaStudio")) << "the first copy did not come up";
    const std::string firstSocket = InstanceHandover::socketName();
    {
        programrun::HostRunFolders second;   // its own application-data folder from here on
        EXPECT_NE (InstanceHandover::socketName(), firstSocket);
        HostProcess secondCopy;
        EXPECT_TRUE (startAndWaitUntilListening (secondCopy, second.program + "/VelmoriaStudio"))
            << "a copy with another application-data folder was turned away (exit code "
            << (secondCopy.isRunning() ? -1 : secondCopy.getExitCode()) << ")";
        EXPECT_TRUE (firstCopy.isRunning());
        secondCopy.terminate (30000);
    }
    firstCopy.terminate (30000);
}

#if defined (VELMORIA_PLUGIN_PATH)
TEST (ProgramRunTest, HostRunsTakePlaceWhileAnOrdinaryCopyRunsWhichTakesPhotosOfLaterStarts)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";
    programrun::HostRunFolders folders;
    const std::string program = folders.program + "/VelmoriaStudio";

    // An ordinary copy, up and listening for later starts.
    HostProcess ordinary;
    ASSERT_TRUE (ordinary.start (program, {}));
    bool listening = false;
    for (int i = 0; i < 600 && ! listening && ordinary.isRunning(); ++i)
        if (! (listening = InstanceHandover::handOver ({})))
            juce::Thread::sleep (50);
    ASSERT_TRUE (listening) << "the ordinary copy did not come up (is another copy of the program running?)";

    // A host run meanwhile: painted by its own copy, not swallowed by the running one.
    void* module = dlopen (VELMORIA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();
    auto entry = reinterpret_cast<HostPluginMainProc> (dlsym (module, "PluginMain"));
    ASSERT_NE (entry, nullptr);
    {
        fakehost::FakeHost host (kHostModeRgb, 3, 96, 64);
        host.entry = entry;
        host.descriptor[kHostActionKey] = programrun::stackSettingsText();
        EXPECT_EQ (host.run(), 0);
        EXPECT_EQ (host.commits, 1);
        EXPECT_NE (host.document, host.original);
    }
    dlclose (module);

    // An ordinary second start hands its photo over and ends; the running copy opens it.
    const juce::File photo (folders.root + "/second start.jpg");
    programrun::writePhoto (photo, 80, 60);
    HostProcess second;
    ASSERT_TRUE (second.start (program, { photo.getFullPathName().toStdString() }));
    ASSERT_TRUE (second.waitForExit (60000));
    EXPECT_EQ (second.getExitCode(), 0);
    const juce::File settings (folders.root + "/appdata/Quor Velmoria Studio/Quor Velmoria Studio.plist");
    bool opened = false;
    for (int i = 0; i < 400 && ! opened; ++i)   // the settings are saved a few seconds after a change
    {
        juce::Thread::sleep (50);
        opened = settings.loadFileAsString().contains (photo.getFullPathName());
    }
    EXPECT_TRUE (opened) << settings.loadFileAsString();
    EXPECT_TRUE (ordinary.isRunning());
    ordinary.terminate (30000);
}
#endif

#endif

namespace
{
    /** In a process whose first act is ProgramStart::keepFreedMemory: a full-size buffer
        (48 MB, a 12 MP picture) that a render thread took, wrote and freed is taken again
        on another thread; exits with 0 when writing it again faulted no pages in (it is
        the same memory), 1 otherwise. */
    void retakeAFreedFullSizeBuffer()
    {
        ProgramStart::keepFreedMemory();
        constexpr size_t bytes = (size_t) 48 << 20;
        // Volatile: the compiler may not drop a block whose bytes are never read.
        const auto write = [] (char* block)
        {
            for (size_t i = 0; i < bytes; i += 4096)
                static_cast<volatile char*> (block)[i] = 1;
        };
        std::thread render ([&]
        {
            char* block = static_cast<char*> (std::malloc (bytes));
            if (block != nullptr)
                write (block);
            std::free (block);
        });
        render.join();
        rusage before {}, after {};
        getrusage (RUSAGE_SELF, &before);
        char* again = static_cast<char*> (std::malloc (bytes));
        if (again == nullptr)
            std::_Exit (2);
        write (again);
        getrusage (RUSAGE_SELF, &after);
        std::free (again);
        const long faults = after.ru_minflt - before.ru_minflt;
        std::fprintf (stderr, "pages faulted in on the second take: %ld\n", faults);
        std::_Exit (faults < 64 ? 0 : 1);   // a fresh mapping faults in 12,288 pages (or 24 huge ones)
    }
}

TEST (ProgramRunTest, AFullSizeBufferFreedOnOneThreadIsTheNextOnesMemoryWithoutNewPages)
{
    // The program keeps freed memory for the next render in every run, the window's too:
    // unmapped, or freed into a heap of the render thread's own that the allocator
    // deletes, the next full-size buffer's pages were zeroed and faulted in again.
#if defined (__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator quarantines freed blocks";
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
    GTEST_SKIP() << "the address sanitizer's allocator quarantines freed blocks";
 #endif
#endif
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (retakeAFreedFullSizeBuffer(), testing::ExitedWithCode (0), "");
}
