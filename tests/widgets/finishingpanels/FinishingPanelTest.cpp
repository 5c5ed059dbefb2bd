/*
 * Opens finishing layers one at a time and checks that their control pages lay out the expected
 * rows, write changes into the layer and ask the document for undo snapshots and renders. A table
 * of rows and sliders drives the first two tests; the others cover choices that show or hide rows,
 * the signature page, and keys and tools. A test finds controls by ID, changes them, pumps
 * messages so that posted notifications arrive, then compares the layer's values with the scene's
 * counters. Opening a layer closes the one before, so pointers to an earlier layer, page or
 * control must not be used after the next open.
 */
#include "FinishingPanelSupport.h"

#include "finishing/signature/SignatureMask.h"

#include "widgets/base/SxColorComponent.h"
#include "widgets/drawing/SxDrawCanvasDialogComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
/** One slider of a page: its ID, its range, the setting it must move and whether
    a move asks the document for a render (the layer opacity only re-composites). */
struct SliderCase
{
    // The component ID given to findControl. It need not be a row ID, because a slider can sit
    // inside a holder row.
    const char* id;
    double minimum, maximum;
    // Reads the value back from the layer. It takes the base type so that one loop can serve every
    // kind of layer.
    std::function<float (Layer&)> setting;
    // When false, the slider test skips its render check; it does not demand that no render
    // happened.
    bool asksForRender = true;
};

/** What a page must hold: its rows from top to bottom, and its sliders. */
struct PanelCase
{
    // The display name that open passes on to makeFinishingLayer.
    const char* layer;
    // A "+" joins the IDs of two sliders that share one row. Hidden rows are listed too, since
    // getRowIds reports them whether shown or not.
    std::vector<juce::String> rows;
    std::vector<SliderCase> sliders;
};

// Builds a reader for a value two levels down: setting (&C::settings, &CS::canvasDepth) gives a
// function that returns settings.canvasDepth of a canvas layer. The cast is to a reference, so a
// layer of the wrong type throws instead of reading foreign memory. The result is turned into a
// float so that values of other number types can be compared the same way.
template <typename L, typename S, typename T>
std::function<float (Layer&)> setting (S L::* group, T S::* member)
{
    return [group, member] (Layer& l) { return (float) ((dynamic_cast<L&> (l).*group).*member); };
}

// The same for a value held directly by the layer, such as its opacity or saturation, with no
// settings struct in between.
template <typename L, typename T>
std::function<float (Layer&)> field (T L::* member)
{
    return [member] (Layer& l) { return (float) (dynamic_cast<L&> (l).*member); };
}

