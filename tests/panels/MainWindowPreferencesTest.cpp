// The main window's preferences and what each of them changes, the keys a selected
// layer hears, the prototype group kept for the next start, a preset picked in the
// bar loading behind its busy panel, and the preset bar's thumbnails rendered from
// the open photo (only where the switch for it is on): the program's shell in a
// window component, with the built bundle.

#include "ProgramWindowTest.h"
#include "app/shell/TooltipSwitch.h"

#include "tests/support/BuildPaths.h"
#include "tests/app/DesktopSearch.h"
#include "tests/app/TintTestLayer.h"
#include "app/shell/PreferencesPanel.h"
#include "app/shell/PresetChoice.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ui/ShellCommandTarget.h"
#include "app/shell/ui/ShellCommands.h"
#include "core/raster/PackedArgb.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/shell/ProgramShell.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetFolders.h"
#include "presets/browser/PresetManagerCategory.h"
#include "presets/shell/RenderPresetImagePreviewsThread.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/dialogs/SxPreferenceComponent.h"
#include "widgets/panels/SxActivityContainer.h"
#include "widgets/panels/SxCheckbox.h"

#include "tests/support/MainWindowSetup.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SmallCanvasApp.h"
#include "tests/app/WindowCommands.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <functional>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    bool pumpUntil (std::function<bool()> condition, int timeoutMs = 20000)
    {
        return pumpMessagesUntil (condition, timeoutMs);
    }

    /** A photo with the given alpha: red rises to the right, blue downwards. */
    SxRef<SxImageRgbaBytes> makePhoto (int w, int h, uint8_t alpha = 255)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                photo->setPixel (PackedArgb::fromArgb (alpha, (uint8_t) (x * 150 / w), 90, (uint8_t) (y * 255 / h)), x, y);
        return photo;
    }

    /** The tint layer that tells which key changes reached it, and uses them when asked. */
    class KeyTintLayer : public TintTestLayer
    {
    public:
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<KeyTintLayer>(); }
        bool keyStateChanged (bool isKeyDown) override
        {
            heard.push_back (isKeyDown);
            return usesKeys;
        }
        std::vector<bool> heard;
        bool usesKeys = true;
    };

    /** The product's component over a small canvas whose documents start with one
        tint layer; the thumbnail switch as the case sets it. */
    class TintProgramComponent : public SmallCanvasAppComponent
    {
    public:
        explicit TintProgramComponent (bool thumbnails) : thumbnailsOn (thumbnails) {}

        void buildLayerPrototypes() override
        {
            SmallCanvasAppComponent::buildLayerPrototypes();
            registerLayerPrototype (std::make_unique<TintTestLayer>());
        }
        void createDefaultLayers() override
        {
            auto* layer = new TintTestLayer();
            layer->tint = 5;
            layer->visitOwner (this);
            layerManager->addLayer (layer);
            layerManager->selectLayer (layer, true);
        }
        bool rendersPresetThumbnails() const override { return thumbnailsOn; }

        bool thumbnailsOn;
    };

    /** The program's main component with the program's shell, built as the main
        window builds it, in a private application-data folder. */
    class MainWindowPreferences : public ProgramWindowTest
    {
    protected:
        MainWindowPreferences() : ProgramWindowTest ("windowprefs") {}

        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }


        /** A start of the program (the component of the case's kind). */
        template <class Component = SmallCanvasAppComponent, typename... Args>
        void start (Args... args)
        {
            component.reset();
            clearLayerPrototypes();
            component = std::make_unique<Component> (args...);
            buildMainWindow (*component);
        }

        PresetShell* shell() { return dynamic_cast<PresetShell*> (component->getShellDocuments()); }
        LayerManager& stack() { return *component->getLayerManager(); }

        void openPhoto (uint8_t alpha = 255)
        {
            component->setPhoto (makePhoto (200, 150, alpha));
            component->enableMainControls();
        }

        /** Performs the command through its entry in the menu bar. */
        bool runFromMenu (int commandID)
        {
            return windowcommands::runFromMenu (*component, commandID);
        }

        SxPreferenceComponent* preferences() { return component->getPreferencesPanel().getPanel(); }

        /** Opens the preferences from the File menu and waits for the panel to slide in. */
        SxPreferenceComponent* openPreferences()
        {
            if (! runFromMenu (ShellCommands::preferences))
                return nullptr;
            auto* panel = preferences();
            if (panel == nullptr || ! pumpUntil ([&] { return ! component->getPreferencesPanel().isMoving(); }))
                return nullptr;
            return panel;
        }

        /** Clicks the button as a person does and lets the click be delivered. */
        static void click (juce::Button* button)
        {
            bool clicked = false;
            juce::Button::Listener* listener = nullptr;
            struct Heard : juce::Button::Listener
            {
                bool& flag;
                explicit Heard (bool& f) : flag (f) {}
                void buttonClicked (juce::Button*) override { flag = true; }
            } heard (clicked);
            listener = &heard;
            button->addListener (listener);
            button->triggerClick();
            pumpUntil ([&] { return clicked; }, 5000);
            button->removeListener (listener);
        }

        /** Clicks the check box's picture. */
        static void click (SxCheckbox* box) { click (box->imageButton); }

        /** The colour the canvas view shows at the middle of the picture. */
        juce::Colour canvasColourAtPictureCentre()
        {
            auto* view = component->getDocument();
            const PixelRect r = view->getImageViewBounds();
            const juce::Image shot = view->createComponentSnapshot (view->getLocalBounds());
            return shot.getPixelAt ((int) ((r.left + r.right) / 2), (int) ((r.top + r.bottom) / 2));
        }

        /** Writes a whole-stack preset of one tint layer into the folder. */
        static juce::File writeTintPreset (const juce::File& folder, const juce::String& fileName, int tint)
        {
            LayerManager presetStack;
            auto* layer = new TintTestLayer();
            layer->tint = tint;
            presetStack.addLayer (new TintTestLayer());   // stands in for the base
            presetStack.addLayer (layer);
            SxPropertySet set;
            presetStack.saveLayers (set, nullptr);
            presetStack.clearLayers (true, true);
            const juce::File file = folder.getChildFile (fileName);
            juce::String error;
            EXPECT_TRUE (PresetContainer::writeFile (file, set, {}, false, error)) << error;
            return file;
        }

        /** Starts the tint program's window (thumbnails off, as the product) with
            its preset bar; null when either is missing. */
        PresetBarOwner* startTintWindowWithPresetBar()
        {
            start<TintProgramComponent> (false);
            if (shell() == nullptr)
                return nullptr;
            shell()->installPresetBar();
            return shell()->getPresetBar();
        }
    };
}

