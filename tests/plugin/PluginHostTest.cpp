// A test host: loads the built plug-in with dlopen and drives its selectors as an
// image editor would, with a stub program in place of the real one.

#include "tests/support/BuildPaths.h"
#include "platform/host/ExchangeFiles.h"
#include "platform/host/HostFilterInterface.h"
#include "platform/host/RunLock.h"
#include "tests/plugin/FakeFilterHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fakehost;

namespace
{

    // Each test gets its own load of the module and its own Folders object, so nothing set up for
    // one test is meant to carry over to the next except the environment variable written by
    // scenario().
    class PluginHostTest : public ::testing::Test
    {
    protected:
        // RTLD_NOW binds every undefined symbol at load, so a missing one fails here with the
        // dlerror text and not halfway through a run. A fatal failure here makes gtest skip the
        // test body.
        void SetUp() override
        {
            module = dlopen (VELMORIA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE (module, nullptr) << dlerror();
            entry = reinterpret_cast<HostPluginMainProc> (dlsym (module, "PluginMain"));
            ASSERT_NE (entry, nullptr);
        }
        void TearDown() override
        {
            // TearDown still runs after a failed SetUp, so module may be null here.
            if (module != nullptr)
                dlclose (module);
        }

        // The host receives the plug-in's entry point, which is only valid while the module stays
        // loaded. The tests keep the returned pointer in a local variable, so the host is gone
        // before TearDown closes the module.
        std::unique_ptr<FakeHost> host (int16_t mode, int planes, int width = 7, int height = 4)
        {
            auto h = std::make_unique<FakeHost> (mode, planes, width, height);
            h->entry = entry;
            return h;
        }

        // The stub reads this variable in its own process, so it has to be set before the run that
        // launches it. It overwrites any earlier value and stays set afterwards, which is why each
        // test that runs the program names its scenario itself.
        static void scenario (const char* name) { setenv ("VELMORIA_STUB_SCENARIO", name, 1); }

        Folders folders { VELMORIA_STUB_PROGRAM_PATH };
        void* module = nullptr;
        HostPluginMainProc entry = nullptr;
    };
}

// FakeHost keeps its descriptor parameters private to the procedures; the tests
// reach them through this accessor.
HostDescriptorParameters& descriptorParametersOf (FakeHost& h) { return *h.record.descriptorParameters; }

// Expects one complete round trip per case: the stub inverts what it was sent, so the document
// must equal the inverted copy after exactly one commit, with the guards unharmed.
TEST_F (PluginHostTest, AppliedRunWritesTheResultIntoEveryModeAndPlaneRow)
{
    struct Case { int16_t mode; int planes; bool mask; };
    const Case cases[] = { { 1, 1, false }, { 1, 2, true }, { 3, 3, false }, { 3, 4, true }, { 3, 5, false },
                           { 10, 1, false }, { 10, 2, false }, { 11, 3, true }, { 11, 4, false } };
    scenario ("apply");
    for (const Case& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + " planes " + std::to_string (c.planes));
        auto h = host (c.mode, c.planes);
        if (c.mask)
            h->select (1, 2, 3, 6);
        EXPECT_EQ (h->run(), 0);
        EXPECT_EQ (h->document, h->inverted (c.planes));
        EXPECT_EQ (h->commits, 1);
        EXPECT_TRUE (h->guardsIntact());
        EXPECT_EQ (h->recorded.count (kHostActionKey), 1u);
        // The stub sends its settings text back together with the pixels. Finding the tag here
        // shows that the text reached the host's recording as well as the image.
        EXPECT_NE (h->recorded[kHostActionKey].find ("<actionData>"), std::string::npos);
        // The run cleans up after itself, except the action-data file.
        EXPECT_FALSE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kImageFileName)));
        EXPECT_FALSE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kFlagFileName)));
        EXPECT_FALSE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kDataFileName)));
        // The stub prints its first argument between brackets, so the trailing space is part of
        // what is compared.
        EXPECT_NE (readText (folders.inProfile (".stubReport")).find ("argument=[photoshop ]"), std::string::npos);
    }
}

// Whatever the reason for not applying, the host must see the same outcome: no commit, no recorded
// action and an unchanged document. A result of the wrong length is refused as a whole, whether it
// is too short or too long.
TEST_F (PluginHostTest, RunsThatDoNotApplyLeaveTheImageUntouched)
{
    struct Case { const char* scenario; bool programPresent; int abortAfter; int16_t expected; };
    const Case cases[] = {
        { "cancel", true, -1, kHostCancelled },         // quit without applying
        { "hang", true, 2, kHostCancelled },            // the user cancels while it runs
        { "apply", false, -1, kHostCancelled },         // the program never starts
        { "short", true, -1, kHostEndOfData },          // result one byte short
        { "oversized", true, -1, kHostEndOfData },      // result a row too long
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.scenario);
        scenario (c.scenario);
        // The program is taken away for this case only; the link is put back at the end of the
        // loop body because later cases use the same folders.
        if (! c.programPresent)
            unlink ((folders.program + "/VelmoriaStudio").c_str());
        auto h = host (3, 4);
        // -1 means no abort. With 2, the run must end at the third poll. The count matters because
        // the hanging stub would also end without applying after its 30 seconds, giving the same
        // result code.
        h->abortAfterPolls = c.abortAfter;
        EXPECT_EQ (h->run(), c.expected);
        // The user's cancel is honoured at the poll that asked; a program that
        // never starts is not waited for.
        if (c.abortAfter >= 0)
            EXPECT_EQ (h->polls, c.abortAfter + 1);
        if (! c.programPresent)
            EXPECT_EQ (h->polls, 0);
        EXPECT_EQ (h->document, h->original);
        EXPECT_EQ (h->commits, 0);
        EXPECT_TRUE (h->guardsIntact());
        EXPECT_TRUE (h->recorded.empty());
        if (! c.programPresent)
            symlink (VELMORIA_STUB_PROGRAM_PATH, (folders.program + "/VelmoriaStudio").c_str());
    }
}