// The expected pages, built on the first call and shared by the table-driven tests. The order of
// the rows matters, because they are compared as a sequence; the order of the sliders does not.
const std::vector<PanelCase>& panelCases()
{
    using C = CanvasEffectV2;
    using CS = CanvasSettings;
    using A = AgedPaint;
    using AS = AgedPaintSettings;
    using R = AbrasionEffect;
    using RS = AbrasionSettings;
    using Y = StylizedColorEffect;
    using YS = StylizedColorSettings;
    using G = VelmoriaSignatureLayer;
    using GS = SignatureSettings;
    using T = Tratto;
    using TS = TrattoSettings;

    // Slider IDs and row IDs are separate lists: "colorEnhanceSlider" is found inside the row
    // "colorEnhanceHolder". Ranges are in the slider's own units, so the colour count runs from 8
    // to 65 where the other sliders run from 0 to 1.
    static const std::vector<PanelCase> cases {
        { "Canvas",
          { "canvasStyleSegment", "canvasSlider+canvasScaleSlider", "canvasColorPicker", "edgeStyleHolder",
            "generateEdgeHolder", "oilStudyGroundStyleHolder", "oilStudyGroundPicker", "strokeSizeSlider", "canvasBlendSlider" },
          { { "canvasSlider", 0, 1, setting (&C::settings, &CS::canvasDepth) },
            { "canvasScaleSlider", 0, 1, setting (&C::settings, &CS::canvasScale) },
            { "canvasColorPicker", 0, 1, setting (&C::settings, &CS::canvasColorStrength) },
            { "oilStudyGroundPicker", 0, 1, setting (&C::settings, &CS::underpaintStrength) },
            { "strokeSizeSlider", 0, 1, setting (&C::settings, &CS::edgeStrokeSize) },
            { "canvasBlendSlider", 0, 1, setting (&C::settings, &CS::edgeBlend) } } },
        { "Soft Paint",
          { "colorEnhanceHolder", "softPaintSlider" },
          { { "colorEnhanceSlider", 0, 1, field (&OriginalLayer::saturation) },
            { "softPaintSlider", 0, 1, field (&OriginalLayer::softPaintStrength) } } },
        { "Aged Paint",
          { "layerOpacitySlider", "maskHolder", "crackStyleSegmentController", "crackDirectionComponent", "spacingSlider",
            "branchingSlider", "irregularitySlider+allignmentSlider", "paintSensitivitySlider", "variationSlider",
            "depthSlider", "shadowColorPicker" },
          { { "layerOpacitySlider", 0, 1, field (&Layer::opacity), false },
            { "spacingSlider", 0, 1, setting (&A::settings, &AS::spacing) },
            { "branchingSlider", 0, 1, setting (&A::settings, &AS::branching) },
            { "irregularitySlider", 0, 1, setting (&A::settings, &AS::irregularity) },
            { "allignmentSlider", 0, 1, setting (&A::settings, &AS::alignment) },
            { "paintSensitivitySlider", 0, 1, setting (&A::settings, &AS::paintSensitivity) },
            { "variationSlider", 0, 1, setting (&A::settings, &AS::variation) },
            { "depthSlider", 0, 1, setting (&A::settings, &AS::depth) },
            { "shadowColorPicker", 0, 1, setting (&A::settings, &AS::shadowColorStrength) } } },
        { "Texture Relief",
          { "selectionHolder", "styleSegment", "textureStyleHolder", "reliefSlider+scaleSlider", "textureVariationSlider",
            "textureMaskHolder", "wearDepthSlider", "maskHolder" },
          { { "reliefSlider", 0, 1, setting (&R::settings, &RS::textureDepth) },
            { "scaleSlider", 0, 1, setting (&R::settings, &RS::textureScale) },
            { "textureVariationSlider", 0, 1, setting (&R::settings, &RS::textureVariation) },
            { "wearDepthSlider", 0, 1, setting (&R::settings, &RS::wearDepth) } } },
        { "Stylized Color",
          { "fillStyleSegment", "maskHolder", "stylizedMaskStatus", "stylizedColors", "strengthControl", "stylizedColorMode",
            "stylizedKeepPalette", "stylizedPalette", "v4VaryHolder", "stylizedVariation" },
          { { "stylizedColors", 8, 65, setting (&Y::settings, &YS::colorCount) },
            { "strengthControl", 0, 1, setting (&Y::settings, &YS::strength) } } },
        { "Signature",
          { "brushSizeSlider+brushThicknessSlider", "funStuffUIContainer" },
          { { "brushSizeSlider", 0, 1, setting (&G::settings, &GS::mBrushSize) },
            { "brushThicknessSlider", 0, 1, setting (&G::settings, &GS::brushThickness) },
            { "colorPicker", 0, 1, setting (&G::settings, &GS::sigColorStrength) } } },
        { "Pen Contours",
          { "strokeColorPickerLocal", "detailSliderLocal", "radiusSliderLocal", "extraDetailSliderLocal",
            "whitePointSliderLocal", "thicknessSliderLocal", "blobRemovalSliderLocal", "smoothingSliderLocal",
            "outlineSizeSliderLocal", "lostEdgesSlider" },
          { { "strokeColorPickerLocal", 0, 1, setting (&T::settings, &TS::opacity) },
            { "detailSliderLocal", 0, 1, setting (&T::settings, &TS::detail) },
            { "radiusSliderLocal", 0, 1, setting (&T::settings, &TS::radius) },
            { "extraDetailSliderLocal", 0, 1, setting (&T::settings, &TS::extraDetail) },
            { "whitePointSliderLocal", 0, 1, setting (&T::settings, &TS::whitePoint) },
            { "thicknessSliderLocal", 0, 1, setting (&T::settings, &TS::thickness) },
            { "blobRemovalSliderLocal", 0, 1, setting (&T::settings, &TS::blobRemoval) },
            { "smoothingSliderLocal", 0, 1, setting (&T::settings, &TS::smoothing) },
            { "outlineSizeSliderLocal", 0, 1, setting (&T::settings, &TS::outlineSize) },
            { "lostEdgesSlider", 0, 1, setting (&T::settings, &TS::lostEdges) } } },
    };
    return cases;
}

/** Whether the component and every parent up to the page are visible (the page
    itself is on no screen in these tests). */
bool visibleOnPage (LayerTabPage& page, const juce::String& id)
{
    // Climbs from the control towards the page and gives up at the first hidden parent, so a
    // visible button in a hidden panel counts as not visible.
    auto* c = page.findControl (id);
    for (; c != nullptr && c != page.asComponent(); c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    // Null here means that the ID is unknown or that the climb ran out of parents without meeting
    // the page; both count as not visible.
    return c != nullptr;
}

/** The rows of the page that are shown, top to bottom. */
std::vector<juce::String> shownRows (LayerTabPage& page)
{
    std::vector<juce::String> shown;
    // A joined row is looked up by its first ID but returned whole:
    // "canvasSlider+canvasScaleSlider" is asked for as "canvasSlider". The lists that tests
    // compare against must therefore use the joined form.
    for (auto& id : page.getRowIds())
        if (page.isRowShown (id.upToFirstOccurrenceOf ("+", false, false)))
            shown.push_back (id);
    return shown;
}
} // namespace

