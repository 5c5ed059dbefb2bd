// The finishing layers' brush option bars, the stylized colour layer's palette
// picker and the layers' "Selective Mask" buttons with the wizard they open.

#include "FinishingPanelSupport.h"

#include "core/store/ColorHistoryAddon.h"
#include "finishing/masking/SelectiveMaskWizardOpener.h"
#include "layers/LayerHost.h"
#include "layers/mask/SelectMaskRecipe.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
/** The inner framework slider of a toolkit slider (or the slider itself). */
juce::Slider* innerSlider (juce::Component* control)
{
    // A toolkit slider is unwrapped to the framework slider it holds, so tests can read its range
    // and set its value directly.
    if (auto* s = dynamic_cast<SxSlider*> (control))
        return s->slider;
    // Any other control is tried as a framework slider itself. A null or unrelated control gives
    // null, so callers must check the result before using it.
    return dynamic_cast<juce::Slider*> (control);
}

/** What a layer class's option bars must hold, and the shared brush values they edit. */
struct BarCase
{
    // Used both to open the layer and as the trace label when a check fails.
    const char* layer;
    double largestSize;
    // False skips the "]" key step for that layer; in the table below that is Texture Relief.
    bool bracketKeys;
    // Each function returns a reference to the live shared brush value, so the test can read it,
    // and also restore it by assigning to the call, as in c.size() = savedSize.
    std::function<float&()> size, onOpacity, offOpacity;
};

const std::vector<BarCase>& barCases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the loop that walks it.
    static const std::vector<BarCase> cases {
        { "Soft Paint", 250.0, true, [] () -> float& { return sharedSoftPaintBrush().brushSize; },
          [] () -> float& { return sharedSoftPaintBrush().paintOnOpacity; },
          [] () -> float& { return sharedSoftPaintBrush().paintOffOpacity; } },
        { "Aged Paint", 400.0, true, [] () -> float& { return AgedPaint::sharedBrush().brushSize; },
          [] () -> float& { return AgedPaint::sharedBrush().paintOnOpacity; },
          [] () -> float& { return AgedPaint::sharedBrush().paintOffOpacity; } },
        { "Texture Relief", 400.0, false, [] () -> float& { return AbrasionEffect::sharedBrush().brushSize; },
          [] () -> float& { return AbrasionEffect::sharedBrush().paintOnOpacity; },
          [] () -> float& { return AbrasionEffect::sharedBrush().paintOffOpacity; } },
        { "Pen Contours", 400.0, true, [] () -> float& { return Tratto::sharedBrush().brushSize; },
          [] () -> float& { return Tratto::sharedBrush().paintOnOpacity; },
          [] () -> float& { return Tratto::sharedBrush().paintOffOpacity; } },
    };
    return cases;
}

/** Records what the layers ask the wizard for, and can answer as the wizard does. */
struct RecordingWizardOpener : SelectiveMaskWizardOpener
{
    // Stands in for the real wizard without showing anything. The delegate, page and image are
    // kept as addresses, so they may be used only while the layer and scene that passed them are
    // alive. The mask and recipe are assigned to members, so a test can inspect them after the
    // call has returned.
    bool openSelectiveMaskWizard (LayerCallback&, SelectiveMaskDelegate& d, juce::Component& p, SxImageRgbaBytes& image,
                                  const SelectMaskData& m, const SelectMaskRecipe& r) override
    {
        ++opened;
        delegate = &d;
        page = &p;
        workingImage = &image;
        mask = m;
        recipe = r;
        // Reports to the layer that a wizard did open.
        return true;
    }

    // Counts across a whole test and is not reset between cases, so a test that loops over layers
    // compares it with the count taken just before the click.
    int opened = 0;
    SelectiveMaskDelegate* delegate = nullptr;
    juce::Component* page = nullptr;
    SxImageRgbaBytes* workingImage = nullptr;
    SelectMaskData mask;
    SelectMaskRecipe recipe;
};

