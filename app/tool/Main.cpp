// The program's entry: installs the canvas tools, then runs the application
// through the framework's main loop.

#include "app/shell/GenericApplication.h"
#include "tools/CanvasToolFactory.h"

namespace
{
    /** The layers and the main component make their tools through the factory. */
    const bool canvasToolsInstalled = (installCanvasToolFactory(), true);
}

START_JUCE_APPLICATION (VelmoriaApp)
