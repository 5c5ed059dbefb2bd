// The colour-stroke add-ons on a landed layer: the strokes they record (style by
// tool and kind, diameters per step, the listener), the draw modes, inversion,
// the size keys, fill and clear, settings, rescaling without drift, the three
// tools, and the panel with its three tabs.

#include "AddonTestLayer.h"

#include "optional/ui/addons/BrisaneBrushPointListAddon.h"
#include "optional/ui/layout/SxTabController.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "tests/core/CoreTestHelpers.h"
#include "tools/brush/SxBrushLineTool.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/sliders/SxSlider.h"
#include "widgets/sliders/SxSliderBase.h"

#include <cstring>

namespace
{
    // Counts what the add-on reports, so a test can tell one call per segment from one per stroke.
    // Picks and shifts grow together, which keeps shifts[i] the modifier state of picks[i].
    struct Heard : public ColourStrokeListener
    {
        void segmentPainted (LayerTool*, const StrokePoint&, const StrokePoint&, bool) override { ++segments; }
        void strokeFinished (LayerTool*) override                                             { ++strokes; }
        void colourPicked (SxEyeDropperTool*, const StrokePoint& p, bool shift) override     { picks.push_back (p); shifts.push_back (shift); }
        int segments = 0, strokes = 0;
        std::vector<StrokePoint> picks;
        std::vector<bool> shifts;
    };

    // Points differ only in position here; the other four fields are held constant so they cannot
    // cause a difference between strokes.
    StrokePoint at (float x, float y) { return { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }

    // Templated on the add-on type so that both add-ons run on the same set-up. GoogleTest builds
    // a new fixture per test, so each test gets its own bench, layer and add-on.
    template <class Addon>
    class ColourStrokeAddonTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // shared() is reached without an add-on and outlives the fixture. Without this reset,
            // a size or selected tool set by one test would carry over into the next. It comes
            // before the add-on is constructed, so that the add-on starts from the defaults.
            BrisaneBrushPointListAddon::shared() = {};
            bench.setWorkingSize (200, 150);
            addon = new Addon (*bench.layer, false);   // the layer owns it
        }

        /** A stroke through the points, as the tool reports it. */
        void paint (LayerTool* tool, const std::vector<StrokePoint>& points)
        {
            // The first point is passed as its own predecessor, so points a, b, c give the calls
            // (a, a), (b, a), (c, b). A single point still makes one segment. The last argument is
            // true just for the erasing tool. The tool pointers come from createToolStrip(), so
            // callers run that first.
            for (size_t i = 0; i < points.size(); ++i)
                addon->paintSegment (tool, points[i], points[i > 0 ? i - 1 : 0], nullptr, tool == addon->brushOffTool);
            // Ends the stroke: the working stroke moves to the finished list and the next segment
            // starts with an empty one.
            addon->strokeFinished (tool, {});
        }

        static juce::KeyPress key (int code) { return juce::KeyPress (code); }

        // Declared before the bench, so it is constructed first and destroyed last. The add-on
        // therefore lives entirely within the folder's lifetime, including while its layer is
        // being torn down.
        coretest::TemporaryAppDataFolder appData { "colour_stroke_addon" };
        AddonTestBench bench;
        Addon* addon = nullptr;
    };

    using ColourStrokeAddon = ColourStrokeAddonTest<BrisaneBrushPointListAddon>;
    using ColorizeStrokeAddon = ColourStrokeAddonTest<BrisaneColorizeBrushPointListAddon>;
}

