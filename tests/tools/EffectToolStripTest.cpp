// Every painting effect chosen in the window: its Adjust page in the ADJUST column,
// its tools in the tool strip with their option bars; the detail ellipse's Delete
// Detail and Detail Size controls, which the render and a photo change toggle.

#include "CanvasDocument.h"
#include "effects/allaprima/AllaPrimaEffect.h"

#include "app/shell/ui/MainUserInterface.h"
#include "core/system/SharedRandom.h"
#include "effects/allaprima/GardenVelmoriaEffect.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/finedetail/MacchiaDetailEffect.h"
#include "effects/finedetail/OilDetailEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"
#include "effects/oilcontours/OilContoursEffect.h"
#include "effects/oilfusion/MacchiaFusionEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/paletteknife/FlatImpastoEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectiveMaskWizardOpener.h"
#include "tools/SxEllipseTool.h"
#include "widgets/base/SxLabel.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxToolTabController.h"

#include "tests/support/SuiteGui.h"
#include "tests/support/ToolOptionBars.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace
{
    // Runs painting effects inside a real document window and checks that the window's controls,
    // the effect's state and the picture agree. A test adds an effect layer to a CanvasDocument,
    // chooses it through chooseInWindow so that its pages and tool strip exist, and only then
    // looks up tools and option controls by name. The table from stripCases supplies the effects
    // and the expected strip contents. Tests that compare pictures render first, then press option
    // buttons, let the document settle and compare cloned images byte for byte. The mask tests
    // also read the effect's mask and fill style directly, so a correct picture with a wrong state
    // still fails.
    class EffectToolStripTest : public ::testing::Test
    {
    protected:
        // Runs once before the first test and is paired with the release after the last, so what
        // it holds outlasts every single test's fixture.
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        // JUCE counts these initialisers and shuts its GUI down with the last one. As a fixture
        // member it is built before the test body and destroyed after the body's locals, so a
        // document and its components are gone first.
        juce::ScopedJuceInitialiser_GUI gui;
    };

    /** The standard and the compact mask bars of the two brushes, and the ellipse's bar. */
    const juce::StringArray standardOnBar { "brushAreaLabel", "manualBrushSizeSliderPaintOn", "multiBrushSizeSliderPaintOn",
                                            "clearButton1" };
    // The off brush lists no multi-brush size slider, which is why the slider's range is read from
    // the on brush alone. The lists are compared whole, so both the ids and their order count.
    const juce::StringArray standardOffBar { "brushOffAreaLabel", "manualBrushSizeSliderPaintOff", "clearButton2" };
    // The two compact bars share the ids of their size controls and differ in the suffix of the
    // others, 1 for the on brush and 2 for the off brush. A button id must therefore be looked up
    // in the tool that owns it.
    const juce::StringArray compactOnBar { "brushSize", "manualBrushSizeSlider", "brushOpacityLabel1",
                                           "manualBrushOpacitySliderPaintOn", "maskLabel1", "fillButton1", "clearButton1",
                                           "invertButton1" };
    const juce::StringArray compactOffBar { "brushSize", "manualBrushSizeSlider", "brushOpacityLabel2",
                                            "manualBrushOpacitySliderPaintOff", "maskLabel2", "fillButton2", "clearButton2",
                                            "invertButton2" };
    const juce::StringArray ellipseBar { "Add Detail", "addEllipseTool", "Delete Detail", "removeEllipseTool",
                                         "detailBrushSizeSlider", "applyEllipseButton" };

    /** One painting effect in the window: its tools in strip order, whether it uses
        the compact mask bar, and the range of its multi-brush size slider. */
    struct StripCase
    {
        // Serves three ends: the expected display name of the layer, the text after "ADJUST : " in
        // the column's label, and the key by which the selective mask test finds a row.
        const char* effect;
        // A factory and not a layer, because the table is constant and shared between tests while
        // the document takes over each layer it is given.
        std::function<std::unique_ptr<Layer>()> make;
        juce::StringArray tools;
        bool compact;
        // Read only when compact is false. The 0, 0 of the Glaze row is a filler that no check
        // compares.
        double multiMinimum, multiMaximum;
    };

    // The lambda captures nothing and constructs a new effect at each call, handing it over as a
    // Layer pointer so that effects of different classes fit in one table.
    template <typename E>
    std::function<std::unique_ptr<Layer>()> maker()
    {
        return [] { return std::unique_ptr<Layer> (std::make_unique<E>()); };
    }

    const juce::StringArray withEllipse { "brushOnTool", "brushOffTool", "lightTool", "ellipseTool" };
    const juce::StringArray brushesAndLight { "brushOnTool", "brushOffTool", "lightTool" };

    // Returns a reference to one static vector, so the begin and end taken from two separate calls
    // belong to the same container. The vector is built on the first call, after the tool lists it
    // copies have been constructed.
    const std::vector<StripCase>& stripCases()
    {
        static const std::vector<StripCase> cases {
            { "Alla Prima", maker<AllaPrimaEffect>(), withEllipse, false, 10, 85 },
            { "En Plein Air", maker<GardenVelmoriaEffect>(), withEllipse, false, 10, 85 },
            { "Tache", maker<ImpressionEffect>(), brushesAndLight, false, 10, 85 },
            { "Glaze", maker<GlazeEffect>(), brushesAndLight, true, 0, 0 },
            { "Impressionism", maker<Impressionism>(), brushesAndLight, false, 10, 85 },
            { "Macchia", maker<Macchia>(), brushesAndLight, false, 10, 100 },
            { "Palette Knife", maker<PaletteKnifeEffect>(), brushesAndLight, false, 10, 100 },
            { "Flat Impasto", maker<FlatImpastoEffect>(), brushesAndLight, false, 10, 100 },
            { "Oil Fusion", maker<OilFusionEffect>(), brushesAndLight, false, 10, 100 },
            { "Macchia Fusion", maker<MacchiaFusionEffect>(), brushesAndLight, false, 10, 100 },
            { "Petal Stroke", maker<PetalStrokeEffect>(), brushesAndLight, false, 10, 100 },
            { "Pointillism", maker<PointillismD>(), brushesAndLight, false, 5, 35 },
            { "Bokeh Impasto", maker<BokehImpastoEffect>(), brushesAndLight, false, 10, 100 },
            { "Macchia Detail", maker<MacchiaDetailEffect>(), brushesAndLight, false, 10, 100 },
            { "Oil Detail", maker<OilDetailEffect>(), brushesAndLight, false, 10, 100 },
            { "Oil Contours", maker<OilContoursEffect>(), brushesAndLight, false, 10, 100 },
        };
        return cases;
    }

    /** Chooses the layer in the window (its pages and tool strip built). */
    void chooseInWindow (CanvasDocument& doc, Layer& layer)
    {
        // The layer is selected before its pages are rebuilt, and the message loop is then pumped
        // so that updates posted by either step are done before the caller reads the strip.
        doc.stack().selectLayer (&layer, true);
        doc.component->rebuildLayerPages (&layer);
        pumpFor (30);
    }

    /** A wizard that records what it was opened with and opens nothing. */
    struct RecordingOpener : SelectiveMaskWizardOpener
    {
        // Keeps the addresses it was given, not copies, so that a test can check that the very
        // delegate, page and image of the layer were passed. The mask data and the recipe are
        // ignored.
        bool openSelectiveMaskWizard (LayerCallback&, SelectiveMaskDelegate& d, juce::Component& p, SxImageRgbaBytes& w,
                                      const SelectMaskData&, const SelectMaskRecipe&) override
        {
            ++opened;
            delegate = &d;
            page = &p;
            working = &w;
            return true;
        }
        int opened = 0;
        SelectiveMaskDelegate* delegate = nullptr;
        juce::Component* page = nullptr;
        SxImageRgbaBytes* working = nullptr;
    };
}

