// The point-list add-on on a landed layer: its two line tools with their option
// rows, the strokes the tools report (style by tool, the region renders while
// painting), the draw modes, fill / clear / invert, the size keys, and rescaling
// between preview and full size without drift.

#include "AddonTestLayer.h"

#include "optional/ui/addons/BrushPointListAddon.h"

#include "core/raster/SxImageAlphaByte.h"
#include "tools/brush/SxBrushLineTool.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
    // Checks two add-ons that keep brush work as lists of points and draw masks from them on
    // request. Points enter through paintSegment one at a time and form the current stroke;
    // strokeFinished stores it, and from then on it can be drawn, inverted, rescaled or dropped.
    // Tools, rows and sliders exist only after createToolStrip or buildEffectPanel, and
    // destroyControls takes them away. Size and opacity live in one brush shared by the add-ons,
    // so both fixtures reset it before they create theirs.
    class PointListAddon : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            BrushPointListAddon::sharedBrush() = {};
            addon = new BrushPointListAddon (*bench.layer, false);   // the layer owns it
        }

        /** A stroke through the points, painted with the tool as the tool reports it. */
        void paint (LayerTool* tool, const std::vector<StrokePoint>& points)
        {
            // The first point is passed as its own predecessor, so a stroke of n points makes n
            // calls and a single dab still paints. Points A, B give (A, A) and then (B, A). The
            // last argument is the erase flag, true just for the brush-off tool.
            for (size_t i = 0; i < points.size(); ++i)
                addon->paintSegment (tool, points[i], points[i > 0 ? i - 1 : 0], nullptr, tool == addon->brushOffTool);
            // Closes the stroke. Without this call it would stay in progress and would not join
            // the stored strokes.
            addon->strokeFinished (tool, points);
        }

        static StrokePoint at (float x, float y) { return { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }

        /** The number of mask pixels above 0. */
        static int painted (const SxImageAlphaByte& mask)
        {
            // A faint edge pixel counts as much as a full one, so the result measures the area
            // touched and not the strength.
            int n = 0;
            for (int i = 0; i < mask.width * mask.height; ++i)
                n += mask.pixels[i] > 0 ? 1 : 0;
            return n;
        }

        AddonTestBench bench;
        // Not an owning pointer: the add-on belongs to the bench's layer and must not be deleted
        // by a test.
        BrushPointListAddon* addon = nullptr;
    };
}

TEST_F (PointListAddon, BuildsTheTwoLineToolsWithTheirRowsUnlessToldNotTo)
{
    bench.layer->createToolStrip();
    const auto tools = bench.layer->getTools();
    ASSERT_EQ (tools.size(), 2u);
    EXPECT_EQ (tools[0]->getToolName(), "brushOnTool");
    EXPECT_EQ (tools[1]->getToolName(), "brushOffTool");
    EXPECT_EQ (tools[0], static_cast<LayerTool*> (addon->brushOnTool));
    EXPECT_FALSE (addon->brushOnTool->isErasing());
    EXPECT_TRUE (addon->brushOffTool->isErasing());
    EXPECT_EQ (addon->brushOnTool->lineCallback, addon);
    EXPECT_FLOAT_EQ (addon->brushOnTool->getBrushSoftness(), 1.0f);
    EXPECT_FLOAT_EQ (addon->brushOffTool->getBrushSize(), 120.0f);

    // Each row: size caption and slider, the "Mask:" caption and the three buttons.
    const std::vector<juce::String> first { "brushSize", "manualBrushSizeSlider", "strokesLabel1", "fillButton1", "clearButton1", "invertButton1" };
    // The lists are compared in order, so they fix the sequence of the controls too. The size
    // caption and slider have the same names in both rows; only the mask controls carry the row's
    // number.
    const std::vector<juce::String> second { "brushSize", "manualBrushSizeSlider", "strokesLabel2", "fillButton2", "clearButton2", "invertButton2" };
    EXPECT_EQ (AddonTestBench::childNames (*addon->brushOnTool->getOptionsPanel()), first);
    EXPECT_EQ (AddonTestBench::childNames (*addon->brushOffTool->getOptionsPanel()), second);
    EXPECT_EQ (addon->sizeSlider1->slider->getTooltip(), "Increase the size of the brush strokes");
    EXPECT_EQ (addon->sizeSlider2->slider->getTooltip(), "Changes the diameter of the brush.");
    EXPECT_DOUBLE_EQ (addon->sizeSlider1->slider->getMaximum(), 250.0);

    // Taking the controls down must empty the layer's tool list and also null the add-on's own
    // pointers, so that later calls can tell that nothing is built.
    addon->destroyControls();
    EXPECT_TRUE (bench.layer->getTools().empty());
    EXPECT_EQ (addon->brushOnTool, nullptr);
    EXPECT_EQ (addon->sizeSlider1, nullptr);

    // The flag is read when the strip is built, so it is set after the old tools are gone and
    // before the next build.
    addon->noTools = true;
    bench.layer->createToolStrip();
    EXPECT_TRUE (bench.layer->getTools().empty());
}

