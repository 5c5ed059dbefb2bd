// The preset browser as a person meets it: the built-in presets and the user's own
// listed by category from the preset folders, a click that applies a preset and
// renders it, favourites, the edit mode and deletion, a new preset showing without
// a restart, the group list over nested folders, the docked bar's expansion sizes,
// and layers added from every prototype of the product's groups.

#include "tests/support/BuildPaths.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/MainComponentDocumentsHost.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "core/formats/ContentBundle.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "presets/browser/NaturalOrder.h"
#include "presets/browser/PresetBarButtons.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetFolders.h"
#include "presets/browser/PresetImageListButton.h"
#include "presets/browser/PresetManagerCategory.h"
#include "presets/documents/PresetDocumentController.h"
#include "presets/imagelists/CategoryImageList.h"
#include "presets/prototypes/LayerPrototypeGroups.h"
#include "presets/shell/PresetBarOwner.h"
#include "widgets/dialogs/SxNamingDialog.h"

#include "tests/support/MainWindowSetup.h"
#include "tests/support/SmallCanvasApp.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    bool pumpUntil (std::function<bool()> condition, int timeoutMs = 30000)
    {
        return pumpMessagesUntil (condition, timeoutMs);
    }

    SxRef<SxImageRgbaBytes> makePhoto (int w, int h)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 255 / w), (uint8_t) (60 + y * 150 / h), 120), x, y);
        return photo;
    }

    juce::String stackText (const LayerManager& stack)
    {
        SxPropertySet set;
        stack.saveLayers (set, nullptr);
        return set.createXml()->toString();
    }

    juce::StringArray namesOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;
        for (const auto& f : files)
            names.add (f.getFileName());
        return names;
    }

    /** A preset file of the current form with a plain thumbnail of one colour. */
    void writePresetFixture (const juce::File& file, juce::Colour colour)
    {
        juce::Image picture (juce::Image::RGB, 400, 400, true);
        juce::Graphics (picture).fillAll (colour);
        juce::MemoryOutputStream jpeg;
        juce::JPEGImageFormat().writeImageToStream (picture, jpeg);
        SxPropertySet set;
        set.setValue ("LayerCount", "0");
        juce::String error;
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (PresetContainer::writeFile (file, set, jpeg.getMemoryBlock(), false, error)) << error;
    }

    /** The product's main component with a photo, and the browser in a window-sized
        parent, in a private application-data folder holding the built-in presets. */
    class PresetBrowser : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
        juce::File folder = juce::File::createTempFile ("presetbar");
        std::unique_ptr<VelmoriaAppComponent> component;
        /** What the component hands its documents: the bar's and the documents' owner. */
        std::unique_ptr<MainComponentDocumentsHost> documentsHost;
        std::unique_ptr<juce::Component> host;
        std::unique_ptr<PresetManagerCategory> bar;
        struct Owner : PresetManagerCallback
        {
            juce::StringArray applied;
            int shown = 0, deleted = 0, style = -1;
            std::function<void (const juce::String&)> apply;
            void applyPresetFile (const juce::String& path) override { applied.add (path); if (apply) apply (path); }
            void categoryShown() override { ++shown; }
            void presetFileDeleted() override { ++deleted; }
            void selectStyle (int index) override { style = index; }
        } owner;

        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL context";
            folder.createDirectory();
            useProgramFolders (folder.getChildFile ("appdata"), juce::File (VELMORIA_TEST_CONTENT_BUNDLE));
            clearLayerPrototypes();
            component = std::make_unique<SmallCanvasAppComponent>();
            component->initialiseSettingsAndHost();
            component->setSize (900, 700);
            component->getRenderCycle().setBatchFlag (true);
            documentsHost = std::make_unique<MainComponentDocumentsHost> (*component);
            host = std::make_unique<juce::Component>();
            host->setSize (1100, 760);
        }

        void TearDown() override
        {
            bar.reset();
            if (host != nullptr)
                host->deleteAllChildren();   // what a case laid on the host is the host's, as a window's parts are
            host.reset();
            documentsHost.reset();
            component.reset();
            clearLayerPrototypes();
            leaveProgramFolders (folder);
        }

        juce::File root() const { return PresetFolders::getPresetRoot(); }

        void installBuiltins() { PresetFolders::installBuiltinPresets (root()); }

        /** The browser along the host's bottom edge, built. */
        void makeBar (bool dock = false)
        {
            bar = std::make_unique<PresetManagerCategory> (documentsHost.get());
            bar->ownerCallback = &owner;
            host->addAndMakeVisible (bar.get());
            bar->setBounds (0, host->getHeight() - 155, host->getWidth(), 155);
            if (dock)
                bar->dockPresetBar();
            bar->buildOrRefresh();
        }

        /** The strip's names as a person sees them (by place, rows first), joined by "|". */
        std::string stripNames() const
        {
            std::vector<PresetImageListButton*> shown (bar->getStrip()->buttons.begin(), bar->getStrip()->buttons.end());
            std::sort (shown.begin(), shown.end(), [] (auto* a, auto* b)
                       { return std::make_pair (a->getY(), a->getX()) < std::make_pair (b->getY(), b->getX()); });
            juce::StringArray names;
            for (auto* button : shown)
                names.add (juce::File (button->presetFile).getFileNameWithoutExtension());
            return names.joinIntoString ("|").toStdString();
        }

        void openPhoto() { component->setPhoto (makePhoto (160, 120)); }
    };
}

