// The option strips of the painting tools in the window's tool strip: which
// controls each tool shows and in what order, the brush-size sliders and the "["
// and "]" keys, the ellipse tool's Add Detail and Delete Detail buttons, and the
// light tool's call-out.

#include "CanvasDocument.h"
#include "effects/allaprima/AllaPrimaEffect.h"

#include "app/shell/ui/MainUserInterface.h"
#include "effects/glaze/GlazeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxLightTool.h"
#include "tools/brush/SxBrushLineTool.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/tabs/SxToolTabController.h"

#include "tests/support/ToolOptionBars.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

namespace
{
    // Keeps the shared GUI for the suite, with a JUCE initialiser per test. The tests build a
    // window through showInWindow, look tools and controls up by ID, and then work them through
    // click, setSlider, key presses or canvas clicks. The lookups come after showInWindow, because
    // the layer's pages are built there.
    class ToolOptionsTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
    };

    /** A click on a button as the person makes it, then the render it starts. */
    void click (CanvasDocument& doc, juce::Component* control)
    {
        auto* button = dynamic_cast<juce::Button*> (control);
        // A failed assertion leaves only this helper, not the calling test; the test goes on and
        // fails at its own checks.
        ASSERT_NE (button, nullptr);
        // The click is only posted here. The pump delivers it, settle then waits for the work it
        // started, and pop-ups are waited out last, so the caller finds a finished state.
        button->triggerClick();
        pumpFor (40);
        doc.settle();
        waitForPopUpsToClose();
    }

    void setSlider (juce::Slider& slider, double value)
    {
        // The synchronous notification runs the slider's listeners before setValue returns, so
        // callers can check the result at once without pumping messages.
        slider.setValue (value, juce::sendNotificationSync);
        waitForPopUpsToClose();
    }

    /** The layer selected in the window, its pages and tools shown. */
    template <typename L>
    L* showInWindow (CanvasDocument& doc)
    {
        CanvasDocument::registerClass<L>();
        // The document owns the layer; the returned pointer must not outlive doc.
        auto* layer = doc.add (std::make_unique<L>());
        doc.renderAndFit();
        doc.stack().selectLayer (layer, true);
        // Stores a history step for the starting state, so the tests can compare later history
        // positions with one taken after this point.
        doc.component->pushUndoState();
        // Runs after the layer is selected, and the pump that follows gives the new pages time to
        // be laid out before a test measures their controls.
        doc.component->rebuildLayerPages (layer);
        pumpFor (50);
        return layer;
    }
}

//==============================================================================
TEST_F (ToolOptionsTest, EachToolShowsItsControlsInOrder)
{
    // One tool of one layer. The IDs are compared as a whole list, so a control that is missing,
    // extra or out of place fails the case.
    struct Case
    {
        const char* layer;
        const char* tool;
        juce::StringArray ids;   // left to right
    };
    const Case cases[] = {
        { "Alla Prima", "brushOnTool", { "brushAreaLabel", "manualBrushSizeSliderPaintOn", "multiBrushSizeSliderPaintOn", "clearButton1" } },
        { "Alla Prima", "brushOffTool", { "brushOffAreaLabel", "manualBrushSizeSliderPaintOff", "clearButton2" } },
        { "Alla Prima", "ellipseTool", { "Add Detail", "addEllipseTool", "Delete Detail", "removeEllipseTool",
                                         "detailBrushSizeSlider", "applyEllipseButton" } },
        { "Glaze", "brushOnTool", { "brushSize", "manualBrushSizeSlider", "brushOpacityLabel1", "manualBrushOpacitySliderPaintOn",
                                    "maskLabel1", "fillButton1", "clearButton1", "invertButton1" } },
        { "Glaze", "brushOffTool", { "brushSize", "manualBrushSizeSlider", "brushOpacityLabel2", "manualBrushOpacitySliderPaintOff",
                                     "maskLabel2", "fillButton2", "clearButton2", "invertButton2" } },
    };
    // One window per layer: its tools are chosen in turn, as a person goes from one
    // to the next.
    std::unique_ptr<CanvasDocument> doc;
    juce::String shownLayer;
    Layer* layer = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.layer) + " " + c.tool);
        // Builds a new window only when the layer name changes. Rows of one layer must stay next
        // to each other, or the tools would no longer be switched within one window.
        if (doc == nullptr || shownLayer != c.layer)
        {
            // Closes the old window before the next is built; assigning alone would construct the
            // new one while the old one still exists.
            doc.reset();
            doc = std::make_unique<CanvasDocument>();
            shownLayer = c.layer;
            // Any name other than "Glaze" gets the Alla Prima layer, so a row for a third layer
            // needs its own branch here. The casts give both sides of the conditional one type.
            layer = shownLayer == "Glaze" ? (Layer*) showInWindow<GlazeEffect> (*doc)
                                          : (Layer*) showInWindow<AllaPrimaEffect> (*doc);
        }
        LayerTool* tool = CanvasDocument::findTool (*layer, c.tool);
        ASSERT_NE (tool, nullptr);
        doc->component->selectTool (tool);
        pumpFor (30);
        EXPECT_TRUE (tool->isSelected());
        // Selecting the tool must also move its panel into the window's strip; without this check
        // a panel that exists but is shown nowhere would pass.
        EXPECT_EQ (tool->getOptionsPanel()->getParentComponent(), doc->component->getToolStrip()->getToolOptionsContainer());
        EXPECT_EQ (toolOptionIds (*tool), c.ids);
        for (auto& id : c.ids)
        {
            auto* control = toolOption (*tool, id);
            ASSERT_NE (control, nullptr) << id;
            // The ID list proves only that the controls exist. A width above zero and an x that
            // isn't negative show that they were laid out too.
            EXPECT_GT (control->getWidth(), 0) << id;
            EXPECT_GE (control->getX(), 0) << id;
        }
    }
}