TEST_F (MainWindowPreferences, PreferencesOpenFromTheMenuAndEverySettingTakesEffectAndPersists)
{
    start();
    ASSERT_NE (shell(), nullptr);

    // Active before any photo, while every control that needs one is disabled.
    ASSERT_FALSE (component->areControlsEnabled());
    EXPECT_TRUE (component->getCommandTarget().isCommandActive (ShellCommands::preferences));
    ASSERT_NE (openPreferences(), nullptr);
    click (preferences()->doneButton);
    ASSERT_TRUE (pumpUntil ([&] { return preferences() == nullptr; }));

    openPhoto (0);   // transparent: the canvas shows its background colour
    ASSERT_TRUE (component->areControlsEnabled());
    const juce::Colour before = canvasColourAtPictureCentre();

    SxPreferenceComponent* panel = openPreferences();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getName(), "preferenceDialog");
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> ((component->getWidth() - 450) / 2, -26, 450, 235));
    EXPECT_TRUE (panel->isCurrentlyModal());
    EXPECT_FALSE (component->areControlsEnabled());
    EXPECT_TRUE (component->getCommandTarget().isCommandActive (ShellCommands::preferences));
    EXPECT_FALSE (component->getCommandTarget().isCommandActive (ShellCommands::undo));

    // A fresh settings file: image location and tooltips on, white at alpha 0.
    EXPECT_TRUE (panel->useImageLocationBox->isChecked());
    EXPECT_FALSE (panel->lastSavedLocationBox->isChecked());
    EXPECT_TRUE (panel->showTooltipsBox->isChecked());
    EXPECT_EQ (colourFromWord (panel->backgroundColour), juce::Colour::fromRGBA (255, 255, 255, 0));
    EXPECT_TRUE (component->getTooltips().isShown());
    EXPECT_TRUE (component->usesImageLocation());

    // Each control acts at once, before Done.
    click (panel->lastSavedLocationBox);
    EXPECT_FALSE (panel->useImageLocationBox->isChecked());
    EXPECT_FALSE (component->usesImageLocation());
    click (panel->showTooltipsBox);
    EXPECT_FALSE (component->getTooltips().isShown());
    panel->backgroundColour = makeColourWord (255, 200, 30, 40);
    panel->colourChip->update();
    panel->colorChanged (panel->colourChip, panel->backgroundColour);
    EXPECT_EQ (canvasColourAtPictureCentre(), juce::Colour (200, 30, 40));
    EXPECT_NE (before, juce::Colour (200, 30, 40));

    // Done slides the panel up and out; then it is gone and the controls are back.
    click (panel->doneButton);
    EXPECT_TRUE (component->getPreferencesPanel().isMoving());
    EXPECT_TRUE (component->getPreferencesPanel().isClosing());
    ASSERT_TRUE (pumpUntil ([&] { return preferences() == nullptr; }));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (component->areControlsEnabled());
    for (auto* child : component->getChildren())
        EXPECT_NE (child->getName(), "preferenceDialog");

    // The next start reads them back.
    start();
    EXPECT_FALSE (component->usesImageLocation());
    EXPECT_FALSE (component->getTooltips().isShown());
    openPhoto (0);
    EXPECT_EQ (canvasColourAtPictureCentre(), juce::Colour (200, 30, 40));
    panel = openPreferences();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->lastSavedLocationBox->isChecked());
    EXPECT_FALSE (panel->useImageLocationBox->isChecked());
    EXPECT_FALSE (panel->showTooltipsBox->isChecked());
    EXPECT_EQ (colourFromWord (panel->backgroundColour), juce::Colour (200, 30, 40));

    // And back: image location and tooltips on again.
    click (panel->useImageLocationBox);
    click (panel->showTooltipsBox);
    EXPECT_TRUE (component->usesImageLocation());
    EXPECT_TRUE (component->getTooltips().isShown());
    EXPECT_TRUE (component->getSettings()->getBoolValue ("useImageLocation", false));
}

