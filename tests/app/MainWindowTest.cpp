// The main window a person uses: the command table with its keys and menus, each
// command run by its key and by its menu entry, the tool forwarding of the canvas
// view, opening photos from the command line and from a second start, a file that
// can't be opened, and the real program started with a photo and photographed.

#include "WindowCommands.h"
#include "app/shell/RenderCycle.h"
#include "tests/support/BuildPaths.h"
#include "app/shell/window/GenericApplication.h"
#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/PreferencesPanel.h"
#include "widgets/base/SxWidgetHost.h"
#include "app/shell/window/QuorMainWindow.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ui/CanvasViewTool.h"
#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/ui/ShellCommands.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerRegistry.h"
#include "layers/LayerTool.h"
#include "platform/AppEnvironment.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/dialogs/SxPreferenceComponent.h"
#include "widgets/panels/SxMainMenuButton.h"
#include "tests/support/FakeDesktopPrograms.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
    bool pumpUntil (std::function<bool()> condition, int timeoutMs = 60000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }

    void writePhoto (const juce::File& file, int width, int height)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height), 90), x, y);
        ASSERT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *image, file, ImageSaveOptions()));
    }

    /** The product's component with its alerts kept instead of shown (a desktop
        window of its own, which the program test shows for real). */
    struct AlertRecordingComponent : VelmoriaAppComponent
    {
        void showAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + ": " + message); }
        juce::StringArray alerts;
    };

    /** Closes the About boxes as a click outside them does. */
    void closeAboutBoxes (GenericAppComponent& component)
    {
        for (auto* child : component.getChildren())
            if (child->getName() == "aboutBox")
            {
                component.endModalOverlay (child);
                component.removeChildComponent (child);
                delete child;
                return closeAboutBoxes (component);
            }
    }

    /** The product's main component built as the main window builds it (settings,
        interface, tooltips, at a window's size), in a private folder. The real
        window on the desktop is the program test's (below). */
    class MainWindowTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
        juce::File root = juce::File::createTempFile ("mainwindow");
        std::unique_ptr<AlertRecordingComponent> holder;
        GenericAppComponent* component = nullptr;

        void SetUp() override
        {
            root.getChildFile ("appdata").createDirectory();
            setenv ("VELMORIA_APPDATA_DIR", root.getChildFile ("appdata").getFullPathName().toRawUTF8(), 1);
            storeMaxTextureSize();
            holder = std::make_unique<AlertRecordingComponent>();
            component = holder.get();
            component->initialiseSettingsAndHost();
            component->buildUserInterface();
            component->setUpTooltipsAndLayout();
            component->setSize (1280, 800);
        }

        void TearDown() override
        {
            holder.reset();
            clearLayerPrototypes();
            unsetenv ("VELMORIA_APPDATA_DIR");
            root.deleteRecursively();
        }

        juce::File photo (const juce::String& name, int w = 320, int h = 240)
        {
            const juce::File file = root.getChildFile (name);
            writePhoto (file, w, h);
            return file;
        }

        /** Opens a photo as a person does and waits for its first painting. */
        void openAndSettle (const juce::File& file)
        {
            const int before = component->getRenderCycle().getCompletedRenderCount();
            ASSERT_TRUE (component->openImageFile (file.getFullPathName(), false));
            ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() > before && ! component->getRenderCycle().isBusy()
                                                 && component->areControlsEnabled(); }));
        }

        bool runFromMenu (int commandID) { return windowcommands::runFromMenu (*component, commandID); }
        bool runFromKey (int commandID)  { return windowcommands::runFromKey (*component, commandID); }
    };
}