//==============================================================================
TEST_F (EffectToolStripTest, EveryPaintingEffectShowsItsPageAndItsToolsInTheWindow)
{
    // One window: each effect is added, chosen, left and deleted in turn, as a person
    // trying the styles one after another would.
    CanvasDocument doc (160);
    auto& ui = *doc.component->getUserInterface();
    auto* strip = doc.component->getToolStrip();
    ASSERT_NE (strip, nullptr);
    for (const auto& c : stripCases())
    {
        SCOPED_TRACE (c.effect);
        // Holds on each pass only if the previous pass's deleteLayer took effect, so a leftover
        // layer stops the test here and does not confuse a later effect.
        ASSERT_EQ (doc.stack().getNumLayers(), 1);
        Layer* layer = doc.add (c.make());
        ASSERT_EQ (layer->getDisplayName(), c.effect);
        chooseInWindow (doc, *layer);

        // The ADJUST column holds the effect's Adjust page.
        ASSERT_FALSE (ui.mainTabs->getPages().empty());
        SxMainTabComponent* page = ui.mainTabs->getPages().front();
        EXPECT_EQ (page->title, "Adjust");
        // isParentOf is true for an ancestor at any depth, so the page may sit inside further
        // containers of the column.
        EXPECT_TRUE (ui.effectControls->isParentOf (page));
        EXPECT_EQ (ui.adjustLabel->getText(), "ADJUST : " + juce::String (c.effect));

        // The strip: the shared pan tool, then the effect's tools in order.
        juce::StringArray shown;
        for (LayerTool* tool : strip->getShownTools())
            shown.add (tool->getToolName());
        // For Glaze the full list is panTool, brushOnTool, brushOffTool, lightTool; Alla Prima
        // adds ellipseTool at the end. A missing, extra or reordered tool breaks the equality.
        juce::StringArray expected { "panTool" };
        expected.addArray (c.tools);
        EXPECT_EQ (shown, expected);

        // The brush that paints the effect back is chosen, its bar in the strip.
        LayerTool* on = CanvasDocument::findTool (*layer, "brushOnTool");
        LayerTool* off = CanvasDocument::findTool (*layer, "brushOffTool");
        ASSERT_NE (on, nullptr);
        ASSERT_NE (off, nullptr);
        EXPECT_TRUE (on->isSelected());
        // Only the chosen tool's bar is expected inside the strip's container. The off brush's ids
        // are still checked below, since they are read from the tool itself.
        EXPECT_EQ (on->getOptionsPanel()->getParentComponent(), strip->getToolOptionsContainer());

        EXPECT_EQ (toolOptionIds (*on), c.compact ? compactOnBar : standardOnBar);
        EXPECT_EQ (toolOptionIds (*off), c.compact ? compactOffBar : standardOffBar);
        if (! c.compact)
        {
            auto* multi = sliderOf (toolOption (*on, "multiBrushSizeSliderPaintOn"));
            ASSERT_NE (multi, nullptr);
            EXPECT_EQ (multi->getMinimum(), c.multiMinimum);
            EXPECT_EQ (multi->getMaximum(), c.multiMaximum);
            EXPECT_EQ (multi->getInterval(), 1.0);
        }
        // Effects without an ellipse tool skip this check without failing; the strip comparison
        // above already settles which effects show one.
        if (LayerTool* ellipse = CanvasDocument::findTool (*layer, "ellipseTool"))
            EXPECT_EQ (toolOptionIds (*ellipse), ellipseBar);

        // Leaving the layer takes its tools out of the strip.
        doc.stack().selectLayer (nullptr, true);
        // The selection and the pages are cleared before the layer is deleted, so the strip no
        // longer lists tools of a layer about to be destroyed. The one tool left is the shared pan
        // tool.
        doc.component->rebuildLayerPages (nullptr);
        EXPECT_EQ (strip->getShownTools().size(), 1u);
        doc.stack().deleteLayer (layer);
    }
}