TEST_F (PointListAddon, StoresEachStrokeByToolAndRendersTheBrushSquareWhilePainting)
{
    bench.layer->createToolStrip();
    // Set after the tools were built at 120: a stroke takes its diameter from the shared brush at
    // painting time, hence the 20 expected below.
    BrushPointListAddon::sharedBrush().size = 20.0f;
    paint (addon->brushOnTool, { at (10, 10), at (30, 10) });
    paint (addon->brushOffTool, { at (50, 50) });

    const auto& strokes = addon->getStrokes();
    ASSERT_EQ (strokes.size(), 2u);
    EXPECT_EQ (strokes[0].strokeStyle, 0);
    EXPECT_EQ (strokes[1].strokeStyle, 1);
    EXPECT_EQ (strokes[0].points.size(), 2u);
    EXPECT_FLOAT_EQ (strokes[0].diameter(), 20.0f);
    EXPECT_FLOAT_EQ (strokes[0].softness(), 1.0f);
    EXPECT_FALSE (addon->isStrokeInProgress());

    // One region per step: the brush's square, r = size / 2 + 1.
    ASSERT_EQ (bench.renders.regions.size(), 3u);
    // With size 20, r is 11, and around (10, 10) that gives -1 to 21 on both axes. The region is
    // not cut off at the image's edge. Two points and one point make the three regions.
    EXPECT_EQ (bench.renders.regions[0], (PixelRect { -1.0f, -1.0f, 21.0f, 21.0f }));

    // Inverting keeps the strokes and swaps what they mean: the base goes from empty to filled,
    // style 0 becomes 1 and style 1 becomes 0.
    addon->invertStrokes();
    EXPECT_TRUE (addon->filled);
    EXPECT_EQ (addon->getStrokes()[0].strokeStyle, 1);
    EXPECT_EQ (addon->getStrokes()[1].strokeStyle, 0);
}