TEST_F (ToolOptionsTest, BrushSizeSliderAndBracketKeysSizeBothBrushes)
{
    CanvasDocument doc;
    auto* effect = showInWindow<AllaPrimaEffect> (doc);
    // Both tools are needed because they share one size while their sliders differ in range: up to
    // 175 for painting on, up to 250 for painting off.
    auto* on = dynamic_cast<SxBrushLineTool*> (CanvasDocument::findTool (*effect, "brushOnTool"));
    auto* off = dynamic_cast<SxBrushLineTool*> (CanvasDocument::findTool (*effect, "brushOffTool"));
    ASSERT_NE (on, nullptr);
    ASSERT_NE (off, nullptr);
    auto* onSlider = sliderOf (toolOption (*on, "manualBrushSizeSliderPaintOn"));
    auto* offSlider = sliderOf (toolOption (*off, "manualBrushSizeSliderPaintOff"));
    ASSERT_NE (onSlider, nullptr);
    ASSERT_NE (offSlider, nullptr);
    EXPECT_EQ (onSlider->getMinimum(), 10.0);
    EXPECT_EQ (onSlider->getMaximum(), 175.0);
    EXPECT_EQ (offSlider->getMaximum(), 250.0);

    // The paint-on slider sets the shared size: both tools and the other slider follow.
    setSlider (*onSlider, 60.0);
    // The shared brush is reached without naming a document, so a size set here isn't tied to this
    // window; the last line of the test leaves it at 40 instead of the minimum.
    EXPECT_EQ (sharedManualBrush().brushSize, 60.0f);
    EXPECT_EQ (on->getBrushSize(), 60.0f);
    EXPECT_EQ (off->getBrushSize(), 60.0f);
    EXPECT_EQ (offSlider->getValue(), 60.0);

    // "]" and "[" step by a twentieth of the paint-on slider's maximum (8), stop at the ends.
    const int undoBefore = doc.component->getHistory().getSteps().getCurrentIndex();
    EXPECT_TRUE (doc.component->keyPressed (juce::KeyPress (']')));
    EXPECT_EQ (sharedManualBrush().brushSize, 68.0f);
    EXPECT_EQ (on->getBrushSize(), 68.0f);
    EXPECT_EQ (onSlider->getValue(), 68.0);
    EXPECT_EQ (offSlider->getValue(), 68.0);
    EXPECT_GT (doc.component->getHistory().getSteps().getCurrentIndex(), undoBefore);
    EXPECT_TRUE (doc.component->keyPressed (juce::KeyPress ('[')));
    EXPECT_EQ (sharedManualBrush().brushSize, 60.0f);

    // 172 + 8 would be 180, so the size stops at 175 and the key still counts as handled. Pressed
    // again at the limit it changes nothing and returns false, leaving the key to others.
    setSlider (*onSlider, 172.0);
    EXPECT_TRUE (doc.component->keyPressed (juce::KeyPress (']')));
    EXPECT_EQ (sharedManualBrush().brushSize, 175.0f);
    EXPECT_FALSE (doc.component->keyPressed (juce::KeyPress (']')));
    // The same at the lower end: 14 - 8 would be 6, so the size stops at 10, and the next press is
    // not handled.
    setSlider (*onSlider, 14.0);
    EXPECT_TRUE (doc.component->keyPressed (juce::KeyPress ('[')));
    EXPECT_EQ (sharedManualBrush().brushSize, 10.0f);
    EXPECT_FALSE (doc.component->keyPressed (juce::KeyPress ('[')));
    EXPECT_EQ (off->getBrushSize(), 10.0f);
    setSlider (*onSlider, 40.0);
}