/** A closed square outline (document pixels or the unit square). */
SxBezierCurve square (float x0, float y0, float x1, float y1)
{
    SxBezierCurve curve;
    curve.closed = true;
    // The corner order matters to the tests: index 0 is (x0, y0) and index 2 is the opposite
    // corner (x1, y1). For square (4, 4, 20, 20), anchors[2] is therefore (20, 20).
    const std::pair<float, float> corners[] { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
    for (const auto& p : corners)
    {
        BezierAnchor a;
        a.anchor.x = p.first;
        a.anchor.y = p.second;
        // With both handles lying on the anchor, the Bezier segments between corners are straight
        // lines, so the outline is a true rectangle.
        a.handle1 = a.handle2 = a.anchor;
        curve.anchors.push_back (a);
    }
    return curve;
}

/** Counts the region composites the layers ask the window for. */
struct RegionCountingHost : LayerHost
{
    // Nothing is drawn; a test takes the count before an action and looks for an increase after
    // it.
    void renderRegion (const PixelRect&, bool) override { ++regions; }
    int regions = 0;
};

// Joins the panel fixture to the two recorders above. They are registered through global setters
// as plain addresses, so the registration must not outlast the fixture.
class FinishingToolsTest : public FinishingPanelTest
{
protected:
    FinishingToolsTest()
    {
        // Members are constructed before this body runs, so both recorders already exist when
        // their addresses are handed out.
        setSelectiveMaskWizardOpener (&wizard);
        setLayerHost (&regionHost);
    }
    ~FinishingToolsTest() override
    {
        // The layer is closed while the wizard and host are still registered and alive. The
        // registrations are then cleared before the members are destroyed, so no global pointer is
        // left to a dead recorder.
        close();
        setLayerHost (nullptr);
        setSelectiveMaskWizardOpener (nullptr);
    }

    RecordingWizardOpener wizard;
    RegionCountingHost regionHost;
};
} // namespace