TEST_F (PointListAddon, DrawModesDrawWhatTheyNameAndPendingPointsOnlyOnce)
{
    bench.layer->createToolStrip();
    BrushPointListAddon::sharedBrush().size = 10.0f;
    paint (addon->brushOnTool, { at (20, 20), at (24, 20) });

    SxRef<SxImageAlphaByte> all (SxImageAlphaByte::createBlank (100, 100));
    SxRef<SxImageAlphaByte> withCurrent (SxImageAlphaByte::createBlank (100, 100));
    SxRef<SxImageAlphaByte> outside (SxImageAlphaByte::createBlank (100, 100));
    addon->renderStrokes (*all, BrushPointListAddon::allStrokes);
    addon->renderStrokes (*withCurrent, BrushPointListAddon::allWithCurrent);
    // The stroke is finished, so neither mode for the current stroke has anything to draw, and 7
    // is no known mode. All three go into one mask, so a single zero count covers them.
    addon->renderStrokes (*outside, BrushPointListAddon::pendingPart);
    addon->renderStrokes (*outside, BrushPointListAddon::wholeCurrent);
    addon->renderStrokes (*outside, 7);
    EXPECT_GT (painted (*all), 0);
    // With no stroke in progress the two modes must agree byte for byte, not just in the number of
    // pixels touched.
    EXPECT_EQ (std::memcmp (all->pixels, withCurrent->pixels, 100 * 100), 0);
    EXPECT_EQ (painted (*outside), 0);

    // During a stroke: the pending part once, then nothing until new points come.
    addon->paintSegment (addon->brushOnTool, at (70, 70), at (70, 70), nullptr, false);
    SxRef<SxImageAlphaByte> part (SxImageAlphaByte::createBlank (100, 100));
    // Drawing the pending part also consumes it. That is why the second call, into a new blank
    // mask, leaves no pixel, and why takePendingPoints then returns nothing.
    addon->renderStrokes (*part, BrushPointListAddon::pendingPart);
    const int first = painted (*part);
    EXPECT_GT (first, 0);
    SxRef<SxImageAlphaByte> again (SxImageAlphaByte::createBlank (100, 100));
    addon->renderStrokes (*again, BrushPointListAddon::pendingPart);
    EXPECT_EQ (painted (*again), 0);
    EXPECT_TRUE (addon->takePendingPoints().empty());

    SxRef<SxImageAlphaByte> whole (SxImageAlphaByte::createBlank (100, 100));
    // This mode draws from the stroke's full point list, so it still works after the pending
    // points were taken. The count equals the first one because the stroke has a single point.
    addon->renderStrokes (*whole, BrushPointListAddon::wholeCurrent);
    EXPECT_EQ (painted (*whole), first);
    EXPECT_EQ (addon->getCurrentStroke().points.size(), 1u);
}