//==============================================================================
TEST_F (FinishingPanelTest, EveryFinishingPageHoldsItsRowsInOrder)
{
    for (auto& c : panelCases())
    {
        // Names the layer in any failure below, since the same checks run for every entry of the
        // table.
        SCOPED_TRACE (c.layer);
        auto* layer = open (c.layer);
        // A failed ASSERT leaves the test at once, so the remaining layers are not tried; the
        // fixture's destructor still closes the open one.
        ASSERT_NE (layer, nullptr);
        auto* page = pageOf (*layer);
        ASSERT_NE (page, nullptr);
        const auto ids = page->getRowIds();
        // Compares the whole sequence, so a missing, additional or moved row fails.
        EXPECT_EQ (std::vector<juce::String> (ids.begin(), ids.end()), c.rows);
        EXPECT_EQ (dynamic_cast<SxTabPage*> (page)->title, "Adjust");
        // The signature page has its own gap and margin, -2 and 3, which are checked in the test
        // of its column.
        if (juce::String (c.layer) != "Signature")
        {
            // Only the signature page tightens its rows.
            auto* controller = dynamic_cast<SxTabPage*> (page)->controller;
            ASSERT_NE (controller, nullptr);
            EXPECT_EQ (controller->rowGap, 10);
            EXPECT_EQ (controller->topMargin, 10);
        }
        close();
    }
}

// Moves every slider of the table and follows the change through to the layer's value, the undo
// history and the render count.
TEST_F (FinishingPanelTest, EverySliderHasItsRangeWritesItsSettingAndRenders)
{
    for (auto& c : panelCases())
    {
        SCOPED_TRACE (c.layer);
        auto* layer = open (c.layer);
        ASSERT_NE (layer, nullptr);
        auto* page = pageOf (*layer);
        ASSERT_NE (page, nullptr);

        for (auto& s : c.sliders)
        {
            SCOPED_TRACE (s.id);
            auto* slider = dynamic_cast<SxSlider*> (page->findControl (s.id));
            ASSERT_NE (slider, nullptr);
            EXPECT_NEAR (slider->slider->getMinimum(), s.minimum, 1e-6);
            EXPECT_NEAR (slider->slider->getMaximum(), s.maximum, 1e-6);

            // The target has to differ from the present value, because a slider set to the value
            // it already has sends no notification. It lies at 37 % of the range, or at 81 % if
            // the slider is within 5 % of that. For the range 8 to 65 the first choice is 8 + 0.37
            // * 57 = 29.09.
            const double current = slider->slider->getValue();
            double target = s.minimum + 0.37 * (s.maximum - s.minimum);
            if (std::abs (target - current) < 0.05 * (s.maximum - s.minimum))
                target = s.minimum + 0.81 * (s.maximum - s.minimum);

            // The counters run on through the whole life of the scene, so they are read just
            // before the move and compared with that reading.
            const int rendersBefore = scene->renders;
            const int undoBefore = scene->undoSnapshots;
            // The notification is posted rather than sent, so nothing has reached the layer until
            // the messages are pumped.
            slider->slider->setValue (target, juce::sendNotificationAsync);
            pumpMessages();
            // Compared with what the slider really holds, not with the target, because a slider
            // may snap to its own step.
            EXPECT_NEAR (s.setting (*layer), slider->slider->getValue(), 1e-4);
            // The tolerance leaves room for that step. Over the range 8 to 65 it is 0.011 * 57 =
            // 0.627, so a slider that snaps from 29.09 to 29 passes.
            EXPECT_NEAR (slider->slider->getValue(), target, 0.011 * (s.maximum - s.minimum));
            // At least one snapshot is required; the exact number is left open.
            EXPECT_GT (scene->undoSnapshots, undoBefore);
            if (s.asksForRender)
                EXPECT_GT (scene->renders, rendersBefore);
        }
        close();
    }
}

