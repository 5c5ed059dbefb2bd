#include "app/shell/window/ProgramStart.h"

#include "core/system/HeapWarmth.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

juce::String ProgramStart::usageText()
{
    return "usage: VelmoriaStudio [photo | project]\n"
           "       VelmoriaStudio -r \"photo,painting\"   paint the photo with the current settings, save, quit\n";
}

namespace
{
    /** The connection of a display check that answered, with the library it came
        from. The library stays loaded once a display answered: the framework loads it
        too and keeps it, and unloading it would wait for the dynamic loader's lock,
        which the GL driver's loading holds for a tenth of a second or more while the
        window is built. */
    struct CheckedDisplay
    {
        void* library = nullptr;
        void* display = nullptr;
        int (*close) (void*) = nullptr;
    };

    CheckedDisplay checkedDisplay;

    /** Whether the display in use is one that was announced. */
    bool announcedDisplayInUse = false;

    /** The descriptor on which a display still starting will name itself, or -1:
        none is announced, DISPLAY names one already, or the descriptor isn't open. */
    int announcedDisplayDescriptor()
    {
        const char* display = std::getenv ("DISPLAY");
        if (display != nullptr && *display != 0)
            return -1;
        const char* text = std::getenv (ProgramStart::kAnnouncedDisplayVariable);
        if (text == nullptr || *text == 0)
            return -1;
        int fd = 0;
        for (const char* c = text; *c != 0; ++c)
        {
            if (*c < '0' || *c > '9' || fd > 100000)
                return -1;
            fd = fd * 10 + (*c - '0');
        }
        return fcntl (fd, F_GETFD) != -1 ? fd : -1;
    }
}

bool ProgramStart::asksForUsage (const juce::StringArray& arguments)
{
    return arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h");
}

bool ProgramStart::displayAvailable (const char* displayName, int tries,
                                     const std::function<bool()>& tryOpen,
                                     const std::function<void()>& pause)
{
    if (displayName == nullptr || *displayName == 0)
        return false;
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        if (attempt > 0)
            pause();
        if (tryOpen())
            return true;
    }
    return false;
}

bool ProgramStart::displayAvailable()
{
    if (announcedDisplayDescriptor() >= 0)
    {
        // The display is waited for later, once the program has set itself up. The
        // variable is made now, while the process has a single thread: naming the
        // display then only replaces its value, which other threads reading the
        // environment meanwhile can't trip over (adding a variable may move the
        // whole environment).
        setenv ("DISPLAY", "", 1);
        return true;
    }
    // The framework loads the X library at run time as well; the program does not
    // link it for this one question.
    void* library = checkedDisplay.library != nullptr ? checkedDisplay.library : dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));
    bool available = false;
    if (open != nullptr && close != nullptr)
    {
        closeCheckedDisplay();
        // Five tries over about a second before the program says there is none.
        available = displayAvailable (std::getenv ("DISPLAY"), 5,
                                      [&]
                                      {
                                          void* display = open (nullptr);
                                          if (display == nullptr)
                                              return false;
                                          checkedDisplay = { library, display, close };
                                          return true;
                                      },
                                      [] { juce::Thread::sleep (250); });
    }
    if (! available)
    {
        dlclose (library);
        checkedDisplay = {};
    }
    return available;
}

namespace
{
    /** What a desktop's settings service puts on its display (the XSETTINGS
        property), holding one setting: the desktop theme, by name. */
    std::vector<unsigned char> desktopSettingsWithTheme (const std::string& themeName)
    {
        std::vector<unsigned char> data;
        const auto add32 = [&data] (uint32_t v)
        {
            for (int shift = 0; shift < 32; shift += 8)
                data.push_back ((unsigned char) (v >> shift));
        };
        const auto addPadded = [&data] (const std::string& text)
        {
            data.insert (data.end(), text.begin(), text.end());
            data.resize ((data.size() + 3) & ~(size_t) 3, 0);
        };
        const std::string name = "Net/ThemeName";
        data = { 0 /* least significant byte first */, 0, 0, 0 };
        add32 (0);   // serial
        add32 (1);   // settings
        data.insert (data.end(), { 1 /* a string */, 0, (unsigned char) name.size(), (unsigned char) (name.size() >> 8) });
        addPadded (name);
        add32 (0);   // changed at serial 0
        add32 ((uint32_t) themeName.size());
        addPadded (themeName);
        return data;
    }