//==============================================================================
TEST_F (FinishingToolsTest, EveryMaskBrushBarHoldsItsControlsAndEditsTheSharedBrush)
{
    for (const auto& c : barCases())
    {
        SCOPED_TRACE (c.layer);
        auto* layer = open (c.layer);
        ASSERT_NE (layer, nullptr);
        auto* on = toolOf (*layer, "brushOnTool");
        auto* off = toolOf (*layer, "brushOffTool");
        ASSERT_NE (on, nullptr);
        ASSERT_NE (off, nullptr);
        // The comparison covers order as well as content. The size label and slider have the same
        // ids in both bars, while the opacity, strokes and button ids end in 1 or PaintOn here and
        // in 2 or PaintOff in the other bar.
        EXPECT_EQ (on->optionIds(), (juce::StringArray { "brushSize", "manualBrushSizeSlider", "brushOpacityLabel1",
                                                         "manualBrushOpacitySliderPaintOn", "strokesLabel1", "fillButton1",
                                                         "clearButton1", "invertButton1" }));
        EXPECT_EQ (off->optionIds(), (juce::StringArray { "brushSize", "manualBrushSizeSlider", "brushOpacityLabel2",
                                                          "manualBrushOpacitySliderPaintOff", "strokesLabel2", "fillButton2",
                                                          "clearButton2", "invertButton2" }));
        for (auto* tool : { on, off })
            for (auto& id : tool->optionIds())
            {
                auto* control = tool->optionControl (id);
                ASSERT_NE (control, nullptr) << id;
                // A control with no width would be present but unusable, and one ending beyond the
                // options area would be cut off; both fail here under the control's id.
                EXPECT_GT (control->getWidth(), 0) << id;
                EXPECT_LE (control->getRight(), tool->options.getWidth()) << id;
            }

        auto* onSize = innerSlider (on->optionControl ("manualBrushSizeSlider"));
        auto* offSize = innerSlider (off->optionControl ("manualBrushSizeSlider"));
        auto* onOpacity = innerSlider (on->optionControl ("manualBrushOpacitySliderPaintOn"));
        auto* offOpacity = innerSlider (off->optionControl ("manualBrushOpacitySliderPaintOff"));
        // All four sliders are checked together because the steps below dereference them without
        // further tests.
        ASSERT_TRUE (onSize != nullptr && offSize != nullptr && onOpacity != nullptr && offOpacity != nullptr);
        EXPECT_EQ (onSize->getMinimum(), 10.0);
        EXPECT_EQ (onSize->getMaximum(), c.largestSize);

        // The shared brushes outlive the layer, so their values are saved here and put back at the
        // end of the case. The checks in between are EXPECTs, so a failed one still reaches the
        // restore.
        const float savedSize = c.size(), savedOn = c.onOpacity(), savedOff = c.offOpacity();
        // Taken before the first slider moves, so the later comparison covers both the size change
        // and the opacity change.
        const int renders = scene->renders, undo = scene->undoSnapshots;

        // The paint-on bar's size moves the shared size, the other bar and both tools.
        onSize->setValue (60.0, juce::sendNotificationSync);
        // The slider notifies its listeners synchronously; this also lets through any update that
        // was posted to the message queue.
        pumpMessages();
        EXPECT_FLOAT_EQ (c.size(), 60.0f);
        EXPECT_EQ (offSize->getValue(), 60.0);
        EXPECT_FLOAT_EQ (on->size, 60.0f);
        EXPECT_FLOAT_EQ (off->size, 60.0f);

        // Each opacity slider moves its own brush only; none of it renders.
        offOpacity->setValue (0.4, juce::sendNotificationSync);
        pumpMessages();
        // A small tolerance is used because the slider works in double and the brush value is a
        // float, and 0.4 is exact in neither.
        EXPECT_NEAR (c.offOpacity(), 0.4f, 1e-6);
        EXPECT_NEAR (off->opacity, 0.4f, 1e-6);
        // The paint-on opacity was never touched, so it must still equal the value saved above.
        EXPECT_FLOAT_EQ (c.onOpacity(), savedOn);
        EXPECT_EQ (scene->renders, renders);
        EXPECT_EQ (scene->undoSnapshots, undo);

        // "]" steps the size and both bars show it.
        if (c.bracketKeys)
        {
            scene->render();   // the masked layers' keys need their output
            EXPECT_TRUE (layer->keyPressed (juce::KeyPress (']')));
            // Only growth is required, not a certain step. The two checks after this one then want
            // both sliders to hold exactly the stored size.
            EXPECT_GT (c.size(), 60.0f);
            EXPECT_EQ (onSize->getValue(), (double) c.size());
            EXPECT_EQ (offSize->getValue(), (double) c.size());
        }

        // Assigns through the returned references, which restores the shared brush before the next
        // layer opens.
        c.size() = savedSize;
        c.onOpacity() = savedOn;
        c.offOpacity() = savedOff;
        close();
    }
}