TEST (ShellCommandTableTest, EveryCommandIsReachableAndNoKeyIsTakenTwice)
{
    juce::ScopedJuceInitialiser_GUI gui;
    VelmoriaAppComponent component;

    std::set<int> inMenus;
    for (int menu = 0; menu < 4; ++menu)
        for (int id : ShellCommands::getMenuItems (menu, component.getProduct(), component.offersProductTips()))
            inMenus.insert (id);

    std::map<juce::String, int> keys;
    std::set<int> ids;
    for (const ShellCommands::Entry& entry : ShellCommands::getTable())
    {
        EXPECT_TRUE (ids.insert (entry.id).second) << "ID listed twice: " << entry.id;
        const bool hasKey = entry.keyCode != 0;
        // Open Project and Save Project are reached from the Get Photo and Save buttons'
        // lists, Product Tips from the Info button once the tour is there; Delete is
        // listed for the key editors only.
        const bool reachedElsewhere = entry.id == ShellCommands::openProject || entry.id == ShellCommands::saveProject
                                   || entry.id == ShellCommands::productTips || entry.id == ShellCommands::deleteSelection;
        EXPECT_TRUE (hasKey || inMenus.count (entry.id) > 0 || reachedElsewhere) << entry.name << " has neither key nor menu entry";
        if (hasKey)
        {
            const juce::String key = juce::KeyPress (entry.keyCode, juce::ModifierKeys (entry.modifiers), 0).getTextDescription();
            EXPECT_TRUE (keys.emplace (key, entry.id).second) << key << " is the key of " << keys[key] << " and " << entry.id;
        }
        // The registered command carries the table's key.
        juce::ApplicationCommandInfo info (entry.id);
        component.getCommandTarget().getCommandInfo (entry.id, info);
        EXPECT_EQ (info.defaultKeypresses.size(), hasKey ? 1 : 0) << entry.name;
        EXPECT_EQ (info.categoryName, "General");
    }
    // Every menu entry of ours is a command of the table (the framework's own standard
    // commands aside), and the bar has its four menus.
    for (int id : inMenus)
        EXPECT_TRUE (id == 0 || ShellCommands::find (id) != nullptr || id < 0x2000) << id;
    EXPECT_EQ (component.getCommandTarget().getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Window", "Help" }));

    // The Save command follows the host mode; About carries the program's name.
    struct SaveCase { int mode; const char* name; const char* description; };
    for (const SaveCase c : { SaveCase { 0, "Save Photo...", "Saves your current photo" },
                              SaveCase { 2, "Apply to Photo...", "Save your changes and go back to Host." },
                              SaveCase { 4, "Apply to Photo...", "Save your changes and go back to Lightroom." },
                              SaveCase { 8, "Apply to Photo...", "Save your changes and go back to Photos." } })
    {
        EXPECT_EQ (ShellCommands::getSaveName (c.mode), c.name);
        EXPECT_EQ (ShellCommands::getSaveDescription (c.mode), c.description);
    }
    juce::ApplicationCommandInfo about (ShellCommands::about);
    component.getCommandTarget().getCommandInfo (ShellCommands::about, about);
    EXPECT_EQ (about.shortName, "About Quor Velmoria Studio");
}

TEST_F (MainWindowTest, EachCommandWorksByItsKeyAndByItsMenuEntry)
{
    ASSERT_NE (component, nullptr);
    // Before a photo: the window shows the drop hint, the controls wait, Undo is greyed out.
    ASSERT_TRUE (component->getDocument()->isShowingDropHint());
    EXPECT_FALSE (component->areControlsEnabled());
    EXPECT_FALSE (runFromMenu (ShellCommands::undo));
    EXPECT_FALSE (runFromKey (ShellCommands::zoomIn));
    EXPECT_TRUE (component->getCommandTarget().isCommandActive (ShellCommands::getPhoto));
    EXPECT_TRUE (component->getCommandTarget().isCommandActive (ShellCommands::about));

    openAndSettle (photo ("start.jpg", 1600, 1200));
    GenericAppDocument& view = *component->getDocument();
    EXPECT_FALSE (view.isShowingDropHint());

    struct Case
    {
        int id;
        std::function<void()> before;
        std::function<bool()> effect;
    };
    float scale = 0.0f;
    int aboutBoxes = 0;
    auto countAboutBoxes = [&] { int n = 0; for (auto* c : component->getChildren()) n += c->getName() == "aboutBox"; return n; };
    auto defaults = [&] { return component->getDefaultLayerSettings()->containsKey ("startupLayerSettings"); };
    const Case cases[] = {
        { ShellCommands::actualSize,  [&] { view.fitInWindow (false); },      [&] { return view.getScale() == 1.0f; } },
        { ShellCommands::zoomIn,      [&] { view.actualSize(); },             [&] { return view.getScale() == 2.0f; } },
        { ShellCommands::zoomOut,     [&] { view.actualSize(); },             [&] { return view.getScale() == 0.75f; } },
        { ShellCommands::fitInWindow, [&] { view.actualSize(); scale = view.getScale(); },
                                      [&] { return view.getScale() < scale && view.getScale() > 0.0f; } },
        { ShellCommands::about,       [&] { aboutBoxes = countAboutBoxes(); }, [&] { return countAboutBoxes() == aboutBoxes + 1; } },
        { ShellCommands::defineDefaults, [&] { component->getDefaultLayerSettings()->removeValue ("startupLayerSettings"); }, defaults },
        { ShellCommands::resetDefaults, [&] { component->defineCurrentSettingsAsDefaults(); }, [&] { return ! defaults(); } },
    };
    for (const Case& c : cases)
        for (int way = 0; way < 2; ++way)
        {
            const bool fromMenu = way == 1;
            // An About box is a modal overlay: close the previous one first.
            closeAboutBoxes (*component);
            pumpUntil ([&] { return component->areControlsEnabled(); });
            c.before();
            const ShellCommands::Entry* entry = ShellCommands::find (c.id);
            if (! fromMenu && entry->keyCode == 0)
                continue;
            EXPECT_TRUE (fromMenu ? runFromMenu (c.id) : runFromKey (c.id)) << entry->name << (fromMenu ? " (menu)" : " (key)");
            EXPECT_TRUE (pumpUntil (c.effect)) << entry->name << (fromMenu ? " (menu)" : " (key)");
        }
    closeAboutBoxes (*component);
    ASSERT_TRUE (pumpUntil ([&] { return component->areControlsEnabled(); }));

    // Undo and redo by key and by menu step through the history; each step renders
    // the restored stack behind the busy overlay, which greys the commands out until
    // it ends.
    auto settled = [&] { return pumpUntil ([&] { return component->areControlsEnabled() && ! component->getRenderCycle().isBusy(); }); };
    component->pushUndoState();
    const int top = component->getHistory().getSteps().getCurrentIndex();
    EXPECT_TRUE (runFromKey (ShellCommands::undo));
    EXPECT_EQ (component->getHistory().getSteps().getCurrentIndex(), top - 1);
    ASSERT_TRUE (settled());
    EXPECT_TRUE (runFromMenu (ShellCommands::redo));
    EXPECT_EQ (component->getHistory().getSteps().getCurrentIndex(), top);
    ASSERT_TRUE (settled());
    EXPECT_TRUE (runFromMenu (ShellCommands::undo));
    ASSERT_TRUE (settled());
    EXPECT_TRUE (runFromKey (ShellCommands::redo));
    EXPECT_EQ (component->getHistory().getSteps().getCurrentIndex(), top);
    ASSERT_TRUE (settled());

    // Edit commands with nothing to act on are taken (Ctrl+C does nothing); the
    // commands whose panels come later stay inactive rather than doing nothing;
    // Preferences opens its panel as the modal overlay, and its Done closes it.
    EXPECT_TRUE (pumpUntil ([&] { return holder->alerts.contains ("Default Settings: Your current layers and effects have been saved as a "
                                                                   "default setting. The next time you open an image these settings will be "
                                                                   "applied automatically"); }, 3000));
    EXPECT_TRUE (runFromKey (ShellCommands::copy));
    EXPECT_FALSE (runFromKey (ShellCommands::savePreset));
    ASSERT_TRUE (runFromMenu (ShellCommands::preferences));
    auto* preferences = component->getPreferencesPanel().getPanel();
    ASSERT_NE (preferences, nullptr);
    EXPECT_FALSE (component->areControlsEnabled());
    ASSERT_TRUE (pumpUntil ([&] { return ! component->getPreferencesPanel().isMoving(); }));
    preferences->buttonClicked (preferences->doneButton);   // the Done button's click
    ASSERT_TRUE (pumpUntil ([&] { return component->getPreferencesPanel().getPanel() == nullptr; }));
    EXPECT_TRUE (component->areControlsEnabled());

    // A modal overlay disables the controls and greys the menu out until it ends.
    juce::Component overlay;
    component->addAndMakeVisible (overlay);
    component->beginModalOverlay (overlay, false);
    EXPECT_FALSE (component->areControlsEnabled());
    EXPECT_FALSE (runFromMenu (ShellCommands::zoomIn));
    EXPECT_FALSE (component->getUserInterface()->undoButton->isEnabled());
    EXPECT_TRUE (component->getUserInterface()->getPhotoButton->isEnabled());
    component->endModalOverlay (&overlay);
    EXPECT_TRUE (component->areControlsEnabled());
    EXPECT_TRUE (component->getUserInterface()->undoButton->isEnabled());
}

// The preset folder and the product's page open through the desktop's opener
// (a stand-in here), which gets the folder or address as its one argument; once
// it has ended, no process the command started is left a zombie of the program.
TEST_F (MainWindowTest, PresetFolderAndProductPageOpenOnTheDesktopAndLeaveNoZombie)
{
    // The product's page is offered once its address is set.
    const juce::String productPage = "https://www.example.com/velmoria-studio";
    component->getSettings()->setValue ("productInfoPage", productPage);
    struct Case { int command; juce::String argument; };
    const Case cases[] = {
        { ShellCommands::revealPresetFolder, AppEnvironment::getApplicationDataFile ("EffectPresets").getFullPathName() },
        { ShellCommands::productInfo, productPage },
    };
    for (const Case& c : cases)
    {
        const juce::String name = ShellCommands::find (c.command)->name;
        FakeDesktopPrograms desktop;
        desktop.add ("xdg-open", 0);
        const std::set<int> zombiesBefore = FakeDesktopPrograms::zombieChildren();
        ASSERT_TRUE (runFromMenu (c.command)) << name;
        const auto run = desktop.waitForRun ("xdg-open");
        ASSERT_TRUE (run.has_value()) << name;
        EXPECT_EQ (run->arguments, std::vector<std::string> { c.argument.toStdString() }) << name;
        ASSERT_TRUE (FakeDesktopPrograms::waitUntilEnded (run->parentProcessId)) << name;
        EXPECT_EQ (FakeDesktopPrograms::zombieChildren(), zombiesBefore) << name << ": a process was left unreaped";
    }
}

TEST_F (MainWindowTest, ButtonsPanelAndOriginalComparison)
{
    openAndSettle (photo ("buttons.jpg", 900, 600));
    MainUserInterface& ui = *component->getUserInterface();
    GenericAppDocument& view = *component->getDocument();

    // The panel opened with the first photo; its arrow hides it and the other brings it back.
    ASSERT_TRUE (pumpUntil ([&] { return ui.panel->getX() == component->getWidth() - 256; }));
    EXPECT_GT (ui.layerSlot->getHeight(), 0);
    EXPECT_EQ (ui.layerSlot->getBottom() + 8, ui.effectControls->getY());
    auto hidden = [&] { return ui.panel->getX() == component->getWidth() && ui.leftArrowButton->isEnabled(); };
    ui.arrowRightButton->triggerClick();
    ASSERT_TRUE (pumpUntil (hidden));
    EXPECT_EQ (view.getRight(), component->getWidth() + 1);   // the canvas view takes the room

    // A click on the hiding arrow while the panel still slides in (the second click
    // comes straight after the first, long before the slide's 150 ms are over) turns
    // the panel back: it never reaches its open place, and it stays hidden once its
    // timers have run.
    struct OpenPlaceWatch : juce::ComponentListener
    {
        OpenPlaceWatch (juce::Component& p, int x) : panel (p), openX (x) { panel.addComponentListener (this); }
        ~OpenPlaceWatch() override { panel.removeComponentListener (this); }
        void componentMovedOrResized (juce::Component& c, bool, bool) override { reached = reached || c.getX() == openX; }
        juce::Component& panel;
        const int openX;
        bool reached = false;
    } watch (*ui.panel, component->getWidth() - 256);
    // A click reaches a button as a message: a listener of the hiding arrow tells
    // when the second click has been handled, with the first before it (the showing
    // arrow's disabled state lasts only until the hiding's timer, which a slow
    // machine may run before a first look at it).
    struct ClickSeen : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { seen = true; }
        bool seen = false;
    } hidingClick;
    ui.arrowRightButton->addListener (&hidingClick);
    ui.leftArrowButton->triggerClick();
    ui.arrowRightButton->triggerClick();
    const bool bothHandled = pumpUntil ([&] { return hidingClick.seen; });
    ui.arrowRightButton->removeListener (&hidingClick);
    ASSERT_TRUE (bothHandled);
    ASSERT_TRUE (pumpUntil (hidden));
    EXPECT_FALSE (ui.isPanelOpen());
    EXPECT_FALSE (ui.arrowRightButton->isEnabled());
    pumpUntil ([] { return false; }, 400);
    EXPECT_FALSE (watch.reached);
    EXPECT_TRUE (hidden());
    EXPECT_EQ (view.getRight(), component->getWidth() + 1);
    ui.leftArrowButton->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ui.panel->getX() == component->getWidth() - 256; }));
    EXPECT_EQ (view.getRight(), ui.panel->getX() + 1);

    // The zoom buttons go to the canvas view; Original shows the photo while held.
    view.actualSize();
    ui.zoomInButton->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return view.getScale() == 2.0f; }));
    component->showOriginalImage (true);
    EXPECT_TRUE (component->isShowingOriginalImage());
    component->showOriginalImage (false);
    EXPECT_FALSE (component->isShowingOriginalImage());
    ui.undoButton->triggerClick();
    ui.redoButton->triggerClick();
    pumpUntil ([] { return false; }, 200);
}