TEST_F (MainWindowPreferences, RebuildDefaultPresetsBringsBackMissingBuiltinPresetsAndKeepsTheUsersOwn)
{
    start();
    const auto installed = PresetFolders::getPresetRoot().findChildFiles (juce::File::findFiles, true, "*.pre");
    ASSERT_GE (installed.size(), 3);
    juce::MemoryBlock original;
    ASSERT_TRUE (installed[1].loadFileAsData (original));
    ASSERT_TRUE (installed[0].replaceWithText ("my own"));
    ASSERT_TRUE (installed[1].replaceWithText (""));
    ASSERT_TRUE (installed[2].deleteFile());
    const juce::File custom = PresetFolders::getCategoryFolder (PresetFolders::kUserCategory).getChildFile ("Mine.pre");
    ASSERT_TRUE (custom.replaceWithText ("kept"));

    SxPreferenceComponent* panel = openPreferences();
    ASSERT_NE (panel, nullptr);
    click (panel->rebuildButton);

    EXPECT_EQ (installed[0].loadFileAsString(), "my own");
    juce::MemoryBlock rebuilt;
    ASSERT_TRUE (installed[1].loadFileAsData (rebuilt));
    EXPECT_EQ (rebuilt, original);
    EXPECT_TRUE (installed[2].existsAsFile());
    EXPECT_GT (installed[2].getSize(), 0);
    EXPECT_EQ (custom.loadFileAsString(), "kept");
    EXPECT_EQ (preferences(), panel) << "the panel stays open";
}

TEST_F (MainWindowPreferences, KeyChangesReachTheSelectedLayerBeforeTheTool)
{
    start();
    openPhoto();
    auto* layer = new KeyTintLayer();
    layer->visitOwner (component.get());
    stack().addLayer (layer);
    stack().selectLayer (layer, true);
    ASSERT_EQ (stack().getSelectedLayer(), layer);

    // Used by the layer: handled there.
    EXPECT_TRUE (component->keyStateChanged (true));
    EXPECT_TRUE (component->keyStateChanged (false));
    EXPECT_EQ (layer->heard, (std::vector<bool> { true, false }));

    // Not used by the layer: still heard first, and the change counts as handled.
    layer->usesKeys = false;
    EXPECT_TRUE (component->keyStateChanged (true));
    EXPECT_EQ (layer->heard.size(), 3u);

    // No key reaches a layer while a panel is modal, nor while no layer is selected.
    SxPreferenceComponent* panel = openPreferences();
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (component->keyStateChanged (true));
    EXPECT_EQ (layer->heard.size(), 3u);
    click (panel->doneButton);
    ASSERT_TRUE (pumpUntil ([&] { return preferences() == nullptr; }));
    stack().selectLayer (nullptr, true);
    EXPECT_FALSE (component->keyStateChanged (true));
    EXPECT_EQ (layer->heard.size(), 3u);
}

