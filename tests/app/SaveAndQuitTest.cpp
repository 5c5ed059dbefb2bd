// The painting saved where the person chooses (by key and by menu, through the
// real file chooser), quitting or opening another photo with and without unsaved
// changes (the question and what each answer does), and undo and redo of a setting change moved by a control:
// the product's main component in a real main window, with the application object
// that serves the File menu's Quit and the window's close button.

#include "TintTestLayer.h"
#include "app/shell/window/SaveChangesQuestion.h"
#include "DesktopSearch.h"
#include "WindowCommands.h"
#include "WindowManagerAtoms.h"

#include "app/shell/window/GenericApplication.h"
#include "app/shell/host/HostSession.h"
#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/PreferencesPanel.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/window/QuorMainWindow.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ui/ShellCommands.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/dialogs/SxAlertComponent.h"
#include "widgets/dialogs/SxPreferenceComponent.h"
#include "widgets/panels/SxActivityContainer.h"
#include "widgets/panels/SxCheckbox.h"

#include "tests/support/SmallCanvasApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    using desktopsearch::findButton;
    using desktopsearch::findChildOfType;
    using desktopsearch::findOnDesktop;

    /** The test layer moved by a slider, as an effect's control moves its setting:
        the value is stored, a render asked for and an undo step recorded. */
    class TintSliderLayer : public TintTestLayer
    {
    public:
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<TintSliderLayer>(); }

        void controlChanged (juce::Component* control) override
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (control))
            {
                tint = (int) slider->getValue();
                markDirty();
                requestRender (nullptr);
                pushUndoState();
            }
        }
    };

    /** The product's component painting with the test layer (quick to render) on a
        small canvas (a save still renders at the photo's size), whose quitting is
        counted instead of ending the test program. */
    struct ProgramComponent : SmallCanvasAppComponent
    {
        void buildLayerPrototypes() override { registerLayerPrototype (std::make_unique<TintSliderLayer>()); }

        void createDefaultLayers() override
        {
            auto* layer = new TintSliderLayer();
            layer->visitOwner (this);
            layerManager->addLayer (layer);
            layerManager->invalidateAll();
            getRenderCycle().startBackgroundRender();
        }

        void quitProgram() override { ++quits; }

        void showAlert (const juce::String& title, const juce::String& message) override
        {
            alerts.add (title + ": " + message);
            VelmoriaAppComponent::showAlert (title, message);
        }

        /** As a host's start sets it (the exchange files are not needed to ask). */
        void attachHost() { hostMode = 2; }

        TintSliderLayer* tintLayer() const { return dynamic_cast<TintSliderLayer*> (layerManager->getLayers().back()); }

        int quits = 0;
        juce::StringArray alerts;   // "title: message" of each alert shown
    };

    bool pumpUntil (std::function<bool()> condition, int timeoutMs = 30000)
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

    /** Answers the next "Save Image Location" chooser as a person does: types a
        name in a folder and presses Save (confirming "Overwrite" when asked), keeps
        the name the chooser proposes and presses Save, or cancels. */
    struct ChooserAnswer : juce::Timer
    {
        enum class Name { typed, proposed };

        explicit ChooserAnswer (juce::File targetToType, Name nameToUse = Name::typed)
            : target (std::move (targetToType)), name (nameToUse)
        {
            startTimer (50);
        }
        ~ChooserAnswer() override { stopTimer(); }

        void timerCallback() override
        {
            if (pressedSave)
            {
                // The chooser's question when the name is taken.
                if (auto* alert = findOnDesktop<juce::AlertWindow>())
                    if (auto* overwrite = findButton (*alert, "Overwrite"))
                        overwrite->triggerClick();
                return;
            }
            auto* box = findOnDesktop<juce::FileChooserDialogBox>();
            if (box == nullptr)
                return;
            title = box->getName();
            auto* browser = findChildOfType<juce::FileBrowserComponent> (*box);
            if (browser != nullptr)
                proposed = browser->getSelectedFile (0);
            if (target == juce::File() && name == Name::typed)
            {
                stopTimer();
                return (void) box->exitModalState (0);
            }
            if (browser != nullptr && name == Name::typed)
            {
                browser->setRoot (target.getParentDirectory());
                browser->setFileName (target.getFileName());
            }
            if (auto* save = findButton (*box, "Save"))
            {
                pressedSave = true;
                save->triggerClick();
            }
        }

        juce::File target;
        Name name;
        juce::String title;
        juce::File proposed;   // the file the chooser offered as it opened
        bool pressedSave = false;
    };

    /** Answers the next "Image Selection" open chooser as a person does: picks the
        file in its folder and presses Open. */
    struct OpenChooserAnswer : juce::Timer
    {
        explicit OpenChooserAnswer (juce::File fileToPick) : file (std::move (fileToPick)) { startTimer (50); }
        ~OpenChooserAnswer() override { stopTimer(); }

        void timerCallback() override
        {
            auto* box = findOnDesktop<juce::FileChooserDialogBox>();
            if (box == nullptr)
                return;
            auto* browser = findChildOfType<juce::FileBrowserComponent> (*box);
            auto* open = findButton (*box, "Open");
            if (browser == nullptr || open == nullptr)
                return;
            stopTimer();
            title = box->getName();
            browser->setRoot (file.getParentDirectory());
            browser->setFileName (file.getFileName());
            open->triggerClick();
        }

        juce::File file;
        juce::String title;
    };

    /** Dispatches messages as the full-size render's activity panel goes, before that
        render carries on: what the rest of the panel's modal loop turn does, longer
        on a loaded machine. Notes whether a background render began meanwhile. */
    struct FullSizePanelTail : juce::ComponentListener
    {
        explicit FullSizePanelTail (ProgramComponent& owner) : component (owner)
        {
            component.getDocument()->addComponentListener (this);
        }

        ~FullSizePanelTail() override
        {
            for (auto& panel : panels)
                if (panel != nullptr)
                    panel->removeComponentListener (this);
            component.getDocument()->removeComponentListener (this);
        }

        void componentChildrenChanged (juce::Component& canvas) override
        {
            for (auto* child : canvas.getChildren())
                if (dynamic_cast<SxActivityContainer*> (child) != nullptr
                    && std::find (panels.begin(), panels.end(), child) == panels.end())
                {
                    child->addComponentListener (this);
                    panels.emplace_back (child);
                }
        }

        void componentVisibilityChanged (juce::Component& panel) override
        {
            // The full-size render's panel: busy with no background render running.
            if (panel.isVisible() || ! component.getRenderCycle().isBusy() || component.getRenderCycle().isRendering())
                return;
            ++tails;
            pumpUntil ([this] { return component.getRenderCycle().isRendering(); }, 200);
            renderedDuringTail = renderedDuringTail || component.getRenderCycle().isRendering();
        }

        ProgramComponent& component;
        std::vector<juce::Component::SafePointer<juce::Component>> panels;
        int tails = 0;
        bool renderedDuringTail = false;
    };

    class SaveAndQuitTest : public ::testing::Test
    {
    protected:
        struct AtomsFirst { AtomsFirst() { ensureWindowManagerAtoms(); } } atoms;   // before the framework's display
        juce::ScopedJuceInitialiser_GUI gui;
        juce::File root = juce::File::createTempFile ("saveandquit");
        std::unique_ptr<VelmoriaApp> application;
        std::unique_ptr<QuorMainWindow> window;
        ProgramComponent* component = nullptr;
        juce::File photoFile;

        void SetUp() override
        {
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "the main window needs a display (run under xvfb-run)";
            root.getChildFile ("appdata").createDirectory();
            setenv ("VELMORIA_APPDATA_DIR", root.getChildFile ("appdata").getFullPathName().toRawUTF8(), 1);
            storeMaxTextureSize();
            clearLayerPrototypes();
            application = std::make_unique<VelmoriaApp>();
            component = new ProgramComponent();
            window = std::make_unique<QuorMainWindow> (component);

            photoFile = root.getChildFile ("photo.png");
            SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (640, 480));
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    image->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 150 / 640), (uint8_t) (y * 255 / 480), 90), x, y);
            ASSERT_TRUE (saveImageFileAs (ImageFileKind::png, *image, photoFile, ImageSaveOptions()));
        }

        void TearDown() override
        {
            while (auto* alert = findOnDesktop<juce::AlertWindow>())
                delete alert;
            if (application != nullptr)
                application->mainComponent = nullptr;
            window.reset();
            application.reset();
            clearLayerPrototypes();
            unsetenv ("VELMORIA_APPDATA_DIR");
            root.deleteRecursively();
        }

        bool settled()
        {
            return pumpUntil ([&] { return component->areControlsEnabled() && ! component->getRenderCycle().isBusy(); });
        }

        void openPhoto()
        {
            ASSERT_TRUE (component->openImageFile (photoFile.getFullPathName(), false));
            ASSERT_TRUE (settled());
        }

        /** Moves the layer's setting with a control; waits for the repainted canvas. */
        void changeTint (int value)
        {
            juce::Slider slider;
            slider.setRange (0.0, 255.0, 1.0);
            slider.addListener (component->tintLayer());
            const int before = component->getRenderCycle().getCompletedRenderCount();
            slider.setValue (value, juce::sendNotificationSync);
            slider.removeListener (component->tintLayer());
            ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() > before; }));
            ASSERT_TRUE (settled());
        }

        /** The red the canvas view shows at the working image's centre, less the photo's. */
        int shownTint()
        {
            SxImageRgbaBytes* shown = component->getDocument()->getDisplayedImage();
            SxImageRgbaBytes* photo = component->getWorkingImage();
            if (shown == nullptr || photo == nullptr)
                return -1;
            const int x = photo->width / 2, y = photo->height / 2;
            return PackedArgb::getRed (shown->getPixel (x, y)) - PackedArgb::getRed (photo->getPixel (x, y));
        }

        bool runFromMenu (int commandID) { return windowcommands::runFromMenu (*component, commandID); }
        bool runFromKey (int commandID)  { return windowcommands::runFromKey (*component, commandID); }

        /** The painting written by a save: readable, at the photo's size, painted. */
        void expectPainting (const juce::File& file, int tint)
        {
            ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
            SxRef<SxImageRgbaBytes> written = sxAdopt (loadImageFile (file));
            ASSERT_NE (written, nullptr) << file.getFullPathName();
            EXPECT_EQ (written->width, 640);
            EXPECT_EQ (written->height, 480);
            SxRef<SxImageRgbaBytes> photo = sxAdopt (loadImageFile (photoFile));
            for (const juce::Point<int> p : { juce::Point<int> (10, 10), juce::Point<int> (320, 240), juce::Point<int> (630, 470) })
                EXPECT_NEAR (PackedArgb::getRed (written->getPixel (p.x, p.y)),
                             juce::jmin (255, PackedArgb::getRed (photo->getPixel (p.x, p.y)) + tint), 2) << p.toString();
        }
    };
}

