// The main window as a person paints with it: a photo opened from its file is
// painted with the shipped stack by the background render (unsigned: a signature
// comes when the person adds one), a slider on the chosen layer's "Adjust" page
// repaints the canvas, and undo and redo by their keys bring back the canvas before
// and after the change.

#include "tests/support/BuildPaths.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/ui/ShellCommands.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/layers/LayerController.h"
#include "panels/layers/MainLayerPanel.h"
#include "widgets/callout/SxPopoverComboBox.h"
#include "widgets/tabs/SxMainTabController.h"

#include "tests/support/MainWindowSetup.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SmallCanvasApp.h"

#include <gtest/gtest.h>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    /** A photo with a sky gradient, a dark disc and a bright bar: edges for the
        brush to follow and flat parts for it to fill. */
    SxRef<SxImageRgbaBytes> makePhoto (int w, int h)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int dx = x - w / 3, dy = y - h / 2;
                uint32_t c = PackedArgb::fromArgb (255, (uint8_t) (90 + y * 120 / h), (uint8_t) (140 + x * 80 / w), 220);
                if (dx * dx + dy * dy < (h / 4) * (h / 4))
                    c = PackedArgb::fromArgb (255, 70, 40, 30);
                else if (x > w * 3 / 5 && x < w * 4 / 5)
                    c = PackedArgb::fromArgb (255, 240, 200, 60);
                photo->setPixel (c, x, y);
            }
        return photo;
    }

    /** The enabled sliders shown inside the parent (hidden pages and rows left out). */
    std::vector<juce::Slider*> slidersIn (juce::Component& parent)
    {
        std::vector<juce::Slider*> found;
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
            {
                if (slider->isEnabled())
                    found.push_back (slider);
            }
            else
            {
                auto deeper = slidersIn (*child);
                found.insert (found.end(), deeper.begin(), deeper.end());
            }
        }
        return found;
    }

    /** Pixels that differ by more than the step in any channel. */
    int64_t differingPixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int step = 1)
    {
        if (a.width != b.width || a.height != b.height)
            return -1;
        int64_t count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const uint32_t p = a.getPixel (x, y), q = b.getPixel (x, y);
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs ((int) ((p >> shift) & 0xff) - (int) ((q >> shift) & 0xff)) > step)
                    {
                        ++count;
                        break;
                    }
            }
        return count;
    }

    class MainWindowControls : public ::testing::Test
    {
    protected:
        juce::ScopedJuceInitialiser_GUI gui;
        juce::File root = juce::File::createTempFile ("windowcontrols");
        std::unique_ptr<VelmoriaAppComponent> component;

        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL context";
            useProgramFolders (root.getChildFile ("appdata"), juce::File (VELMORIA_TEST_CONTENT_BUNDLE));
            MainLayerPanel::install();
            clearLayerPrototypes();
            // What the controls, renders and undo do needs no painting at the
            // program's 1500-pixel canvas.
            component = std::make_unique<SmallCanvasAppComponent>();
            buildMainWindow (*component);
            component->getRenderCycle().setBatchFlag (false);   // the window's own background render
        }

        void TearDown() override
        {
            if (component != nullptr)
                settled();   // no render thread left reading the stack
            component.reset();
            setLayerControlFactory (nullptr);
            clearLayerPrototypes();
            leaveProgramFolders (root);
        }

        bool settled()
        {
            return pumpMessagesUntil ([&] { return component->areControlsEnabled() && ! component->getRenderCycle().isBusy(); }, 120000);
        }

        /** Waits for a render that completes after the call; false on time-out. */
        bool rendersAfter (int renderCount)
        {
            return pumpMessagesUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() > renderCount; }, 120000)
                && settled();
        }

        SxRef<SxImageRgbaBytes> shownCopy()
        {
            SxImageRgbaBytes* shown = component->getDocument()->getDisplayedImage();
            return shown != nullptr ? sxAdopt (shown->clone()) : SxRef<SxImageRgbaBytes>();
        }

        bool pressKey (const juce::KeyPress& key)
        {
            const juce::CommandID id = component->getCommandManager().getKeyMappings()->findCommandForKeyPress (key);
            return id != 0 && component->getCommandManager().invokeDirectly (id, false);
        }
    };
}