TEST_F (ToolOptionsTest, AddAndDeleteDetailButtonsEditTheFocusEllipses)
{
    CanvasDocument doc;
    auto* effect = showInWindow<AllaPrimaEffect> (doc);
    auto* ellipse = dynamic_cast<SxEllipseTool*> (CanvasDocument::findTool (*effect, "ellipseTool"));
    ASSERT_NE (ellipse, nullptr);
    auto* add = toolOption (*ellipse, "addEllipseTool");
    auto* remove = toolOption (*ellipse, "removeEllipseTool");
    auto* detail = toolOption (*ellipse, "detailBrushSizeSlider");
    ASSERT_NE (add, nullptr);
    ASSERT_NE (remove, nullptr);
    ASSERT_NE (detail, nullptr);
    // Starts from no ellipses, where there is nothing to delete or resize, so both controls must
    // be off.
    ASSERT_TRUE (effect->focusEllipses.empty());
    EXPECT_FALSE (remove->isEnabled());
    EXPECT_FALSE (detail->isEnabled());

    // The first ellipse sits in the middle of the working image, a fifth of it wide
    // and high, selected; the ellipse tool becomes current.
    const auto* working = doc.component->getWorkingImage();
    ASSERT_NE (working, nullptr);
    // Read again before the fifth add below; each check compares with the position just before its
    // own action.
    int undo = doc.component->getHistory().getSteps().getCurrentIndex();
    click (doc, add);
    ASSERT_EQ (effect->focusEllipses.size(), 1u);
    // Refers into the vector, so it is good only until the next ellipse is added; the checks on it
    // must stay above the loop that adds more.
    const SxEllipse& first = effect->focusEllipses[0];
    // The division is done on whole numbers before the cast: a width of 333 gives a centre of 166,
    // not 166.5, and a radius of 66.
    EXPECT_EQ (first.center.x, (float) (working->width / 2));
    EXPECT_EQ (first.center.y, (float) (working->height / 2));
    EXPECT_EQ (first.radii.x, (float) (working->width / 5));
    EXPECT_EQ (first.radii.y, (float) (working->height / 5));
    // The rotation is only bounded to 0.1 either way, not fixed at zero.
    EXPECT_LE (std::abs (first.rotation), 0.1);
    EXPECT_TRUE (first.selected);
    EXPECT_TRUE (ellipse->isSelected());
    EXPECT_EQ (doc.view().getTool(), ellipse);
    EXPECT_TRUE (remove->isEnabled());
    EXPECT_TRUE (detail->isEnabled());
    EXPECT_GT (doc.component->getHistory().getSteps().getCurrentIndex(), undo);

    // Up to four; the add button then turns off and a fifth click changes nothing.
    for (int i = 0; i < 3; ++i)
        click (doc, add);
    ASSERT_EQ (effect->focusEllipses.size(), 4u);
    // Each new ellipse takes the selection over, so exactly one is selected and it is the last;
    // otherwise Delete Detail would have no single target.
    EXPECT_EQ (std::count_if (effect->focusEllipses.begin(), effect->focusEllipses.end(),
                              [] (const SxEllipse& e) { return e.selected; }), 1);
    EXPECT_TRUE (effect->focusEllipses.back().selected);
    EXPECT_FALSE (add->isEnabled());
    undo = doc.component->getHistory().getSteps().getCurrentIndex();
    // Goes past the button's disabled state, so the limit of four has to hold in the effect as
    // well, and a refused add must leave no history step.
    effect->controlChanged (add);   // a disabled button can't be clicked: the report itself
    EXPECT_EQ (effect->focusEllipses.size(), 4u);
    EXPECT_EQ (doc.component->getHistory().getSteps().getCurrentIndex(), undo);

    // Delete Detail drops the selected one, down to none; then it and the size turn off.
    click (doc, remove);
    EXPECT_EQ (effect->focusEllipses.size(), 3u);
    EXPECT_TRUE (add->isEnabled());
    click (doc, remove);
    click (doc, remove);
    click (doc, remove);
    EXPECT_TRUE (effect->focusEllipses.empty());
    EXPECT_FALSE (remove->isEnabled());
    EXPECT_FALSE (detail->isEnabled());
}