TEST_F (SaveAndQuitTest, SaveWritesThePaintingWhereThePersonChooses)
{
    openPhoto();
    changeTint (70);

    // By key and by menu entry; the chooser is the framework's own, answered as a person does.
    for (const bool fromMenu : { false, true })
    {
        const juce::File target = root.getChildFile (fromMenu ? "from menu.png" : "from key.png");
        ChooserAnswer answer (target);
        EXPECT_TRUE (fromMenu ? runFromMenu (ShellCommands::savePhoto) : runFromKey (ShellCommands::savePhoto));
        EXPECT_EQ (answer.title, "Save Image Location");
        EXPECT_EQ (component->getLastSavedFile(), target);
        expectPainting (target, 70);
        ASSERT_TRUE (settled());
    }
    EXPECT_FALSE (component->hasUnsavedChanges());

    // A cancelled chooser writes nothing and keeps the document as it was.
    changeTint (20);
    const int filesBefore = root.getNumberOfChildFiles (juce::File::findFiles);
    {
        ChooserAnswer cancel ({});
        runFromKey (ShellCommands::savePhoto);
        EXPECT_EQ (cancel.title, "Save Image Location");
    }
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFiles), filesBefore);
    EXPECT_EQ (component->getLastSavedFile(), juce::File());
    EXPECT_TRUE (component->hasUnsavedChanges());
    EXPECT_EQ (component->getDocumentFile(), photoFile);
    ASSERT_TRUE (settled());
    EXPECT_EQ (shownTint(), 20);
}

