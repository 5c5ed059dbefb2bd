// The main window around a selected layer: its pages fill the ADJUST column, its
// tools the tool strip, a tool chosen from the strip receives the canvas view's
// pointer input and its stroke changes the layer; selecting another layer swaps
// pages and tools.

#include "CanvasDocument.h"

#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/window/QuorMainWindow.h"
#include "effects/glaze/GlazeEffect.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "effects/allaprima/AllaPrimaEffect.h"
#include "layers/effect/VelmoriaEffect.h"
#include "tools/SxTool.h"
#include "widgets/base/SxLabel.h"
#include "widgets/sliders/SxSliderBase.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxToolTabController.h"
#include "tests/support/SuiteGui.h"
#include "tests/support/ToolOptionBars.h"

#include <gtest/gtest.h>

namespace
{
    class WindowLayerControlsTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
    };

    juce::StringArray shownToolNames (const SxToolTabController& strip)
    {
        juce::StringArray names;
        for (LayerTool* tool : strip.getShownTools())
            names.add (tool->getToolName());
        return names;
    }

    /** A click on a tool's button as the person makes it (the button's own report). */
    void clickToolButton (LayerTool& tool)
    {
        auto* button = dynamic_cast<juce::Button*> (tool.getToolButton());
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        pumpFor (50);
    }

    /** The toolkit slider of the component ID among the descendants, or null. */
    SxSliderBase* findSlider (juce::Component& parent, const juce::String& id)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* slider = dynamic_cast<SxSliderBase*> (child); slider != nullptr && slider->getComponentID() == id)
                return slider;
            if (auto* found = findSlider (*child, id))
                return found;
        }
        return nullptr;
    }

    /** How many pixels of the shown picture differ, and how many of those lie farther
        than reach (image pixels) from the segment a-b. */
    std::pair<int, int> pictureChange (const SxImageRgbaBytes& before, const SxImageRgbaBytes& after,
                                       juce::Point<float> a, juce::Point<float> b, float reach)
    {
        int changed = 0, outside = 0;
        const juce::Line<float> segment (a, b);
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x)
                if (before.getPixel (x, y) != after.getPixel (x, y))
                {
                    ++changed;
                    juce::Point<float> nearest;
                    if (segment.getDistanceFromPoint ({ (float) x, (float) y }, nearest) > reach)
                        ++outside;
                }
        return { changed, outside };
    }
}