TEST_F (PluginHostTest, SlowStartingProgramIsWaitedFor)
{
    // The stub sleeps 700 ms before it touches the image file, so the plug-in must keep waiting
    // and not take the silence for a cancel.
    scenario ("slow");
    auto h = host (1, 1);
    EXPECT_EQ (h->run(), 0);
    EXPECT_EQ (h->document, h->inverted (1));
}

TEST_F (PluginHostTest, StaleDataFileFromAnEarlierRunIsNotTakenForApply)
{
    // The stub writes this marker last, as its sign that a result is ready. A leftover marker
    // combined with a cancelled run would look like an apply unless the plug-in discards it first.
    ASSERT_TRUE (ExchangeFiles::writeMarkerFile (folders.inProfile (ExchangeFiles::kDataFileName)));
    scenario ("cancel");
    auto h = host (3, 3);
    EXPECT_EQ (h->run(), kHostCancelled);
    EXPECT_EQ (h->document, h->original);
}

TEST_F (PluginHostTest, ReplayedActionReachesTheProgramUnlessTheHostAsksForTheDialog)
{
    scenario ("apply");
    const std::string settings = "<actionData>\n<EffectName>Glaze</EffectName>\n</actionData>";
    for (int32_t playInfo : { 0, kHostPlayInfoDisplayDialog })
    {
        SCOPED_TRACE (playInfo);
        auto h = host (3, 3);
        // A second, unrelated key checks that the action text is picked by its key and not by
        // being the only entry.
        h->descriptor[0x61626364u] = "unrelated";
        h->descriptor[kHostActionKey] = settings;
        descriptorParametersOf (*h).playInfo = playInfo;
        EXPECT_EQ (h->run(), 0);
        const std::string report = readText (folders.inProfile (".stubReport"));
        if (playInfo == 0)
        {
            // The text is written to the file with CRLF line ends, yet the stub reports it with
            // the plain LF of the settings string, so the reading side converts it back. The file
            // still holds the replayed effect and not the one the stub returned.
            EXPECT_NE (report.find ("replay=1"), std::string::npos);
            EXPECT_NE (report.find ("action=" + settings), std::string::npos);
            EXPECT_EQ (readText (folders.inProfile (ExchangeFiles::kActionDataFileName)),
                       "<actionData>\r\n<EffectName>Glaze</EffectName>\r\n</actionData>");
        }
        else
            EXPECT_NE (report.find ("replay=0"), std::string::npos);
        EXPECT_TRUE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kActionDataFileName)));
    }
}

TEST_F (PluginHostTest, TransparencyRefusedGivesAThreePlaneRunOnlyForRgb)
{
    scenario ("apply");
    auto rgb = host (3, 4);
    // The host offers one plane fewer than the document has. The run goes ahead with three planes,
    // and the expected image is the one inverted for three, not four.
    rgb->deliverablePlanes = 3;
    EXPECT_EQ (rgb->run(), 0);
    EXPECT_NE (readText (folders.inProfile (".stubReport")).find ("planes=3"), std::string::npos);
    EXPECT_EQ (rgb->document, rgb->inverted (3));

    auto grey = host (1, 2);
    // With one of two planes on offer, the grey run is refused outright and the document stays as
    // it was.
    grey->deliverablePlanes = 1;
    EXPECT_EQ (grey->run(), kHostRefusal);
    EXPECT_EQ (grey->document, grey->original);
}

TEST_F (PluginHostTest, SecondConcurrentRunIsRefusedWithoutTouchingTheFiles)
{
    // The test holds the same lock file that a run needs, and keeps it until the test ends. The
    // missing flag file shows that the refusal comes before any exchange file is left behind.
    RunLock other (folders.inProfile (RunLock::kFileName));
    ASSERT_TRUE (other.isHeld());
    scenario ("apply");
    auto h = host (3, 3);
    EXPECT_EQ (h->run(), kHostCancelled);
    EXPECT_EQ (h->document, h->original);
    EXPECT_FALSE (ExchangeFiles::fileExists (folders.inProfile (ExchangeFiles::kFlagFileName)));
}

TEST_F (PluginHostTest, ContinueAfterSuccessChangesNothingAndAboutIsSilent)
{
    scenario ("apply");
    auto h = host (3, 3);
    int16_t result = 77;
    // The about call gets no filter record, and 77 is a marker value: any write to the result
    // would show.
    h->entry (kFilterSelectorAbout, nullptr, &h->data, &result);
    EXPECT_EQ (result, 77);

    EXPECT_EQ (h->call (kFilterSelectorPrepare), 0);
    h->original = h->document;
    // The selectors are sent one by one here so that Continue can be repeated. The first two are
    // fatal assertions because the later checks mean nothing without an applied result.
    ASSERT_EQ (h->call (kFilterSelectorStart), 0);
    ASSERT_EQ (h->call (kFilterSelectorContinue), 0);
    const std::vector<uint8_t> after = h->document;
    EXPECT_EQ (h->call (kFilterSelectorContinue), 0);
    EXPECT_EQ (h->document, after);
    // Applying the same result twice would leave the pixels equal, so only the commit count can
    // reveal a repeated write.
    EXPECT_EQ (h->commits, 1);
    EXPECT_EQ (h->call (kFilterSelectorFinish), 0);
}