TEST_F (MainWindowPreferences, AChosenPrototypeGroupIsKeptForTheNextStart)
{
    start();
    openPhoto();
    ASSERT_NE (shell(), nullptr);
    shell()->installPresetBar();
    PresetBarOwner* bar = shell()->getPresetBar();
    ASSERT_NE (bar, nullptr);
    bar->getPrototypes().addPrototypeGroup ("Second", {});
    const int groups = bar->getApplicationNames().size();
    ASSERT_GE (groups, 2);

    struct Case { int chosen; int stored; };
    bar->getPrototypes().setCurrentGroupIndex (0);
    for (const Case c : { Case { groups + 4, groups - 1 }, Case { -3, 0 }, Case { groups - 1, groups - 1 } })
    {
        SCOPED_TRACE (c.chosen);
        bar->selectApplication (c.chosen, 0, true);
        EXPECT_EQ (bar->getPrototypes().getCurrentGroupIndex(), c.stored);
        ASSERT_TRUE (component->getSettings()->containsKey ("LastCategory"));
        EXPECT_EQ (component->getSettings()->getIntValue ("LastCategory", -1), c.stored);
    }
    component->getSettings()->saveIfNeeded();
    start();
    EXPECT_EQ (component->getSettings()->getIntValue ("LastCategory", -1), groups - 1);
}

TEST_F (MainWindowPreferences, APresetPickedInTheBarLoadsBehindTheBusyPanel)
{
    PresetBarOwner* bar = startTintWindowWithPresetBar();
    ASSERT_NE (bar, nullptr);
    const juce::File preset = writeTintPreset (root, "Warm.pre", 60);

    // Without a photo the choice is only remembered.
    bar->applyPresetFile (preset.getFullPathName());
    EXPECT_EQ (component->getPresetChoice().getChosenFile(), preset);
    EXPECT_FALSE (component->getPresetChoice().isApplyPending());

    openPhoto();
    ASSERT_EQ (stack().getNumLayers(), 2);
    const juce::String stackBefore = stack().getLayers().back()->getDisplayName();
    bar->applyPresetFile (preset.getFullPathName());
    EXPECT_TRUE (component->getPresetChoice().isApplyPending());
    auto* busy = desktopsearch::findChildOfType<SxActivityContainer> (*component->getDocument());
    ASSERT_NE (busy, nullptr);
    EXPECT_EQ (busy->titleLabel->getText(), "Loading Preset");
    EXPECT_EQ (dynamic_cast<TintTestLayer*> (stack().getLayers().back())->tint, 5) << "not applied inside the click";

    ASSERT_TRUE (pumpUntil ([&] { return ! component->getPresetChoice().isApplyPending(); }));
    auto* applied = dynamic_cast<TintTestLayer*> (stack().getLayers().back());
    ASSERT_NE (applied, nullptr) << stackBefore;
    EXPECT_EQ (applied->tint, 60);
    EXPECT_EQ (desktopsearch::findChildOfType<SxActivityContainer> (*component->getDocument()), nullptr)
        << "no render follows in this window, so the busy panel goes with the apply";
}

TEST_F (MainWindowPreferences, APickedPresetIsAppliedByTheNextMessageWithNoWaitBeforeIt)
{
    PresetBarOwner* bar = startTintWindowWithPresetBar();
    ASSERT_NE (bar, nullptr);
    const juce::File preset = writeTintPreset (root, "Warm.pre", 60);
    openPhoto();

    bar->applyPresetFile (preset.getFullPathName());
    ASSERT_TRUE (component->getPresetChoice().isApplyPending());
    // Messages are delivered in the order they were posted: one posted right after
    // the pick finds the preset applied, unless a wait (a timer) sits before the apply.
    bool posterRan = false;
    int tintThen = -1;
    juce::MessageManager::callAsync ([&] {
        posterRan = true;
        if (auto* layer = dynamic_cast<TintTestLayer*> (stack().getLayers().back()))
            tintThen = layer->tint;
    });
    ASSERT_TRUE (pumpUntil ([&] { return posterRan; }));
    EXPECT_EQ (tintThen, 60);
    EXPECT_FALSE (component->getPresetChoice().isApplyPending());
}