TEST_F (SaveAndQuitTest, ASaveWhileTheLastFullSizeRenderStillOwesItsRenderHandsTheWindowBack)
{
    // A full-size render leaves the working-size render owed until no modal component
    // is up. A save started before that render ran has a full-size render of its own,
    // whose panel's modal loop goes on dispatching messages as the panel goes: the
    // owed render must not start there, halfway through the save, nor leave the
    // window busy or its controls disabled once the chooser is answered.
    struct Case
    {
        const char* what;
        bool owed, chooserSaves;
    };
    const Case cases[] = {
        { "nothing owed",             false, true },
        { "owed, chooser saves",      true,  true },
        { "owed, chooser cancelled",  true,  false },
    };
    openPhoto();
    int tint = 30;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        changeTint (tint += 10);
        if (c.owed)
        {
            ASSERT_NE (component->getRenderCycle().renderFullResolution (true), nullptr);
            component->getRenderCycle().releaseFullResolution();
        }
        const juce::File target = root.getChildFile (juce::String (c.what) + ".png");
        FullSizePanelTail tail (*component);
        {
            ChooserAnswer answer (c.chooserSaves ? target : juce::File());
            EXPECT_TRUE (runFromKey (ShellCommands::savePhoto));
            EXPECT_EQ (answer.title, "Save Image Location");
        }
        EXPECT_EQ (tail.tails, 1);
        EXPECT_FALSE (tail.renderedDuringTail);
        ASSERT_TRUE (settled());
        EXPECT_EQ (target.existsAsFile(), c.chooserSaves);
        if (c.chooserSaves)
            expectPainting (target, tint);
        EXPECT_EQ (component->hasUnsavedChanges(), ! c.chooserSaves);
        EXPECT_EQ (shownTint(), tint);
    }
}

