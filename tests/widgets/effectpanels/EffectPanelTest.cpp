/*
 * Opens the painting effects one at a time and checks the rows of their pages, the ranges of their
 * sliders and the settings their controls write. Tables pair control IDs with functions that read
 * a setting back from the layer, so two loops can cover all the listed effects, while the later
 * tests work on single controls. A check finds a control by ID, changes it, usually pumps the
 * message loop so that posted calls arrive, then reads the effect and the render count. The
 * fixture holds one effect at a time, so pointers to an effect, page or control last only until
 * the next close or open.
 */
#include "EffectPanelSupport.h"

#include "widgets/base/SxLabel.h"
#include "widgets/bridge/SxTabPage.h"
#include "widgets/imagelist/GenericImageList.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
/** One slider of a page: its ID, its range and the setting it must move. */
struct SliderCase
{
    // Names a single control, even where its row pairs two: findControl is given "seedSlider"
    // although the row may be "strokeConformSlider+seedSlider".
    const char* id;
    double minimum, maximum;
    // Reads the value from the effect and not from the slider, so a slider that moves without
    // being bound to its setting fails the test.
    std::function<float (Layer&)> setting;
};

/** What a page must hold: its rows from top to bottom, and its sliders. */
struct PanelCase
{
    // Display name handed to open. It must match a key in makePaintingEffect, or open returns null
    // and the test stops.
    const char* effect;
    // Row IDs as the page reports them. A plus sign joins the IDs of two controls that share one
    // row.
    std::vector<juce::String> rows;
    std::vector<SliderCase> sliders;
};

template <typename E, typename T>
std::function<float (Layer&)> field (T E::* member)
{
    return [member] (Layer& l) { return (float) (dynamic_cast<E&> (l).*member); };
}

/** A value of the painting effect's look. */
template <typename T>
std::function<float (Layer&)> lookField (T PaintingLook::* member)
{
    // Only the member pointer is captured; the layer arrives with the call, so one table entry
    // serves every effect that is opened later. The cast to float gives fields of different
    // numeric types one signature. The reference cast throws when the layer is of another class,
    // so a setting paired with the wrong effect cannot pass unnoticed.
    return [member] (Layer& l) { return (float) (dynamic_cast<VelmoriaEffect&> (l).look.*member); };
}

/** A value of the Impressionism family's look. */
template <typename T>
std::function<float (Layer&)> impressionismField (T ImpressionismLook::* member)
{
    return [member] (Layer& l) { return (float) (dynamic_cast<Impressionism&> (l).impressionism.*member); };
}

/** A value of the Macchia family's look. */
template <typename T>
std::function<float (Layer&)> macchiaField (T MacchiaLook::* member)
{
    // The tables use this for Palette Knife, Petal Stroke, Bokeh Impasto and the fusion effects
    // too, so it relies on those classes deriving from Macchia.
    return [member] (Layer& l) { return (float) (dynamic_cast<Macchia&> (l).macchia.*member); };
}

using VE = VelmoriaEffect;

const std::vector<SliderCase> strokeSliders {
    { "brushSizeSlider", 0, 1, lookField (&PaintingLook::mBrushSize) },
    { "brushThicknessSlider", 0, 1, lookField (&PaintingLook::brushThickness) },
};
const std::vector<SliderCase> colourAndBristleSliders {
    { "colorEnhanceSlider", 0, 1, lookField (&PaintingLook::saturation) },
    { "colorVariationSlider", 0, 1, lookField (&PaintingLook::strokeColorShift) },
    { "bristleStrengthSlider", 0, 1, lookField (&PaintingLook::bristleStrength) },
    { "bristleDepthSlider", 0, 1, lookField (&PaintingLook::bristleDepth) },
};

