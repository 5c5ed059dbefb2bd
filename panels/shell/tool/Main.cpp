// The program's entry: answers "--help" and refuses a start without a display
// before the framework exists, starts itself once more with the allocator on huge
// pages where that helps, keeps the log in the program's log file, then installs
// the canvas tools, the program's documents and tour and the stylized colour
// layer's palette generator, and runs the application
// through the framework's main loop.

#include "app/shell/window/GenericApplication.h"
#include "app/shell/window/ProgramStart.h"
#include "core/system/ProgramLog.h"
#include "panels/layers/MainLayerPanel.h"
#include "panels/shell/ProgramShell.h"
#include "platform/AppEnvironment.h"
#include "platform/HugePageMemory.h"
#include "presets/recipes/RandomPalette.h"
#include "tools/CanvasToolFactory.h"

#include <iostream>

namespace
{
    /** The layers and the main component make their tools through the factory. */
    const bool canvasToolsInstalled = (installCanvasToolFactory(), true);

    class VelmoriaStudioApp : public VelmoriaApp
    {
    public:
        void initialise (const juce::String& commandLine) override
        {
            ProgramShell::install();
            MainLayerPanel::install();
            installStylizedPaletteGenerator();
            VelmoriaApp::initialise (commandLine);
        }
    };
}

JUCE_CREATE_APPLICATION_DEFINE (VelmoriaStudioApp)

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    if (ProgramStart::asksForUsage (arguments))
    {
        std::cout << ProgramStart::usageText() << std::flush;
        return 0;
    }
    // First of all: the allocator's settings hold only for threads started after them.
    ProgramStart::keepFreedMemory();
    // Without a display the framework's window system has nothing to open and
    // the first window would crash the process.
    if (! ProgramStart::displayAvailable())
    {
        std::cerr << ProgramStart::noDisplayMessage() << std::endl;
        return ProgramStart::kExitCodeNoDisplay;
    }

    // Before the framework starts any thread: the images are faster on huge pages.
    HugePageMemory::restartWithHugePagesIfUseful (argv);

    // What the program and the framework log (render timings and the like) is
    // kept in the program's log file: stderr is for the person's messages.
    ProgramLog log (AppEnvironment::getApplicationDataFile (juce::String (AppEnvironment::kApplicationFolderName) + ".log"),
                    "VelmoriaStudio " + arguments.joinIntoString (" "));
    juce::Logger::setCurrentLogger (&log);

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
