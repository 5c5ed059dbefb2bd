/*
 * Puts the program's folders and shell in place before a test builds its component, and undoes
 * them only once that component is destroyed.
 */
#include "ProgramWindowTest.h"

#include "tests/support/BuildPaths.h"
#include "tests/support/MainWindowSetup.h"

#include "app/shell/ShellDocuments.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerRegistry.h"
#include "panels/shell/ProgramShell.h"

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

// createTempFile only picks an unused name; it creates nothing on disk.
ProgramWindowTest::ProgramWindowTest (const char* rootName) : root (juce::File::createTempFile (rootName)) {}

void ProgramWindowTest::SetUp()
{
    // GTEST_SKIP leaves this function only: a derived SetUp must check IsSkipped() itself, and
    // TearDown still runs.
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    useProgramFolders (root.getChildFile ("appdata"), juce::File (VELMORIA_TEST_CONTENT_BUNDLE));
    ProgramShell::install();
}

void ProgramWindowTest::TearDown()
{
    component.reset();
    ShellDocuments::setFactory ({});
    clearLayerPrototypes();
    leaveProgramFolders (root);
}

#endif