TEST_F (FinishingToolsTest, SoftPaintMaskButtonsEditTheMaskAndRender)
{
    // The concrete type is needed to reach the mask and its edit state, which the checks below
    // read directly.
    auto* soft = dynamic_cast<OriginalLayer*> (open ("Soft Paint"));
    ASSERT_NE (soft, nullptr);
    // Rendered before the mask is looked at, since the null check and each button case below
    // depend on the mask being there.
    scene->render();
    ASSERT_NE (soft->getSoftPaintMask(), nullptr);
    auto* on = toolOf (*soft, "brushOnTool");
    auto* off = toolOf (*soft, "brushOffTool");
    ASSERT_NE (on, nullptr);

    struct ButtonCase { RecordingTool* tool; const char* id; bool fill; std::uint8_t maskValue; };
    // The order makes each of the later clicks change something: fill gives 255, invert turns that
    // into 0, the other bar's invert brings back 255, and clear ends at 0. Alternating between the
    // two bars also shows that both edit the same mask.
    const ButtonCase cases[] {
        { on, "fillButton1", true, 255 },
        { off, "invertButton2", false, 0 },
        { on, "invertButton1", true, 255 },
        { off, "clearButton2", false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* button = dynamic_cast<juce::Button*> (c.tool->optionControl (c.id));
        ASSERT_NE (button, nullptr);
        // Read anew for each case, because both counters keep running through the loop.
        const int regions = regionHost.regions, undo = scene->undoSnapshots;
        button->triggerClick();
        pumpMessages();
        EXPECT_EQ (soft->maskEdits.initialFill, c.fill);
        // One pixel is enough here: no strokes are painted, so these operations leave the mask
        // uniform.
        EXPECT_EQ (soft->getSoftPaintMask()->pixels[0], c.maskValue);
        EXPECT_GT (regionHost.regions, regions);
        // Exactly one undo step per click, whereas the region count above may rise by more than
        // one.
        EXPECT_EQ (scene->undoSnapshots, undo + 1);
    }
}

//==============================================================================
TEST_F (FinishingToolsTest, PalettePickerShowsThePaletteAndEditsIt)
{
    auto* stylized = dynamic_cast<StylizedColorEffect*> (open ("Stylized Color"));
    ASSERT_NE (stylized, nullptr);
    auto* page = pageOf (*stylized);
    // A reference to the layer's live settings, so later reads through it see what the buttons
    // changed.
    auto& s = stylized->settings;

    // Only the palette modes show the picker.
    auto* mode = dynamic_cast<juce::ComboBox*> (page->findControl ("stylizedColorMode"));
    ASSERT_NE (mode, nullptr);
    mode->setSelectedId (1, juce::sendNotificationSync);
    pumpMessages();
    EXPECT_FALSE (page->isRowShown ("stylizedPalette"));
    mode->setSelectedId (3, juce::sendNotificationSync);
    pumpMessages (500);
    EXPECT_TRUE (page->isRowShown ("stylizedPalette"));

    // The variation button names what it does in this mode, on the caption it shows.
    auto* vary = dynamic_cast<SxRoundRectangleButton*> (page->findControl ("v4Vary"));
    ASSERT_NE (vary, nullptr);
    ASSERT_NE (vary->caption, nullptr);
    EXPECT_EQ (vary->caption->getText(), "Randomize Color Assignments");

    auto* picker = dynamic_cast<SxLabelColorPickerWithColorHistory*> (page->findControl ("stylizedPalette"));
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getHeight(), 200);

    // The shared history holds the palette, padded with empty entries to 27.
    const auto& history = getSharedColorHistory().getColours();
    ASSERT_EQ (history.size(), 27u);
    // With a palette of 5 colours, for example, entries 0 to 4 must match it and entries 5 to 26
    // must be 0.
    for (size_t i = 0; i < history.size(); ++i)
        EXPECT_EQ (history[i], i < s.palette.size() ? s.palette[i] : 0u) << i;
    EXPECT_EQ (stylized->currentPaletteColour, s.palette.front());

    // Adding a colour through the picker makes it the first palette entry and renders.
    const auto red = PackedArgb::fromArgb (255, 200, 10, 10);
    // Setting the current colour directly takes the place of choosing it in the picker; the add
    // button then uses it.
    stylized->currentPaletteColour = red;
    const int renders = scene->renders, undo = scene->undoSnapshots;
    // Looked up by component id first, then by component name among the picker's direct children
    // if no button was found that way.
    auto* add = dynamic_cast<juce::Button*> (picker->findChildWithID ("addColorButton"));
    if (add == nullptr)
        for (auto* child : picker->getChildren())
            if (child->getName() == "addColorButton")
                add = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (add, nullptr);
    const size_t before = s.palette.size();
    add->triggerClick();
    pumpMessages();
    ASSERT_EQ (s.palette.size(), before + 1);
    EXPECT_EQ (s.palette.front(), red);
    EXPECT_EQ (s.colorMode, (int) StylizedColorSettings::artisticPalette);
    EXPECT_GT (scene->renders, renders);
    EXPECT_GT (scene->undoSnapshots, undo);
    // The shared history has to follow the palette, so the new colour leads there too.
    EXPECT_EQ (getSharedColorHistory().getColours().front(), red);

    // Its reset button draws a new palette (the generator's seed steps), unless the
    // palette is kept; it never asks to empty the history.
    auto* reset = dynamic_cast<juce::Button*> (picker->findChildWithID ("resetToolButton"));
    ASSERT_NE (reset, nullptr);
    EXPECT_TRUE (reset->getTooltip().startsWith ("Randomize the palette colors and count"));
    // Copied by value, because s would otherwise show the new seed after the click.
    const auto seed = s.paletteSeed;
    reset->triggerClick();
    pumpMessages();
    EXPECT_NE (s.paletteSeed, seed);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE (getSharedColorHistory().getColours().empty());
    // Zero marks an empty entry, so a non-zero front means the history starts with a real colour
    // and not with padding.
    EXPECT_NE (getSharedColorHistory().getColours().front(), 0u);

    s.keepPalette = true;
    const auto kept = s.paletteSeed;
    // A full copy of the palette, so the check after the click can detect a change to any colour
    // or to their number.
    const auto keptPalette = s.palette;
    reset->triggerClick();
    pumpMessages();
    EXPECT_EQ (s.paletteSeed, kept);
    EXPECT_EQ (s.palette, keptPalette);
}