// Checks that the rows for the edge and the ground follow the edge style, and that the two combo
// boxes map their item IDs to stored values in different ways.
TEST_F (FinishingPanelTest, EdgeStyleShowsTheEdgeRowsOnlyWithAnEdge)
{
    auto* canvas = dynamic_cast<CanvasEffectV2*> (open ("Canvas"));
    ASSERT_NE (canvas, nullptr);
    auto* page = pageOf (*canvas);
    auto* combo = dynamic_cast<juce::ComboBox*> (page->findControl ("edgeStyleComboBox"));
    ASSERT_NE (combo, nullptr);
    // Item IDs here are the stored value plus one, since a ComboBox keeps ID 0 for "nothing
    // selected". ID 1 therefore stores 0 and ID 4 stores 3, although the latter is only the third
    // item.
    EXPECT_EQ (combo->getNumItems(), 3);
    EXPECT_EQ (combo->getItemId (2), 4);   // Oil Study keeps its stored value 3

    const std::vector<juce::String> always { "canvasStyleSegment", "canvasSlider+canvasScaleSlider", "canvasColorPicker",
                                             "edgeStyleHolder" };
    combo->setSelectedId (1, juce::sendNotificationSync);
    pumpMessages();
    EXPECT_EQ (canvas->settings.edgeStyle, 0);
    EXPECT_EQ (shownRows (*page), always);

    const int renders = scene->renders;
    combo->setSelectedId (4, juce::sendNotificationSync);
    pumpMessages();
    EXPECT_EQ (canvas->settings.edgeStyle, 3);
    // Nine is the full set of rows listed for the canvas page in the table.
    EXPECT_EQ (shownRows (*page).size(), 9u);
    EXPECT_GT (scene->renders, renders);

    auto* ground = dynamic_cast<juce::ComboBox*> (page->findControl ("oilStudyGroundStyleComboBox"));
    ASSERT_NE (ground, nullptr);
    // The ground style is stored as its item ID without an offset: 9 is written as 9. The
    // notification is synchronous, so the setting can be read at once.
    ground->setSelectedId (9, juce::sendNotificationSync);
    EXPECT_EQ (canvas->settings.underpaintStyle, 9);
    EXPECT_EQ (ground->getText(), "Subtract");
}

// Takes four layers in turn and makes a choice on each. Every open destroys the layer before it,
// which is why page is fetched anew after each one.
TEST_F (FinishingPanelTest, ChoicesWriteTheirSettingsAndShowTheirRows)
{
    // Aged paint: the direction dial belongs to the linear style only.
    auto* aged = dynamic_cast<AgedPaint*> (open ("Aged Paint"));
    ASSERT_NE (aged, nullptr);
    auto* page = pageOf (*aged);
    auto* style = dynamic_cast<SxLabelSegmentController*> (page->findControl ("crackStyleSegmentController"));
    ASSERT_NE (style, nullptr);
    // Calls the handler directly instead of clicking, which tests what the page does with the
    // choice and not the mouse handling of the segment.
    style->segmentChanged (1, nullptr);
    pumpMessages (800);
    // Style 1 is chosen first and style 0 after it, so the dial's row is seen both to go and to
    // come back.
    EXPECT_EQ (aged->settings.crackStyle, 1);
    EXPECT_FALSE (page->isRowShown ("crackDirectionComponent"));
    style->segmentChanged (0, nullptr);
    pumpMessages (800);
    EXPECT_TRUE (page->isRowShown ("crackDirectionComponent"));

    // Abrasion: the relief rows follow the style; the wear mask button stays.
    auto* abrasion = dynamic_cast<AbrasionEffect*> (open ("Texture Relief"));
    ASSERT_NE (abrasion, nullptr);
    page = pageOf (*abrasion);
    auto* abrasionStyle = dynamic_cast<SxLabelSegmentController*> (page->findControl ("styleSegment"));
    ASSERT_NE (abrasionStyle, nullptr);
    // Style 0 leaves three of the page's eight rows; style 1 below brings back all eight.
    abrasionStyle->segmentChanged (0, nullptr);
    pumpMessages();
    EXPECT_EQ (shownRows (*page), (std::vector<juce::String> { "selectionHolder", "styleSegment", "maskHolder" }));
    abrasionStyle->segmentChanged (1, nullptr);
    pumpMessages();
    EXPECT_EQ (abrasion->settings.styleMode, 1);
    EXPECT_EQ (shownRows (*page).size(), 8u);

    auto* texture = dynamic_cast<juce::ComboBox*> (page->findControl ("textureStyleComboBox"));
    ASSERT_NE (texture, nullptr);
    // Item IDs start at one and stored styles at zero, so ID 4 must be stored as 3.
    texture->setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (abrasion->settings.textureStyle, 3);

    // Zeroed first, so that the 0.35 found after the click can only come from the button.
    abrasion->settings.textureVariation = 0.0f;
    auto* relief = dynamic_cast<juce::Button*> (page->findControl ("generateTextureReliefMaskButton"));
    ASSERT_NE (relief, nullptr);
    relief->triggerClick();
    pumpMessages();
    EXPECT_FLOAT_EQ (abrasion->settings.textureVariation, 0.35f);
    // The slider has to follow as well: the button changes the setting behind its back, and a
    // stale slider would show a value the layer no longer has.
    auto* variation = dynamic_cast<SxSlider*> (page->findControl ("textureVariationSlider"));
    ASSERT_NE (variation, nullptr);
    EXPECT_NEAR (variation->slider->getValue(), 0.35, 1e-6);

    auto* wear = dynamic_cast<juce::Button*> (page->findControl ("generateWearMaskButton"));
    ASSERT_NE (wear, nullptr);
    // One press would show just one threshold, so the range from 0.4 to 0.7 is checked after each
    // of twenty presses.
    for (int i = 0; i < 20; ++i)
    {
        wear->triggerClick();
        pumpMessages (1);
        EXPECT_GE (abrasion->settings.threshold, 0.4f);
        EXPECT_LE (abrasion->settings.threshold, 0.7f);
    }

    // Stylized colour: the custom palette is the eighth item; the palette rows follow.
    auto* stylized = dynamic_cast<StylizedColorEffect*> (open ("Stylized Color"));
    ASSERT_NE (stylized, nullptr);
    page = pageOf (*stylized);
    auto* mode = dynamic_cast<juce::ComboBox*> (page->findControl ("stylizedColorMode"));
    ASSERT_NE (mode, nullptr);
    EXPECT_EQ (mode->getItemText (1), "Saturated Original");
    // The first item hides the palette rows, so the check after choosing item 8 proves that they
    // are brought back.
    mode->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (page->isRowShown ("stylizedKeepPalette"));
    EXPECT_FALSE (page->isRowShown ("v4VaryHolder"));
    const int renders = scene->renders;
    mode->setSelectedId (8, juce::sendNotificationSync);
    // The custom palette has no colour mode of its own: it is stored as the artistic palette mode
    // plus this flag, so both must be right.
    EXPECT_TRUE (stylized->settings.customPalette);
    EXPECT_EQ (stylized->settings.colorMode, (int) StylizedColorSettings::artisticPalette);
    EXPECT_TRUE (page->isRowShown ("stylizedKeepPalette"));
    EXPECT_GT (scene->renders, renders);
    // The box must go on showing item 8. The colour mode alone would not tell the custom palette
    // from the artistic one, so a refresh has to look at the flag too.
    EXPECT_EQ (mode->getSelectedId(), 8);

    // The status label reads the mask state.
    auto* fill = dynamic_cast<SxLabelSegmentController*> (page->findControl ("fillStyleSegment"));
    ASSERT_NE (fill, nullptr);
    // Segment 1 is chosen while no mask has been set up, so the label must ask for one and the
    // mask row must be there to provide it.
    fill->segmentChanged (1, nullptr);
    pumpMessages (200);
    auto* status = dynamic_cast<juce::Label*> (page->findControl ("stylizedMaskStatus"));
    ASSERT_NE (status, nullptr);
    EXPECT_EQ (status->getText(), "Choose a selective mask");
    EXPECT_TRUE (page->isRowShown ("maskHolder"));

    // Pen contours: the rows of the chosen extraction only.
    auto* pen = dynamic_cast<Tratto*> (open ("Pen Contours"));
    ASSERT_NE (pen, nullptr);
    page = pageOf (*pen);
    // Written straight into the settings, past the controls, so the page learns of it only through
    // updateControls.
    pen->settings.edgeType = 3;
    pen->updateControls();
    pumpMessages (800);
    // Four of the ten rows in the table remain for this extraction, in their usual order.
    EXPECT_EQ (shownRows (*page), (std::vector<juce::String> { "strokeColorPickerLocal", "radiusSliderLocal",
                                                               "whitePointSliderLocal", "lostEdgesSlider" }));
}