TEST_F (EffectToolStripTest, DeleteDetailAndDetailSizeFollowTheEllipsesTheRenderUses)
{
    CanvasDocument doc (240);
    CanvasDocument::registerClass<AllaPrimaEffect>();
    auto* effect = doc.add (std::make_unique<AllaPrimaEffect>());
    // A fixed seed keeps the random part of the look constant, which the exact comparison of the
    // plain picture with the one after Delete Detail depends on.
    effect->look.seed = 7.0f;
    doc.renderAndFit();
    chooseInWindow (doc, *effect);
    doc.component->pushUndoState();

    auto* ellipse = dynamic_cast<SxEllipseTool*> (CanvasDocument::findTool (*effect, "ellipseTool"));
    ASSERT_NE (ellipse, nullptr);
    auto* add = dynamic_cast<juce::Button*> (toolOption (*ellipse, "addEllipseTool"));
    auto* remove = dynamic_cast<juce::Button*> (toolOption (*ellipse, "removeEllipseTool"));
    auto* apply = dynamic_cast<juce::Button*> (toolOption (*ellipse, "applyEllipseButton"));
    // The control and its inner slider are kept apart: the enabled state is read from the control,
    // while values are set on the slider.
    auto* detailControl = toolOption (*ellipse, "detailBrushSizeSlider");
    auto* detail = sliderOf (detailControl);
    ASSERT_TRUE (add != nullptr && remove != nullptr && apply != nullptr && detail != nullptr);
    EXPECT_FALSE (remove->isEnabled());
    EXPECT_FALSE (detailControl->isEnabled());

    // Settles first, so a pending render is finished, and then clones, so the result keeps the
    // pixels of this moment whatever later renders do to the displayed image.
    auto shown = [&doc]
    {
        doc.settle();
        return SxRef<SxImageRgbaBytes> (doc.view().getDisplayedImage()->clone());
    };
    // The sizes are compared first because std::equal takes its length from the first image alone;
    // with a smaller second image it would read past the end. One element stands for one pixel, so
    // a 4 x 3 image compares 12.
    auto same = [] (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.width == b.width && a.height == b.height
            && std::equal (a.pixels, a.pixels + (size_t) a.width * (size_t) a.height, b.pixels);
    };
    // triggerClick posts the click as a message and returns, so the button's handler has not run
    // until the loop is pumped.
    auto press = [] (juce::Button& button)
    {
        button.triggerClick();
        pumpFor (40);
        waitForPopUpsToClose();
    };
    const auto plain = shown();

    // An ellipse turns Delete Detail and Detail Size on; the detail size then changes
    // the strokes inside the ellipse.
    press (*add);
    ASSERT_EQ (effect->focusEllipses.size(), 1u);
    EXPECT_TRUE (remove->isEnabled());
    EXPECT_TRUE (detailControl->isEnabled());
    // The synchronous notification runs the slider's listeners before setValue returns, so the new
    // value is in place when Apply is pressed.
    detail->setValue (0.0, juce::sendNotificationSync);
    waitForPopUpsToClose();
    press (*apply);
    const auto fine = shown();
    detail->setValue (1.0, juce::sendNotificationSync);
    waitForPopUpsToClose();
    // Checked before Apply is pressed, which shows that moving the slider alone stores the value
    // in the look.
    EXPECT_EQ (effect->look.detailBrushSize, 1.0f);
    press (*apply);
    const auto coarse = shown();
    EXPECT_FALSE (same (*fine, *coarse)) << "the detail size did not reach the render";

    // Delete Detail removes the ellipse: the render is the plain one again, and both
    // controls turn off.
    press (*remove);
    EXPECT_TRUE (effect->focusEllipses.empty());
    EXPECT_FALSE (remove->isEnabled());
    EXPECT_FALSE (detailControl->isEnabled());
    const auto after = shown();
    EXPECT_TRUE (same (*plain, *after)) << "the deleted ellipse still shapes the render";

    // A new photo drops the ellipses: the shown controls turn off with them.
    press (*add);
    // Without an ellipse at this point the disabled checks below would pass for nothing.
    ASSERT_TRUE (remove->isEnabled());
    // Hands the effect the working image it already has. The picture is the same, so it is the
    // call itself, not a change of pixels, that must empty the ellipses.
    effect->sourceChanged (doc.component->getWorkingImage(), false);
    EXPECT_TRUE (effect->focusEllipses.empty());
    EXPECT_FALSE (remove->isEnabled());
    EXPECT_FALSE (detailControl->isEnabled());
    EXPECT_TRUE (add->isEnabled());
}