TEST_F (WindowLayerControlsTest, SelectedLayerShowsItsPagesAndToolsAndTheChosenToolPaintsOnTheCanvas)
{
    CanvasDocument doc;
    CanvasDocument::registerClass<GlazeEffect>();
    CanvasDocument::registerClass<OriginalLayer>();
    auto* soft = doc.add (std::make_unique<OriginalLayer>());
    auto* glaze = doc.add (std::make_unique<GlazeEffect>());
    glaze->look.seed = 7.0f;
    doc.renderAndFit();
    doc.component->pushUndoState();

    auto& ui = *doc.component->getUserInterface();
    auto* strip = doc.component->getToolStrip();
    ASSERT_NE (strip, nullptr);
    EXPECT_EQ (strip->getParentComponent(), ui.subToolStrip);

    // Selecting the painting layer fills the ADJUST column and the strip.
    doc.stack().selectLayer (glaze, true);
    doc.component->rebuildLayerPages (glaze);

    ASSERT_FALSE (ui.mainTabs->getPages().empty());
    SxMainTabComponent* page = ui.mainTabs->getPages().front();
    EXPECT_EQ (page->title, "Adjust");
    EXPECT_TRUE (ui.effectControls->isParentOf (page));
    EXPECT_EQ (page->getAlpha(), 1.0f);
    EXPECT_GT (page->getNumChildComponents(), 0);
    EXPECT_EQ (ui.adjustLabel->getText(), "ADJUST : " + glaze->getDisplayName());

    EXPECT_EQ (shownToolNames (*strip), juce::StringArray ({ "panTool", "brushOnTool", "brushOffTool", "lightTool" }));
    for (size_t i = 0; i < strip->getShownTools().size(); ++i)
    {
        auto* button = strip->getShownTools()[i]->getToolButton();
        EXPECT_EQ (button->getParentComponent(), strip);
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> ((int) i * 39, 3, 24, 24));
    }

    // The layer's remembered tool is current, shown and given its options.
    LayerTool* brushOn = CanvasDocument::findTool (*glaze, "brushOnTool");
    LayerTool* brushOff = CanvasDocument::findTool (*glaze, "brushOffTool");
    ASSERT_NE (brushOn, nullptr);
    ASSERT_NE (brushOff, nullptr);
    EXPECT_TRUE (brushOn->isSelected());
    EXPECT_EQ (doc.view().getTool(), brushOn);
    ASSERT_NE (strip->getToolOptionsContainer(), nullptr);
    EXPECT_EQ (brushOn->getOptionsPanel()->getParentComponent(), strip->getToolOptionsContainer());

    // Choosing the other brush from the strip makes it the canvas's tool with its options.
    clickToolButton (*brushOff);
    EXPECT_TRUE (brushOff->isSelected());
    EXPECT_FALSE (brushOn->isSelected());
    EXPECT_EQ (doc.view().getTool(), brushOff);
    EXPECT_EQ (brushOff->getOptionsPanel()->getParentComponent(), strip->getToolOptionsContainer());
    EXPECT_EQ (brushOn->getOptionsPanel()->getParentComponent(), nullptr);

    // A stroke dragged over the view with the brush chosen from the strip changes the
    // glaze's mask and the shown picture, only along the stroke (paint where the mask
    // is empty, take off where it is full).
    doc.settle();
    SxRef<SxImageRgbaBytes> before (doc.view().getDisplayedImage()->clone());
    const size_t strokesBefore = glaze->manualEdits.maskStrokes().size();
    const float W = (float) before->width, H = (float) before->height;
    const juce::Point<float> a (W * 0.2f, H * 0.5f), b (W * 0.45f, H * 0.55f);
    const SxImageAlphaByte* mask = glaze->manualEdits.mask();
    ASSERT_NE (mask, nullptr);
    const bool erase = mask->pixels[(size_t) ((int) (H * 0.52f) * mask->width + (int) (W * 0.32f))] > 127;
    clickToolButton (*brushOn);   // back to the first brush
    ASSERT_EQ (doc.view().getTool(), brushOn);
    if (erase)
        clickToolButton (*brushOff);
    ASSERT_EQ (doc.view().getTool(), erase ? brushOff : brushOn);
    dragOnCanvas (doc.view(), straightPath (doc.view().imageToViewPoint (a), doc.view().imageToViewPoint (b), 4.0f));
    doc.settle();
    EXPECT_EQ (glaze->manualEdits.maskStrokes().size(), strokesBefore + 1);
    const auto change = pictureChange (*before, *doc.view().getDisplayedImage(), a, b, 70.0f);
    EXPECT_GT (change.first, 200) << "the stroke did not change the picture";
    EXPECT_EQ (change.second, 0) << "the picture changed away from the stroke";

    // Another layer swaps the pages and the tools; the glaze's tools leave the strip.
    doc.stack().selectLayer (soft, true);
    doc.component->rebuildLayerPages (soft);
    EXPECT_EQ (ui.adjustLabel->getText(), "ADJUST : " + soft->getDisplayName());
    EXPECT_EQ (ui.mainTabs->currentLayer, soft);
    for (LayerTool* tool : glaze->getTools())
        EXPECT_FALSE (strip->isParentOf (tool->getToolButton()));
    EXPECT_EQ (shownToolNames (*strip), juce::StringArray ({ "panTool", "brushOnTool", "brushOffTool" }));
    for (LayerTool* tool : strip->getShownTools())
        if (tool->getToolName() != "panTool")
            EXPECT_NE (CanvasDocument::findTool (*soft, tool->getToolName()), nullptr);

    // No layer: the column empties, the strip keeps the shared pan tool.
    doc.stack().selectLayer (nullptr, true);
    doc.component->rebuildLayerPages (nullptr);
    EXPECT_TRUE (ui.mainTabs->getPages().empty());
    EXPECT_EQ (shownToolNames (*strip), juce::StringArray ({ "panTool" }));
    EXPECT_EQ (ui.adjustLabel->getText(), "ADJUST");
}