TEST_F (SaveAndQuitTest, TheSaveLocationPreferenceDecidesWhereTheNextSaveStarts)
{
    openPhoto();
    const juce::File paintings = root.getChildFile ("paintings");
    ASSERT_TRUE (paintings.createDirectory().wasOk());

    // With "Use Image Location" (the default) every save starts beside the photo.
    changeTint (40);
    {
        ChooserAnswer answer (paintings.getChildFile ("first.png"));
        runFromKey (ShellCommands::savePhoto);
        ASSERT_EQ (component->getLastSavedFile(), paintings.getChildFile ("first.png"));
    }
    ASSERT_TRUE (settled());
    changeTint (50);
    {
        ChooserAnswer answer ({}, ChooserAnswer::Name::proposed);
        runFromKey (ShellCommands::savePhoto);
        EXPECT_EQ (answer.proposed.getParentDirectory(), photoFile.getParentDirectory());
    }
    ASSERT_TRUE (settled());

    // "Last Saved Location" chosen in the preferences: the next save starts where
    // the painting was saved last.
    ASSERT_TRUE (runFromMenu (ShellCommands::preferences));
    auto* preferences = component->getPreferencesPanel().getPanel();
    ASSERT_NE (preferences, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return ! component->getPreferencesPanel().isMoving(); }));
    preferences->lastSavedLocationBox->imageButton->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return preferences->lastSavedLocationBox->isChecked(); }));
    preferences->buttonClicked (preferences->doneButton);   // the Done button's click
    ASSERT_TRUE (pumpUntil ([&] { return component->getPreferencesPanel().getPanel() == nullptr; }));
    ASSERT_TRUE (settled());

    changeTint (60);
    {
        ChooserAnswer answer (paintings.getChildFile ("second.png"));
        runFromKey (ShellCommands::savePhoto);
        ASSERT_EQ (component->getLastSavedFile(), paintings.getChildFile ("second.png"));
    }
    ASSERT_TRUE (settled());
    changeTint (70);
    {
        ChooserAnswer answer ({}, ChooserAnswer::Name::proposed);
        runFromKey (ShellCommands::savePhoto);
        EXPECT_EQ (answer.proposed.getParentDirectory(), paintings);
        expectPainting (answer.proposed, 70);
    }
    EXPECT_FALSE (component->getSettings()->getBoolValue ("useImageLocation", true));
}