TEST_F (EffectToolStripTest, SelectiveMaskButtonDropsTheToolAndAsksForTheWizard)
{
    RecordingOpener opener;
    setSelectiveMaskWizardOpener (&opener);
    CanvasDocument doc (160);
    for (const char* name : { "Alla Prima", "Glaze", "Macchia", "Oil Detail" })
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (doc.stack().getNumLayers(), 1);
        // The names are compared as juce::String, by content and not by pointer. The result is
        // used without a test for the end, so each name in the loop must match a row of the table
        // exactly.
        const auto& c = *std::find_if (stripCases().begin(), stripCases().end(),
                                       [name] (const StripCase& s) { return juce::String (s.effect) == name; });
        Layer* layer = doc.add (c.make());
        chooseInWindow (doc, *layer);
        auto* effect = dynamic_cast<VelmoriaEffect*> (layer);
        ASSERT_NE (effect, nullptr);
        LayerTool* on = CanvasDocument::findTool (*layer, "brushOnTool");
        ASSERT_TRUE (on != nullptr && on->isSelected());

        auto* button = dynamic_cast<juce::Button*> (layer->getTabPages().front()->findControl ("selectiveMaskButton"));
        ASSERT_NE (button, nullptr);
        // One opener serves all passes and its count keeps growing, from 1 to 2 on the second
        // pass, so the check is made against the value just before the click.
        const int before = opener.opened;
        button->triggerClick();
        pumpFor (30);
        EXPECT_EQ (opener.opened, before + 1);
        // The cast brings both sides to the base class pointer type that the opener stored. A
        // delegate left over from an earlier pass would have another owner and show up here.
        EXPECT_EQ (opener.delegate, static_cast<SelectiveMaskDelegate*> (&effect->selectiveMaskDelegate));
        EXPECT_EQ (opener.page, layer->getTabPages().front()->asComponent());
        EXPECT_EQ (opener.working, doc.component->getWorkingImage());
        EXPECT_FALSE (on->isSelected());
        EXPECT_EQ (doc.view().getTool(), nullptr);
        doc.stack().selectLayer (nullptr, true);
        doc.component->rebuildLayerPages (nullptr);
        doc.stack().deleteLayer (layer);
    }
    setSelectiveMaskWizardOpener (nullptr);
}