TEST_F (PointListAddon, RowButtonsFillClearAndInvertAndTheSizeFollowsBothSliders)
{
    bench.layer->createToolStrip();
    paint (addon->brushOnTool, { at (5, 5) });
    paint (addon->brushOffTool, { at (6, 6) });

    auto* row2 = addon->brushOffTool->getOptionsPanel();
    auto click = [&] (const juce::String& name) { bench.layer->controlChanged (AddonTestBench::find (*row2, name)); };
    // Inversion comes first because it needs stored strokes to flip; the fill that follows throws
    // them away.
    click ("invertButton2");
    EXPECT_TRUE (addon->filled);
    EXPECT_EQ (addon->getStrokes()[0].strokeStyle, 1);
    click ("fillButton2");
    EXPECT_TRUE (addon->filled);
    EXPECT_TRUE (addon->getStrokes().empty());
    // Filling emptied the list, so a new stroke is painted to show that clearing drops strokes as
    // well as resetting the filled state.
    paint (addon->brushOnTool, { at (5, 5) });
    click ("clearButton2");
    EXPECT_FALSE (addon->filled);
    EXPECT_TRUE (addon->getStrokes().empty());

    // The brush-off row's slider moves the other one and both tools.
    addon->sizeSlider2->slider->setValue (77.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (BrushPointListAddon::sharedBrush().size, 77.0f);
    EXPECT_DOUBLE_EQ (addon->sizeSlider1->slider->getValue(), 77.0);
    EXPECT_FLOAT_EQ (addon->brushOnTool->getBrushSize(), 77.0f);
    EXPECT_FLOAT_EQ (addon->brushOffTool->getBrushSize(), 77.0f);
}

TEST_F (PointListAddon, SizeKeysStepATenthOfTheMaximumWithinTheRange)
{
    bench.layer->createToolStrip();
    struct Case { float size; int key; bool used; float after; };
    // The step is 250 / 10 = 25. From 20 the key would lead to -5, which is held at 5 and still
    // counts as used. The letter x is no size key and leaves 100 alone.
    const Case cases[] = {
        { 120.0f, ']', true, 145.0f }, { 240.0f, ']', true, 250.0f }, { 250.0f, ']', false, 250.0f },
        { 20.0f, '[', true, 5.0f },    { 5.0f, '[', false, 5.0f },    { 100.0f, 'x', false, 100.0f },
    };
    for (const auto& c : cases)
    {
        BrushPointListAddon::sharedBrush().size = c.size;
        EXPECT_EQ (addon->keyPressed (juce::KeyPress (c.key)), c.used) << c.size << " " << (char) c.key;
        EXPECT_FLOAT_EQ (BrushPointListAddon::sharedBrush().size, c.after);
        // The size was written straight into the shared brush, so slider and tools are compared
        // only after a used key has brought them into line.
        if (c.used)
        {
            EXPECT_DOUBLE_EQ (addon->sizeSlider1->slider->getValue(), c.after);
            EXPECT_FLOAT_EQ (addon->brushOffTool->getBrushSize(), c.after);
        }
    }

    // Not while a stroke is painted.
    BrushPointListAddon::sharedBrush().size = 120.0f;
    addon->paintSegment (addon->brushOnTool, at (1, 1), at (1, 1), nullptr, false);
    // From 120 the same key gave 145 in the first case above, so the refusal here comes from the
    // open stroke alone.
    EXPECT_FALSE (addon->keyPressed (juce::KeyPress (']')));
}

TEST_F (PointListAddon, RescalingUpAndDownReturnsTheSamePoints)
{
    bench.layer->createToolStrip();
    struct Case { int w0, h0, w1, h1; };
    // A doubling, a halving, a pair whose width and height ratios differ, and a strong reduction
    // from 1024 to 97 where rounding would show.
    const Case cases[] = { { 640, 480, 1280, 960 }, { 1280, 960, 640, 480 }, { 333, 211, 1000, 777 }, { 1024, 683, 97, 61 } };
    for (const auto& c : cases)
    {
        addon->setStrokes ({});
        BrushPointListAddon::sharedBrush().size = 33.0f;
        // The fractions have no exact binary form, so scaling up and dividing back could miss the
        // last bit.
        paint (addon->brushOnTool, { at (0.1f, 0.3f), at (101.7f, 55.9f), at (319.3f, 210.1f) });
        paint (addon->brushOffTool, { at (7.77f, 3.33f) });
        // A copy, not a reference, because rescaling changes the add-on's own list.
        const auto before = addon->getStrokes();

        // The names stand for the first and second size of the case; in the halving case this one
        // is the bigger. The images stay blank, since what is checked depends only on their sizes.
        SxRef<SxImageRgbaBytes> small (SxImageRgbaBytes::createBlank (c.w0, c.h0));
        SxRef<SxImageRgbaBytes> large (SxImageRgbaBytes::createBlank (c.w1, c.h1));
        bench.layer->rescaleEditsFrom (small.get(), large.get());
        const auto& scaled = addon->getStrokes();
        ASSERT_EQ (scaled.size(), before.size());
        // Width scales x and height scales y separately. For 333 x 211 to 1000 x 777 the point
        // (101.7, 55.9) lands near (305.4, 205.9).
        EXPECT_FLOAT_EQ (scaled[0].points[1].x, 101.7f * (float) c.w1 / (float) c.w0);
        EXPECT_FLOAT_EQ (scaled[0].points[1].y, 55.9f * (float) c.h1 / (float) c.h0);

        // The way back gets the same two images as the way out, which makes it the other half of
        // that pair.
        bench.layer->rescaleEditsTo (small.get(), large.get());
        const auto& back = addon->getStrokes();
        ASSERT_EQ (back.size(), before.size());
        for (size_t s = 0; s < back.size(); ++s)
        {
            // Compared exactly, unlike the scaled values above: the return has to give the
            // original numbers back, not close ones, or repeated switching would slowly move the
            // strokes.
            EXPECT_EQ (back[s].diameter(), before[s].diameter());
            EXPECT_EQ (back[s].strokeStyle, before[s].strokeStyle);
            ASSERT_EQ (back[s].points.size(), before[s].points.size());
            for (size_t i = 0; i < back[s].points.size(); ++i)
            {
                EXPECT_EQ (back[s].points[i].x, before[s].points[i].x) << c.w0 << "->" << c.w1;
                EXPECT_EQ (back[s].points[i].y, before[s].points[i].y) << c.w0 << "->" << c.w1;
            }
        }
    }

    // An unpaired return leaves the strokes as they are.
    const auto now = addon->getStrokes();
    // The loop's last pass has already closed its pair, so there is nothing to undo here and the
    // missing images do no harm.
    bench.layer->rescaleEditsTo (nullptr, nullptr);
    EXPECT_EQ (addon->getStrokes().size(), now.size());
}

//==============================================================================
// The effect-panel form: its tools handed to the layer or shown in a panel of its
// own, its saved keys, its tool keys and its reset button.

#include "optional/ui/addons/BrushPointListAddonEffectUI.h"
#include "optional/ui/sliders/SxProBrushSizeSlider.h"
#include "core/formats/SxPropertySet.h"
#include "widgets/base/SxLabel.h"
#include "widgets/layout/SxLayoutComponent.h"

namespace
{
    // Fixture for the effect-panel form. It leaves the choice of building to the test, because the
    // controls can come from the layer's tool strip or from a panel of the add-on's own.
    class PointListEffectPanel : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            BrushPointListAddon::sharedBrush() = {};
            addon = new BrushPointListAddonEffectUI (*bench.layer, false);
        }

        AddonTestBench bench;
        BrushPointListAddonEffectUI* addon = nullptr;
    };
}