TEST_F (SaveAndQuitTest, ThePhotoIsNeitherProposedForItsPaintingNorReplacedByIt)
{
    openPhoto();
    changeTint (70);
    juce::MemoryBlock photoBytes;
    ASSERT_TRUE (photoFile.loadFileAsData (photoBytes));

    // Accepted as it opens, the chooser writes a new file beside the photo.
    {
        ChooserAnswer answer ({}, ChooserAnswer::Name::proposed);
        EXPECT_TRUE (runFromKey (ShellCommands::savePhoto));
        EXPECT_NE (answer.proposed, photoFile);
        EXPECT_EQ (answer.proposed.getParentDirectory(), photoFile.getParentDirectory());
        EXPECT_EQ (component->getLastSavedFile(), answer.proposed);
        expectPainting (answer.proposed, 70);
        ASSERT_TRUE (settled());
    }

    // The photo's own name, typed and confirmed over the chooser's question: the
    // painting is not written, and the person is told why.
    changeTint (30);
    {
        ChooserAnswer answer (photoFile);
        runFromKey (ShellCommands::savePhoto);
        EXPECT_TRUE (answer.pressedSave);
    }
    EXPECT_EQ (component->getLastSavedFile(), juce::File());
    EXPECT_TRUE (component->hasUnsavedChanges());
    ASSERT_EQ (component->alerts.size(), 1);
    EXPECT_TRUE (component->alerts[0].contains (photoFile.getFileName())) << component->alerts[0];
    EXPECT_NE (findOnDesktop<juce::AlertWindow>(), nullptr);
    juce::MemoryBlock after;
    ASSERT_TRUE (photoFile.loadFileAsData (after));
    EXPECT_TRUE (after == photoBytes) << "the photo was replaced";
}

