// The program's entry: installs the program's documents and tour, then runs the
// application through the framework's main loop.

#include "app/shell/GenericApplication.h"
#include "panels/shell/ProgramShell.h"

namespace
{
    class VelmoriaStudioApp : public VelmoriaApp
    {
    public:
        void initialise (const juce::String& commandLine) override
        {
            ProgramShell::install();
            VelmoriaApp::initialise (commandLine);
        }
    };
}

START_JUCE_APPLICATION (VelmoriaStudioApp)