std::vector<SliderCase> join (std::initializer_list<std::vector<SliderCase>> parts)
{
    std::vector<SliderCase> all;
    // Keeps the order of the parts and does not merge duplicates: a slider listed in two parts
    // would be tested twice.
    for (auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

const std::vector<juce::String> baseRows {
    "strokeFillStyleSegment", "maskHolder", "brushSizeSlider+brushThicknessSlider", "strokeConformSlider+seedSlider",
    "brushStyleImageList", "canvasStrengthHolder", "colorEnhanceSlider+colorVariationSlider",
    "bristleStrengthSlider+bristleDepthSlider" };
// Copies strokeSliders and colourAndBristleSliders while the program starts. Objects at this level
// are initialised in the order they are written, so both must stay above this line, or the copies
// would be made from vectors that are not yet built. The canvas strength slider has no row ID of
// its own in baseRows, where its place is taken by "canvasStrengthHolder".
const std::vector<SliderCase> baseSliders = join ({ strokeSliders,
    { { "strokeConformSlider", 0, 1, lookField (&PaintingLook::spill) }, { "seedSlider", 0, 100, lookField (&PaintingLook::seed) },
      { "canvasStrengthSlider", 0, 1, lookField (&PaintingLook::canvasDepth) } },
    colourAndBristleSliders });

// Builds the row list shared by most effects: three rows at the head, the effect's own middle
// rows, the colour and bristle rows, the extra rows, and the canvas style row at the end. That
// makes six fixed rows, so Pointillism, with two middle rows and no extra ones, expects eight.
std::vector<juce::String> familyRows (std::vector<juce::String> middle, std::vector<juce::String> extra)
{
    std::vector<juce::String> rows { "strokeFillStyleSegment", "maskHolder", "brushSizeSlider+brushThicknessSlider" };
    rows.insert (rows.end(), middle.begin(), middle.end());
    rows.push_back ("colorEnhanceSlider+colorVariationSlider");
    rows.push_back ("bristleStrengthSlider+bristleDepthSlider");
    rows.insert (rows.end(), extra.begin(), extra.end());
    rows.push_back ("canvasStyleSegment");
    return rows;
}

// The same ID as in baseSliders but another binding: here the slider runs from 0 to 1 and moves
// mVariation, there from 0 to 100 and moves seed. Using the wrong one fails both the range and the
// setting check.
const std::vector<SliderCase> variation { { "seedSlider", 0, 1, lookField (&PaintingLook::mVariation) } };
const std::vector<SliderCase> glossAndShadow { { "glossSlider", 0, 1, macchiaField (&MacchiaLook::paintGloss) },
                                               { "shadowSlider", 0, 1, macchiaField (&MacchiaLook::castShadowStrength) } };
const std::vector<juce::String> knifeTail { "followContoursSlider", "tuneChainFusionSlider+tuneDepthFusionSlider" };
const std::vector<SliderCase> knifeSliders { { "followContoursSlider", 0, 0.5, macchiaField (&MacchiaLook::followContours) },
                                             { "tuneChainFusionSlider", 0, 1, macchiaField (&MacchiaLook::tuneChainFusion) },
                                             { "tuneDepthFusionSlider", 0, 1, macchiaField (&MacchiaLook::tuneDepthFusion) } };
/** A value of the oil look of Oil Fusion or Macchia Fusion. */
std::function<float (Layer&)> oilFusionField (float OilFusionLook::* member)
{
    return [member] (Layer& l)
    {
        // The two fusion effects each reach their oil look through their own class, so both are
        // tried. The pointer cast gives null for a layer that is not an Oil Fusion, and the
        // reference cast below then throws for anything but a Macchia Fusion.
        if (auto* oil = dynamic_cast<OilFusionEffect*> (&l))
            return oil->oilFusion.*member;
        return dynamic_cast<MacchiaFusionEffect&> (l).oilFusion.*member;
    };
}
const std::vector<SliderCase> fusionSliders { { "blendAcrossSlider", 0, 1, oilFusionField (&OilFusionLook::blendAcross) },
                                              { "reliefFusionSlider", 0, 1, oilFusionField (&OilFusionLook::reliefFusion) } };

/** A value of Oil Contours' outline look. */
std::function<float (Layer&)> contoursField (float OilContoursLook::* member)
{
    return [member] (Layer& l) { return dynamic_cast<OilContoursEffect&> (l).contours.*member; };
}

// Takes the left list by value and appends to that copy, so shared lists such as knifeRows stay
// unchanged when several cases extend them.
std::vector<juce::String> operator+ (std::vector<juce::String> a, const std::vector<juce::String>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// The tail is appended after familyRows returns because its rows come below "canvasStyleSegment";
// passed as extra rows they would land above it. The result has ten rows: six fixed, one middle,
// one extra and two from the tail.
const std::vector<juce::String> knifeRows = familyRows ({ "seedSlider" }, { "glossSlider+shadowSlider" }) + knifeTail;

const std::vector<PanelCase>& panelCases()
{
    // Built on the first call, when a test is already running, so the lists above that it copies
    // are complete by then. Later calls return the same table.
    static const std::vector<PanelCase> cases {
        { "Alla Prima", baseRows, baseSliders },
        { "En Plein Air", baseRows, baseSliders },
        { "Tache", baseRows, baseSliders },
        { "Glaze",
          { "maskHolder", "brushSizeSlider+brushThicknessSlider", "seedSlider", "bristleDepthSlider", "bristleStyleSegment" },
          join ({ strokeSliders, variation, { { "bristleDepthSlider", 0, 1, lookField (&PaintingLook::bristleDepth) } } }) },
        { "Impressionism",
          familyRows ({ "paintDetailSlider+extraPaintDetailSlider", "seedSlider", "brushStyleSegment" }, {}),
          join ({ strokeSliders, variation, colourAndBristleSliders,
                  { { "paintDetailSlider", 0, 1, impressionismField (&ImpressionismLook::paintDetail) },
                    { "extraPaintDetailSlider", 0, 1, impressionismField (&ImpressionismLook::extraPaintDetail) } } }) },
        { "Macchia",
          familyRows ({ "paintDetailSlider+extraPaintDetailSlider", "strokeConformSlider+seedSlider", "brushStyleSegment" },
                      { "wetnessSlider", "glossSlider+shadowSlider" }),
          join ({ strokeSliders, variation, colourAndBristleSliders, glossAndShadow,
                  { { "wetnessSlider", 0, 1, macchiaField (&MacchiaLook::wetness) },
                    { "strokeConformSlider", 0, 1, lookField (&PaintingLook::spill) } } }) },
        { "Palette Knife", knifeRows, join ({ strokeSliders, variation, colourAndBristleSliders, glossAndShadow, knifeSliders }) },
        { "Flat Impasto", knifeRows, join ({ strokeSliders, variation, colourAndBristleSliders, glossAndShadow, knifeSliders }) },
        { "Oil Fusion", knifeRows + std::vector<juce::String> { "blendAcrossSlider+reliefFusionSlider" },
          join ({ strokeSliders, variation, colourAndBristleSliders, glossAndShadow, knifeSliders, fusionSliders }) },
        { "Macchia Fusion",
          std::vector<juce::String> { "knifeMixSegment" } + knifeRows
              + std::vector<juce::String> { "blendAcrossSlider+reliefFusionSlider" },
          join ({ strokeSliders, variation, colourAndBristleSliders, glossAndShadow, knifeSliders, fusionSliders }) },
        { "Petal Stroke",
          std::vector<juce::String> { "directionComponent", "strokeDirectionSegment" }
              + familyRows ({ "seedSlider" }, { "glossSlider+shadowSlider" }),
          join ({ strokeSliders, variation, colourAndBristleSliders, glossAndShadow }) },
        { "Pointillism", familyRows ({ "seedSlider", "brushStyleSegment" }, {}),
          join ({ strokeSliders, variation, colourAndBristleSliders }) },
        { "Bokeh Impasto", familyRows ({ "seedSlider" }, { "glossSlider+shadowSlider" }),
          join ({ strokeSliders, variation, colourAndBristleSliders, glossAndShadow }) },
        { "Macchia Detail", { "strokeFillStyleSegment", "maskHolder", "detailSizeSlider", "detailDepthSlider" },
          { { "detailSizeSlider", 0, 0.08, lookField (&PaintingLook::mBrushSize) },
            { "detailDepthSlider", 0, 1, lookField (&PaintingLook::bristleDepth) } } },
        { "Oil Detail",
          { "strokeFillStyleSegment", "maskHolder", "detailSizeSlider", "bristleStrengthSlider", "detailDepthSlider",
            "canvasStyleSegment" },
          { { "detailSizeSlider", 0.06, 0.2, lookField (&PaintingLook::mBrushSize) },
            { "bristleStrengthSlider", 0, 1, lookField (&PaintingLook::bristleStrength) },
            { "detailDepthSlider", 0, 1, lookField (&PaintingLook::bristleDepth) } } },
        { "Oil Contours",
          { "contourDetailSlider", "contourWidthSlider", "detailSizeSlider", "bristleStrengthSlider", "canvasStyleSegment",
            "varyBrushStrokesButton" },
          { { "contourDetailSlider", 0, 1, contoursField (&OilContoursLook::contourDetail) },
            { "contourWidthSlider", 0, 1, contoursField (&OilContoursLook::contourWidth) },
            { "detailSizeSlider", 0.02, 0.2, lookField (&PaintingLook::mBrushSize) },
            { "bristleStrengthSlider", 0, 1, lookField (&PaintingLook::bristleStrength) } } },
    };
    return cases;
}
} // namespace

//==============================================================================
TEST_F (EffectPanelTest, EveryEffectsPageHoldsItsRowsInOrder)
{
    for (auto& c : panelCases())
    {
        SCOPED_TRACE (c.effect);
        auto* effect = open (c.effect);
        // A failed assertion leaves the test function at once, so the effects after this one are
        // not checked. The fixture's destructor still closes the open effect.
        ASSERT_NE (effect, nullptr);
        auto* page = pageOf (*effect);
        ASSERT_NE (page, nullptr);
        const auto ids = page->getRowIds();
        // Comparing whole lists checks the number of rows and their order together, so an added,
        // missing or moved row fails. A new row on a page therefore needs its ID in the table.
        EXPECT_EQ (std::vector<juce::String> (ids.begin(), ids.end()), c.rows);
        EXPECT_EQ (dynamic_cast<SxTabPage*> (page)->title, "Adjust");
        close();
    }
}

TEST_F (EffectPanelTest, EverySliderHasItsRangeWritesItsSettingAndRenders)
{
    for (auto& c : panelCases())
    {
        SCOPED_TRACE (c.effect);
        auto* effect = open (c.effect);
        ASSERT_NE (effect, nullptr);
        auto* page = pageOf (*effect);
        ASSERT_NE (page, nullptr);

        for (auto& s : c.sliders)
        {
            SCOPED_TRACE (s.id);
            auto* slider = dynamic_cast<SxSlider*> (page->findControl (s.id));
            ASSERT_NE (slider, nullptr);
            EXPECT_NEAR (slider->slider->getMinimum(), s.minimum, 1e-6);
            EXPECT_NEAR (slider->slider->getMaximum(), s.maximum, 1e-6);

            // A value inside the range, away from the current one.
            const double current = slider->slider->getValue();
            // Setting a slider to the value it already has sends no notification, so the target
            // must differ from the current value. On the 0 to 100 seed slider the first choice is
            // 37; if the current value lies less than 5 away from it, 81 is used instead. Oil
            // Detail's size slider, from 0.06 to 0.2, gets 0.1118 or 0.1734 in the same way.
            double target = s.minimum + 0.37 * (s.maximum - s.minimum);
            if (std::abs (target - current) < 0.05 * (s.maximum - s.minimum))
                target = s.minimum + 0.81 * (s.maximum - s.minimum);

            // Counted just before the change, so renders asked for by opening the page or by
            // earlier sliders do not satisfy the check below.
            const int rendersBefore = scene->renders;
            // The notification is posted and not sent at once, so the setting and the render count
            // can be read only after the message loop has run.
            slider->slider->setValue (target, juce::sendNotificationAsync);
            pumpMessages();
            // Compared with the value the slider really took, since it may have rounded the target
            // to a step; the small tolerance is for float storage. The next check lets that
            // rounding move the value by up to 1.1 percent of the range, which is 1.1 on the seed
            // slider and 0.011 on a slider from 0 to 1.
            EXPECT_NEAR (s.setting (*effect), slider->slider->getValue(), 1e-4);
            EXPECT_NEAR (slider->slider->getValue(), target, 0.011 * (s.maximum - s.minimum));
            EXPECT_GT (scene->renders, rendersBefore);
        }
        close();
    }
}

TEST_F (EffectPanelTest, FillStyleShowsTheMaskHolderAndBlankHidesTheStrokeRows)
{
    for (auto* name : { "Alla Prima", "Impressionism", "Oil Detail" })
    {
        SCOPED_TRACE (name);
        auto* effect = dynamic_cast<VelmoriaEffect*> (open (name));
        ASSERT_NE (effect, nullptr);
        auto* page = pageOf (*effect);
        auto* fill = dynamic_cast<SxLabelSegmentController*> (page->findControl ("strokeFillStyleSegment"));
        ASSERT_NE (fill, nullptr);
        EXPECT_FALSE (page->isRowShown ("maskHolder"));

        // Calls the segment handler directly with an index in place of a click. Indexes start at
        // 0, so 2 is the third title, "Selective Mask", the choice that needs the mask row.
        fill->segmentChanged (2, nullptr);
        // Runs the loop for 800 milliseconds and not the default 20, so a row change that takes
        // time has that long to finish before the row state is read.
        pumpMessages (800);
        EXPECT_EQ (effect->look.strokeFillStyle, 2);
        EXPECT_TRUE (page->isRowShown ("maskHolder"));

        fill->segmentChanged (1, nullptr);
        pumpMessages (800);
        EXPECT_EQ (effect->look.strokeFillStyle, 1);
        EXPECT_FALSE (page->isRowShown ("maskHolder"));
        // Oil Detail has "detailSizeSlider" and no "brushSizeSlider", so this check is left out
        // for it. For the others, isRowShown is asked with the ID of one control from a paired
        // row.
        if (page->findControl ("brushSizeSlider") != nullptr)
            EXPECT_FALSE (page->isRowShown ("brushSizeSlider"));
        close();
    }
}

TEST_F (EffectPanelTest, ChoicesWriteTheirSettings)
{
    auto* effect = dynamic_cast<VelmoriaEffect*> (open ("Alla Prima"));
    ASSERT_NE (effect, nullptr);
    auto* page = pageOf (*effect);

    auto* box = dynamic_cast<SxCheckbox*> (page->findControl ("conformToMaskCheckbox"));
    ASSERT_NE (box, nullptr);
    // The start value is remembered and not assumed, so the test holds whichever way the effect
    // sets it by default.
    const bool before = effect->look.conformToMask;
    int renders = scene->renders;
    // triggerClick posts the click as a message, so nothing changes until the loop is pumped.
    box->imageButton->triggerClick();
    pumpMessages();
    EXPECT_EQ (effect->look.conformToMask, ! before);
    EXPECT_GT (scene->renders, renders);

    auto* list = dynamic_cast<GenericImageList*> (page->findControl ("brushStyleImageList"));
    ASSERT_NE (list, nullptr);
    renders = scene->renders;
    // Calls the list's listener directly with item 4. This runs within the call, so the setting
    // and the render count are checked without pumping messages.
    list->callback->imageListItemSelected (list, 4);
    EXPECT_EQ (effect->look.brushStyle, 4);
    EXPECT_GT (scene->renders, renders);

    // Petal Stroke's direction row is there only while the direction is fixed.
    close();
    auto* petal = dynamic_cast<PetalStrokeEffect*> (open ("Petal Stroke"));
    ASSERT_NE (petal, nullptr);
    // The old page pointer belonged to the Alla Prima controls, which close has torn down, so it
    // must be fetched again before use.
    page = pageOf (*petal);
    auto* direction = dynamic_cast<SxLabelSegmentController*> (page->findControl ("strokeDirectionSegment"));
    ASSERT_NE (direction, nullptr);
    // Choosing segment 0, "Dynamic", first puts the row in the hidden state, so the later check
    // shows that segment 1, "Directional", brings it back.
    direction->segmentChanged (0, nullptr);
    pumpMessages (800);
    EXPECT_FALSE (page->isRowShown ("directionComponent"));
    direction->segmentChanged (1, nullptr);
    pumpMessages (800);
    EXPECT_EQ (petal->petal.strokeDirectionStyle, 1);
    EXPECT_TRUE (page->isRowShown ("directionComponent"));

    // Oil Contours' last row reshuffles the brush marks and nothing else.
    close();
    auto* contours = dynamic_cast<OilContoursEffect*> (open ("Oil Contours"));
    ASSERT_NE (contours, nullptr);
    auto* vary = dynamic_cast<juce::Button*> (pageOf (*contours)->findControl ("varyBrushStrokesButton"));
    ASSERT_NE (vary, nullptr);
    // Taken before the click and compared exactly afterwards: these values must stay untouched, so
    // no rounding allowance is needed.
    const float detail = contours->contours.contourDetail, size = contours->look.mBrushSize;
    renders = scene->renders;
    vary->triggerClick();
    pumpMessages();
    // The effect is newly made and has had one click, so the seed is expected to be exactly 1.
    EXPECT_EQ (contours->contours.strokeVariationSeed, 1);
    EXPECT_EQ (contours->contours.contourDetail, detail);
    EXPECT_EQ (contours->look.mBrushSize, size);
    EXPECT_GT (scene->renders, renders);
}

TEST_F (EffectPanelTest, ThePagesGoWithTheControlsAndComeBackBound)
{
    auto* effect = dynamic_cast<Macchia*> (open ("Macchia"));
    ASSERT_NE (effect, nullptr);
    // Called on the effect itself and not through the fixture's close, which would destroy the
    // document and the layer as well. The layer must survive here so that its controls can be
    // built a second time.
    effect->destroyControls();
    EXPECT_TRUE (effect->getTabPages().empty());

    // Written while no controls exist, so the rebuilt slider can get 0.42 only by reading the
    // setting when it is created. The old page and slider are gone, which is why both are looked
    // up again below.
    effect->macchia.wetness = 0.42f;
    effect->createControls();
    auto* page = pageOf (*effect);
    auto* wet = dynamic_cast<SxSlider*> (page->findControl ("wetnessSlider"));
    ASSERT_NE (wet, nullptr);
    // The setting is a float, and 0.42f differs from 0.42 by less than 2e-8, well inside the
    // tolerance.
    EXPECT_NEAR (wet->slider->getValue(), 0.42, 1e-6);

    effect->macchia.wetness = 0.1f;
    effect->updateControls();   // reloading never notifies
    // Counted after the reload and before the pump, so a notification posted by the reload would
    // show up as an extra render in the last check.
    const int renders = scene->renders;
    pumpMessages();
    EXPECT_NEAR (wet->slider->getValue(), 0.1, 1e-6);
    EXPECT_EQ (scene->renders, renders);
}

TEST_F (EffectPanelTest, EverySegmentBarHasItsCaptionAndTitles)
{
    // The titles are one string joined with commas, the form getSegmentsAsList returns, so a
    // single comparison covers their number, wording and order.
    struct SegmentCase { const char* effect; const char* id; const char* caption; const char* titles; };
    // The two fill style lists differ only in the middle title: index 1 reads "Brush" for some
    // effects and "Blank" for others.
    const char* const full = "Full,Brush,Selective Mask";
    const char* const blank = "Full,Blank,Selective Mask";
    const SegmentCase cases[] {
        { "Alla Prima", "strokeFillStyleSegment", "Fill Style", full },
        { "En Plein Air", "strokeFillStyleSegment", "Fill Style", full },
        { "Tache", "strokeFillStyleSegment", "Fill Style", full },
        { "Glaze", "bristleStyleSegment", "Glaze Style", "1,2,3,4,5" },
        { "Impressionism", "strokeFillStyleSegment", "Fill Style", blank },
        { "Impressionism", "brushStyleSegment", "Brush Style", "1,2,3,4,5,6,7,8" },
        { "Impressionism", "canvasStyleSegment", "Bristle Texture Style", "1,2,3,4,5,6" },
        { "Macchia", "brushStyleSegment", "Brush Style", "1,2,3,4,5" },
        { "Pointillism", "brushStyleSegment", "Brush Style", "1,2,3,4" },
        { "Palette Knife", "canvasStyleSegment", "Bristle Texture Style", "1,2,3,4,5,6" },
        { "Macchia Fusion", "knifeMixSegment", "Stroke Mix", "Macchia,Macchia + Knife" },
        { "Petal Stroke", "strokeDirectionSegment", "Stroke Direction", "Dynamic,Directional" },
        { "Macchia Detail", "strokeFillStyleSegment", "Fill Style", blank },
        { "Oil Detail", "canvasStyleSegment", "Bristle Texture Style", "1,2,3,4,5,6" },
        { "Oil Contours", "canvasStyleSegment", "Bristle Texture Style", "1,2,3,4,5,6" },
    };
    for (const auto& c : cases)
    {
        // Some effects have several bars in the table, Impressionism three of them, so the trace
        // needs the control ID beside the effect name to tell which case failed.
        SCOPED_TRACE (juce::String (c.effect) + " " + c.id);
        auto* effect = open (c.effect);
        ASSERT_NE (effect, nullptr);
        auto* bar = dynamic_cast<SxLabelSegmentController*> (pageOf (*effect)->findControl (c.id));
        ASSERT_NE (bar, nullptr);
        // The caption is held by pointer, so it is checked before its text is read; a bar without
        // one then fails the test instead of crashing it.
        ASSERT_NE (bar->caption, nullptr);
        EXPECT_EQ (bar->caption->getText(), c.caption);
        EXPECT_EQ (bar->getSegmentsAsList(), c.titles);
        close();
    }
}