//==============================================================================
TEST (PresetBrowserOrder, NamesSortNaturallyWithoutRegardToCase)
{
    struct Case { const char* a; const char* b; int sign; };
    for (auto c : { Case { "Soft 2", "Soft 10", -1 }, Case { "abstract", "Soft 2", -1 }, Case { "a", "B", -1 },
                    Case { "B", "a", 1 }, Case { "x1", "xa", -1 }, Case { "Soft", "Soft 2", -1 },
                    Case { "img007", "img7", 0 }, Case { "Same", "same", 0 } })
    {
        const int r = NaturalOrder::compare (c.a, c.b);
        EXPECT_EQ ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST_F (PresetBrowser, ListsTheBuiltInAndUserPresetsByCategory)
{
    installBuiltins();
    const juce::File user = PresetFolders::getCategoryFolder (PresetFolders::kUserCategory);
    writePresetFixture (user.getChildFile ("Soft 10.pre"), juce::Colours::orange);
    writePresetFixture (user.getChildFile ("Soft 2.pre"), juce::Colours::teal);
    writePresetFixture (user.getChildFile ("abstract.pre"), juce::Colours::purple);
    makeBar();

    // One segment per category folder, in natural order, and no group button.
    juce::StringArray expected;
    for (const auto& f : NaturalOrder::listFolders (root()))
        expected.add (f.getFileName());
    EXPECT_EQ (bar->getStyleSegments()->getSegmentNames(), expected);
    for (const auto& name : PresetFolders::getCategoryNames())
        EXPECT_TRUE (expected.contains (name)) << name;
    EXPECT_FALSE (bar->getGroupButton()->isVisible());

    // Every category shows exactly its own files, each with its embedded thumbnail.
    int builtins = 0;
    for (int i = 0; i < expected.size(); ++i)
    {
        bar->selectCategory (i, false, false);
        const juce::File shown = root().getChildFile (expected[i]);
        EXPECT_EQ (bar->getPresetFolder(), shown);
        auto onDisk = shown.findChildFiles (juce::File::findFiles, false, "*.pre*");
        NaturalOrder::sortByFileName (onDisk);
        EXPECT_EQ (namesOf (bar->getStrip()->presetFiles), namesOf (onDisk)) << expected[i];
        for (auto* button : bar->getStrip()->buttons)
            EXPECT_TRUE (button->getNormalImage().isValid()) << button->presetFile;
        if (expected[i] != PresetFolders::kUserCategory)
            builtins += onDisk.size();
    }
    EXPECT_GT (builtins, 0);

    bar->selectCategory (expected.indexOf (PresetFolders::kUserCategory), true, true);
    EXPECT_EQ (stripNames(), "abstract|Soft 2|Soft 10");
    EXPECT_EQ (owner.shown, 1);
    EXPECT_EQ (component->getSettings()->getValue ("LastPresetFolder"), juce::String (PresetFolders::kUserCategory));

    // The row's sizes with the bar's 128-pixel strip: thumbnails 76, labels 85 x 39, 5 apart.
    auto* list = bar->getStrip();
    ASSERT_EQ (list->buttons.size(), 3);
    EXPECT_EQ (list->buttons[0]->getBounds(), juce::Rectangle<int> (5, 5, 76, 76));
    EXPECT_EQ (list->buttons[1]->getX(), 5 + 76 + 5);
    EXPECT_EQ (list->buttons[0]->nameLabel->getBounds().getWidth(), 85);
    EXPECT_EQ (list->buttons[0]->nameLabel->getBounds().getHeight(), 39);

    // A new start remembers the category.
    bar.reset();
    makeBar();
    EXPECT_EQ (bar->getPresetFolder(), user);
}

TEST_F (PresetBrowser, ClickingAPresetAppliesItAndRenders)
{
    installBuiltins();
    openPhoto();
    component->getRenderCycle().setBatchFlag (false);   // the real render cycle
    PresetDocumentController documents (*documentsHost);
    owner.apply = [&] (const juce::String& path) { EXPECT_TRUE (documents.applyPresetFile (juce::File (path)).ok); };
    makeBar();
    ASSERT_TRUE (pumpUntil ([&] { return ! component->getRenderCycle().isRendering(); }));

    const juce::String before = stackText (*component->getLayerManager());
    const int renders = component->getRenderCycle().getCompletedRenderCount();
    bar->selectCategory (0, false, false);
    auto* list = bar->getStrip();
    ASSERT_FALSE (list->buttons.isEmpty());
    // The first preset paints as the default stack does: the last one changes it.
    auto* chosen = list->buttons.getLast();
    list->buttonClicked (chosen);

    ASSERT_EQ (owner.applied, juce::StringArray (chosen->presetFile));
    EXPECT_NE (stackText (*component->getLayerManager()), before);
    EXPECT_EQ (list->selectedPath, chosen->presetFile);
    list->finishAnimations();
    EXPECT_TRUE (list->isSelectionShown());
    EXPECT_EQ (list->getSelectionBorder()->getBounds(), chosen->getBounds());
    EXPECT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() > renders && ! component->getRenderCycle().isRendering(); }));

}

