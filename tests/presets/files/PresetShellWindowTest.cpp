/*
 * Gives each test its own main window and undoes the shared setup in reverse afterwards, while the
 * GUI hold spans the whole suite.
 */
#include "PresetShellWindowTest.h"

#include "tests/support/BuildPaths.h"
#include "tests/support/MainWindowSetup.h"
#include "tests/support/SmallCanvasApp.h"
#include "tests/support/SuiteGui.h"

#include "app/shell/ShellDocuments.h"
#include "layers/LayerRegistry.h"
#include "presets/shell/PresetShell.h"

PresetShellWindowTest::PresetShellWindowTest (const char* rootName) : root (juce::File::createTempFile (rootName)) {}

void PresetShellWindowTest::SetUpTestSuite()    { SuiteGui::hold(); }
void PresetShellWindowTest::TearDownTestSuite() { SuiteGui::release(); }

void PresetShellWindowTest::SetUp()
{
    // The skip returns from SetUp at once, but TearDown still runs, then with a null component.
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    useProgramFolders (root.getChildFile ("appdata"), juce::File (VELMORIA_TEST_CONTENT_BUNDLE));
    ShellDocuments::setFactory ([] (ShellDocumentsHost& c) -> std::unique_ptr<ShellDocuments>
                                { return std::make_unique<PresetShell> (c); });
    component = std::make_unique<SmallCanvasAppComponent>();
    buildMainWindow (*component);
    // Asked for here because a call from the base constructor could not reach the derived
    // override.
    component->setPhoto (firstPhoto());
}

void PresetShellWindowTest::TearDown()
{
    // The window goes first, while the factory and folders it was built with are still in place.
    component.reset();
    ShellDocuments::setFactory ({});
    clearLayerPrototypes();
    leaveProgramFolders (root);
}