TEST_F (EffectToolStripTest, GlazeMaskBarSwitchesTheFillStyleAndTheMask)
{
    CanvasDocument doc (240);
    CanvasDocument::registerClass<GlazeEffect>();
    auto* glaze = doc.add (std::make_unique<GlazeEffect>());
    glaze->look.seed = 7.0f;
    doc.renderAndFit();
    chooseInWindow (doc, *glaze);
    doc.component->pushUndoState();

    LayerTool* on = CanvasDocument::findTool (*glaze, "brushOnTool");
    LayerTool* off = CanvasDocument::findTool (*glaze, "brushOffTool");
    ASSERT_TRUE (on != nullptr && off != nullptr);
    auto shown = [&doc]
    {
        doc.settle();
        return SxRef<SxImageRgbaBytes> (doc.view().getDisplayedImage()->clone());
    };
    auto same = [] (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.width == b.width && a.height == b.height
            && std::equal (a.pixels, a.pixels + (size_t) a.width * (size_t) a.height, b.pixels);
    };
    // A missing mask answers false for either value, so it can pass neither as filled nor as
    // cleared.
    auto maskIsAll = [glaze] (std::uint8_t v)
    {
        const SxImageAlphaByte* m = glaze->manualEdits.mask();
        return m != nullptr && std::all_of (m->pixels, m->pixels + (size_t) m->width * (size_t) m->height,
                                            [v] (std::uint8_t p) { return p == v; });
    };
    // A failed ASSERT inside a lambda leaves only the lambda, which is also why it returns
    // nothing; the test goes on, and the printed id tells which button was missing.
    auto press = [&doc] (LayerTool& tool, const char* id)
    {
        auto* button = dynamic_cast<juce::Button*> (toolOption (tool, id));
        ASSERT_NE (button, nullptr) << id;
        button->triggerClick();
        pumpFor (40);
        doc.settle();
    };

    // Fill: the glaze everywhere; Clear: nowhere, the picture below shows; Invert of
    // a clear mask fills it again. Both bars carry the same three buttons.
    press (*on, "fillButton1");
    // The fill style and the mask move together: Fill gives style 0 with bytes of 255, Clear gives
    // style 1 with bytes of 0, and each Invert below swaps one pair for the other.
    EXPECT_EQ (glaze->look.strokeFillStyle, 0);
    EXPECT_TRUE (maskIsAll (255));
    const auto filled = shown();

    press (*off, "clearButton2");
    EXPECT_EQ (glaze->look.strokeFillStyle, 1);
    EXPECT_TRUE (maskIsAll (0));
    const auto cleared = shown();
    EXPECT_FALSE (same (*filled, *cleared));

    press (*on, "invertButton1");
    EXPECT_EQ (glaze->look.strokeFillStyle, 0);
    EXPECT_TRUE (maskIsAll (255));
    EXPECT_FALSE (same (*cleared, *shown()));

    // Pressed from the other brush's bar, this must undo the Invert made from the first one, since
    // both bars act on the same mask.
    press (*off, "invertButton2");
    EXPECT_EQ (glaze->look.strokeFillStyle, 1);
    EXPECT_TRUE (maskIsAll (0));
    EXPECT_TRUE (same (*cleared, *shown()));
}