namespace
{
    /** A canvas tool that counts what the view hands it. */
    struct CountingTool : LayerTool, CanvasViewTool
    {
        bool isSelected() const override { return selected; }
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
        void mouseDrag (const juce::MouseEvent&) override { ++drags; }
        void mouseUp (const juce::MouseEvent&) override { ++ups; }
        void paintUnderlay (juce::Graphics&) override { ++underlays; }
        void paintOverlay (juce::Graphics&, const PixelRect&) override { ++overlays; }
        void updateCursor() override { ++cursorUpdates; }
        int downs = 0, drags = 0, ups = 0, underlays = 0, overlays = 0, cursorUpdates = 0;
    };

    struct CountingIntercept : GenericAppDocumentMouseInterceptCallback
    {
        void interceptMouseDown (const juce::MouseEvent&) override { ++downs; }
        int downs = 0;
    };
}

TEST_F (MainWindowTest, TheCanvasViewHandsMouseAndPaintingToTheCurrentTool)
{
    openAndSettle (photo ("tool.jpg", 400, 300));
    GenericAppDocument& view = *component->getDocument();
    CountingTool tool;
    component->selectTool (&tool);
    EXPECT_TRUE (tool.selected);
    EXPECT_EQ (tool.canvas, &view);

    const PixelRect bounds = view.getImageViewBounds();
    const juce::Point<float> at ((bounds.left + bounds.right) / 2.0f, (bounds.top + bounds.bottom) / 2.0f);
    juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    auto event = [&] (juce::Point<float> p) {
        return juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &view, &view,
                                 juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
    };
    view.mouseDown (event (at));
    EXPECT_EQ (view.getActivePointerEvents().size(), 1u);
    view.mouseDrag (event (at + juce::Point<float> (5.0f, 5.0f)));
    view.mouseUp (event (at));
    EXPECT_TRUE (view.getActivePointerEvents().empty());
    EXPECT_EQ (tool.downs, 1);
    EXPECT_EQ (tool.drags, 1);
    EXPECT_EQ (tool.ups, 1);

    // The tool draws under and over the picture, and hears of zooms.
    view.createComponentSnapshot (view.getLocalBounds());
    EXPECT_EQ (tool.underlays, 1);
    EXPECT_EQ (tool.overlays, 1);
    view.setHidesToolDrawing (true);
    view.createComponentSnapshot (view.getLocalBounds());
    EXPECT_EQ (tool.overlays, 1);
    view.setHidesToolDrawing (false);
    view.zoomIn();
    EXPECT_GE (tool.cursorUpdates, 1);

    // An intercept (the colour picker's eyedropper) takes the mouse alone.
    CountingIntercept intercept;
    getWidgetHost()->setCanvasMouseIntercept (&intercept);
    view.mouseDown (event (at));
    EXPECT_EQ (intercept.downs, 1);
    EXPECT_EQ (tool.downs, 1);
    getWidgetHost()->setCanvasMouseIntercept (nullptr);

    // Selecting the same tool again changes nothing; none clears it.
    component->selectTool (&tool);
    EXPECT_TRUE (tool.selected);
    component->selectTool (nullptr);
    EXPECT_FALSE (tool.selected);
    EXPECT_EQ (view.getTool(), nullptr);
    view.mouseDown (event (at));
    EXPECT_EQ (tool.downs, 1);
    view.mouseUp (event (at));

    // The mask overlay tints through the mask.
    SxRef<SxImageAlphaByte> mask = sxAdopt (SxImageAlphaByte::createBlank (view.getDisplayedImage()->width, view.getDisplayedImage()->height));
    std::fill (mask->pixels, mask->pixels + mask->width * mask->height, (uint8_t) 255);
    view.actualSize();
    const PixelRect shown = view.getImageViewBounds();
    const juce::Point<float> centre ((shown.left + shown.right) / 2.0f, (shown.top + shown.bottom) / 2.0f);
    const juce::Colour before = view.createComponentSnapshot (view.getLocalBounds()).getPixelAt ((int) centre.x, (int) centre.y);
    view.setMaskOverlay (mask.get(), nullptr);
    const juce::Colour tinted = view.createComponentSnapshot (view.getLocalBounds()).getPixelAt ((int) centre.x, (int) centre.y);
    EXPECT_GT (tinted.getRed() - tinted.getBlue(), before.getRed() - before.getBlue() + 20);
    view.setMaskOverlay (nullptr, nullptr);
}