// Style 1 is the painted signature and style 0 the typed one. After the switch, the test follows a
// text edit through its two stages: stored on typing, rendered on Apply.
TEST_F (FinishingPanelTest, SignatureStyleShowsOnePanel)
{
    auto* signature = dynamic_cast<VelmoriaSignatureLayer*> (open ("Signature"));
    ASSERT_NE (signature, nullptr);
    auto* page = pageOf (*signature);
    auto* style = dynamic_cast<SxLabelSegmentController*> (page->findControl ("sigStyleSegmentController"));
    ASSERT_NE (style, nullptr);

    style->segmentChanged (1, nullptr);
    pumpMessages (800);
    EXPECT_EQ (signature->settings.sigStyle, 1);
    EXPECT_TRUE (page->isRowShown ("paintPanel"));
    EXPECT_FALSE (page->isRowShown ("typePanel"));
    // Asks about a control inside the panel and not just the panel's row, so that a panel marked
    // as shown but with hidden contents would fail.
    EXPECT_TRUE (visibleOnPage (*page, "editSigButton"));
    EXPECT_FALSE (visibleOnPage (*page, "sigTextEditor"));

    style->segmentChanged (0, nullptr);
    pumpMessages (800);
    EXPECT_TRUE (page->isRowShown ("typePanel"));
    EXPECT_FALSE (page->isRowShown ("paintPanel"));
    EXPECT_TRUE (visibleOnPage (*page, "sigTextEditor"));
    EXPECT_FALSE (visibleOnPage (*page, "editSigButton"));

    // Typing waits for Apply; Apply renders.
    auto* editor = dynamic_cast<juce::TextEditor*> (page->findControl ("sigTextEditor"));
    ASSERT_NE (editor, nullptr);
    // Read before typing, so that the same number can show first that typing asks for no render
    // and then that Apply does.
    const int renders = scene->renders;
    editor->setText ("Ada", true);
    pumpMessages();   // the editor reports its change on the next turn of the loop
    // The text is already in the settings at this point; only the pending flag and the enabled
    // button tell that it has not been applied.
    EXPECT_EQ (signature->settings.text, "Ada");
    EXPECT_TRUE (signature->hasUnappliedEdits());
    auto* apply = dynamic_cast<juce::Button*> (page->findControl ("applyTextButton"));
    ASSERT_NE (apply, nullptr);
    EXPECT_TRUE (apply->isEnabled());
    EXPECT_EQ (scene->renders, renders);
    // triggerClick posts the click, so the result can be seen only after the messages have been
    // pumped.
    apply->triggerClick();
    pumpMessages();
    EXPECT_FALSE (signature->hasUnappliedEdits());
    EXPECT_FALSE (apply->isEnabled());
    EXPECT_GT (scene->renders, renders);
}