TEST_F (PresetBrowser, FavouritesComeFirstAndSurviveARestart)
{
    const juce::File user = PresetFolders::getCategoryFolder (PresetFolders::kUserCategory);
    for (auto name : { "Airy", "Bold", "Soft", "Soft Landscape" })
        writePresetFixture (user.getChildFile (juce::String (name) + ".pre"), juce::Colours::grey);
    component->getSettings()->setValue ("presetFavString", "Bold;");
    makeBar();
    EXPECT_EQ (stripNames(), "Bold|Airy|Soft Landscape|Soft");   // by file name: " " before "."

    // Starring in edit mode keeps the order until edit mode is left and the strip rebuilt.
    openPhoto();
    auto* list = bar->getStrip();
    list->toggleEditMode();
    ASSERT_TRUE (list->isEditing());
    const int soft = list->presetFiles.indexOf (user.getChildFile ("Soft.pre"));
    const int landscape = list->presetFiles.indexOf (user.getChildFile ("Soft Landscape.pre"));
    list->wasDragged = false;
    list->buttonClicked (list->favouriteButtons[soft]);
    list->buttonClicked (list->favouriteButtons[landscape]);
    EXPECT_EQ (stripNames(), "Bold|Airy|Soft Landscape|Soft");
    EXPECT_EQ (component->getSettings()->getValue ("presetFavString"), "Bold;Soft;Soft Landscape;");
    list->toggleEditMode();
    EXPECT_FALSE (list->isEditing());
    list->timerCallback (200);
    EXPECT_EQ (stripNames(), "Bold|Soft Landscape|Soft|Airy");

    bar.reset();
    makeBar();
    EXPECT_EQ (stripNames(), "Bold|Soft Landscape|Soft|Airy");
}