TEST_F (MainWindowControls, ASliderOnTheAdjustPageRepaintsTheCanvasAndUndoAndRedoByKeyRestoreIt)
{
    const juce::File photoFile = root.getChildFile ("meadow.png");
    ASSERT_TRUE (saveImageFileAs (ImageFileKind::png, *makePhoto (360, 270), photoFile, ImageSaveOptions()));

    const int rendersBefore = component->getRenderCycle().getCompletedRenderCount();
    ASSERT_TRUE (component->openImageFile (photoFile.getFullPathName(), false));
    ASSERT_TRUE (rendersAfter (rendersBefore)) << "the opened photo was never painted";
    ASSERT_GE (component->getLayerManager()->getLayers().size(), 1u);

    // The shown canvas is painted, not the bare photo.
    SxRef<SxImageRgbaBytes> painted = shownCopy();
    ASSERT_TRUE (painted != nullptr);
    ASSERT_TRUE (component->getWorkingImage() != nullptr);
    EXPECT_GT (differingPixels (*painted, *component->getWorkingImage()), (int64_t) painted->width * painted->height / 10);

    auto settingsOf = [] (Layer& layer) { SxPropertySet set; layer.saveSettings (set, nullptr); return set.createXml()->toString(); };
    auto findLayer = [&] (const juce::String& className) -> Layer*
    {
        for (auto* layer : component->getLayerManager()->getLayers())
            if (getLayerClassName (*layer) == className)
                return layer;
        return nullptr;
    };

    // The shipped stack signs nothing; the person adds a signature from the add-layer menu.
    EXPECT_EQ (findLayer ("VelmoriaSignatureLayer"), nullptr) << "the shipped stack signs the painting";
    {
        auto* layerPanel = dynamic_cast<MainLayerPanel*> (component->getLayerPanel());
        ASSERT_NE (layerPanel, nullptr);
        SxPopoverComboBox menu ("addLayerButtonComboBox", 125, 500, true);
        layerPanel->fillAddLayerMenu (&menu);
        int signatureItem = -1;
        for (int i = 0; i < menu.getNumItems(); ++i)
            if (menu.getItemText (i) == "Signature")
                signatureItem = i;
        ASSERT_GE (signatureItem, 0) << "no Signature in the add-layer menu";
        const int count = component->getRenderCycle().getCompletedRenderCount();
        layerPanel->getController().popoverItemSelected (&menu, signatureItem);
        ASSERT_NE (findLayer ("VelmoriaSignatureLayer"), nullptr);
        ASSERT_TRUE (rendersAfter (count)) << "the added signature was never painted";
    }

    // The stack's painting layer and the added signature, each chosen as its row
    // chooses it: its pages fill the ADJUST column, a slider there repaints, undo and
    // redo by key bring back the canvas before and after the change to the byte. The
    // second row's undo goes back to a snapshot taken while another layer was chosen:
    // it re-creates the stack.
    const auto commandKey = juce::ModifierKeys::commandModifier;
    const int64_t pixelCount = (int64_t) painted->width * painted->height;
    struct Row
    {
        const char* className;
        int64_t visibleChange;   ///< changed pixels that show a slider moved the paint
    };
    // The signature is small on the canvas, so a few of its pixels are a change.
    const Row rows[] = { { "VelmoriaEffect", pixelCount / 20 },
                         { "VelmoriaSignatureLayer", 40 } };
    for (const auto& row : rows)
    {
        const juce::String className (row.className);
        SCOPED_TRACE (className.toStdString());
        Layer* painting = findLayer (className);
        ASSERT_NE (painting, nullptr) << "the stack has changed";
        component->getLayerManager()->selectLayer (painting, true);
        component->rebuildLayerPages (painting);
        auto& ui = *component->getUserInterface();
        ASSERT_FALSE (ui.mainTabs->getPages().empty());
        auto sliders = slidersIn (*ui.effectControls);
        ASSERT_FALSE (sliders.empty()) << "the Adjust page shows no slider";

        // Each slider is tried until one moves the paint (some only act on parts the
        // photo has not got); the first that does is the change undone below.
        SxRef<SxImageRgbaBytes> before = shownCopy(), changed;
        juce::String settingsBefore, movedName;
        for (auto* slider : sliders)
        {
            const double low = slider->getMinimum(), high = slider->getMaximum();
            const double target = slider->getValue() - low > (high - low) / 2 ? low + (high - low) * 0.1 : low + (high - low) * 0.9;
            settingsBefore = settingsOf (*painting);
            const int count = component->getRenderCycle().getCompletedRenderCount();
            slider->setValue (target, juce::sendNotificationSync);
            ASSERT_TRUE (rendersAfter (count)) << slider->getComponentID() << " asked for no render";
            changed = shownCopy();
            if (differingPixels (*before, *changed) > row.visibleChange)
            {
                movedName = slider->getComponentID();
                break;
            }
            before = std::move (changed);   // nothing visible: the next slider starts from here
        }
        ASSERT_TRUE (movedName.isNotEmpty()) << "no slider on the Adjust page changed the painting";
        const juce::String settingsChanged = settingsOf (*painting);

        int count = component->getRenderCycle().getCompletedRenderCount();
        ASSERT_TRUE (pressKey (juce::KeyPress ('z', commandKey, 0)));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() > count; }, 120000));
        ASSERT_TRUE (settled());
        ASSERT_NE (findLayer (className), nullptr);
        EXPECT_EQ (settingsOf (*findLayer (className)), settingsBefore) << "undo of " << movedName;
        EXPECT_EQ (differingPixels (*before, *shownCopy(), 0), 0) << "undo of " << movedName << " left another painting";

        count = component->getRenderCycle().getCompletedRenderCount();
        ASSERT_TRUE (pressKey (juce::KeyPress ('z', commandKey | juce::ModifierKeys::shiftModifier, 0))
                     || pressKey (juce::KeyPress ('y', commandKey, 0)));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return component->getRenderCycle().getCompletedRenderCount() > count; }, 120000));
        ASSERT_TRUE (settled());
        ASSERT_NE (findLayer (className), nullptr);
        EXPECT_EQ (settingsOf (*findLayer (className)), settingsChanged) << "redo of " << movedName;
        EXPECT_EQ (differingPixels (*changed, *shownCopy(), 0), 0) << "redo of " << movedName << " left another painting";
    }
}

#endif