TEST_F (WindowLayerControlsTest, UndoShowsTheSelectedLayersControlsAgain)
{
    CanvasDocument doc;
    CanvasDocument::registerClass<GlazeEffect>();
    auto* glaze = doc.add (std::make_unique<GlazeEffect>());
    doc.renderAndFit();
    doc.stack().selectLayer (glaze, true);
    doc.component->pushUndoState();
    doc.component->rebuildLayerPages (glaze);
    glaze->opacity = 0.5f;
    doc.component->pushUndoState();

    doc.component->getHistory().undo();
    doc.settle();
    Layer* restored = doc.stack().getSelectedLayer();
    ASSERT_NE (restored, nullptr);
    auto& ui = *doc.component->getUserInterface();
    ASSERT_FALSE (ui.mainTabs->getPages().empty());
    EXPECT_EQ (ui.mainTabs->currentLayer, restored);
    EXPECT_NE (CanvasDocument::findTool (*restored, "brushOnTool"), nullptr);
    EXPECT_EQ (shownToolNames (*doc.component->getToolStrip()).size(), 1 + (int) restored->getTools().size());
}

TEST_F (WindowLayerControlsTest, ALayersSliderValueComesBackFromUndoExactly)
{
    // Each row is a value the layer holds when the next change is made: moved there
    // on the slider (its range and step set as a page sets them), or given another
    // way (a random look, an opened file), on or off the slider's step. The undo of
    // the next change gives the value back to the last bit, and the rebuilt slider
    // shows the step it showed; a value kept with fewer digits than a float holds
    // comes back as another number, a step off on the slider.
    CanvasDocument doc (320);
    CanvasDocument::registerClass<AllaPrimaEffect>();
    auto* effect = doc.add (std::make_unique<AllaPrimaEffect>());
    doc.renderAndFit();
    doc.stack().selectLayer (effect, true);
    doc.component->rebuildLayerPages (effect);
    doc.component->pushUndoState();
    auto& controls = *doc.component->getUserInterface()->effectControls;

    struct Row
    {
        const char* slider;
        double minimum, maximum, interval;
        double value;
        bool bySlider;
    };
    const Row rows[] = {
        { "seedSlider",         0.0, 100.0,  0.0,    12.3456789, true },    // the page's own continuous slider
        { "seedSlider",         0.0, 100.0,  0.0,    99.99999,   true },
        { "seedSlider",         0.0, 5000.0, 0.001,  1234.567,   true },
        { "colorEnhanceSlider", 0.0, 1.0,    1.0e-7, 0.1234567,  true },
        { "colorEnhanceSlider", 0.0, 1.0,    0.01,   0.29,       true },    // six digits hold it
        { "colorEnhanceSlider", 0.0, 1.0,    0.01,   0.1249999,  false },   // just under a half step
        { "bristleDepthSlider", 0.0, 1.0,    0.01,   0.7350001,  false },
        { "bristleDepthSlider", 0.0, 1.0,    0.01,   0.66,       false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.slider) + " " + juce::String (row.value, 9) + (row.bySlider ? " by the slider" : " given"));
        SxSliderBase* slider = findSlider (controls, row.slider);
        ASSERT_NE (slider, nullptr);
        ASSERT_NE (slider->valuePointer, nullptr);
        slider->setRange (row.minimum, row.maximum, row.interval);

        // What the slider gives for the value, and the step it shows for a float.
        juce::Slider reference;
        reference.setRange (row.minimum, row.maximum, row.interval);
        reference.setValue (row.value, juce::dontSendNotification);
        const float held = row.bySlider ? (float) reference.getValue() : (float) row.value;
        reference.setValue (held, juce::dontSendNotification);
        const double shown = reference.getValue();

        if (row.bySlider)
        {
            slider->setValue (row.value, juce::sendNotificationSync);   // the change records its undo state
        }
        else
        {
            *slider->valuePointer = held;
            slider->refreshFromValuePointer();
            doc.component->pushUndoState();
        }
        EXPECT_EQ (*slider->valuePointer, held) << juce::String (*slider->valuePointer, 9);
        EXPECT_EQ (slider->getValue(), shown);

        // The next change, undone.
        slider->setValue (row.minimum + (row.maximum - row.minimum) * 0.75, juce::sendNotificationSync);
        ASSERT_NE (*slider->valuePointer, held);
        doc.component->getHistory().undo();
        doc.settle();

        slider = findSlider (controls, row.slider);
        ASSERT_NE (slider, nullptr);
        slider->setRange (row.minimum, row.maximum, row.interval);
        slider->refreshFromValuePointer();
        EXPECT_EQ (*slider->valuePointer, held) << juce::String (*slider->valuePointer, 9);
        EXPECT_EQ (slider->getValue(), shown);
    }
}