TEST_F (PresetBrowser, EditModeDeletesPresetsAndEndsWithTheLast)
{
    const juce::File user = PresetFolders::getCategoryFolder (PresetFolders::kUserCategory);
    writePresetFixture (user.getChildFile ("One.pre"), juce::Colours::red);
    writePresetFixture (user.getChildFile ("Two.prel"), juce::Colours::blue);
    user.getChildFile ("Two.jpg").replaceWithText ("old thumbnail");
    makeBar();
    auto* list = bar->getStrip();
    ASSERT_EQ (list->layerBadges.size(), 1);   // the layer preset is marked
    EXPECT_EQ (list->layerBadges[0]->getAlpha(), 1.0f);

    // No photo: a click applies nothing; the remove button's mode opens, but
    // nothing can be deleted.
    bar->presetChosen (list->presetFiles[0].getFullPathName());
    EXPECT_TRUE (owner.applied.isEmpty());
    bar->buttonClicked (bar->getRemoveButton());
    ASSERT_TRUE (list->isEditing());
    list->wasDragged = false;
    list->buttonClicked (list->deleteButtons[0]);
    EXPECT_TRUE (user.getChildFile ("One.pre").existsAsFile());
    list->toggleEditMode();

    openPhoto();
    bar->buttonClicked (bar->getRemoveButton());
    list->finishAnimations();
    EXPECT_EQ (list->layerBadges[0]->getAlpha(), 0.0f);
    for (auto* star : list->favouriteButtons)
        EXPECT_EQ (star->getAlpha(), 0.0f);   // delete-only: the stars stay as they were
    list->wasDragged = false;
    list->buttonClicked (list->deleteButtons[1]);
    EXPECT_FALSE (user.getChildFile ("Two.prel").exists());
    EXPECT_FALSE (user.getChildFile ("Two.jpg").exists());
    EXPECT_EQ (owner.deleted, 1);
    EXPECT_TRUE (list->isEditing());
    EXPECT_EQ (list->presetFiles.size(), 1);

    list->buttonClicked (list->deleteButtons[0]);
    EXPECT_TRUE (list->presetFiles.isEmpty());
    EXPECT_FALSE (list->isEditing());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (PresetBrowser, ANewPresetShowsWithoutARestart)
{
    installBuiltins();
    openPhoto();
    makeBar();
    bar->selectCategory (bar->getStyleSegments()->getSegmentNames().indexOf (PresetFolders::kUserCategory), true, false);
    EXPECT_TRUE (bar->getStrip()->presetFiles.isEmpty());

    PresetDocumentController documents (*documentsHost);
    ASSERT_TRUE (documents.writePresetFile ("Evening", PresetFolders::Kind::wholeStack, bar->getPresetFolder()).ok);
    bar->buildOrRefresh();
    EXPECT_EQ (stripNames(), "Evening");
    EXPECT_TRUE (bar->getStrip()->buttons[0]->getNormalImage().isValid());

    // A category folder made outside the program appears at the next refresh, and
    // the shown category stays on show.
    root().getChildFile ("Aaa New").createDirectory();
    bar->buildOrRefresh();
    EXPECT_TRUE (bar->getStyleSegments()->getSegmentNames().contains ("Aaa New"));
    EXPECT_EQ (bar->getPresetFolder(), PresetFolders::getCategoryFolder (PresetFolders::kUserCategory));
}

TEST_F (PresetBrowser, NestedFoldersBecomeGroupsWithAGroupList)
{
    root().getChildFile ("A").getChildFile ("x").createDirectory();
    root().getChildFile ("A").getChildFile ("y 10").createDirectory();
    root().getChildFile ("A").getChildFile ("y 2").createDirectory();
    writePresetFixture (root().getChildFile ("B").getChildFile ("Direct.pre"), juce::Colours::green);
    writePresetFixture (root().getChildFile ("A").getChildFile ("y 2").getChildFile ("Deep.pre"), juce::Colours::green);
    component->getSettings()->setValue ("LastPresetFolder", "Gone/Away");
    makeBar();

    EXPECT_EQ (bar->getGroupFolders().size(), 2);
    EXPECT_TRUE (bar->getGroupButton()->isVisible());
    EXPECT_EQ (bar->getGroupButton()->getButtonText(), "A");
    EXPECT_EQ (bar->getGroupButton()->getTooltip(), "Preset group: A. Click to choose another group.");
    EXPECT_EQ (bar->getStyleSegments()->getSegmentNames(), juce::StringArray ({ "x", "y 2", "y 10" }));
    EXPECT_EQ (bar->getPresetFolder(), root().getChildFile ("A").getChildFile ("x"));   // a missing last folder: the first
    EXPECT_EQ (bar->getGroupButton()->getWidth(), 80);   // a short name: the narrowest button

    // Choosing B in the group list shows its presets directly (it has no categories).
    bar->showGroupList();
    ASSERT_NE (bar->getGroupList(), nullptr);
    EXPECT_EQ (bar->getGroupList()->getNumItems(), 2);
    bar->popoverItemSelected (bar->getGroupList(), 0);   // the current group: nothing
    EXPECT_EQ (bar->getCurrentGroup(), 0);
    bar->popoverItemSelected (bar->getGroupList(), 1);
    EXPECT_EQ (bar->getCurrentGroup(), 1);
    EXPECT_EQ (stripNames(), "Direct");
    EXPECT_EQ (owner.shown, 1);
    EXPECT_EQ (component->getSettings()->getValue ("LastPresetFolder"), "B");
    pumpUntil ([&] { return bar->getGroupList() == nullptr; });

    // A category named from outside is found in its group.
    bar->showCategoryNamed ("y 2");
    EXPECT_EQ (bar->getCurrentGroup(), 0);
    EXPECT_EQ (stripNames(), "Deep");
    bar->showCategoryNamed ("nothing like it");
    EXPECT_EQ (stripNames(), "Deep");
}

TEST_F (PresetBrowser, TheProjectsGroupSavesAndOpensProjectsOnlyWhenSwitchedOn)
{
    root().getChildFile ("A").getChildFile ("x").createDirectory();
    writePresetFixture (root().getChildFile ("B").getChildFile ("Direct.pre"), juce::Colours::green);
    const juce::File projects = root().getChildFile ("Projects");
    openPhoto();

    // Off (as in this program): no Projects group, and a file of a folder named
    // Projects is applied as a preset.
    makeBar();
    EXPECT_FALSE (bar->areProjectsEnabled());
    EXPECT_EQ (namesOf (bar->getTopFolders()), juce::StringArray ({ "A", "B" }));
    EXPECT_FALSE (projects.exists());
    bar->applyPresetFile (root().getChildFile ("B").getChildFile ("Direct.pre").getFullPathName());
    EXPECT_EQ (owner.applied.size(), 1);
    host->removeChildComponent (bar.get());
    bar.reset();

    // On: Projects is made and comes first, before the groups found on disk.
    bar = std::make_unique<PresetManagerCategory> (documentsHost.get());
    bar->ownerCallback = &owner;
    bar->setProjectsEnabled (true);
    host->addAndMakeVisible (bar.get());
    bar->setBounds (0, host->getHeight() - 155, host->getWidth(), 155);
    bar->buildOrRefresh();
    EXPECT_TRUE (projects.isDirectory());
    EXPECT_EQ (namesOf (bar->getTopFolders()), juce::StringArray ({ "Projects", "A", "B" }));
    bar->selectGroup (0, false, {}, false);
    EXPECT_EQ (bar->getShownFolder(), projects);

    // The add button of the Projects folder asks for a project's name; a new name
    // saves at once (timer 1000), into the folder, with the project extension.
    bar->buttonClicked (bar->getAddButton());
    SxNamingDialog* dialog = nullptr;
    for (auto* child : component->getChildren())
        if (child->getName() == "PresetSaveDialog")
            dialog = dynamic_cast<SxNamingDialog*> (child);
    ASSERT_NE (dialog, nullptr);
    bar->namingDialogFinished ("Harbour at Dusk", dialog);
    EXPECT_EQ (PresetManagerCategory::getPendingProjectFile(), projects.getChildFile ("Harbour at Dusk.qvpp"));
    EXPECT_TRUE (bar->isTimerRunning (PresetManagerCategory::kSaveProjectTimer));
    bar->buttonClicked (bar->getAddButton());   // ignored while the save is pending
    EXPECT_TRUE (pumpUntil ([&] { return ! bar->isTimerRunning (PresetManagerCategory::kSaveProjectTimer); }));
    delete dialog;

    // A project of the group opens (timer 1001) instead of applying as a preset; a
    // second click while it waits only replaces the file.
    const int appliedBefore = owner.applied.size();
    bar->applyPresetFile (projects.getChildFile ("One.qvpp").getFullPathName());
    EXPECT_TRUE (bar->isTimerRunning (PresetManagerCategory::kOpenProjectTimer));
    bar->applyPresetFile (projects.getChildFile ("Two.qvpp").getFullPathName());
    EXPECT_EQ (PresetManagerCategory::getPendingProjectFile(), projects.getChildFile ("Two.qvpp"));
    EXPECT_EQ (owner.applied.size(), appliedBefore);
    bar->applyPresetFile (root().getChildFile ("B").getChildFile ("Direct.pre").getFullPathName());
    EXPECT_EQ (owner.applied.size(), appliedBefore + 1);
    EXPECT_TRUE (pumpUntil ([&] { return ! bar->isTimerRunning (PresetManagerCategory::kOpenProjectTimer); }));
}

TEST_F (PresetBrowser, SegmentsAnswerOnlyNewClicksWhileEnabled)
{
    installBuiltins();
    makeBar();
    auto* segments = bar->getStyleSegments();
    struct Counter : PresetSegmentControllerCallback
    {
        int chosen = -1, calls = 0;
        void segmentChosen (int index, PresetSegmentController*, juce::Button*) override { chosen = index; ++calls; }
    } counter;
    segments->callback = &counter;
    segments->buttonClicked (segments->getSegment (segments->getSelectedIndex()));
    EXPECT_EQ (counter.calls, 1);   // the selected segment does not listen; a direct call still counts
    counter.calls = 0;
    segments->getSegment (1)->triggerClick();
    pumpUntil ([&] { return counter.calls > 0; });
    EXPECT_EQ (counter.chosen, 1);
    segments->getSegment (1)->triggerClick();   // now the selected one: no report
    segments->setEnabled (false);
    segments->getSegment (2)->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (counter.calls, 1);
    EXPECT_EQ (segments->getSelectedIndex(), 1);

    // Labels widen a segment only past the default width.
    const juce::Font font (14.0f);
    for (int i = 0; i < segments->getNumSegments(); ++i)
        EXPECT_EQ (segments->segmentWidth (i),
                   juce::jmax (segments->defaultSegmentWidth, font.getStringWidth (segments->getSegmentNames()[i]) + 32));
}

TEST_F (PresetBrowser, DockedBarExpandsToThePartsSizes)
{
    // The strip's grid geometry, as the bar sizes itself from it.
    EXPECT_EQ (PresetImageList::gridThumbnailSize (128), 76);
    EXPECT_EQ (PresetImageList::gridColumnWidth (128), 92);
    EXPECT_EQ (PresetImageList::gridRowHeight (128), 115);
    EXPECT_EQ (PresetImageList::gridRowHeight (80), 79);
    EXPECT_EQ (PresetImageList::gridThumbnailSize (60), 40);

    // Six categories with short names: segments of the default 120 pixels.
    for (auto name : { "A", "B", "C", "D", "E", "F" })
        root().getChildFile (name).createDirectory();
    writePresetFixture (root().getChildFile ("A").getChildFile ("Dusk.pre"), juce::Colours::orange);
    writePresetFixture (root().getChildFile ("A").getChildFile ("Noon.pre"), juce::Colours::yellow);
    host->setSize (693, 760);   // the segment row: 693 - 60 - 133 = 500 pixels
    auto* view = new juce::Component ("canvasView");
    host->addAndMakeVisible (view);
    makeBar (true);
    bar->canvasView = view;
    auto* dock = bar->getDock();
    ASSERT_NE (dock, nullptr);
    EXPECT_EQ (bar->getComponentID(), "presetManagerPanel");
    EXPECT_EQ (bar->getDockOrSelf(), dock);
    auto* tab = bar->getExpandTab();
    ASSERT_NE (tab, nullptr);
    EXPECT_EQ (tab->getBounds(), juce::Rectangle<int> (693 / 2 - 30, bar->getY() - 14, 60, 14));
    ASSERT_EQ (bar->getSegmentRow()->getWidth(), 500);
    ASSERT_EQ (bar->getStyleSegments()->widestSegment(), 120);

    // Six segments of at most 150 pixels in a 500-pixel row: 3 columns, 2 rows of 28.
    EXPECT_EQ (bar->tiledRowCount(), 2);

    // Expanded height over a 155-pixel dock: the two segment rows (56), thumbnail rows
    // of 115 and 9 below them, at most four rows, never above 14 px below the
    // canvas view's top and never below the dock's own height.
    struct Case { int hostHeight; int viewTop; int height; int stripHeight; };
    for (auto c : { Case { 760, 63, 56 + 4 * 115 + 9, 469 },   // room for more: four rows
                    Case { 1400, 63, 525, 469 },
                    Case { 560, 63, 56 + 3 * 115 + 9, 354 },
                    Case { 420, 63, 56 + 2 * 115 + 9, 239 },
                    Case { 300, 63, 56 + 1 * 115 + 9, 128 },   // one row; the strip keeps 128
                    Case { 760, 500, 180, 128 },               // the view's top limits it
                    Case { 240, 63, 163, 128 },                // 14 below the view's top: 163 px
                    Case { 200, 63, 155, 128 } })              // never below the dock
    {
        host->setSize (693, c.hostHeight);
        view->setBounds (0, c.viewTop, 693, 100);
        dock->setBounds (0, c.hostHeight - 155, 693, 155);
        bar->setExpanded (true, false);
        EXPECT_EQ (bar->maxExpandedHeight(), c.height) << c.hostHeight << " / " << c.viewTop;
        EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (0, c.hostHeight - c.height, 693, c.height));
        EXPECT_TRUE (bar->isTiled());
        EXPECT_TRUE (bar->getStrip()->gridMode);
        EXPECT_EQ (bar->getStrip()->gridCellSize, 128);
        EXPECT_EQ (bar->getStrip()->getBounds(), juce::Rectangle<int> (0, 56, 693, c.stripHeight));
        EXPECT_EQ (bar->getSegmentRow()->getHeight(), 56);
        EXPECT_EQ (bar->getStyleSegments()->getSegment (4)->getBounds(), juce::Rectangle<int> (166, 28, 167, 28));
        EXPECT_EQ (tab->getTooltip(), "Show fewer presets");
        EXPECT_EQ (tab->getY(), bar->getY() - 14);
        bar->setExpanded (false, false);
        EXPECT_EQ (bar->getBounds(), dock->getBounds());
        EXPECT_FALSE (bar->isTiled());
        EXPECT_EQ (bar->getStrip()->getBounds(), juce::Rectangle<int> (0, 28, 693, 128));
        EXPECT_EQ (bar->getSegmentRow()->getHeight(), 28);
    }
    host->setSize (693, 760);
    dock->setBounds (0, 760 - 155, 693, 155);
    bar->setExpanded (true, false);

    // A preset clicked while expanded waits for the collapse, then applies.
    openPhoto();
    auto* list = bar->getStrip();
    ASSERT_FALSE (list->buttons.isEmpty());
    list->buttonClicked (list->buttons[0]);
    EXPECT_TRUE (owner.applied.isEmpty());
    EXPECT_TRUE (bar->hasPendingPreset());
    bar->buttonClicked (tab);   // the tab does nothing while a preset waits
    EXPECT_FALSE (bar->isExpanded());
    ASSERT_TRUE (pumpUntil ([&] { return ! owner.applied.isEmpty(); }));
    EXPECT_EQ (bar->getBounds(), dock->getBounds());
    EXPECT_FALSE (bar->hasPendingPreset());

    // A modal overlay outside the bar collapses it at once; a dock below the
    // window's bottom hides the tab.
    bar->setExpanded (true, false);
    juce::Component outside;
    bar->collapseOnOutsideClick (&outside);
    EXPECT_FALSE (bar->isExpanded());
    EXPECT_EQ (bar->getBounds(), dock->getBounds());
    dock->setTopLeftPosition (0, host->getHeight() + 1);
    EXPECT_FALSE (tab->isVisible());
}