    /** A display started for one batch run has no desktop settings service, and
        the framework, opening it, asks the desktop's settings program for the theme
        instead: a program started and waited for on the way to the window, tens of
        milliseconds. The run's connection serves the one setting the framework
        looks up there, the default light theme, until the connection closes. */
    void serveDesktopTheme (void* library, void* display)
    {
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using DefaultRootWindow = unsigned long (*) (void*);
        using CreateSimpleWindow = unsigned long (*) (void*, unsigned long, int, int, unsigned int, unsigned int,
                                                      unsigned int, unsigned long, unsigned long);
        using ChangeProperty = int (*) (void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int);
        using SetSelectionOwner = int (*) (void*, unsigned long, unsigned long, unsigned long);
        using Sync = int (*) (void*, int);
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));
        auto rootWindow = reinterpret_cast<DefaultRootWindow> (dlsym (library, "XDefaultRootWindow"));
        auto createWindow = reinterpret_cast<CreateSimpleWindow> (dlsym (library, "XCreateSimpleWindow"));
        auto changeProperty = reinterpret_cast<ChangeProperty> (dlsym (library, "XChangeProperty"));
        auto setSelectionOwner = reinterpret_cast<SetSelectionOwner> (dlsym (library, "XSetSelectionOwner"));
        auto sync = reinterpret_cast<Sync> (dlsym (library, "XSync"));
        if (internAtom == nullptr || rootWindow == nullptr || createWindow == nullptr || changeProperty == nullptr
            || setSelectionOwner == nullptr || sync == nullptr)
            return;
        const unsigned long settingsAtom = internAtom (display, "_XSETTINGS_SETTINGS", 0);
        const unsigned long ownerAtom = internAtom (display, "_XSETTINGS_S0", 0);
        const unsigned long window = createWindow (display, rootWindow (display), 0, 0, 1, 1, 0, 0, 0);
        if (settingsAtom == 0 || ownerAtom == 0 || window == 0)
            return;
        const std::vector<unsigned char> settings = desktopSettingsWithTheme (ProgramStart::kAnnouncedDisplayTheme);
        constexpr int replace = 0, currentTime = 0;
        changeProperty (display, window, settingsAtom, settingsAtom, 8, replace, settings.data(), (int) settings.size());
        setSelectionOwner (display, ownerAtom, window, currentTime);
        sync (display, 0);   // in place before the framework's connection looks
    }
}

std::optional<int> ProgramStart::readAnnouncedDisplayNumber (int fd, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
    std::string digits;
    for (;;)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds> (deadline - Clock::now()).count();
        pollfd ready { fd, POLLIN, 0 };
        const int polled = poll (&ready, 1, (int) std::max<long long> (0, left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;   // timed out, or the descriptor is unusable
        char buffer[16];
        const ssize_t got = read (fd, buffer, sizeof (buffer));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;   // the server wrote its number without a newline and went on
        bool ended = false;
        for (ssize_t i = 0; i < got && ! ended; ++i)
        {
            if (buffer[i] == '\n')
                ended = true;
            else if (buffer[i] < '0' || buffer[i] > '9' || digits.size() >= 9)
                return std::nullopt;
            else
                digits += buffer[i];
        }
        if (ended)
            break;
    }
    if (digits.empty())
        return std::nullopt;
    return std::stoi (digits);
}

bool ProgramStart::awaitAnnouncedDisplay()
{
    const int fd = announcedDisplayDescriptor();
    if (fd < 0)
        return true;
    const std::optional<int> number = readAnnouncedDisplayNumber (fd, kAnnouncedDisplayTimeoutMs);
    close (fd);
    if (! number.has_value())
        return false;
    setenv ("DISPLAY", (":" + std::to_string (*number)).c_str(), 1);
    if (! displayAvailable())
        return false;
    serveDesktopTheme (checkedDisplay.library, checkedDisplay.display);
    announcedDisplayInUse = true;
    return true;
}

bool ProgramStart::runsOnAnnouncedDisplay()
{
    return announcedDisplayInUse;
}

void ProgramStart::forgetAnnouncedDisplay()
{
    announcedDisplayInUse = false;
}

void ProgramStart::loadCursorLibrary()
{
    if (checkedDisplay.display == nullptr)
        return;
    using CreateFontCursor = unsigned long (*) (void*, unsigned int);
    using FreeCursor = int (*) (void*, unsigned long);
    auto create = reinterpret_cast<CreateFontCursor> (dlsym (checkedDisplay.library, "XCreateFontCursor"));
    auto free = reinterpret_cast<FreeCursor> (dlsym (checkedDisplay.library, "XFreeCursor"));
    if (create == nullptr || free == nullptr)
        return;
    constexpr unsigned int arrowShape = 68;   // XC_left_ptr
    if (const unsigned long cursor = create (checkedDisplay.display, arrowShape))
        free (checkedDisplay.display, cursor);
}

void ProgramStart::closeCheckedDisplay()
{
    if (checkedDisplay.display != nullptr)
        checkedDisplay.close (checkedDisplay.display);
    checkedDisplay.display = nullptr;
}

juce::String ProgramStart::noDisplayMessage()
{
    return "VelmoriaStudio: no display (DISPLAY is unset or cannot be opened): start it in a desktop session, "
           "or paint without one with xvfb-run -a VelmoriaStudio -r \"photo.jpg,painting.jpg\" (scripts/paint.sh does this)";
}

void ProgramStart::keepFreedMemory()
{
    // Every full-size image of a render (48 MB at 12 megapixels) lies above the largest
    // mapping threshold the allocator accepts (32 MB), so each was mapped afresh, its
    // pages zeroed by the system on first touch, and unmapped when freed; the freed
    // top of the heap was handed back as well. Taking every block from the heap and
    // trimming nothing lets the next image reuse those pages: in a batch run at 12
    // megapixels 40 % fewer page faults and about an eighth less processor time, for
    // about 30 MB more peak memory; in the window, a save's full-size render after the
    // first one finds its memory faulted in already. The process keeps the memory of
    // its largest render (about 1.2 GB after saving a 12 MP painting).
    mallopt (M_MMAP_MAX, 0);
    mallopt (M_TRIM_THRESHOLD, 1 << 30);
    // Every thread allocates from the one main heap. A thread of its own would get a
    // heap of its own, which grows without the huge-page advice the main heap gets:
    // the photo read ahead on a thread, and the stroke fields worked out there, were
    // faulted in 4 KB at a time (17,000 faults, 0.1-0.2 s before the render could
    // start at 12 megapixels). It must be set before a second thread allocates
    // anything: a thread keeps the heap it was first given.
    mallopt (M_ARENA_MAX, 1);
    HeapWarmth::enable();
}