TEST_F (ColourStrokeAddon, ThreeToolsAndTheBrushColourFromTheSettings)
{
    // The colour of an add-on built before any colour has been stored; the last part of the test
    // replaces it.
    EXPECT_EQ (addon->brushColour, makeColourWord (255, 255, 128, 128));
    bench.layer->createToolStrip();
    const auto tools = bench.layer->getTools();
    ASSERT_EQ (tools.size(), 3u);
    EXPECT_EQ (tools[0]->getToolName(), "brushOnTool");
    EXPECT_EQ (tools[1]->getToolName(), "brushOffTool");
    EXPECT_EQ (tools[2]->getToolName(), "eyeDropperTool");
    EXPECT_FALSE (addon->brushOnTool->isErasing());
    EXPECT_TRUE (addon->brushOffTool->isErasing());
    EXPECT_EQ (addon->brushOnTool->lineCallback, addon);
    EXPECT_EQ (addon->eyeDropperTool->callback, addon);
    EXPECT_EQ (addon->brushOffTool->getTooltip(), "Erase the paint : keyboard ( E )");
    EXPECT_EQ (addon->brushOnTool->getTooltip(), "Paint using a custom color : keyboard ( B )");

    // A colour the user chose is kept in the settings for the next add-on.
    addon->brushColour = makeColourWord (255, 10, 20, 30);
    // Assigning the field alone stores nothing that this test relies on; the change notification
    // does, and it accepts null for the component.
    addon->controlChanged (nullptr);
    // Built on the same layer while the first add-on still exists, so the colour can reach it only
    // through what was stored. It is not deleted here because the layer owns its add-ons.
    auto* second = new BrisaneBrushPointListAddon (*bench.layer, true);
    EXPECT_EQ (second->brushColour, makeColourWord (255, 10, 20, 30));
}

TEST_F (ColourStrokeAddon, ToolBarLayoutPutsSizeAndOpacityUnderTheBrushTools)
{
    // Both values are set before createToolStrip(), which builds the options panels: the layout
    // flag decides what they contain, and the size is what their sliders show at first.
    addon->usesToolBarLayout = true;
    BrisaneBrushPointListAddon::shared().size = 64.0f;
    bench.layer->createToolStrip();
    for (SxBrushLineTool* tool : { addon->brushOnTool, addon->brushOffTool })
    {
        ASSERT_NE (tool->getOptionsPanel(), nullptr);
        // childNames() keeps child order, so this checks the order of the controls as well as
        // their presence.
        EXPECT_EQ (AddonTestBench::childNames (*tool->getOptionsPanel()),
                   (std::vector<juce::String> { "resetToolButton", "brushSize", "manualBrushSizeSlider", "brushOpacity", "manualBrushOpacitySlider" }));
        auto* size = AddonTestBench::find<SxSlider> (*tool->getOptionsPanel(), "manualBrushSizeSlider");
        ASSERT_NE (size, nullptr);
        EXPECT_EQ (size->getBounds(), juce::Rectangle<int> (95, 5, 120, 21));
        // One shared size feeds both places: the slider inside the wrapper and the tool's own
        // brush size have to agree on 64 for each of the two brushes.
        EXPECT_DOUBLE_EQ (size->slider->getValue(), 64.0);
        EXPECT_FLOAT_EQ (tool->getBrushSize(), 64.0f);
    }
    // The eye-dropper gets an options panel as well, but one without controls.
    EXPECT_EQ (AddonTestBench::childNames (*addon->eyeDropperTool->getOptionsPanel()).size(), 0u);
}

