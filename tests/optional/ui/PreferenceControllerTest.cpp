// The settings panel: its layout, the image quality stored at once and again on
// closing (Escape as Done), the close listener, and "Rebuild Default Presets"
// writing the built-in presets back without touching the user's own.

#include "OptionalUiHost.h"

#include "core/formats/ContentBundle.h"
#include "optional/ui/preferences/SxPreferenceController.h"
#include "presets/browser/PresetFolders.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/segments/SxSegmentButton.h"

#include <cstdlib>

namespace
{
    /** Counts the closings it is told of. */
    struct CloseRecorder : SxControlChangedCallback
    {
        // Keeps bare pointers in the order of the calls. An entry may be compared with a panel
        // that still lives, but not followed once a later build() has replaced that panel.
        void controlChanged (juce::Component* c) override { closed.push_back (c); }
        std::vector<juce::Component*> closed;
    };

    class PreferencePanel : public ::testing::Test
    {
    protected:
        OptionalUiHost host;
        CloseRecorder recorder;
        std::unique_ptr<SxPreferenceController> panel;

        void SetUp() override
        {
            // The final 1 replaces a value the environment already holds. The variable has to be
            // set before a test builds the panel or asks for the preset root.
            setenv ("VELMORIA_APPDATA_DIR", host.folder.getChildFile ("appdata").getFullPathName().toRawUTF8(), 1);
        }

        void TearDown() override
        {
            // The panel holds the address of recorder and sits in the host's window, so it goes
            // first, while both still exist.
            panel.reset();
            unsetenv ("VELMORIA_APPDATA_DIR");
        }

        /** The panel as a host shows it: sized, built, in the window. */
        void build()
        {
            // On a second call the new panel is constructed before the assignment destroys the old
            // one, so a rebuilt panel can take its choice only from what was stored.
            panel = std::make_unique<SxPreferenceController>();
            panel->closeListener = &recorder;
            // The size is set before the panel is built, and the layout test derives its expected
            // bounds from this 300 by 230.
            panel->setBounds (450, 200, 300, 230);
            host.main.addAndMakeVisible (panel.get());
            panel->buildPreferencePanel();
        }

        /** Clicks a segment of the quality bar as the user would. */
        void clickQuality (int index)
        {
            // triggerClick() only posts the click as a message, so nothing has changed until
            // pump() has run. The index counts from 0 (Low) to 2 (High) and is not range-checked.
            panel->qualitySegments->segmentController->getButtons()[(size_t) index]->triggerClick();
            OptionalUiHost::pump();
        }

        /** The quality the settings file on disk holds (-1 without the key). */
        int storedOnDisk() const
        {
            // Reads the file itself, not the settings object, so a value that was set but never
            // saved does not count. A missing or malformed file gives null.
            const auto xml = juce::parseXML (host.settings->getFile());
            if (xml == nullptr)
                return -1;
            for (auto* e : xml->getChildIterator())
                if (e->getStringAttribute ("name") == SxPreferenceController::kImageQualitySetting)
                    return e->getIntAttribute ("val", -1);
            return -1;
        }
    };
}