TEST_F (SaveAndQuitTest, QuittingAsksOnlyWhenThePaintingHasUnsavedChanges)
{
    enum class Way { fileMenu, closeButton };
    enum class Answer { none, cancel, dontSave, save, saveButCancelChooser };
    struct Case
    {
        const char* what;
        bool photo, change, savedAfterChange;
        Way way;
        Answer answer;
        bool asks, quits;
    };
    const Case cases[] = {
        { "no photo open",              false, false, false, Way::fileMenu,    Answer::none,                 false, true },
        { "photo, nothing changed",     true,  false, false, Way::closeButton, Answer::none,                 false, true },
        { "changed, then saved",        true,  true,  true,  Way::fileMenu,    Answer::none,                 false, true },
        { "changed: Cancel",            true,  true,  false, Way::fileMenu,    Answer::cancel,               true,  false },
        { "changed: Don't Save",        true,  true,  false, Way::closeButton, Answer::dontSave,             true,  true },
        { "changed: Save",              true,  true,  false, Way::fileMenu,    Answer::save,                 true,  true },
        { "changed: Save, no file",     true,  true,  false, Way::closeButton, Answer::saveButCancelChooser, true,  false },
    };
    int photoOpens = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.photo)
        {
            openPhoto();
            ++photoOpens;
        }
        if (c.change)
            changeTint (40 + photoOpens);
        if (c.savedAfterChange)
        {
            ChooserAnswer answer (root.getChildFile ("saved first.png"));
            ASSERT_TRUE (runFromKey (ShellCommands::savePhoto));
            ASSERT_TRUE (settled());
        }
        EXPECT_EQ (component->hasUnsavedChanges(), c.asks);

        const int quitsBefore = component->quits;
        const juce::File saveTarget = root.getChildFile (juce::String ("on quit ") + juce::String (photoOpens) + ".png");
        std::unique_ptr<ChooserAnswer> chooser;
        if (c.answer == Answer::save)
            chooser = std::make_unique<ChooserAnswer> (saveTarget);
        else if (c.answer == Answer::saveButCancelChooser)
            chooser = std::make_unique<ChooserAnswer> (juce::File());

        if (c.way == Way::fileMenu)
            EXPECT_TRUE (runFromMenu (juce::StandardApplicationCommandIDs::quit));
        else
            window->closeButtonPressed();

        juce::AlertWindow* question = nullptr;
        pumpUntil ([&] { return (question = findOnDesktop<juce::AlertWindow>()) != nullptr; }, c.asks ? 5000 : 300);
        ASSERT_EQ (question != nullptr, c.asks);
        if (question != nullptr)
        {
            EXPECT_EQ (question->getName(), SaveChangesQuestion::kTitle);
            EXPECT_EQ (component->quits, quitsBefore);   // nothing ends while the question is up
            // A second close while it is up asks nothing more.
            window->closeButtonPressed();
            pumpUntil ([] { return false; }, 100);
            int questions = 0;
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                questions += dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr;
            EXPECT_EQ (questions, 1);

            const char* button = c.answer == Answer::cancel ? "Cancel" : c.answer == Answer::dontSave ? "Don't Save" : "Save";
            juce::Button* chosen = findButton (*question, button);
            ASSERT_NE (chosen, nullptr) << button;
            chosen->triggerClick();
            ASSERT_TRUE (pumpUntil ([&] { return findOnDesktop<juce::AlertWindow>() == nullptr; }));
            ASSERT_TRUE (pumpUntil ([&] { return component->quits != quitsBefore || chooser == nullptr || chooser->title.isNotEmpty(); }, 20000));
            pumpUntil ([] { return false; }, 200);
        }
        EXPECT_EQ (component->quits, quitsBefore + (c.quits ? 1 : 0));
        EXPECT_EQ (saveTarget.existsAsFile(), c.answer == Answer::save);
        if (c.answer == Answer::save)
            expectPainting (saveTarget, 40 + photoOpens);
        if (c.photo && ! c.quits)
        {
            // The window and the document stay: the photo, its painting, the question's reason.
            EXPECT_TRUE (window->isShowing());
            EXPECT_EQ (component->getDocumentFile(), photoFile);
            EXPECT_EQ (shownTint(), 40 + photoOpens);
            EXPECT_TRUE (component->hasUnsavedChanges());
        }
        ASSERT_TRUE (! c.photo || settled());
    }
}