//==============================================================================
TEST_F (FinishingToolsTest, SelectiveMaskButtonsOpenTheWizardOnTheirMask)
{
    // The function returns a reference into the open layer, so the test can both add curves to its
    // mask and read what the layer keeps later.
    struct Case { const char* layer; std::function<SelectMaskData& (Layer&)> mask; };
    const Case cases[] {
        { "Aged Paint", [] (Layer& l) -> SelectMaskData& { return dynamic_cast<AgedPaint&> (l).maskEdits.selectMask; } },
        { "Texture Relief", [] (Layer& l) -> SelectMaskData& { return dynamic_cast<AbrasionEffect&> (l).maskEdits.selectMask; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layer);
        auto* layer = open (c.layer);
        ASSERT_NE (layer, nullptr);
        c.mask (*layer).curves.push_back (square (4, 4, 20, 20));
        // The paint-on tool is selected first, so the test can see it dropped when the wizard
        // opens and brought back when the wizard finishes.
        scene->selectTool (toolOf (*layer, "brushOnTool"));

        auto* button = dynamic_cast<juce::Button*> (pageOf (*layer)->findControl ("selectiveMaskButton"));
        ASSERT_NE (button, nullptr);
        const int opened = wizard.opened;
        button->triggerClick();
        pumpMessages();
        ASSERT_EQ (wizard.opened, opened + 1);
        // The cast goes across from the layer to its delegate interface, so the two pointers are
        // compared as the same type. A layer that did not implement the interface would give null
        // here.
        EXPECT_EQ (wizard.delegate, dynamic_cast<SelectiveMaskDelegate*> (layer));
        EXPECT_EQ (wizard.page, pageOf (*layer)->asComponent());
        // Pointer equality: the wizard must receive the scene's own photo, not a duplicate.
        EXPECT_EQ (wizard.workingImage, scene->photo.get());
        ASSERT_EQ (wizard.mask.curves.size(), 1u);
        EXPECT_EQ (wizard.mask.curves[0].anchors[2].anchor.x, 20.0f);
        EXPECT_EQ (scene->current, nullptr);   // the tool selection is cleared first

        // Apply hands a new mask back: the layer keeps it and renders; the paint-on
        // tool comes back.
        SelectMaskData applied;
        applied.curves.push_back (square (0, 0, 10, 10));
        const int renders = scene->renders;
        // Plays the wizard's Apply through the recorded delegate, which is still valid because the
        // layer stays open until the end of the case.
        wizard.delegate->applySelectMask (applied);
        pumpMessages();
        // One curve, not two: the applied mask replaces the earlier outline. The corner at 10
        // instead of 20 shows which one was kept.
        ASSERT_EQ (c.mask (*layer).curves.size(), 1u);
        EXPECT_EQ (c.mask (*layer).curves[0].anchors[2].anchor.x, 10.0f);
        EXPECT_GT (scene->renders, renders);
        EXPECT_EQ (scene->current, toolOf (*layer, "brushOnTool"));

        // Apply has already brought the tool back, so the selection is cleared again; otherwise
        // the cancel check would pass without cancel doing anything.
        scene->selectTool (nullptr);
        wizard.delegate->selectMaskCancelled();
        EXPECT_EQ (scene->current, toolOf (*layer, "brushOnTool"));
        close();
    }
}

TEST_F (FinishingToolsTest, StylizedColorOpensTheWizardOnTheRegionItPaints)
{
    // Width and height differ, so mixing up the horizontal and vertical scales would show in the
    // converted coordinates.
    auto* stylized = dynamic_cast<StylizedColorEffect*> (open ("Stylized Color", 80, 40));
    ASSERT_NE (stylized, nullptr);
    auto& s = stylized->settings;
    s.fillStyle = 1;
    s.hasSubjectMask = true;
    s.subjectMask.curves.push_back (square (0.25f, 0.25f, 0.5f, 0.75f));   // unit square
    // The settings were changed directly, so the page is refreshed before its button is looked up
    // and clicked.
    stylized->updateControls();
    pumpMessages (500);
    auto* button = dynamic_cast<juce::Button*> (pageOf (*stylized)->findControl ("selectiveMaskButton"));
    ASSERT_NE (button, nullptr);

    // A recipe's inversion is toggled where the generated mask can simply invert;
    // any other recipe starts afresh.
    struct Case { bool inverted; int mode, bandCount; bool recipeInvertAfter; int modeAfter; size_t curves; };
    // Without inversion the recipe passes through with one curve. With inversion a ground curve is
    // added, and the recipe is kept with invert set for mode 1 and for mode 2 with one band. Mode
    // 2 with three bands falls back to mode 0 without invert.
    const Case cases[] {
        { false, 1, 3, false, 1, 1 },
        { true, 1, 3, true, 1, 2 },
        { true, 2, 1, true, 2, 2 },
        { true, 2, 3, false, 0, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inverted ? "inverted " : "") + juce::String (c.mode) + "/" + juce::String (c.bandCount));
        s.invertSubject = c.inverted;
        // Every case starts from a reset recipe, so nothing set for the previous one can carry
        // over.
        resetSelectMaskRecipe (s.maskRecipe);
        s.maskRecipe.mode = c.mode;
        s.maskRecipe.bandCount = c.bandCount;
        button->triggerClick();
        pumpMessages();

        EXPECT_EQ (stylized->documentWidth, 80.0f);
        EXPECT_EQ (stylized->documentHeight, 40.0f);
        ASSERT_EQ (wizard.mask.curves.size(), c.curves);
        // The subject is the last curve in both situations, because the ground, when present, is
        // placed in front of it.
        const auto& subject = wizard.mask.curves.back();
        EXPECT_FLOAT_EQ (subject.anchors[2].anchor.x, 40.0f);   // 0.5 of the 80-pixel width
        // 0.75 of the 40-pixel height.
        EXPECT_FLOAT_EQ (subject.anchors[2].anchor.y, 30.0f);
        // Inversion is expressed by the path's sign: the subject becomes a negative path, cut out
        // of the positive ground curve.
        EXPECT_EQ (subject.positivePath, ! c.inverted);
        if (c.inverted)
        {
            const auto& ground = wizard.mask.curves.front();
            EXPECT_TRUE (ground.closed && ground.positivePath);
            // The ground reaches one document width beyond each side, from -80 to 160 for a width
            // of 80, and its lower edge lies just below the 40-pixel height. It therefore covers
            // the image's right and bottom edges with room to spare.
            EXPECT_FLOAT_EQ (ground.anchors[0].anchor.x, -80.0f);
            EXPECT_FLOAT_EQ (ground.anchors[2].anchor.x, 160.0f);
            EXPECT_FLOAT_EQ (ground.anchors[2].anchor.y, 40.4f);
        }
        EXPECT_EQ (wizard.recipe.invert, c.recipeInvertAfter);
        EXPECT_EQ (wizard.recipe.mode, c.modeAfter);
        EXPECT_EQ (s.subjectMask.curves.size(), 1u);   // the layer's own mask is untouched
    }

    // Apply: the drawn region becomes the subject mask (back in the unit square),
    // not inverted; the recipe call records the undo step and renders.
    SelectMaskData drawn;
    // Given in document pixels. The corner (40, 20) on an 80 by 40 document converts back to 40 /
    // 80 and 20 / 40, so both unit coordinates are 0.5.
    drawn.curves.push_back (square (8, 4, 40, 20));
    wizard.delegate->applySelectMask (drawn);
    // The last case above left the inversion on, so this shows that Apply really turns it off.
    EXPECT_FALSE (s.invertSubject);
    EXPECT_TRUE (s.hasSubjectMask);
    ASSERT_EQ (s.subjectMask.curves.size(), 1u);
    EXPECT_FLOAT_EQ (s.subjectMask.curves[0].anchors[2].anchor.x, 0.5f);
    EXPECT_FLOAT_EQ (s.subjectMask.curves[0].anchors[2].anchor.y, 0.5f);
    // Taken after the mask was applied, so the increases checked below cannot come from that call.
    const int renders = scene->renders, undo = scene->undoSnapshots;
    SelectMaskRecipe recipe;
    resetSelectMaskRecipe (recipe);
    recipe.mode = 2;
    wizard.delegate->setSelectMaskRecipe (recipe);
    EXPECT_EQ (s.maskRecipe.mode, 2);
    EXPECT_GT (scene->undoSnapshots, undo);
    EXPECT_GT (scene->renders, renders);

    // The stylized image now follows the drawn region: inside it, outside not.
    scene->render();
    auto mask = stylized->getEffectMask();
    ASSERT_NE (mask, nullptr);
    // Pixels are indexed as row * width + column. Column 20, row 10 lies inside the drawn region,
    // which spans 8 to 40 across and 4 to 20 down; column 60, row 30 lies outside it.
    EXPECT_EQ (mask->pixels[(size_t) (10 * mask->width + 20)], 255);
    EXPECT_EQ (mask->pixels[(size_t) (30 * mask->width + 60)], 0);
}