TEST_F (ColourStrokeAddon, StrokesRecordStyleDiametersAndTheListenersHear)
{
    Heard heard;
    addon->strokeListener = &heard;
    bench.layer->createToolStrip();

    // The size changes between two segments of one stroke. The diameter is read afresh for each
    // segment, so the list becomes 40, 60 and not one value repeated.
    BrisaneBrushPointListAddon::shared().size = 40.0f;
    addon->paintSegment (addon->brushOnTool, at (100, 100), at (100, 100), nullptr, false);
    BrisaneBrushPointListAddon::shared().size = 60.0f;
    addon->paintSegment (addon->brushOnTool, at (110, 100), at (100, 100), nullptr, false);
    EXPECT_EQ (addon->getWorkingStroke().brushDiameterList, (std::vector<float> { 40.0f, 60.0f }));
    ASSERT_FALSE (bench.renders.regions.empty());
    const auto& r = bench.renders.regions.back();   // h = trunc(60 / 2 + 1) = 31 around (110, 100)
    EXPECT_EQ (r.left, 79.0f);
    EXPECT_EQ (r.right, 141.0f);
    EXPECT_EQ (r.top, 69.0f);
    // Set after both segments but before the stroke ends. The finished stroke still carries 0.8,
    // so the variance is read at the finish and not when painting starts.
    BrisaneBrushPointListAddon::shared().colourVariance = 0.8f;
    addon->strokeFinished (addon->brushOnTool, {});

    ASSERT_EQ (addon->getColourStrokes().size(), 1u);
    // This reference points into the add-on's list, so its checks come before the next paint(),
    // which adds a stroke and can move the elements.
    const auto& s = addon->getColourStrokes()[0];
    EXPECT_EQ (s.strokeStyle, 0);
    EXPECT_EQ (s.points.size(), 2u);
    EXPECT_EQ (s.diameter(), 60.0f);   // the size at the end of the stroke
    EXPECT_EQ (s.brushDiameterList.size(), 2u);
    EXPECT_EQ (s.colour(), addon->brushColour);
    EXPECT_EQ (s.hueVariance, 0.8f);
    EXPECT_TRUE (addon->getWorkingStroke().points.empty());
    // Checked before the erase stroke below, which would raise the counts to 4 segments and 2
    // strokes. The opening segment counts although its two points are the same.
    EXPECT_EQ (heard.segments, 2);
    EXPECT_EQ (heard.strokes, 1);

    paint (addon->brushOffTool, { at (20, 20), at (30, 30) });
    EXPECT_EQ (addon->getColourStrokes()[1].strokeStyle, 1);

    // The eye-dropper's picks go to the listener (and nowhere without one).
    addon->colourPicked (addon->eyeDropperTool, at (5, 6), true);
    ASSERT_EQ (heard.picks.size(), 1u);
    EXPECT_TRUE (heard.shifts[0]);
    // Detaching also matters for lifetime: heard is a local of this test, while the add-on lives
    // on until the fixture is destroyed.
    addon->strokeListener = nullptr;
    addon->colourPicked (addon->eyeDropperTool, at (5, 6), false);
    EXPECT_EQ (heard.picks.size(), 1u);
}

TEST_F (ColourStrokeAddon, DrawModesAndPendingPoints)
{
    bench.layer->createToolStrip();
    BrisaneBrushPointListAddon::shared().size = 20.0f;
    // Sets up one finished stroke on row 20 and then an unfinished one on row 80, so that a pixel
    // on either row shows which of the two a draw mode includes.
    paint (addon->brushOnTool, { at (20, 20), at (60, 20) });
    addon->paintSegment (addon->brushOnTool, at (100, 80), at (100, 80), nullptr, false);
    addon->paintSegment (addon->brushOnTool, at (140, 80), at (100, 80), nullptr, false);

    auto draw = [this] (int mode)
    {
        // A fresh blank mask per call, so nothing from an earlier mode shows through. Rows are 200
        // bytes wide, which makes pixel (x, y) index y * 200 + x in the checks below.
        SxRef<SxImageAlphaByte> mask (sxAdopt (SxImageAlphaByte::createBlank (200, 150)));
        addon->renderStrokes (*mask, mode);
        return mask;
    };

    const auto all = draw (BrushPointListAddon::allStrokes);
    EXPECT_GT (all->pixels[20 * 200 + 40], 0);
    // Pixel (120, 80) lies midway along the working stroke from x = 100 to 140, so zero here means
    // that unfinished strokes are left out.
    EXPECT_EQ (all->pixels[80 * 200 + 120], 0);
    const auto withCurrent = draw (BrushPointListAddon::allWithCurrent);
    EXPECT_GT (withCurrent->pixels[80 * 200 + 120], 0);
    EXPECT_EQ (addon->takePendingPoints().size(), 2u);   // modes 0 and 3 keep them; taking empties

    // The two earlier points have been taken, so this is the only pending one. With a diameter of
    // 20 the new part reaches (160, 80) but stays well clear of (100, 80), which is what the next
    // two checks tell apart.
    addon->paintSegment (addon->brushOnTool, at (160, 80), at (140, 80), nullptr, false);
    const auto part = draw (BrushPointListAddon::pendingPart);
    EXPECT_GT (part->pixels[80 * 200 + 160], 0);
    EXPECT_EQ (part->pixels[80 * 200 + 100], 0);
    const auto again = draw (BrushPointListAddon::pendingPart);   // each pending point drawn once
    EXPECT_EQ (again->pixels[80 * 200 + 160], 0);
    // Drawing the pending part uses up the pending points but not the stroke, so the whole working
    // stroke can still be drawn from its first point.
    const auto whole = draw (BrushPointListAddon::wholeCurrent);
    EXPECT_GT (whole->pixels[80 * 200 + 100], 0);
    EXPECT_GT (whole->pixels[80 * 200 + 160], 0);

    // The same strokes give the same bytes twice.
    const auto twice = draw (BrushPointListAddon::allWithCurrent);
    const auto thrice = draw (BrushPointListAddon::allWithCurrent);
    EXPECT_EQ (std::memcmp (twice->pixels, thrice->pixels, 200u * 150u), 0);
}

