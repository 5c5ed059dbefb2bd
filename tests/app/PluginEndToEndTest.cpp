// The plug-in and the real program together: a host replays a recorded action, the
// plug-in writes the exchange files and starts the program in host mode, the program
// paints the host's image with the recorded stack without asking anything, writes the
// result back and quits, and the plug-in copies the painting into the host's image.

#include "tests/support/BuildPaths.h"
#include "app/shell/StaticImageLayer.h"
#include "core/formats/SxPropertySet.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "effects/PaintingEffectRegistration.h"
#include "tests/plugin/FakeFilterHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace fakehost;

TEST (PluginEndToEndTest, ReplayedActionPaintsTheHostImageThroughTheRealProgram)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";

    void* module = dlopen (VELMORIA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();
    auto entry = reinterpret_cast<HostPluginMainProc> (dlsym (module, "PluginMain"));
    ASSERT_NE (entry, nullptr);

    Folders folders (VELMORIA_PROGRAM_PATH);
    // The program finds its content bundle beside itself and keeps its settings apart.
    symlink (VELMORIA_CONTENT_BUNDLE_PATH, (folders.program + "/VelmoriaStudio.bin").c_str());
    const std::string appData = folders.root + "/appdata";
    mkdir (appData.c_str(), 0700);
    setenv ("VELMORIA_APPDATA_DIR", appData.c_str(), 1);

    // The recorded settings: one painting layer above the base, as an Apply writes them.
    std::string settings;
    {
        registerPaintingEffectPrototypes();
        LayerManager stack;
        stack.addLayer (new StaticImageLayer());
        std::unique_ptr<Layer> effect = createLayerByClassName ("VelmoriaEffect");
        ASSERT_NE (effect, nullptr);
        stack.addLayer (effect.release());
        SxPropertySet set;
        stack.saveLayers (set, nullptr);
        set.setValue ("EffectName", "Alla Prima");
        settings = set.createXml()->toString().toStdString();
        stack.clearLayers (true, true);
        clearLayerPrototypes();
    }

    FakeHost host (kHostModeRgb, 3, 96, 64);
    host.entry = entry;
    host.descriptor[kHostActionKey] = settings;
    const int16_t result = host.run();

    EXPECT_EQ (host.startResult, 0);
    EXPECT_EQ (result, 0);
    EXPECT_EQ (host.commits, 1);
    EXPECT_TRUE (host.guardsIntact());
    EXPECT_NE (host.document, host.original);   // painted, not handed back unchanged
    ASSERT_EQ (host.recorded.count (kHostActionKey), 1u);
    EXPECT_NE (host.recorded[kHostActionKey].find ("VelmoriaEffect"), std::string::npos);
    EXPECT_FALSE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kDataFileName)));

    unsetenv ("VELMORIA_APPDATA_DIR");
    dlclose (module);
}