TEST_F (SaveAndQuitTest, AnotherPhotoReplacingAChangedPaintingAsksAsQuittingDoes)
{
    // Every way another photo replaces the document: the File menu's chooser, a
    // drop on the window, a photo handed over by a second start.
    enum class Way { fileMenu, drop, secondStart };
    enum class Answer { none, cancel, dontSave, save, saveButCancelChooser };
    struct Case
    {
        const char* what;
        Way way;
        bool change;
        Answer answer;
        bool asks, replaces;
    };
    const Case cases[] = {
        { "menu, nothing changed",        Way::fileMenu,    false, Answer::none,                 false, true },
        { "menu: Cancel",                 Way::fileMenu,    true,  Answer::cancel,               true,  false },
        { "menu: Save",                   Way::fileMenu,    true,  Answer::save,                 true,  true },
        { "drop: Cancel",                 Way::drop,        true,  Answer::cancel,               true,  false },
        { "drop: Don't Save",             Way::drop,        true,  Answer::dontSave,             true,  true },
        { "second start: Don't Save",     Way::secondStart, true,  Answer::dontSave,             true,  true },
        { "second start: Save, no file",  Way::secondStart, true,  Answer::saveButCancelChooser, true,  false },
    };
    const juce::File otherPhoto = root.getChildFile ("other photo.png");
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (320, 200));
        image->fill (PackedArgb::fromArgb (255, 30, 160, 220));
        ASSERT_TRUE (saveImageFileAs (ImageFileKind::png, *image, otherPhoto, ImageSaveOptions()));
    }
    int row = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        openPhoto();
        const int tint = c.change ? 30 + ++row : 0;
        if (c.change)
            changeTint (tint);
        ASSERT_EQ (component->hasUnsavedChanges(), c.asks);

        if (c.way == Way::fileMenu)
        {
            OpenChooserAnswer pick (otherPhoto);
            EXPECT_TRUE (runFromMenu (ShellCommands::getPhoto));
            EXPECT_EQ (pick.title, "Image Selection");
        }
        else if (c.way == Way::drop)
        {
            ASSERT_TRUE (component->isInterestedInFileDrag ({ otherPhoto.getFullPathName() }));
            component->filesDropped ({ otherPhoto.getFullPathName() }, 100, 100);
        }
        else
            window->openFromAnotherInstance ("\"" + otherPhoto.getFullPathName() + "\"");

        juce::AlertWindow* question = nullptr;
        pumpUntil ([&] { return (question = findOnDesktop<juce::AlertWindow>()) != nullptr; }, c.asks ? 5000 : 300);
        ASSERT_EQ (question != nullptr, c.asks);
        const juce::File saveTarget = root.getChildFile ("before replacing " + juce::String (row) + ".png");
        if (question != nullptr)
        {
            // The quit's question: nothing is replaced while it is up.
            EXPECT_EQ (question->getName(), SaveChangesQuestion::kTitle);
            EXPECT_EQ (component->getDocumentFile(), photoFile);
            std::unique_ptr<ChooserAnswer> chooser;
            if (c.answer == Answer::save)
                chooser = std::make_unique<ChooserAnswer> (saveTarget);
            else if (c.answer == Answer::saveButCancelChooser)
                chooser = std::make_unique<ChooserAnswer> (juce::File());
            const char* button = c.answer == Answer::cancel ? "Cancel" : c.answer == Answer::dontSave ? "Don't Save" : "Save";
            juce::Button* chosen = findButton (*question, button);
            ASSERT_NE (chosen, nullptr) << button;
            chosen->triggerClick();
            ASSERT_TRUE (pumpUntil ([&] { return findOnDesktop<juce::AlertWindow>() == nullptr; }));
            if (chooser != nullptr)
            {
                ASSERT_TRUE (pumpUntil ([&] { return chooser->title.isNotEmpty(); }, 20000));
                EXPECT_EQ (chooser->title, "Save Image Location");
            }
        }
        if (c.replaces)
            ASSERT_TRUE (pumpUntil ([&] { return component->getDocumentFile() == otherPhoto; }));
        else
            pumpUntil ([] { return false; }, 200);
        ASSERT_TRUE (settled());

        EXPECT_EQ (saveTarget.existsAsFile(), c.answer == Answer::save);
        if (c.answer == Answer::save)
            expectPainting (saveTarget, tint);
        if (c.replaces)
        {
            EXPECT_EQ (component->getOriginalImage()->width, 320);
            EXPECT_FALSE (component->hasUnsavedChanges());
        }
        else
        {
            // The photo, its painting and the changes stay, undo steps and all.
            EXPECT_EQ (component->getDocumentFile(), photoFile);
            EXPECT_EQ (shownTint(), tint);
            EXPECT_TRUE (component->hasUnsavedChanges());
            ASSERT_TRUE (runFromKey (ShellCommands::undo));
            ASSERT_TRUE (pumpUntil ([&] { return component->tintLayer()->tint == 0; }));
            ASSERT_TRUE (settled());
        }
    }
}