// Covers the early way out: with no working image the request must stop before the wizard is
// called and before the document size is taken over.
TEST_F (FinishingToolsTest, NoWizardOpensWithoutAWorkingImage)
{
    auto* stylized = dynamic_cast<StylizedColorEffect*> (open ("Stylized Color"));
    ASSERT_NE (stylized, nullptr);
    scene->showsWorkingImage = false;
    // Called directly instead of through the button, so the result depends on the method alone.
    stylized->openSelectiveMaskWizard();
    EXPECT_EQ (wizard.opened, 0);
    // After a successful opening this would hold the image's width in pixels, as the previous test
    // shows with 80.
    EXPECT_EQ (stylized->documentWidth, 1.0f);
}

//==============================================================================
TEST_F (FinishingToolsTest, SignatureSegmentBarsShowEverySegmentWhole)
{
    // Each segment lies inside its bar, the bar inside the Type panel and the panel
    // inside the page's visible column, whichever style the page was built in.
    for (int builtStyle : { 0, 1 })
    {
        SCOPED_TRACE (builtStyle);
        // This test builds its own scene instead of using open(), so the layer of the previous
        // pass has to be closed first.
        close();
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (64, 48));
        photo->fill (PackedArgb::fromArgb (255, 150, 160, 150));
        scene = std::make_unique<CountingScene> (std::move (photo));
        auto signature = std::make_unique<VelmoriaSignatureLayer>();
        // Set before createControls(), so the page is built in this style and not switched to it
        // afterwards.
        signature->settings.sigStyle = builtStyle;
        layer_ = scene->add (std::move (signature));
        layer_->createControls();
        pumpMessages (600);
        auto* page = pageOf (*layer_);
        auto* style = dynamic_cast<SxLabelSegmentController*> (page->findControl ("sigStyleSegmentController"));
        ASSERT_NE (style, nullptr);
        // Switches to the first style whichever one the page was built in, so the second pass
        // checks a layout reached by a style change.
        style->segmentChanged (0, nullptr);
        pumpMessages (800);

        auto* pageComponent = page->asComponent();
        auto* panel = page->findControl ("typePanel");
        ASSERT_NE (panel, nullptr);
        // The panel's bounds are converted to the page's coordinates, since its own position is
        // relative to its direct parent.
        const auto panelArea = pageComponent->getLocalArea (panel, panel->getLocalBounds());
        EXPECT_GE (panelArea.getX(), 0);
        EXPECT_LE (panelArea.getRight(), pageComponent->getWidth() - 10);   // the scroll bar's strip stays free

        for (auto* id : { "lineSpacingSegmentController", "componentSegController" })
        {
            SCOPED_TRACE (id);
            auto* bar = dynamic_cast<SegmentController*> (page->findControl (id));
            ASSERT_NE (bar, nullptr);
            EXPECT_EQ (bar->getY(), 18);
            EXPECT_EQ (bar->getHeight(), 27);
            EXPECT_LE (bar->getRight(), panel->getWidth());
            // Stops here on an empty bar, because back() below is undefined on an empty list.
            ASSERT_FALSE (bar->getButtons().empty());
            for (auto* button : bar->getButtons())
            {
                EXPECT_GT (button->getWidth(), 20);
                EXPECT_GE (button->getX(), 0);
                EXPECT_LE (button->getRight(), bar->getWidth());
            }
            // The last segment must end exactly on the bar's edge, which rules out both a gap and
            // a segment that is cut off.
            EXPECT_EQ (bar->getButtons().back()->getRight(), bar->getWidth());
        }

        // The alignment bar is 122 wide, 4 px from the panel's right edge, with
        // its three pictures centred on its segments.
        auto* align = dynamic_cast<SegmentController*> (page->findControl ("componentSegController"));
        EXPECT_EQ (align->getWidth(), 122);
        // In a panel 300 wide, for example, the bar would run from 174 to 296.
        EXPECT_EQ (align->getRight(), panel->getWidth() - 4);
        std::vector<juce::Component*> pictures;
        for (auto* child : align->getChildren())
            if (dynamic_cast<juce::ImageComponent*> (child) != nullptr)
                pictures.push_back (child);
        ASSERT_EQ (pictures.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            // Pictures and segments are paired by index, so the pictures must be added to the bar
            // in segment order.
            auto* segment = align->getButtons()[i];
            EXPECT_GE (pictures[i]->getX(), segment->getX());
            EXPECT_LE (pictures[i]->getRight(), segment->getRight());
            EXPECT_TRUE (pictures[i]->isVisible());
        }
    }

    // A click on a segment chooses the alignment, records it and renders.
    auto* signature = dynamic_cast<VelmoriaSignatureLayer*> (layer_);
    auto* align = dynamic_cast<SegmentController*> (pageOf (*signature)->findControl ("componentSegController"));
    // Starting from mode 0 makes the later click on segment 2 a real change. The control refresh
    // that follows must bring the bar's selection in line with the setting.
    signature->settings.alignmentMode = 0;
    signature->updateControls();
    EXPECT_EQ (align->getSelectedIndex(), 0);
    // Read after the refresh, so only what follows the click counts.
    const int renders = scene->renders, undo = scene->undoSnapshots;
    align->getButtons()[2]->triggerClick();
    pumpMessages();
    // The segment's index is stored directly as the alignment mode.
    EXPECT_EQ (signature->settings.alignmentMode, 2);
    EXPECT_EQ (align->getSelectedIndex(), 2);
    EXPECT_GT (scene->renders, renders);
    EXPECT_GT (scene->undoSnapshots, undo);
}