// Fixes the pixel layout of the signature page, then checks that the style switch and the Edit
// button still work from inside the nested column.
TEST_F (FinishingPanelTest, SignatureColumnHoldsTheStyleSwitchOverBothPanels)
{
    auto* signature = dynamic_cast<VelmoriaSignatureLayer*> (open ("Signature"));
    ASSERT_NE (signature, nullptr);
    auto* page = dynamic_cast<SxTabPage*> (pageOf (*signature));
    ASSERT_NE (page, nullptr);
    pumpMessages (800);

    // The page's rows overlap by 2 below a 3 px margin; the other finishing pages keep
    // the usual 10 and 10.
    EXPECT_EQ (page->controller->rowGap, -2);
    EXPECT_EQ (page->controller->topMargin, 3);
    // The first row starts exactly at the top margin.
    EXPECT_EQ (page->controller->getRows().front()->getY(), 3);

    // One column row, 227 x 300, 4 px further up than the -2 spacing below the sliders.
    auto* column = dynamic_cast<SxLayoutComponent*> (page->findControl ("funStuffUIContainer"));
    ASSERT_NE (column, nullptr);
    // The page has just two real rows, the slider pair and the column. The style switch and both
    // panels are children of the column, yet isRowShown must still answer for the panels by ID.
    ASSERT_EQ (page->controller->getRows().size(), 2u);
    EXPECT_EQ (page->controller->getRows().back(), column);
    EXPECT_EQ (column->getWidth(), 227);
    EXPECT_EQ (column->getHeight(), 300);
    EXPECT_EQ (column->getX(), 0);
    // With the slider row ending at y = b, the column starts at b - 6: 2 for the row gap and 4 for
    // its own shift.
    EXPECT_EQ (column->getY(), page->controller->getRows().front()->getBottom() - 2 - 4);
    EXPECT_EQ (column->getParentComponent(), page->controller);

    struct Placed { const char* id; juce::Rectangle<int> bounds; };
    // Bounds are relative to the column. The switch ends at 53, and after a gap of 2 both panels
    // start at 55 in the same place, which works because one of them is hidden at a time. They end
    // at 285, inside the column's 300.
    for (const Placed& p : { Placed { "sigStyleSegmentController", { 0, 0, 227, 53 } },
                             Placed { "paintPanel", { 0, 55, 227, 230 } },
                             Placed { "typePanel", { 0, 55, 227, 230 } } })
    {
        SCOPED_TRACE (p.id);
        auto* c = page->findControl (p.id);
        ASSERT_NE (c, nullptr);
        EXPECT_EQ (c->getParentComponent(), column);
        EXPECT_EQ (c->getBounds(), p.bounds);
    }
    EXPECT_NE (dynamic_cast<ColorComponent*> (page->findControl ("paintPanel")), nullptr);
    EXPECT_NE (dynamic_cast<ColorComponent*> (page->findControl ("typePanel")), nullptr);

    // The controls sit inside their panel where the panel places them.
    struct Inside { const char* panel; const char* id; juce::Rectangle<int> bounds; };
    // Bounds are relative to the panel. The drawn signature and its colour button share one
    // rectangle, so they lie on top of each other. The alignment segment is placed from the right:
    // 227 - 126 = 101, and with its width of 122 it ends 4 px short of the panel's edge.
    for (const Inside& p : { Inside { "paintPanel", "paintEditorLabel", { 0, 0, 70, 17 } },
                             Inside { "paintPanel", "signatureDrawnComponent", { 5, 20, 217, 90 } },
                             Inside { "paintPanel", "sigEditColorButton", { 5, 20, 217, 90 } },
                             Inside { "paintPanel", "editSigButton", { 160, 121, 72, 26 } },
                             Inside { "typePanel", "lineSpacingLabel", { 0, 0, 70, 17 } },
                             Inside { "typePanel", "lineSpacingSegmentController", { 2, 18, 90, 27 } },
                             Inside { "typePanel", "textAlignLabel", { 105, 0, 70, 17 } },
                             Inside { "typePanel", "componentSegController", { 227 - 126, 18, 122, 27 } },
                             Inside { "typePanel", "sigTextEditor", { 5, 53, 217, 86 } },
                             Inside { "typePanel", "applyTextButton", { 160, 147, 72, 26 } } })
    {
        SCOPED_TRACE (p.id);
        auto* c = page->findControl (p.id);
        ASSERT_NE (c, nullptr);
        EXPECT_EQ (c->getParentComponent(), page->findControl (p.panel));
        EXPECT_EQ (c->getBounds(), p.bounds);
    }
    auto* font = page->findControl ("VelmoriaSignatureLayerTextFontComboBox");
    ASSERT_NE (font, nullptr);
    // Two steps up, because the combo box sits in a holder of its own; it is the holder that the
    // panel places, from x = 4 to 150, left of the Apply button at 160.
    EXPECT_EQ (font->getParentComponent()->getParentComponent(), page->findControl ("typePanel"));
    EXPECT_EQ (font->getParentComponent()->getBounds(), juce::Rectangle<int> (4, 147, 146, 26));

    // Each style shows its own panel only, in the column's shared place.
    auto* style = dynamic_cast<SxLabelSegmentController*> (page->findControl ("sigStyleSegmentController"));
    ASSERT_NE (style, nullptr);
    // Goes to the painted style, to the typed one and back, so each panel is seen to be shown
    // again after it was hidden, or hidden after it was shown.
    for (int chosen : { 1, 0, 1 })
    {
        SCOPED_TRACE (chosen);
        style->segmentChanged (chosen, nullptr);
        pumpMessages (800);
        EXPECT_EQ (signature->settings.sigStyle, chosen);
        // The component's own visibility and the page's answer are checked separately, since they
        // must agree for a panel that is not a row itself.
        EXPECT_EQ (page->findControl ("paintPanel")->isVisible(), chosen == 1);
        EXPECT_EQ (page->findControl ("typePanel")->isVisible(), chosen == 0);
        EXPECT_EQ (page->isRowShown ("paintPanel"), chosen == 1);
        EXPECT_EQ (page->isRowShown ("typePanel"), chosen == 0);
        EXPECT_TRUE (visibleOnPage (*page, "funStuffUIContainer"));
    }

    // Edit, inside the column, opens the paint editor.
    auto* edit = dynamic_cast<juce::Button*> (page->findControl ("editSigButton"));
    ASSERT_NE (edit, nullptr);
    // An ASSERT, because the click below would prove little if the button were hidden.
    ASSERT_TRUE (visibleOnPage (*page, "editSigButton"));
    edit->triggerClick();
    pumpMessages();
    ASSERT_NE (page->getDrawDialog(), nullptr);
    EXPECT_NE (page->getDrawDialog()->getOverlay(), nullptr);
}