TEST_F (SaveAndQuitTest, UndoAndRedoOfASettingChangeRepaintTheCanvas)
{
    openPhoto();
    EXPECT_EQ (shownTint(), 0);
    EXPECT_FALSE (component->hasUnsavedChanges());

    changeTint (90);
    EXPECT_EQ (shownTint(), 90);
    EXPECT_TRUE (component->hasUnsavedChanges());
    changeTint (30);
    EXPECT_EQ (shownTint(), 30);

    // Undo by key and by menu each step back one change; redo returns.
    struct Step { int command; bool fromMenu; int tint; };
    for (const Step s : { Step { ShellCommands::undo, false, 90 }, Step { ShellCommands::undo, true, 0 },
                          Step { ShellCommands::redo, true, 90 }, Step { ShellCommands::redo, false, 30 } })
    {
        SCOPED_TRACE (juce::String (s.command == ShellCommands::undo ? "undo" : "redo") + (s.fromMenu ? " (menu)" : " (key)"));
        const int before = component->getRenderCycle().getCompletedRenderCount();
        EXPECT_TRUE (s.fromMenu ? runFromMenu (s.command) : runFromKey (s.command));
        ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() > before; }));
        ASSERT_TRUE (settled());
        EXPECT_EQ (component->tintLayer()->tint, s.tint);
        EXPECT_EQ (shownTint(), s.tint);
    }
    // At the newest change, redo restores nothing; a change after an undo drops the redo.
    const int renders = component->getRenderCycle().getCompletedRenderCount();
    EXPECT_TRUE (runFromKey (ShellCommands::redo));
    pumpUntil ([] { return false; }, 200);
    EXPECT_EQ (component->getRenderCycle().getCompletedRenderCount(), renders);
    EXPECT_EQ (shownTint(), 30);
    ASSERT_TRUE (runFromKey (ShellCommands::undo));
    ASSERT_TRUE (pumpUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() > renders; }));
    ASSERT_TRUE (settled());
    changeTint (5);
    const int afterChange = component->getRenderCycle().getCompletedRenderCount();
    EXPECT_TRUE (runFromKey (ShellCommands::redo));
    pumpUntil ([] { return false; }, 200);
    EXPECT_EQ (component->getRenderCycle().getCompletedRenderCount(), afterChange);
    EXPECT_EQ (shownTint(), 5);
    // Undo after a save is an unsaved change again.
    {
        ChooserAnswer answer (root.getChildFile ("undo.png"));
        ASSERT_TRUE (runFromKey (ShellCommands::savePhoto));
    }
    ASSERT_TRUE (settled());
    EXPECT_FALSE (component->hasUnsavedChanges());
    ASSERT_TRUE (runFromKey (ShellCommands::undo));
    ASSERT_TRUE (settled());
    EXPECT_TRUE (component->hasUnsavedChanges());
}

TEST_F (SaveAndQuitTest, ClosingAHostsWindowAsksQuitOrApply)
{
    component->attachHost();
    auto findAlert = [&]() -> SxPluginAlertComponent* {
        for (auto* child : component->getChildren())
            if (child->getName() == "pluginQuitAlert" && child->isVisible())
                return dynamic_cast<SxPluginAlertComponent*> (child);
        return nullptr;
    };

    // Cancel keeps the window; Quit ends the run without handing anything back.
    for (const bool quit : { false, true })
    {
        SCOPED_TRACE (quit ? "Quit" : "Cancel");
        window->closeButtonPressed();
        window->closeButtonPressed();   // a second close asks nothing more
        SxPluginAlertComponent* alert = findAlert();
        ASSERT_NE (alert, nullptr);
        int alerts = 0;
        for (auto* child : component->getChildren())
            alerts += child->getName() == "pluginQuitAlert" && child->isVisible();
        EXPECT_EQ (alerts, 1);
        EXPECT_EQ (component->quits, 0);
        // The alert slides in first; its buttons answer once it has settled.
        pumpUntil ([] { return false; }, 500);
        (quit ? alert->quitButton : alert->cancelButton)->triggerClick();
        pumpUntil ([&] { return component->quits > 0 || findAlert() == nullptr; });
        pumpUntil ([] { return false; }, 800);
        EXPECT_EQ (component->quits, quit ? 1 : 0);
        EXPECT_TRUE (window->isShowing());
        if (quit)
            EXPECT_FALSE (component->getHostSession().getExchangeFiles().data.existsAsFile());
    }
}