TEST_F (PresetBrowser, SlidingParksAndAnchorsTheBar)
{
    installBuiltins();
    auto* slot = new juce::Component ("presetControlComponent");
    host->addAndMakeVisible (slot);
    slot->setBounds (0, host->getHeight(), host->getWidth(), 155);
    bar = std::make_unique<PresetManagerCategory> (documentsHost.get());
    bar->ownerCallback = &owner;
    host->addAndMakeVisible (bar.get());
    bar->followFrame (slot);
    bar->buildOrRefresh();
    EXPECT_EQ (bar->getBounds(), slot->getBounds());

    bar->slideUp();
    bar->getAnimator().cancelAllAnimations (true);
    bar->timerCallback (201);
    EXPECT_EQ (slot->getBounds(), juce::Rectangle<int> (0, host->getHeight() - 155, host->getWidth(), 155));
    EXPECT_EQ (bar->getBounds(), slot->getBounds());
    EXPECT_TRUE (component->getSettings()->getBoolValue ("PresetManagerOpened"));
    host->setSize (1000, 600);
    EXPECT_EQ (bar->getBottom(), 600);

    bar->slideDown();
    bar->getAnimator().cancelAllAnimations (true);
    bar->timerCallback (200);
    EXPECT_EQ (bar->getY(), 600);
    EXPECT_FALSE (component->getSettings()->containsKey ("PresetManagerOpened")
                  && component->getSettings()->getValue ("PresetManagerOpened").isNotEmpty());

    // The owner's frame disables the bar's controls with the main controls, never the strip.
    slot->setEnabled (false);
    EXPECT_FALSE (bar->segmentCallbacksEnabled);
    EXPECT_FALSE (bar->getAddButton()->isEnabled());
    EXPECT_TRUE (bar->getStrip()->isEnabled());
    slot->setEnabled (true);
    EXPECT_TRUE (bar->segmentCallbacksEnabled);
}

