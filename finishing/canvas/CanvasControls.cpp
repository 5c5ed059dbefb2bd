// The canvas layer's "Adjust" page: described as rows that the widget toolkit builds.

#include "finishing/canvas/CanvasEffectV2.h"

#include "finishing/FinishingControls.h"

namespace
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
}

namespace
{
    // Three of these name a control in a single row and the two Holder ids name a whole holder
    // row. The edge style row is left out because it must stay visible: it is the one place on the
    // page where the user can leave "None" again.
    const char* const edgeRowIds[] { "generateEdgeHolder", "oilStudyGroundStyleHolder", "oilStudyGroundPicker",
                                     "strokeSizeSlider", "canvasBlendSlider" };
}

// Adds the rows top to bottom, lays the page out and only then hides the edge rows. Without an
// open page it returns early and the settings are left alone.
void CanvasEffectV2::createControls()
{
    auto* page = FinishingControls::openAdjustPage (*this);
    if (page == nullptr)
        return;

    auto& s = settings;

    page->addRow (Row::single (Spec::segments ("canvasStyleSegment", "Canvas Style", s.canvasStyle, { "Canvas", "Linen" }, {},
                                               "Choose between Canvas or Linen for the Canvas Texture"))
                      .withOffsetBefore (-3).withSpaceAfter (2), *this);
    page->addRow (Row::pair (Spec::slider ("canvasSlider", "Canvas Strength", s.canvasDepth,
                                           "Change the opacity of the canvas texture"),
                             Spec::slider ("canvasScaleSlider", "Canvas Scale", s.canvasScale,
                                           "Change the scale of the canvas texture")), *this);
    page->addRow (Row::single (Spec::colourSlider ("canvasColorPicker", "Canvas Color", s.canvasColor, s.canvasColorStrength,
                                                   "Use to change your canvas color background", "Select a new color")), *this);
    // The item ids are the stored edgeStyle plus one, which controlChanged() takes off again: "Oil
    // Study" has id 4 and is stored as 3. Id 3 is skipped, so style 2 cannot be chosen here, and
    // randomize() does not draw it either.
    page->addRow (Row::holder ("edgeStyleHolder", 30,
                               { Spec::comboBox ("edgeStyleComboBox", "Edge Style", s.edgeStyle, { "None", "Square Edge", "Oil Study" },
                                                 { 1, 2, 4 }, 1, 120)
                                     .at ("0, 0, left + 200, top + 25") })
                      .withSpaceAfter (10), *this);
    page->addRow (FinishingControls::centredButtonRow ("generateEdgeHolder", 36, "generateEdgeButton", "Generate New Edge", 200,
                                                       "Make a new edge variation while keeping your colors")
                      .withSpaceAfter (15), *this);
    // controlChanged() clamps the selected id to 1..10 and randomize() draws from the same range,
    // so a name added to these ten needs both limits raised.
    page->addRow (Row::holder ("oilStudyGroundStyleHolder", 30,
                               { Spec::comboBox ("oilStudyGroundStyleComboBox", "Underpainting Style", s.underpaintStyle,
                                                 { "Soft Light", "Overlay", "Screen", "Multiply", "Color", "Negative",
                                                   "Difference", "Exclusive", "Subtract", "Divide" },
                                                 {}, 0, 280)
                                     .at ("0, 0, left + 200, top + 25") }), *this);
    page->addRow (Row::single (Spec::colourSlider ("oilStudyGroundPicker", "Underpainting", s.underpaintColor, s.underpaintStrength,
                                                   "Reveal warm ground through broken edge paint; zero restores the plain canvas",
                                                   "Choose the underpainting pigment")), *this);
    page->addRow (Row::single (Spec::slider ("strokeSizeSlider", "Edge Stroke Size", s.edgeStrokeSize,
                                             "Move left for small brush detail or right for thick ones")), *this);
    page->addRow (Row::single (Spec::slider ("canvasBlendSlider", "Edge Blend", s.edgeBlend, "Blends the edge with the canvas")), *this);

    page->finishLayout();
    updateEdgeRows (true);
    updateControls();
}

void CanvasEffectV2::updateEdgeRows (bool immediately)
{
    auto* page = FinishingControls::firstPage (*this);
    // updateControls() also runs from the constructor, before a page has been built. The two
    // sliders are the last rows createControls() adds, so finding both means that the other edge
    // rows are there too.
    if (page == nullptr || page->findControl ("strokeSizeSlider") == nullptr || page->findControl ("canvasBlendSlider") == nullptr)
        return;
    // Earlier visibility changes are cleared before the new states are set, and the layout comes
    // last so that it works from the final states.
    page->clearPendingVisibility();
    for (auto* id : edgeRowIds)
        page->setRowShown (id, settings.edgeStyle != 0);
    page->layoutRows (immediately);
}
