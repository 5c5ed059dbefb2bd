// The plug-in and the real program together: a host replays a recorded action, the
// plug-in writes the exchange files and starts the program in host mode, the program
// paints the host's image with the recorded stack without asking anything, writes the
// result back and quits, and the plug-in copies the painting into the host's image.
// A replay whose settings can't be read ends the program with its failure status and
// leaves the host's image as it was. Either way the program ends by itself, with no
// signal.

#include "tests/support/BuildPaths.h"
#include "tests/app/ProgramRunFolders.h"
#include "app/shell/batch/BatchRun.h"
#include "app/shell/GenericAppComponent.h"
#include "app/shell/document/StaticImageLayer.h"
#include "core/formats/SxPropertySet.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "effects/PaintingEffectRegistration.h"
#include "tests/plugin/FakeFilterHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace fakehost;

namespace
{
    /** The built plug-in, loaded as a host loads it. */
    struct LoadedPlugin
    {
        LoadedPlugin() : module (dlopen (VELMORIA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL))
        {
            if (module != nullptr)
                entry = reinterpret_cast<HostPluginMainProc> (dlsym (module, "PluginMain"));
        }
        ~LoadedPlugin()
        {
            if (module != nullptr)
                dlclose (module);
        }

        void* module;
        HostPluginMainProc entry = nullptr;
    };
}

TEST (PluginEndToEndTest, ReplayedActionPaintsTheHostImageThroughTheRealProgram)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";

    const LoadedPlugin plugin;
    ASSERT_NE (plugin.entry, nullptr) << dlerror();

    // The program finds its content bundle beside itself and keeps its settings apart.
    const programrun::HostRunFolders folders;
    programrun::recordProgramExitStatus (folders);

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
    host.entry = plugin.entry;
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
    EXPECT_EQ (programrun::recordedProgramExitStatus (folders), std::optional<int> (0));
}

TEST (PluginEndToEndTest, AReplayWhoseSettingsCannotBeReadEndsTheProgramWithItsStatus)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";

    const LoadedPlugin plugin;
    ASSERT_NE (plugin.entry, nullptr) << dlerror();

    struct Case
    {
        const char* name;
        std::string settings;
    };
    std::string nested = "<plist><dict><key>LayerCount</key><string>";
    for (int i = 0; i < 50000; ++i)
        nested += "<a>";
    const Case cases[] = {
        { "garbage", "\x01\x02 not settings <<<" },
        { "nested 50000 deep", nested },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        const programrun::HostRunFolders folders;
        programrun::recordProgramExitStatus (folders);
        FakeHost host (kHostModeRgb, 3, 48, 32);
        host.entry = plugin.entry;
        host.descriptor[kHostActionKey] = c.settings;
        const int16_t result = host.run();

        // The program says why on stderr and ends with the code of a run without a
        // painting stack; the host is told nothing was applied and keeps its image.
        EXPECT_EQ (programrun::recordedProgramExitStatus (folders), std::optional<int> (BatchRun::noPaintingStack));
        EXPECT_NE (result, 0);
        EXPECT_EQ (host.commits, 0);
        EXPECT_EQ (host.document, host.original);
        EXPECT_FALSE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kDataFileName)));
    }
}