TEST_F (ColourStrokeAddon, InvertFillAndClear)
{
    bench.layer->createToolStrip();
    paint (addon->brushOnTool, { at (10, 10) });
    paint (addon->brushOffTool, { at (20, 20) });
    // Inverting swaps styles 0 and 1 in each finished stroke and toggles the fill. Both have to
    // change together for the picture to be the opposite, and doing it twice gives back the
    // starting state.
    addon->invertStrokes();
    EXPECT_TRUE (addon->filled);
    EXPECT_EQ (addon->getColourStrokes()[0].strokeStyle, 1);
    EXPECT_EQ (addon->getColourStrokes()[1].strokeStyle, 0);
    addon->invertStrokes();
    EXPECT_FALSE (addon->filled);
    EXPECT_EQ (addon->getColourStrokes()[0].strokeStyle, 0);
    EXPECT_EQ (addon->getColourStrokes()[1].strokeStyle, 1);

    // Fill and clear drop every finished stroke; the one being painted stays.
    addon->paintSegment (addon->brushOnTool, at (50, 50), at (50, 50), nullptr, false);
    // The add-on picks the action by the component's name, so plain components with the right
    // names can stand in for the panel's buttons.
    juce::Component fill, clear;
    fill.setName ("fillButton2");
    clear.setName ("clearButton1");
    addon->controlChanged (&fill);
    EXPECT_TRUE (addon->filled);
    EXPECT_TRUE (addon->getColourStrokes().empty());
    EXPECT_EQ (addon->getWorkingStroke().points.size(), 1u);
    // Adds a finished stroke again, so that clear has something to drop; fill has already emptied
    // the list.
    paint (addon->brushOnTool, { at (60, 60) });
    addon->controlChanged (&clear);
    EXPECT_FALSE (addon->filled);
    EXPECT_TRUE (addon->getColourStrokes().empty());
}

TEST_F (ColorizeStrokeAddon, PaintsWithThePhotosColoursAndInvertsToThem)
{
    bench.layer->createToolStrip();
    EXPECT_EQ (addon->brushOnTool->getTooltip(), "Paint using the original color : keyboard ( B )");
    paint (addon->brushOnTool, { at (10, 10) });
    paint (addon->brushOffTool, { at (20, 20) });
    // This add-on records its paint strokes as style 2, where the other one records 0. Inversion
    // therefore swaps 2 with 1, and an erase stroke turns into 2 and never into 0.
    EXPECT_EQ (addon->getColourStrokes()[0].strokeStyle, 2);
    addon->invertStrokes();
    EXPECT_EQ (addon->getColourStrokes()[0].strokeStyle, 1);
    EXPECT_EQ (addon->getColourStrokes()[1].strokeStyle, 2);
}

TEST_F (ColourStrokeAddon, SizeKeysStepBySixOrTwelveWithinTheRange)
{
    bench.layer->createToolStrip();
    // A reference to the shared value, so writing it sets the starting size of each case and
    // reading it gives the result of the key press.
    auto& size = BrisaneBrushPointListAddon::shared().size;
    struct Case { float from; int key; bool used; float to; };
    // The step is 6 below 50 and 12 from 50 up: 44 goes to 50, then 50 to 62 or 38. Results are
    // held within 5 to 250, so 8 - 6 gives 5 and 245 + 12 gives 250. A key that cannot move the
    // size any further counts as not used.
    const Case cases[] = {
        { 44.0f, ']', true, 50.0f }, { 50.0f, ']', true, 62.0f }, { 50.0f, '[', true, 38.0f },
        { 8.0f, '[', true, 5.0f },   { 245.0f, ']', true, 250.0f }, { 5.0f, '[', false, 5.0f },
        { 250.0f, ']', false, 250.0f }, { 100.0f, 'Q', false, 100.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " " + juce::String::charToString ((juce::juce_wchar) c.key));
        size = c.from;
        EXPECT_EQ (addon->keyPressed (key (c.key)), c.used);
        EXPECT_EQ (size, c.to);
        if (c.used)
            EXPECT_EQ (addon->brushOnTool->getBrushSize(), c.to);
    }

    // The tool keys make their tool current and report the key as not used.
    EXPECT_FALSE (addon->keyPressed (key ('I')));
    EXPECT_EQ (bench.owner.currentTool, static_cast<LayerTool*> (addon->eyeDropperTool));
    EXPECT_FALSE (addon->keyPressed (key ('E')));
    EXPECT_EQ (bench.owner.currentTool, static_cast<LayerTool*> (addon->brushOffTool));
}