TEST_F (MainWindowTest, PhotosFromTheCommandLineAndFromASecondStartOpenAndBadFilesSayWhy)
{
    const juce::File first = photo ("first start.jpg", 640, 480);
    const juce::File second = photo ("second start.jpg", 300, 200);

    // The start-up command line opens its photo (quoted or not) and paints it.
    QuorMainWindow::openStartupCommandLine (*component, { "\"" + first.getFullPathName() + "\"" });
    ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() > 0 && ! component->getRenderCycle().isBusy(); }));
    ASSERT_NE (component->getDocument()->getDisplayedImage(), nullptr);
    EXPECT_EQ (component->getOriginalImage()->width, 640);
    EXPECT_EQ (component->getDocumentFile(), first);

    // A second start hands over an absolute path; the running copy opens it.
    const juce::String handed = GenericApplication::handOverText ({ "second start.jpg" });
    EXPECT_TRUE (juce::File::isAbsolutePath (handed));
    EXPECT_EQ (GenericApplication::handOverText ({ second.getFullPathName() }), second.getFullPathName());
    QuorMainWindow::openFromAnotherInstance (*component, "\"" + second.getFullPathName() + "\"");
    EXPECT_EQ (component->getOriginalImage()->width, 300);
    EXPECT_EQ (component->getDocumentFile(), second);
    // A relative path, a folder and a project name open nothing (projects come later).
    for (const juce::String& nothing : { juce::String ("first start.jpg"), root.getFullPathName(),
                                         root.getChildFile ("a.qvpp").getFullPathName() })
    {
        QuorMainWindow::openFromAnotherInstance (*component, nothing);
        EXPECT_EQ (component->getDocumentFile(), second) << nothing;
        EXPECT_TRUE (holder->alerts.isEmpty()) << nothing;
    }

    // A file that is not a photo: the document stays and a person is told why.
    const juce::File bad = root.getChildFile ("notes.jpg");
    bad.replaceWithText ("this is not a photo");
    for (const juce::String& opener : { juce::String ("second start"), juce::String ("command line") })
    {
        holder->alerts.clear();
        if (opener == "command line")
            QuorMainWindow::openStartupCommandLine (*component, { bad.getFullPathName() });
        else
            QuorMainWindow::openFromAnotherInstance (*component, bad.getFullPathName());
        ASSERT_EQ (holder->alerts.size(), 1) << opener;
        EXPECT_TRUE (holder->alerts[0].startsWith ("Get Photo: \"notes.jpg\" could not be opened")) << holder->alerts[0];
        EXPECT_EQ (component->getDocumentFile(), second);
        EXPECT_EQ (component->getOriginalImage()->width, 300);
    }
    // A missing file named on the command line is reported too; a host's argument is no file.
    holder->alerts.clear();
    QuorMainWindow::openStartupCommandLine (*component, { root.getChildFile ("gone.jpg").getFullPathName() });
    ASSERT_EQ (holder->alerts.size(), 1);
    EXPECT_TRUE (holder->alerts[0].contains ("does not exist"));
    QuorMainWindow::openStartupCommandLine (*component, { "-psn_0_1" });
    EXPECT_EQ (holder->alerts.size(), 1);
}

