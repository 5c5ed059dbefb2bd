// The preset browser in the main window: the program's shell puts it over the
// window's preset slot at the end of start-up, slides it in, saves new presets
// into the category it shows and lists them at once, and applies a clicked preset
// to the open photo.

#include "ProgramWindowTest.h"

#include "tests/support/BuildPaths.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ui/MainUserInterface.h"
#include "core/formats/ContentBundle.h"
#include "core/raster/PackedArgb.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/shell/ProgramShell.h"
#include "presets/browser/PresetFolders.h"
#include "presets/browser/PresetImageListButton.h"
#include "presets/browser/PresetManagerCategory.h"
#include "presets/tour/ProductTour.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/dialogs/SxNamingDialog.h"

#include "tests/support/MainWindowSetup.h"
#include "tests/support/SmallCanvasApp.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    bool pumpUntilTrue (std::function<bool()> condition, int timeoutMs = 20000)
    {
        return pumpMessagesUntil (condition, timeoutMs);
    }

    juce::String stackXml (const LayerManager& stack)
    {
        SxPropertySet set;
        stack.saveLayers (set, nullptr);
        return set.createXml()->toString();
    }

    class PresetBarInWindow : public ProgramWindowTest
    {
    protected:
        PresetBarInWindow() : ProgramWindowTest ("windowbar") {}

        void SetUp() override
        {
            ProgramWindowTest::SetUp();
            if (IsSkipped())
                return;
            clearLayerPrototypes();
            component = std::make_unique<SmallCanvasAppComponent>();
            buildMainWindow (*component);
            component->getSettings()->setValue (ProductTour::getSettingName (ProductTour::Kind::loadPhoto), false);
            component->getSettings()->setValue (ProductTour::getSettingName (ProductTour::Kind::painting), false);
        }

        PresetShell* shell() { return dynamic_cast<PresetShell*> (component->getShellDocuments()); }
        PresetManagerCategory* bar() { return shell()->getPresetBar() != nullptr ? shell()->getPresetBar()->getBar() : nullptr; }
    };
}

TEST_F (PresetBarInWindow, FillsTheSlotSlidesInSavesAndApplies)
{
    ASSERT_NE (shell(), nullptr);
    EXPECT_EQ (bar(), nullptr);   // nothing before start-up completes
    shell()->startUpCompleted();
    auto* browser = bar();
    ASSERT_NE (browser, nullptr);
    auto* slot = component->getUserInterface()->presetSlot;
    EXPECT_EQ (browser->getParentComponent(), component.get());
    EXPECT_EQ (browser->getMovingComponent(), slot);
    EXPECT_TRUE (browser->getStyleSegments()->getSegmentNames().contains (PresetFolders::kUserCategory));

    // It slides up into the window and anchors there; the canvas ends on its top.
    ASSERT_TRUE (pumpUntilTrue ([&] { return slot->getBottom() == component->getHeight() && ! browser->isTimerRunning (201); }));
    EXPECT_EQ (browser->getBounds(), slot->getBounds());
    EXPECT_EQ (component->getDocument()->getBottom(), slot->getY() + 1);

    // No photo: the main controls are off, and with them the bar's own buttons.
    EXPECT_FALSE (browser->getAddButton()->isEnabled());
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (200, 150));
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) x, 140, (uint8_t) y), x, y);
    component->setPhoto (std::move (photo));
    component->enableMainControls();
    EXPECT_TRUE (browser->getAddButton()->isEnabled());

    // Save Preset from the bar writes into the category on show and lists it at once.
    const int user = browser->getStyleSegments()->getSegmentNames().indexOf (PresetFolders::kUserCategory);
    browser->getStyleSegments()->getSegment (user)->triggerClick();
    ASSERT_TRUE (pumpUntilTrue ([&] { return browser->getPresetFolder() == PresetFolders::getCategoryFolder (PresetFolders::kUserCategory); }));
    browser->buttonClicked (browser->getAddButton());
    SxNamingDialog* dialog = shell()->getCurrentNamingDialog();
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (pumpUntilTrue ([&] { return ! dialog->animator.isAnimatingAny(); }));
    dialog->nameBox->setText ("Evening Light");
    dialog->buttonClicked (dialog->doneButton);
    const juce::File saved = PresetFolders::getCategoryFolder (PresetFolders::kUserCategory).getChildFile ("Evening Light.pre");
    ASSERT_TRUE (pumpUntilTrue ([&] { return saved.existsAsFile() && browser->getStrip()->findButton (saved.getFullPathName()) != nullptr; }));

    // A built-in preset clicked in the bar replaces the stack.
    browser->selectCategory (0, false, false);
    auto* list = browser->getStrip();
    ASSERT_FALSE (list->buttons.isEmpty());
    const juce::String before = stackXml (*component->getLayerManager());
    list->buttonClicked (list->buttons.getLast());   // the first paints as the default stack does
    EXPECT_TRUE (pumpUntilTrue ([&] { return stackXml (*component->getLayerManager()) != before; }))
        << "applied once the Loading Preset panel has shown";
}

#endif