TEST_F (WindowLayerControlsTest, EveryControlOfTheMaskBrushBarsIsInViewAtTheWindowsFirstSize)
{
    // The soft paint layer's mask brush: its bar's captions, sliders and Fill,
    // Clear and Invert buttons lie wholly inside what the window shows of the tool
    // strip, at the first size the window takes on a usual display and on a wide one,
    // where the sliders keep their full width.
    CanvasDocument doc;
    CanvasDocument::registerClass<OriginalLayer>();
    auto* soft = doc.add (std::make_unique<OriginalLayer>());
    doc.renderAndFit();
    doc.component->pushUndoState();
    doc.stack().selectLayer (soft, true);
    doc.component->rebuildLayerPages (soft);
    doc.settle();

    struct Case
    {
        const char* name;
        int displayWidth;
        int sliderWidth;   ///< 0: narrower than the full width
    };
    const Case cases[] = { { "first size on a 1920 display", 1920, 0 }, { "first size on a 3840 display", 3840, 150 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::Point<int> size = QuorMainWindow::initialSizeForDisplayWidth (c.displayWidth);
        doc.component->setSize (size.x, size.y);
        pumpFor (30);
        // The paint-on brush the layer starts with (the paint-off brush's bar is the same).
        for (const char* toolName : { "brushOnTool" })
        {
            SCOPED_TRACE (toolName);
            LayerTool* tool = CanvasDocument::findTool (*soft, toolName);
            ASSERT_NE (tool, nullptr);
            // The tool chosen, its bar shows in the strip.
            juce::Component* options = tool->getOptionsPanel();
            if (options != nullptr && ! doc.component->getToolStrip()->isParentOf (options))
            {
                doc.component->selectTool (tool);
                pumpFor (30);
            }
            ASSERT_TRUE (options != nullptr && options->isVisible() && doc.component->getToolStrip()->isParentOf (options))
                << "the bar is not in the tool strip";
            const juce::StringArray ids = toolOptionIds (*tool);
            for (const char* id : { "brushSize", "manualBrushSizeSlider", "fillButton", "clearButton", "invertButton" })
                EXPECT_TRUE (ids.joinIntoString (" ").contains (id)) << id << " is not in the bar: " << ids.joinIntoString (" ");
            for (const juce::String& id : ids)
            {
                juce::Component* control = toolOption (*tool, id);
                ASSERT_NE (control, nullptr);
                // What the window shows of the control: every parent clips it.
                const auto& top = *doc.component;
                const juce::Rectangle<int> bounds = top.getLocalArea (control, control->getLocalBounds());
                juce::Rectangle<int> inView = top.getLocalBounds();
                for (auto* p = control->getParentComponent(); p != nullptr && p != &top; p = p->getParentComponent())
                    inView = inView.getIntersection (top.getLocalArea (p, p->getLocalBounds()));
                EXPECT_TRUE (control->isVisible()) << id;
                EXPECT_FALSE (bounds.isEmpty()) << id;
                EXPECT_TRUE (inView.contains (bounds)) << id << " at " << bounds.toString() << " is not wholly in view " << inView.toString();
                if (auto* slider = dynamic_cast<juce::Slider*> (control); slider != nullptr && c.sliderWidth > 0)
                    EXPECT_EQ (slider->getWidth(), c.sliderWidth) << id;
            }
        }
    }
}