#if defined (VELMORIA_WINDOW_SHOT_PATH)
namespace
{
    struct ShotRun
    {
        juce::String output;
        int exitCode = -1;
        juce::File folder;
    };

    ShotRun runWindowShot (const juce::StringArray& arguments, const juce::File& folder)
    {
        ShotRun run;
        run.folder = folder;
        folder.getChildFile ("appdata").createDirectory();
        juce::StringArray command { "/usr/bin/env", "VELMORIA_APPDATA_DIR=" + folder.getChildFile ("appdata").getFullPathName(),
                                    "VELMORIA_SHOT_DIR=" + folder.getFullPathName(), VELMORIA_WINDOW_SHOT_PATH };
        command.addArray (arguments);
        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;
        run.output = process.readAllProcessOutput();
        if (process.waitForProcessToFinish (180000))
            run.exitCode = (int) process.getExitCode();
        else
            process.kill();
        return run;
    }
}

TEST (MainWindowProgramTest, StartedWithAPhotoTheProgramPaintsItInAWindowWithMenus)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";
    // The pictures stay in the build folder for a person to look at.
    const juce::File folder = juce::File (VELMORIA_WINDOW_SHOT_PATH).getParentDirectory().getChildFile ("window_shots");
    folder.deleteRecursively();
    folder.createDirectory();
    const juce::File photoFile = folder.getChildFile ("photo.jpg");
    const juce::File mate ("/usr/share/backgrounds/mate/nature/GreenMeadow.jpg");
    if (mate.existsAsFile())
        mate.copyFileTo (photoFile);
    else
        writePhoto (photoFile, 1200, 800);

    const ShotRun run = runWindowShot ({ photoFile.getFullPathName() }, folder);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("menus File,Edit,Window,Help")) << run.output;
    EXPECT_TRUE (run.output.contains ("drophint 0")) << run.output;
    EXPECT_FALSE (run.output.contains ("shown none")) << run.output;
    EXPECT_FALSE (run.output.contains ("rendered 0")) << run.output;

    // The window's middle shows the painted photo, not the grey of an empty window.
    juce::Image shot = juce::ImageFileFormat::loadFrom (folder.getChildFile ("window.png"));
    ASSERT_TRUE (shot.isValid());
    SxRef<SxImageRgbaBytes> source = sxAdopt (loadImageFile (photoFile));
    int greyish = 0, samples = 0;
    for (int y = shot.getHeight() / 3; y < shot.getHeight() * 2 / 3; y += 7)
        for (int x = shot.getWidth() / 6; x < shot.getWidth() / 2; x += 7, ++samples)
        {
            const juce::Colour c = shot.getPixelAt (x, y);
            greyish += std::abs (c.getRed() - 120) < 6 && std::abs (c.getGreen() - 120) < 6 && std::abs (c.getBlue() - 120) < 6;
        }
    EXPECT_LT (greyish, samples / 10) << "the canvas area is empty grey";
    EXPECT_TRUE (folder.getChildFile ("window-menu.png").existsAsFile());
    // The window took the focus as a person's click gives it, so its File menu opened.
    EXPECT_TRUE (run.output.contains ("active 1")) << run.output;
    EXPECT_TRUE (run.output.contains ("menu open 1")) << run.output;
}

TEST (MainWindowProgramTest, StartedWithAFileThatIsNoPhotoTheProgramSaysSo)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the program needs a display (run under xvfb-run)";
    const juce::File folder = juce::File::createTempFile ("badshot");
    folder.createDirectory();
    const juce::File bad = folder.getChildFile ("holiday.jpg");
    bad.replaceWithText ("not a photo at all");
    const ShotRun run = runWindowShot ({ bad.getFullPathName() }, folder);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("alert Get Photo: \"holiday.jpg\" could not be opened")) << run.output;
    EXPECT_TRUE (run.output.contains ("drophint 1")) << run.output;
    folder.deleteRecursively();
}
#endif