TEST_F (PointListEffectPanel, SavedKeysRoundTripAndTheChosenToolComesBackCurrent)
{
    BrushPointListAddon::sharedBrush().size = 80.0f;
    BrushPointListAddon::sharedBrush().opacity = 0.4f;
    // An index into the two tools: 0 is brush-on and 1 is brush-off.
    addon->selectedTool = 1;
    SxPropertySet set;
    bench.layer->saveSettings (set, nullptr);
    EXPECT_DOUBLE_EQ (set.getDoubleValue ("BrisaneBrushBrushSize"), 80.0);
    // The opacity is stored from a float, and 0.4f widened to double is not exactly 0.4, so a
    // small tolerance is needed.
    EXPECT_NEAR (set.getDoubleValue ("BrisaneBrushBrushOpacity"), 0.4, 1e-6);
    EXPECT_EQ (set.getIntValue ("BrisaneBrushSelectedTool"), 1);

    // Brush and tool choice go back to their defaults first, so the values checked after loading
    // can only have come from the saved set.
    BrushPointListAddon::sharedBrush() = {};
    addon->selectedTool = 0;
    bench.layer->loadSettings (set, nullptr);
    EXPECT_FLOAT_EQ (BrushPointListAddon::sharedBrush().size, 80.0f);
    EXPECT_NEAR (BrushPointListAddon::sharedBrush().opacity, 0.4f, 1e-6);
    EXPECT_EQ (addon->selectedTool, 1);

    SxLayoutComponent panel (1, 0);
    bench.host.controlColumn.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 256, 300);
    // Built after loading, so the panel has to pick up the restored state: size 80 on slider and
    // tools, and the brush-off tool made current in the owner.
    addon->buildEffectPanel (panel);
    EXPECT_TRUE (addon->panelReady);
    EXPECT_EQ (bench.owner.currentTool, static_cast<LayerTool*> (addon->brushOffTool));
    EXPECT_FLOAT_EQ (addon->brushOnTool->getBrushSize(), 80.0f);
    EXPECT_NEAR (addon->brushOffTool->getBrushOpacity(), 0.4f, 1e-6);
    ASSERT_NE (addon->sizeSliderPro, nullptr);
    EXPECT_EQ (addon->sizeSliderPro->getName(), "manualBrushSizeSlider02");
    EXPECT_DOUBLE_EQ (addon->sizeSliderPro->slider->getValue(), 80.0);
    // The slider shows opacity as a percentage, so 0.4 reads 40.
    EXPECT_EQ (addon->opacitySliderPro->number->numberLabel->getText(), "40");
    EXPECT_NE (AddonTestBench::find (panel, "resetToolButton"), nullptr);
    // The position is already in place when buildEffectPanel returns, before the layout pass that
    // follows.
    EXPECT_EQ (addon->brushOnTool->getBounds(), juce::Rectangle<int> (62, 3, 24, 24));
    panel.layoutNow();
    bench.host.screenshot ("BrushPointListAddonEffectUI");

    // Missing keys load the defaults.
    bench.layer->loadSettings (SxPropertySet(), nullptr);
    // A missing key resets its value instead of keeping the current one: 80 returns to 120, 0.4 to
    // 1 and tool 1 to tool 0. This also holds while the panel is open.
    EXPECT_FLOAT_EQ (BrushPointListAddon::sharedBrush().size, 120.0f);
    EXPECT_FLOAT_EQ (BrushPointListAddon::sharedBrush().opacity, 1.0f);
    EXPECT_EQ (addon->selectedTool, 0);

    addon->destroyControls();
    EXPECT_EQ (addon->brushOnTool, nullptr);
    // The owner must let go of the current tool as well, or it would keep pointing at one that no
    // longer exists.
    EXPECT_EQ (bench.owner.currentTool, nullptr);
}

