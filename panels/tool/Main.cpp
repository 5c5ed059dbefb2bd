// The program's entry: installs the canvas tools, the program's documents and
// tour, then runs the application through the framework's main loop.

#include "app/shell/GenericApplication.h"
#include "panels/layers/MainLayerPanel.h"
#include "panels/shell/ProgramShell.h"
#include "tools/CanvasToolFactory.h"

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
            VelmoriaApp::initialise (commandLine);
        }
    };
}

START_JUCE_APPLICATION (VelmoriaStudioApp)