TEST_F (PreferencePanel, TheControlsSitWhereThePanelPutsThem)
{
    build();
    const int w = panel->getWidth(), h = panel->getHeight();
    const auto closeImage = getWidgetImage ("butn_blu-dialog-r");
    const auto rebuildImage = getWidgetImage ("butn_blk-dialog-long");
    const int w2 = closeImage.getWidth() / 2, h2 = closeImage.getHeight() / 2;
    struct Case { const char* what; juce::Component* c; juce::Rectangle<int> bounds; };
    // With the 300 by 230 panel the quality bar is 280 wide and ends at y 85, 10 above the rebuild
    // button. Done is centred with its lower edge at 210: an image 120 wide would give w2 = 60 and
    // x = 120.
    const Case cases[] = {
        { "panel chrome", panel->findChildWithID ("preferenceControllerPanelComponent"), { 0, 0, w, h } },
        { "quality", panel->qualitySegments, { 10, 35, w - 20, 50 } },
        { "rebuild", panel->rebuildButton, { 10, 95, w - 20, rebuildImage.getHeight() / 2 } },
        { "done", panel->closeButton, { (w - w2) / 2, h - h2 - 20, w2, h2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Ends the test on a missing control, before the next line would dereference it.
        ASSERT_NE (c.c, nullptr);
        EXPECT_EQ (c.c->getBounds(), c.bounds);
    }
    EXPECT_EQ (panel->rebuildButton->getName(), "rebuildButton");
    EXPECT_EQ (panel->closeButton->getName(), "sxPreferenceControllerCloseButton");
    EXPECT_EQ (panel->rebuildButton->getTooltip(), "Click to rebuild the default presets, will not overwrite custom ones.");
    auto* rebuildLabel = dynamic_cast<juce::Label*> (panel->rebuildButton->findChildWithID ("rebuildLabel"));
    auto* doneLabel = dynamic_cast<juce::Label*> (panel->closeButton->findChildWithID ("doneLabel"));
    ASSERT_NE (rebuildLabel, nullptr);
    ASSERT_NE (doneLabel, nullptr);
    EXPECT_EQ (rebuildLabel->getText(), "Rebuild Default Presets");
    EXPECT_EQ (doneLabel->getText(), "Done");
    EXPECT_EQ (panel->qualitySegments->getSegmentsAsList(), "Low,Medium,High");
    EXPECT_NE (panel->layout, nullptr);
    // The layout object must exist without being a child of any component, so a search through the
    // panel's children would not find it.
    EXPECT_EQ (panel->layout->getParentComponent(), nullptr);

    host.screenshot ("preference_controller");
}

TEST_F (PreferencePanel, AFirstBuildChoosesHighAndAChoiceIsStoredAtOnceAndAgainOnEscape)
{
    build();
    EXPECT_EQ (panel->imageQuality, 2);
    EXPECT_EQ (panel->qualitySegments->segmentController->getSelectedIndex(), 2);

    clickQuality (0);
    EXPECT_EQ (panel->imageQuality, 0);
    // The fallback of -1 tells a missing key from Low, which is stored as 0.
    EXPECT_EQ (host.settings->getIntValue (SxPreferenceController::kImageQualitySetting, -1), 0);
    EXPECT_EQ (storedOnDisk(), 0);
    EXPECT_TRUE (recorder.closed.empty());

    // Something else changes the setting behind the panel's back; Escape stores the
    // panel's choice again, saves, and closes.
    host.settings->setValue (SxPreferenceController::kImageQualitySetting, 1);
    // An ordinary key is neither consumed nor a reason to close: a closing here would make the
    // count below 2.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The setting was just changed to 1, so a 0 can only come from the panel writing its own
    // choice again.
    EXPECT_EQ (host.settings->getIntValue (SxPreferenceController::kImageQualitySetting, -1), 0);
    EXPECT_EQ (storedOnDisk(), 0);
    ASSERT_EQ (recorder.closed.size(), 1u);
    EXPECT_EQ (recorder.closed[0], panel.get());

    // A later build shows the stored choice; Done closes with it.
    build();
    // A first build selects 2, so 0 here shows that the stored value was read.
    EXPECT_EQ (panel->qualitySegments->segmentController->getSelectedIndex(), 0);
    clickQuality (1);
    panel->closeButton->triggerClick();
    OptionalUiHost::pump();
    EXPECT_EQ (storedOnDisk(), 1);
    EXPECT_EQ (recorder.closed.size(), 2u);   // the first panel's Escape, then this Done
}

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)
TEST_F (PreferencePanel, RebuildWritesTheBuiltInPresetsBackKeepsTheUsersAndCloses)
{
    // The variable names the folder that holds the bundle, and must be set before the index is
    // loaded on the next line.
    setenv ("VELMORIA_PROGRAM_DIR", juce::File (VELMORIA_TEST_CONTENT_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
    ContentBundle::loadBundleIndex();

    const juce::File root = PresetFolders::getPresetRoot();
    // The test goes on to write, edit and delete presets, so it stops here unless the root lies
    // inside the host's own folder.
    ASSERT_TRUE (root.isAChildOf (host.folder));
    // The user's own preset, a built-in one the user edited, one deleted.
    const juce::File own = root.getChildFile (PresetFolders::kUserCategory).getChildFile ("Mine.pre");
    // create() also makes the missing parent folders, which the write below needs.
    own.create();
    own.replaceWithText ("my own");
    PresetFolders::installBuiltinPresets (root);
    const juce::File edited = root.getChildFile ("Impasto/Thick Paint.pre");
    const juce::File deleted = root.getChildFile ("Realism/Fine Detail.pre");
    // Both files must exist first, otherwise finding the deleted one later would not prove that it
    // was restored.
    ASSERT_TRUE (edited.existsAsFile() && deleted.existsAsFile());
    edited.replaceWithText ("edited by the user");
    deleted.deleteFile();

    build();
    clickQuality (1);
    panel->rebuildButton->triggerClick();
    OptionalUiHost::pump();

    EXPECT_TRUE (deleted.existsAsFile());
    EXPECT_GT (deleted.getSize(), 0);
    EXPECT_EQ (edited.loadFileAsString(), "edited by the user");
    EXPECT_EQ (own.loadFileAsString(), "my own");
    // Only the deleted preset counts as installed; the edited one still existed and was left
    // alone.
    EXPECT_EQ (panel->lastRebuild.installed, 1);
    EXPECT_TRUE (panel->lastRebuild.messages.isEmpty()) << panel->lastRebuild.messages.joinIntoString ("\n");
    ASSERT_EQ (recorder.closed.size(), 1u);
    EXPECT_EQ (storedOnDisk(), 1);

    unsetenv ("VELMORIA_PROGRAM_DIR");
    // Loads the index again without the variable, so that later tests do not keep the one read for
    // this test.
    ContentBundle::loadBundleIndex();
}
#endif
