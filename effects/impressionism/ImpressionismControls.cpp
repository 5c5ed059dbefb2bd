/*
 * Builds the family's "Adjust" page and decides which of its rows are visible. createControls adds
 * the rows from top to bottom, leaving out those the class's traits rule out, then calls
 * enableDetailControls, which shows or hides rows by the name of a control in them. The values
 * handed to the controls come from the live look and impressionism settings, not from the copy a
 * render holds.
 */
#include "effects/impressionism/Impressionism.h"
#include "layers/effect/PaintingControlRows.h"

void Impressionism::createControls()
{
    // The call names SubLayer, so a createControls of any class between it and this one is passed
    // over.
    SubLayer::createControls();
    auto* page = controlRows.beginAdjustPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;

    const auto& rows = controlRows;
    page->addRow (rows.fillStyleRow ({ "Full", "Blank", "Selective Mask" }), *this);

    auto holder = PaintingControlRows::selectiveMaskRow (66);
    rows.addClipToMask (holder);
    page->addRow (holder, *this);

    page->addRow (Row::pair (Spec::slider ("brushSizeSlider", "Stroke Size", look.mBrushSize,
                                           "Move left for small detailed strokes and right for large thick strokes"),
                             Spec::slider ("brushThicknessSlider", "Stoke Volume", look.brushThickness,
                                           "How thick is the overal paint. Higher values will cover the canvas more "
                                           "than lower values.")), *this);

    // Both detail sliders belong to every class; only the classes that run the
    // detail passes show them.
    if (usesPaintDetailPasses())
        page->addRow (Row::pair (Spec::slider ("paintDetailSlider", "Paint Detail", impressionism.paintDetail,
                                               "Overall detail of the painting. Left is more abstract."),
                                 Spec::slider ("extraPaintDetailSlider", "Extra Detail", impressionism.extraPaintDetail)), *this);

    auto variation = Spec::slider ("seedSlider", "Stroke Variation", look.mVariation,
                                   "Move left to give the strokes an overall different look");
    // Spill is multiplied by this factor when painting, so at 0 the slider would change nothing.
    // It is then left out and the live spill cleared, whatever value it had before.
    if (getSpillFactor() > 0.0f)
        page->addRow (Row::pair (Spec::slider ("strokeConformSlider", "Conform Strokes", look.spill,
                                               "Conforms the brush strokes on the edges of the image. Higher values will "
                                               "keep the strokes looking more realistic and lower values will be more abstract"),
                                 variation), *this);
    else
    {
        look.spill = 0.0f;
        page->addRow (Row::single (variation), *this);
    }

    if (countBrushSheets (*this) > 1)
        page->addRow (Row::single (Spec::segments ("brushStyleSegment", "Brush Style", look.brushStyle,
                                                   Spec::numberedItems (countBrushSheets (*this)))), *this);

    rows.addColourAndBristleRows (*page);

    addExtraBristleControls (*page);

    page->addRow (Row::single (Spec::segments ("canvasStyleSegment", "Bristle Texture Style", impressionism.bristleCanvasStyle,
                                               Spec::numberedItems (6))).withSpaceAfter (6), *this);

    page->finishLayout();
    // The rows have to exist by now, since their visibility is set by name.
    enableDetailControls (true);
    updateControls();
}

void Impressionism::enableDetailControls (bool immediately)
{
    auto* page = controlRows.firstPage();
    if (page == nullptr)
        return;

    page->clearPendingVisibility();
    // The numbers follow the order of the fill style segments: 0 Full, 1 Blank, 2 Selective Mask.
    // Blank therefore hides the size and detail rows, and the mask holder shows for 2 alone.
    page->setRowShown ("maskHolder", look.strokeFillStyle == 2);
    page->setRowShown ("brushSizeSlider", look.strokeFillStyle != 1);
    // createControls adds this row under the same condition.
    if (usesPaintDetailPasses())
        page->setRowShown ("paintDetailSlider", look.strokeFillStyle != 1);
    page->setRowShown ("canvasStyleSegment", look.bristleStrength > 0.001f);
    page->layoutRows (immediately);
}