// Tries no choice, the first font and the last one. With a single font installed the last two are
// the same item, which does no harm.
TEST_F (FinishingPanelTest, SignatureFontBoxNamesTheFontInUse)
{
    const auto& fonts = installedSignatureFonts();
    ASSERT_GT (fonts.size(), 0) << "no font installed for the signature";
    for (int item : { 0, 1, fonts.size() })
    {
        SCOPED_TRACE (item);
        auto* signature = dynamic_cast<VelmoriaSignatureLayer*> (open ("Signature"));
        ASSERT_NE (signature, nullptr);
        // Set behind the box's back; updateControls then has to bring the box into line.
        signature->settings.currentSelectedFont = item;
        signature->updateControls();
        auto* box = dynamic_cast<juce::ComboBox*> (pageOf (*signature)->findControl ("VelmoriaSignatureLayerTextFontComboBox"));
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getNumItems(), fonts.size());
        // Item 0 is also the ID a ComboBox returns when nothing is selected, so the one comparison
        // covers both situations.
        EXPECT_EQ (box->getSelectedId(), item);
        // A chosen font shows its name; no choice shows the font the signature is drawn with.
        const auto drawnWith = signatureFontForItem (item, 16.0f, nullptr).getTypefaceName();
        // With nothing selected the box has no text of its own, so the name is expected in its
        // placeholder instead.
        EXPECT_EQ (item == 0 ? box->getTextWhenNothingSelected() : box->getText(), drawnWith);
        EXPECT_TRUE (drawnWith.isNotEmpty());
    }
}