TEST_F (MainWindowPreferences, PresetThumbnailsAreRenderedFromThePhotoOnlyWhereSwitchedOn)
{
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on ? "switched on" : "switched off (the product)");
        start<TintProgramComponent> (on);
        ASSERT_NE (shell(), nullptr);
        shell()->installPresetBar();
        PresetManagerCategory* bar = shell()->getPresetBar()->getBar();
        ASSERT_NE (bar, nullptr);
        PresetImageList* strip = bar->getStrip();
        ASSERT_NE (strip, nullptr);

        // The folder the bar shows: three presets, a layer preset, and one whose
        // rendered thumbnail the bar keeps already.
        const juce::File folder = PresetFolders::getCategoryFolder (PresetFolders::kUserCategory);
        folder.createDirectory();
        const int tints[] = { 10, 40, 80 };
        juce::Array<juce::File> presets;
        for (int i = 0; i < 3; ++i)
            presets.add (writeTintPreset (folder, "Tint" + juce::String (i) + ".pre", tints[i]));
        writeTintPreset (folder, "Layers.prel", 120);
        const juce::File cached = writeTintPreset (folder, "Cached.pre", 200);
        openPhoto();
        bar->buildOrRefresh();
        bar->selectSegment (bar->getStyleSegments()->getSegmentNames().indexOf (PresetFolders::kUserCategory));
        ASSERT_EQ (bar->getPresetFolder().getFullPathName(), folder.getFullPathName());
        strip = bar->getStrip();
        const juce::Image keptPreview (juce::Image::ARGB, 4, 4, true);
        strip->addRenderedPreview (cached.getFullPathName(), keptPreview);

        ASSERT_TRUE (component->getPresetChoice().isThumbnailRenderPending());
        ASSERT_TRUE (pumpUntil ([&] { return ! component->getPresetChoice().isThumbnailRenderPending(); }));

        if (! on)
        {
            EXPECT_EQ (shell()->getPresetPreviewThread(), nullptr);
            ASSERT_EQ (strip->previewCache.size(), 1u);
            EXPECT_EQ (strip->previewCache[0]->path, cached.getFullPathName());
            continue;
        }

        RenderPresetImagePreviewsThread* thread = shell()->getPresetPreviewThread();
        ASSERT_NE (thread, nullptr);
        ASSERT_TRUE (pumpUntil ([&] { return strip->previewCache.size() == 4 && ! thread->isThreadRunning(); }, 60000))
            << "rendered " << thread->getRenderedCount() << ", cached " << strip->previewCache.size() << ", running " << (int) thread->isThreadRunning();
        EXPECT_EQ (thread->getRenderedCount(), 3);

        // Each thumbnail is the photo cut to a 300-pixel square with that preset's tint.
        SxRef<SxImageRgbaBytes> square = sxAdopt (component->getWorkingImage()->clone());
        square->resizeToFill ({ 0.0f, 0.0f, 299.0f, 299.0f }, 1);
        const int photoRed = PackedArgb::getRed (square->getPixel (150, 150));
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE (presets[i].getFileName());
            const PresetRenderedCacheImage* entry = nullptr;
            for (const auto& e : strip->previewCache)
                if (e->path == presets[i].getFullPathName())
                    entry = e.get();
            ASSERT_NE (entry, nullptr);
            EXPECT_EQ (entry->image.getWidth(), 300);
            EXPECT_EQ (entry->image.getHeight(), 300);
            EXPECT_EQ ((int) entry->image.getPixelAt (150, 150).getRed(), photoRed + tints[i]);
        }
        for (const auto& e : strip->previewCache)
            if (e->path == cached.getFullPathName())
                EXPECT_EQ (e->image.getWidth(), 4) << "a cached thumbnail is not rendered again";

        // Opening another photo stops the thread before anything changes.
        component->setPhoto (makePhoto (90, 60));
        EXPECT_EQ (shell()->getPresetPreviewThread(), nullptr);
    }
}

#endif