TEST_F (ColourStrokeAddon, SettingsRoundTripWithTheirDefaults)
{
    auto& shared = BrisaneBrushPointListAddon::shared();
    shared.size = 77.0f;
    shared.opacity = 0.4f;
    shared.selectedTool = 2;
    addon->brushColour = makeColourWord (200, 11, 22, 33);
    addon->paletteName = "Color Palette : Autumn";
    SxPropertySet set;
    addon->saveSettings (set, nullptr);
    EXPECT_EQ (set.getIntValue ("brushColor.green"), 22);
    EXPECT_FALSE (set.containsKey ("brushColor.alpha"));

    // shared is a reference, so this resets the add-ons' common state itself. Together with the
    // black colour below, it makes sure that the values checked next come from the property set.
    shared = {};
    addon->brushColour = makeColourWord (200, 0, 0, 0);
    addon->loadSettings (set, nullptr);
    EXPECT_EQ (shared.size, 77.0f);
    EXPECT_EQ (shared.opacity, 0.4f);
    EXPECT_EQ (shared.selectedTool, 2);
    EXPECT_EQ (addon->brushColour, makeColourWord (200, 11, 22, 33));   // the alpha is not stored
    EXPECT_EQ (addon->paletteName, "Color Palette : Autumn");

    SxPropertySet empty;
    empty.setString ("SxLabelColorPickerWithColorHistoryPaletteName", "");
    addon->loadSettings (empty, nullptr);
    EXPECT_EQ (shared.size, 120.0f);
    EXPECT_EQ (shared.opacity, 1.0f);
    EXPECT_EQ (shared.selectedTool, 0);
    // Keys that are absent load as defaults, overwriting the values loaded before. The colour
    // falls back to grey 120 while the alpha of 200 is again kept from the add-on, since the set
    // never carries it.
    EXPECT_EQ (addon->brushColour, makeColourWord (200, 120, 120, 120));
    EXPECT_EQ (addon->paletteName, "Color Palette : ");
}

TEST_F (ColourStrokeAddon, RescaleAndBackRestoresTheStrokesExactly)
{
    bench.layer->createToolStrip();
    BrisaneBrushPointListAddon::shared().size = 33.3f;
    paint (addon->brushOnTool, { at (10.1f, 20.7f), at (55.55f, 70.3f), at (199.9f, 149.1f) });
    // A copy, not a reference, because both rescales change the add-on's strokes.
    const auto before = addon->getColourStrokes();

    SxRef<SxImageRgbaBytes> small (sxAdopt (SxImageRgbaBytes::createBlank (200, 150)));
    SxRef<SxImageRgbaBytes> large (sxAdopt (SxImageRgbaBytes::createBlank (1337, 1001)));
    addon->rescaleEditsFrom (small.get(), large.get());
    const auto& scaled = addon->getColourStrokes()[0];
    // Width ratio 1337 / 200 = 6.685 takes the diameter from 33.3 to about 222.6. The height
    // ratio, 1001 / 150, is about 6.673, so using it for diameters would fail here.
    EXPECT_FLOAT_EQ (scaled.points[1].x, 55.55f * 1337.0f / 200.0f);
    EXPECT_FLOAT_EQ (scaled.brushDiameterList[0], 33.3f * 1337.0f / 200.0f);
    addon->rescaleEditsTo (small.get(), large.get());

    const auto& after = addon->getColourStrokes();
    ASSERT_EQ (after.size(), before.size());
    // Compared bit by bit: scaling floats up and dividing them down again can be off in the last
    // digit, and such errors would add up over repeated size changes.
    EXPECT_EQ (std::memcmp (after[0].points.data(), before[0].points.data(), before[0].points.size() * sizeof (StrokePoint)), 0);
    EXPECT_EQ (after[0].brushDiameterList, before[0].brushDiameterList);
    EXPECT_EQ (after[0].diameter(), before[0].diameter());
}