//==============================================================================
TEST_F (PresetBrowser, EveryPrototypeOfTheProductsGroupsAddsALayer)
{
    component->buildLayerPrototypes();
    openPhoto();
    juce::StringArray missing;
    const auto groups = LayerPrototypeGroups::buildProductGroups ({}, &missing);
    EXPECT_TRUE (missing.isEmpty()) << missing.joinIntoString (", ").toStdString();

    // The add-layer menu of one group: its sub-groups, then its finishing layers.
    const auto entries = groups.getAddLayerMenuEntries();
    ASSERT_EQ (entries.size(), 2u + 7u);
    EXPECT_EQ (entries[0].text, "Velmoria Pro >");
    EXPECT_EQ (entries[1].text, "Impasto >");
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_FALSE (entries[i].isHeading);
    EXPECT_EQ (groups.resolveMenuText ("Impasto >").subGroup, groups.findSubGroup ("Impasto"));
    EXPECT_EQ (groups.resolveMenuText ("no such layer").prototype, nullptr);

    // Each prototype once: a clone of its class on top of the stack, rendered.
    std::vector<Layer*> all;
    for (const auto& g : groups.getGroups())
    {
        for (auto* p : g.prototypes) all.push_back (p);
        for (const auto& sub : g.subGroups)
            for (auto* p : sub.prototypes) all.push_back (p);
    }
    EXPECT_EQ (all.size(), 21u);
    EXPECT_EQ (LayerPrototypeGroups::findRegisteredPrototype ("CanvasEffectV2") != nullptr, true);
    for (const auto& g : groups.getGroups())
        for (auto* p : g.prototypes)
            EXPECT_NE (getLayerClassName (*p), "CanvasEffectV2");   // registered, in no group

    auto& stack = *component->getLayerManager();
    for (auto* prototype : all)
    {
        stack.clearLayers (false, true);
        const int before = stack.getNumLayers();
        Layer* layer = PrototypeLayers::addLayerFromPrototype (*documentsHost, *prototype, false);
        ASSERT_NE (layer, nullptr) << getLayerClassName (*prototype);
        EXPECT_NE (layer, prototype);
        EXPECT_EQ (stack.getNumLayers(), before + 1);
        EXPECT_EQ (getLayerClassName (*layer), getLayerClassName (*prototype));
        EXPECT_EQ (stack.getLayers().back(), layer);
        const auto menu = groups.resolveMenuText (prototype->getDisplayName());
        EXPECT_EQ (menu.prototype != nullptr ? getLayerClassName (*menu.prototype) : juce::String(),
                   getLayerClassName (*prototype));
        stack.invalidateAll();
        EXPECT_NE (stack.renderComposite (nullptr, false, false), nullptr) << getLayerClassName (*prototype);
    }
}