TEST_F (EffectToolStripTest, GlazeInvertShowsTheComplementOfEveryMask)
{
    // A new glaze with its random look (the same on every run), painted with the mask
    // filled before any other button touched it.
    CanvasDocument doc (240);
    CanvasDocument::registerClass<GlazeEffect>();
    // Must come before the effect is constructed, because the new glaze draws its look from this
    // generator.
    seedSystemRandom (31);
    auto* glaze = doc.add (std::make_unique<GlazeEffect>());
    doc.renderAndFit();
    chooseInWindow (doc, *glaze);
    doc.component->pushUndoState();

    LayerTool* on = CanvasDocument::findTool (*glaze, "brushOnTool");
    LayerTool* off = CanvasDocument::findTool (*glaze, "brushOffTool");
    ASSERT_TRUE (on != nullptr && off != nullptr);
    auto shown = [&doc]
    {
        doc.settle();
        return SxRef<SxImageRgbaBytes> (doc.view().getDisplayedImage()->clone());
    };
    auto same = [] (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.width == b.width && a.height == b.height
            && std::equal (a.pixels, a.pixels + (size_t) a.width * (size_t) a.height, b.pixels);
    };
    // Copies the bytes, so a state can be compared after the mask has been edited in place. A
    // missing mask gives an empty vector, which the size checks below turn into a failure.
    auto maskBytes = [glaze]
    {
        const SxImageAlphaByte* m = glaze->manualEdits.mask();
        return m != nullptr ? std::vector<std::uint8_t> (m->pixels, m->pixels + (size_t) m->width * (size_t) m->height)
                            : std::vector<std::uint8_t>();
    };
    auto press = [&doc] (LayerTool& tool, const char* id)
    {
        auto* button = dynamic_cast<juce::Button*> (toolOption (tool, id));
        ASSERT_NE (button, nullptr) << id;
        button->triggerClick();
        pumpFor (40);
        doc.settle();
    };
    // A button recomposites the mask it edited in place; a later render (a slider, an
    // undo, a save) builds it again from the settings, so both must agree.
    auto renderedAgain = [&doc, glaze]
    {
        glaze->requestRender (nullptr);
        doc.settle();
    };
    // Each box is left, top, right, bottom, and its four corners are joined into one closed curve.
    auto outlines = [] (std::initializer_list<std::array<float, 4>> boxes, bool withHole)
    {
        SelectMaskData mask;
        for (const auto& b : boxes)
        {
            SxBezierCurve curve;
            curve.closed = true;
            // Without a hole every curve is positive. With one, only the first is, as the list is
            // still empty when it is made: of two boxes the outer adds area and the inner cuts it
            // out.
            curve.positivePath = ! withHole || mask.curves.empty();
            for (const auto& p : { StrokePoint { b[0], b[1] }, StrokePoint { b[2], b[1] }, StrokePoint { b[2], b[3] },
                                   StrokePoint { b[0], b[3] } })
                curve.anchors.push_back ({ p, p, p });
            mask.curves.push_back (curve);
        }
        return mask;
    };

    press (*on, "fillButton1");
    const auto filledMask = maskBytes();
    const auto filled = shown();
    ASSERT_FALSE (filledMask.empty());
    const float W = (float) doc.component->getWorkingImage()->width, H = (float) doc.component->getWorkingImage()->height;

    // Each row brings the mask to a state; Invert must then show its complement (from
    // an empty mask the very bytes of Fill) in the same fill style, and Invert again
    // the state as it was.
    struct Case { const char* name; std::function<void()> start; int styleAfter; };
    // Rows run in order on the same glaze. Inverting a cleared mask returns the style from 1 to 0,
    // while the selective masks keep style 2 even when empty. The outline spans the middle half of
    // each side: on an image 240 wide, from 60 to 180.
    const Case cases[] {
        { "cleared", [&] { press (*off, "clearButton2"); }, 0 },
        { "empty selective mask", [&] { glaze->selectiveMaskDelegate.applySelectMask (SelectMaskData()); }, 2 },
        { "selective outline", [&] { glaze->selectiveMaskDelegate.applySelectMask (outlines ({ { W / 4, H / 4, W * 3 / 4, H * 3 / 4 } }, false)); }, 2 },
        { "selective outline with a hole",
          [&] { glaze->selectiveMaskDelegate.applySelectMask (outlines ({ { 10, 10, W - 10, H - 10 }, { W / 3, H / 3, W / 2, H / 2 } }, true)); }, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.start();
        // The picture is taken before the mask because shown settles the document, so the bytes
        // are read after any work started by the row has finished.
        const auto beforeShown = shown();
        const auto before = maskBytes();
        ASSERT_EQ (before.size(), filledMask.size());

        press (*on, "invertButton1");
        EXPECT_EQ (glaze->look.strokeFillStyle, c.styleAfter);
        const auto invertedShown = shown();
        renderedAgain();
        EXPECT_TRUE (same (*shown(), *invertedShown));
        const auto inverted = maskBytes();
        ASSERT_EQ (inverted.size(), before.size());
        // Mismatches are counted so that a wrong mask gives one failure and not one per pixel. The
        // subtraction is done in int, so a soft edge byte of 100 must have become 155.
        size_t wrong = 0;
        for (size_t i = 0; i < before.size(); ++i)
            wrong += inverted[i] != 255 - before[i] ? 1 : 0;
        EXPECT_EQ (wrong, 0u);
        // Applies to the rows that start with no byte set. Their complement is 255 everywhere, so
        // mask and picture must equal those of Fill, whichever fill style is in force.
        if (std::all_of (before.begin(), before.end(), [] (std::uint8_t v) { return v == 0; }))
        {
            EXPECT_EQ (inverted, filledMask);
            EXPECT_TRUE (same (*shown(), *filled));
        }

        // Inverting twice loses nothing, since 255 - (255 - v) is v: 40 becomes 215 and then 40
        // again. Mask and picture can therefore be compared exactly, even along soft edges.
        press (*off, "invertButton2");
        renderedAgain();
        EXPECT_EQ (maskBytes(), before);
        EXPECT_TRUE (same (*shown(), *beforeShown));
    }
}
