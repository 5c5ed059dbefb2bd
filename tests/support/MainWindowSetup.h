#pragma once

// The program's main component outside its window, as the window tests and the
// programs that photograph the window set it up: settings in a private folder,
// the built content bundle, and the component laid out as the main window lays it.

#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/RenderCycle.h"
#include "core/formats/ContentBundle.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <cstdlib>

/** Makes the application-data folder and points the program at it and at the
    folder holding the bundle, then reads the bundle's index and the GL texture
    limit (needs a GL context). */
inline void useProgramFolders (const juce::File& appData, const juce::File& bundle)
{
    appData.createDirectory();
    setenv ("VELMORIA_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
    setenv ("VELMORIA_PROGRAM_DIR", bundle.getParentDirectory().getFullPathName().toRawUTF8(), 1);
    ContentBundle::loadBundleIndex();
    storeMaxTextureSize();
}

/** Unsets what useProgramFolders set and removes the folder, with all in it. */
inline void leaveProgramFolders (const juce::File& folder)
{
    unsetenv ("VELMORIA_APPDATA_DIR");
    unsetenv ("VELMORIA_PROGRAM_DIR");
    folder.deleteRecursively();
}

/** Builds the main component as the main window does and lays it out at 1280 × 800,
    in batch mode (no render thread: the caller renders). */
inline void buildMainWindow (VelmoriaAppComponent& component)
{
    component.initialiseSettingsAndHost();
    component.buildUserInterface();
    component.setUpTooltipsAndLayout();
    component.setSize (1280, 800);
    component.getRenderCycle().setBatchFlag (true);
}