TEST_F (ColourStrokeAddon, PanelHasThreeTabsAndRemembersTheTool)
{
    BrisaneBrushPointListAddon::shared().selectedTool = 0;
    // The control column does not take ownership of the panel, so the test deletes it itself at
    // the end, after destroyControls().
    auto* panel = new SxLayoutComponent (1, 0);
    bench.host.controlColumn.addAndMakeVisible (panel);
    panel->setBounds (0, 0, 256, 500);
    addon->buildEffectPanel (*panel);

    EXPECT_TRUE (addon->controlsReady);
    ASSERT_NE (addon->tabController, nullptr);
    EXPECT_EQ (addon->tabController->pages.size(), 3u);
    EXPECT_EQ (addon->tabController->getName(), "toolEffectTabController");
    // selectedTool was 0, so building the panel makes the brush current for both the owner and the
    // layer.
    EXPECT_EQ (bench.owner.currentTool, static_cast<LayerTool*> (addon->brushOnTool));
    EXPECT_EQ (bench.layer->getActiveTool(), static_cast<LayerTool*> (addon->brushOnTool));
    panel->layoutNow();
    OptionalUiHost::pump (450);
    bench.host.screenshot ("colour_stroke_addon_paint_tab");
    ASSERT_NE (addon->colourPicker, nullptr);
    EXPECT_EQ (addon->colourPicker->getName(), "BrisaneBrushColorPicker");
    // The same kind of control has a numbered name per page, so finding each under its own page
    // proves that it was put on the right tab.
    EXPECT_NE (AddonTestBench::find (*addon->tabController->getPage (0), "manualBrushSizeSlider01"), nullptr);
    EXPECT_NE (AddonTestBench::find (*addon->tabController->getPage (1), "manualBrushOpacitySlider02"), nullptr);
    EXPECT_NE (AddonTestBench::find (*addon->tabController->getPage (2), "hueVarianceSlider"), nullptr);
    ASSERT_NE (addon->clearSelectionButton, nullptr);
    EXPECT_FALSE (addon->clearSelectionButton->isEnabled());

    // Choosing the eye-dropper now updates the remembered tool.
    bench.owner.selectTool (addon->eyeDropperTool);
    addon->eyeDropperTool->setSelected (true);
    // The remembered number is the tool's position in the strip, where the eye-dropper is third,
    // hence 2.
    EXPECT_EQ (BrisaneBrushPointListAddon::shared().selectedTool, 2);
    panel->layoutNow();
    OptionalUiHost::pump (450);
    bench.host.screenshot ("colour_stroke_addon_dropper_tab");

    // Runs before the panel is deleted. The tool pointers become null, but the remembered tool
    // stays, so a panel built later can start with it.
    addon->destroyControls();
    EXPECT_EQ (addon->brushOnTool, nullptr);
    EXPECT_EQ (addon->eyeDropperTool, nullptr);
    EXPECT_EQ (BrisaneBrushPointListAddon::shared().selectedTool, 2);
    delete panel;
}

TEST_F (ColorizeStrokeAddon, PanelHasNoColourPicker)
{
    auto* panel = new SxLayoutComponent (1, 0);
    bench.host.controlColumn.addAndMakeVisible (panel);
    panel->setBounds (0, 0, 256, 500);
    addon->buildEffectPanel (*panel);
    EXPECT_EQ (addon->colourPicker, nullptr);
    // Searches the whole panel at any depth, so a picker that was added without being kept in the
    // field would be found too.
    EXPECT_EQ (AddonTestBench::find (*panel, "BrisaneBrushColorPicker"), nullptr);
    addon->destroyControls();
    delete panel;
}
