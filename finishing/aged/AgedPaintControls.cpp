// The aged-paint layer's "Adjust" page: described as rows that the widget toolkit builds.

#include "finishing/aged/AgedPaint.h"

#include "finishing/FinishingControls.h"

namespace
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
}

namespace
{
/** Shows the direction row in the linear style only, at once or over 400 ms. */
void showDirectionRow (AgedPaint& layer, bool immediately)
{
    // There may be no page yet, for instance when settings load before the controls exist; nothing
    // is done then.
    if (auto* page = FinishingControls::firstPage (layer))
    {
        page->clearPendingVisibility();
        // Style 0 is the first segment, "Linear", so reordering the segments in createControls
        // would show the dial for the wrong style.
        if (page->findControl ("crackDirectionComponent") != nullptr)
            page->setRowShown ("crackDirectionComponent", layer.settings.crackStyle == 0);
        page->layoutRows (immediately);
    }
}
}

void AgedPaint::createControls()
{
    auto* page = FinishingControls::openAdjustPage (*this);
    if (page == nullptr)
        return;

    // A reference, so the specs below are given the layer's own fields and not those of a local
    // copy.
    auto& s = settings;

    // controlChanged compares this ID and "selectiveMaskButton" literally. If this one were
    // renamed, moving the opacity slider would fall through to the general case and request a
    // render through requestRender instead of the composite-only path.
    page->addRow (Row::single (Spec::slider ("layerOpacitySlider", "Layer Opacity", opacity)), *this);
    page->addRow (FinishingControls::centredButtonRow ("maskHolder", 40, "selectiveMaskButton", "Selective Mask", 150), *this);
    page->addRow (Row::single (Spec::segments ("crackStyleSegmentController", "Crack Style", s.crackStyle, { "Linear", "Angled" },
                                               { "Aligns cracks to nearly straight", "Fractures cracks" })), *this);
    // The holder's ID is the one showDirectionRow looks up, so caption and dial appear and vanish
    // together. The caption takes x 0 to 100 and the dial x 100 to 154, filling the 54-pixel
    // height.
    page->addRow (Row::holder ("crackDirectionComponent", 54,
                               { Spec::caption ("directionLabel", "Crack Direction").at ("0, 15, left + 100, top + 23"),
                                 Spec::dial ("directionSlider", s.direction,
                                             "Aligns crack in degrees by moving around the circumference of the circle")
                                     .at ("100, 0, left + 54, top + 54") }), *this);
    page->addRow (Row::single (Spec::slider ("spacingSlider", "Spacing", s.spacing, "Increases width between cracks")), *this);
    page->addRow (Row::single (Spec::slider ("branchingSlider", "Branch Length", s.branching,
                                             "Increases crack amount and connects them")), *this);
    page->addRow (Row::pair (Spec::slider ("irregularitySlider", "Irregularity", s.irregularity, "Offsets the angle of the crack"),
                             Spec::slider ("allignmentSlider", "Align", s.alignment, "Controls the consistency of the angle")), *this);
    // Asked through the virtual method, so the finish form, which returns false, gets no such row.
    if (usesPaintSensitivity())
        page->addRow (Row::single (Spec::slider ("paintSensitivitySlider", "Paint Sensitivity", s.paintSensitivity,
                                                 "Recesses the cracks into darker areas")), *this);
    page->addRow (Row::single (Spec::slider ("variationSlider", "Variation", s.variation, "Changes the crack placement")), *this);
    page->addRow (Row::single (Spec::slider ("depthSlider", "Crack Strength", s.depth, "Move right to add depth to the crack")), *this);
    // One row edits two settings, the colour and its strength.
    page->addRow (Row::single (Spec::colourSlider ("shadowColorPicker", "Crack Color", s.shadowColor, s.shadowColorStrength,
                                                   "Colorizes the crack and adjusts the opacity", "Change color")), *this);

    page->finishLayout();
    showDirectionRow (*this, true);   // the first placement is not animated
    // Calls the base version because this class's own updateControls would lay out the direction
    // row again with animation.
    Layer::updateControls();
}

void AgedPaint::updateControls()
{
    // The row's visibility follows crackStyle, so it is refreshed on every update, including after
    // a random look or a load.
    showDirectionRow (*this, false);
    Layer::updateControls();
}