TEST_F (ToolOptionsTest, LightEditHandleOpensTheCallOutWhoseSlidersEditTheLight)
{
    CanvasDocument doc;
    auto* abrasion = showInWindow<AbrasionEffect> (doc);
    auto* tool = dynamic_cast<SxLightTool*> (CanvasDocument::findTool (*abrasion, "lightTool"));
    ASSERT_NE (tool, nullptr);
    // The edit handle answers only when handles are shown, so this condition has to hold before
    // the click can mean anything.
    ASSERT_FALSE (tool->hideHandles);
    doc.component->selectTool (tool);
    ASSERT_TRUE (tool->isSelected());
    ASSERT_FALSE (abrasion->getShading()->lights.empty());
    SxLight& light = *abrasion->getShading()->lights.front();
    // Set directly on the light, because the handle to be clicked belongs to the selected bulb.
    light.selected = true;

    // A click on the edit handle beside the selected bulb opens the call-out.
    const StrokePoint bulb = tool->lightHandlePosition (light);
    const PixelRect edit = tool->handleRect (bulb, SxLightTool::editHandle);
    const juce::Point<float> at ((edit.left + edit.right) / 2.0f, (edit.top + edit.bottom) / 2.0f);
    // A path of a single point is a press and release in place. The point is the middle of the
    // handle, worked out from the bulb's current position.
    dragOnCanvas (doc.view(), { at });
    pumpFor (50);
    // Asserted first because the following lines use the call-out through this pointer.
    ASSERT_NE (tool->getCallout(), nullptr);
    EXPECT_EQ (tool->getCallout()->getComponentID(), "LightEditCalloutBox");
    EXPECT_TRUE (tool->getCallout()->isVisible());
    juce::StringArray ids;
    for (auto* c : tool->getLightControls())
        ids.add (c->getComponentID());
    EXPECT_EQ (ids, juce::StringArray ({ "lightColorSlider", "shadowColorStrengthSlider", "shadowHeightSlider", "shadowRadiusSlider" }));

    // Each slider writes its light field; the owner records the change.
    struct Row { const char* id; float* field; double value; };
    const Row rows[] = { { "lightColorSlider", &light.lightStrength, 0.8 },
                         { "shadowColorStrengthSlider", &light.shadowStrength, 0.25 },
                         { "shadowHeightSlider", &light.shadowHeight, 4.0 },
                         { "shadowRadiusSlider", &light.shadowRadius, 21.0 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        juce::Slider* slider = nullptr;
        // The controls are searched by ID for each row, so the rows need not follow the order
        // checked above.
        for (auto* c : tool->getLightControls())
            if (c->getComponentID() == row.id)
                slider = sliderOf (c);
        ASSERT_NE (slider, nullptr);
        const int undo = doc.component->getHistory().getSteps().getCurrentIndex();
        slider->setValue (row.value, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (*row.field, (float) row.value);
        // Only the light strength is checked for a new history step; for the other three sliders
        // the test checks just the field's value.
        if (row.field == &light.lightStrength)   // a stored light value: the owner records it
            EXPECT_GT (doc.component->getHistory().getSteps().getCurrentIndex(), undo);
    }

    // Dismissing the call-out deletes it with its controls.
    tool->getCallout()->dismissBox();
    pumpFor (50);
    EXPECT_EQ (tool->getCallout(), nullptr);
    // The list holds plain pointers to controls that went with the box, so it has to be emptied
    // along with it.
    EXPECT_TRUE (tool->getLightControls().empty());
}

TEST_F (ToolOptionsTest, HiddenHandlesNeverOpenTheCallOut)
{
    CanvasDocument doc;
    auto* effect = showInWindow<AllaPrimaEffect> (doc);
    auto* tool = dynamic_cast<SxLightTool*> (CanvasDocument::findTool (*effect, "lightTool"));
    ASSERT_NE (tool, nullptr);
    // This layer's light tool hides its handles, unlike the one in the previous test, which is the
    // only difference that matters for the same click.
    ASSERT_TRUE (tool->hideHandles);
    doc.component->selectTool (tool);
    SxLight& light = *effect->getShading().lights.front();
    light.selected = true;
    const StrokePoint bulb = tool->lightHandlePosition (light);
    // The rectangle is still computed for a hidden handle, so the click lands exactly where the
    // edit handle would be.
    const PixelRect edit = tool->handleRect (bulb, SxLightTool::editHandle);
    dragOnCanvas (doc.view(), { juce::Point<float> ((edit.left + edit.right) / 2.0f, (edit.top + edit.bottom) / 2.0f) });
    // Gives a call-out that opens with a delay time to appear; without the pump the check below
    // could pass too early.
    pumpFor (30);
    EXPECT_EQ (tool->getCallout(), nullptr);
}