TEST_F (PresetBrowser, ThePlainBarsSegmentsAreTheStylesOfTheCurrentGroup)
{
    component->buildLayerPrototypes();
    const auto groups = LayerPrototypeGroups::buildProductGroups ({});
    const auto* group = groups.getCurrentPrototypeGroup();
    ASSERT_NE (group, nullptr);
    PresetManager plain (documentsHost.get());
    plain.ownerCallback = &owner;
    plain.prototypes = &groups;
    host->addAndMakeVisible (plain);
    plain.setBounds (0, host->getHeight() - 155, host->getWidth(), 155);
    plain.buildOrRefresh();

    juce::StringArray styles;
    for (auto* p : group->prototypes)
        styles.add (p->getDisplayName());
    EXPECT_EQ (plain.getStyleSegments()->getSegmentNames(), styles);
    ASSERT_EQ (styles.size(), 7);

    // A style's presets live in the folder of its type key; a click selects the style.
    plain.selectSegment (3);
    EXPECT_EQ (plain.getStyleSegments()->getSelectedIndex(), 3);
    EXPECT_EQ (plain.getStrip()->category, group->prototypes[3]->getTypeKey());
    plain.segmentChosen (5, plain.getStyleSegments(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return owner.style == 5; }));
}

TEST_F (PresetBrowser, CategoryTileBuildsFromItsFirstEntry)
{
    CategoryImageListButton empty;
    empty.setSize (100, 100);
    empty.setEntries ({});
    EXPECT_EQ (empty.getNumChildComponents(), 0);

    CategoryImageListButton tile;
    tile.setSize (100, 100);
    const auto groups = ContentBundle::listBundleGroups();
    ASSERT_FALSE (groups.isEmpty());
    juce::String pictures;
    for (const auto& g : groups)
        if (ContentBundle::loadBundleJuceImage (g, ContentBundle::listBundleImageNames (g, false)[0]).isValid())
        {
            pictures = g;
            break;
        }
    tile.setEntries ({ { "Shown", pictures }, { "Ignored", "nothing" } });
    ASSERT_EQ (tile.getNumChildComponents(), 3);
    EXPECT_EQ (tile.getChildComponent (0), tile.imageButton);
    EXPECT_EQ (tile.imageButton->getBounds(), juce::Rectangle<int> (2, 2, 96, 96));
    EXPECT_EQ (tile.getChildComponent (1)->getBounds(), juce::Rectangle<int> (2, 2, 96, 96));
    EXPECT_EQ (tile.getChildComponent (2)->getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_EQ (tile.getChildComponent (2)->getName(), "TempImageComp");
    EXPECT_TRUE (tile.imageButton->getNormalImage().isValid());
}

#endif
