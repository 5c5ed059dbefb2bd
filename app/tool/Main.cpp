// The program's entry: runs the application through the framework's main loop.

#include "app/shell/GenericApplication.h"

START_JUCE_APPLICATION (VelmoriaApp)