TEST_F (PointListEffectPanel, ToolsGoToTheLayerUnlessToldNotToAndTheKeysStepBy25)
{
    addon->noTools = true;
    bench.layer->createToolStrip();
    EXPECT_TRUE (bench.layer->getTools().empty());
    // The same add-on is asked again after the flag is cleared, which shows that the flag is
    // looked at on each build and not just once.
    addon->noTools = false;
    bench.layer->createToolStrip();
    ASSERT_EQ (bench.layer->getTools().size(), 2u);
    EXPECT_FLOAT_EQ (addon->brushOnTool->getBrushSoftness(), 0.2f);
    // The tools' option rows stay empty in this form. The softness also differs from the plain
    // add-on: 0.2 here, 1 there.
    EXPECT_EQ (addon->brushOnTool->getOptionsPanel()->getNumChildComponents(), 0);

    struct Case { float size; int key; bool used; float after; };
    // B and E are reported as unused and leave the size at 100, although E does change the current
    // tool. E has to stay last, because the check after the loop depends on it.
    const Case cases[] = { { 240.0f, ']', true, 250.0f }, { 250.0f, ']', false, 250.0f }, { 30.0f, '[', true, 5.0f },
                           { 5.0f, '[', false, 5.0f }, { 100.0f, 'B', false, 100.0f }, { 100.0f, 'E', false, 100.0f } };
    for (const auto& c : cases)
    {
        BrushPointListAddon::sharedBrush().size = c.size;
        EXPECT_EQ (addon->keyPressed (juce::KeyPress (c.key)), c.used) << (char) c.key;
        EXPECT_FLOAT_EQ (BrushPointListAddon::sharedBrush().size, c.after);
    }
    EXPECT_EQ (bench.owner.currentTool, static_cast<LayerTool*> (addon->brushOffTool));   // "E" came last

    // One finished dab, so that the reset has a stroke to remove.
    addon->paintSegment (addon->brushOnTool, { 3, 3, 1, 0, 0, 0 }, { 3, 3, 1, 0, 0, 0 }, nullptr, false);
    addon->strokeFinished (addon->brushOnTool, { { 3, 3, 1, 0, 0, 0 } });
    // A bare component with the right name is enough, since the add-on knows its reset button by
    // name and not by pointer. No panel has to be built for this.
    juce::Component reset;
    reset.setName ("resetToolButton");
    bench.layer->controlChanged (&reset);
    EXPECT_TRUE (addon->getStrokes().empty());
}