//==============================================================================
TEST_F (FinishingPanelTest, SoftPaintBracketKeysStepTheSharedBrush)
{
    auto* soft = dynamic_cast<OriginalLayer*> (open ("Soft Paint"));
    ASSERT_NE (soft, nullptr);
    auto* on = toolOf (*soft, "brushOnTool");
    auto* off = toolOf (*soft, "brushOffTool");
    ASSERT_NE (on, nullptr);
    ASSERT_NE (off, nullptr);
    auto& shared = sharedSoftPaintBrush();
    // The brush is shared beyond this layer, so its state is kept here and put back at the end;
    // otherwise later tests would start with the last size tried here.
    const auto saved = shared;

    struct KeyCase { float before; int key; bool used; float after; };
    // Sizes stay between 10 and 250. From 120 the step up is 12, but from 245 it is cut to 5 by
    // the limit. A key pressed at a limit changes nothing and must report itself as unused.
    const KeyCase cases[] {
        { 120.0f, ']', true, 132.0f },
        { 245.0f, ']', true, 250.0f },
        { 250.0f, ']', false, 250.0f },
        { 15.0f, '[', true, 10.0f },
        { 10.0f, '[', false, 10.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.before) + " " + juce::String::charToString ((juce::juce_wchar) c.key));
        shared.brushSize = c.before;
        const int undo = scene->undoSnapshots;
        EXPECT_EQ (soft->keyPressed (juce::KeyPress (c.key)), c.used);
        EXPECT_FLOAT_EQ (shared.brushSize, c.after);
        // A used key takes exactly one undo snapshot and an unused one none, so pressing on at the
        // limit does not fill the history with empty steps.
        EXPECT_EQ (scene->undoSnapshots, undo + (c.used ? 1 : 0));
        if (c.used)
        {
            // Both brushes must receive the new size, whichever of them is selected, because they
            // draw with the same shared brush.
            EXPECT_FLOAT_EQ (on->size, c.after);
            EXPECT_FLOAT_EQ (off->size, c.after);
        }
    }

    // B and E pick the tools but leave the key to others.
    scene->selectTool (on);
    EXPECT_FALSE (soft->keyPressed (juce::KeyPress ('E')));
    // The switch starts from the "on" tool, so that E makes a visible change and B then has one to
    // reverse.
    EXPECT_EQ (scene->current, off);
    EXPECT_FALSE (soft->keyPressed (juce::KeyPress ('B')));
    EXPECT_EQ (scene->current, on);
    shared = saved;
}

// Here the size belongs to the tools, not to a shared brush, so the result is read from the tool
// itself.
TEST_F (FinishingPanelTest, MaskedLayersGiveTheBracketSizeToTheirTools)
{
    for (auto* name : { "Aged Paint", "Pen Contours" })
    {
        SCOPED_TRACE (name);
        auto* layer = open (name);
        ASSERT_NE (layer, nullptr);
        auto* on = toolOf (*layer, "brushOnTool");
        ASSERT_NE (on, nullptr);
        scene->render();   // the keys need the layer's output
        const float before = on->size;
        // An unused key is accepted only if the brush already stood at 400; anywhere else the step
        // up must have made it larger.
        if (layer->keyPressed (juce::KeyPress (']')))
            EXPECT_GT (on->size, before);
        else
            EXPECT_FLOAT_EQ (before, 400.0f);
        layer->keyPressed (juce::KeyPress ('['));
        // After a step up, the step down must land on the starting size again, so the two steps
        // have to match.
        EXPECT_FLOAT_EQ (on->size, before);
    }
}

// Checks how the light tool is wired to its layer, then plays the tool's part by calling the
// layer's callback.
TEST_F (FinishingPanelTest, TheAbrasionLightToolEditsTheReliefLight)
{
    auto* abrasion = dynamic_cast<AbrasionEffect*> (open ("Texture Relief"));
    ASSERT_NE (abrasion, nullptr);
    auto* light = toolOf (*abrasion, "lightTool");
    ASSERT_NE (light, nullptr);
    // The tool must hold the layer's own shading, so that what it edits is what the relief is lit
    // with.
    EXPECT_EQ (light->spec.shading, abrasion->getShading());
    // The cast picks the callback base of the layer, so that pointers of the same type are
    // compared; a base's address can differ from that of the whole object.
    EXPECT_EQ (light->spec.lightCallback, static_cast<SxLightToolCallback*> (abrasion));
    // Opening the page must not leave the light tool active.
    EXPECT_NE (abrasion->getActiveTool(), light);

    const int undo = scene->undoSnapshots, renders = scene->renders;
    // Called directly, as the recording tool never calls back by itself. One change of the light
    // must bring both an undo snapshot and a render.
    abrasion->lightChanged (nullptr);
    EXPECT_GT (scene->undoSnapshots, undo);
    EXPECT_GT (scene->renders, renders);
}
