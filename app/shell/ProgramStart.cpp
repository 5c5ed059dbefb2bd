#include "app/shell/ProgramStart.h"

#include <dlfcn.h>
#include <malloc.h>

juce::String ProgramStart::usageText()
{
    return "usage: VelmoriaStudio [photo | project]\n"
           "       VelmoriaStudio -r \"photo,painting\"   paint the photo with the current settings, save, quit\n";
}

namespace
{
    /** The connection of a display check that answered, with the library it came from. */
    struct CheckedDisplay
    {
        void* library = nullptr;
        void* display = nullptr;
        int (*close) (void*) = nullptr;
    };

    CheckedDisplay checkedDisplay;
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
    // The framework loads the X library at run time as well; the program does not
    // link it for this one question.
    void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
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
        dlclose (library);
    return available;
}

void ProgramStart::closeCheckedDisplay()
{
    if (checkedDisplay.display != nullptr)
        checkedDisplay.close (checkedDisplay.display);
    if (checkedDisplay.library != nullptr)
        dlclose (checkedDisplay.library);
    checkedDisplay = {};
}

juce::String ProgramStart::noDisplayMessage()
{
    return "VelmoriaStudio: no display (DISPLAY is unset or cannot be opened): start it in a desktop session, "
           "or paint without one with xvfb-run -a VelmoriaStudio -r \"photo.jpg,painting.jpg\" (scripts/paint.sh does this)";
}

void ProgramStart::keepFreedMemoryForOneRun()
{
    // Every full-size image of a batch run (48 MB at 12 megapixels) lies above the
    // largest mapping threshold the allocator accepts (32 MB), so each was mapped
    // afresh, its pages zeroed by the system on first touch, and unmapped when freed;
    // the freed top of the heap was handed back as well. Taking every block from the
    // heap and trimming nothing lets the next image reuse those pages: at 12
    // megapixels 40 % fewer page faults and about an eighth less processor time, for
    // about 30 MB more peak memory. A one-photo run ends soon after, so nothing is
    // held for long.
    mallopt (M_MMAP_MAX, 0);
    mallopt (M_TRIM_THRESHOLD, 1 << 30);
}
