#include "effects/glaze/GlazeEffect.h"

void GlazeEffect::createControls()
{
    Layer::createControls();
    auto* page = beginAdjustPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;

    page->addRow (selectiveMaskRow (40), *this);
    page->addRow (Row::pair (Spec::slider ("brushSizeSlider", "Stroke Size", mBrushSize,
                                           "Move left for small detailed strokes and right for large thick strokes"),
                             Spec::slider ("brushThicknessSlider", "Stroke Volume", brushThickness,
                                           "Adjusts the overall thickness of the strokes")), *this);
    page->addRow (Row::single (Spec::slider ("seedSlider", "Stroke Variation", mVariation,
                                             "Move left to give the strokes an overall different look")), *this);
    page->addRow (Row::single (Spec::slider ("bristleDepthSlider", "Bristle Depth", bristleDepth,
                                             "Increase to see more stroke thickness through-out the painting")), *this);
    page->addRow (Row::single (Spec::segments ("bristleStyleSegment", "Glaze Style", glazeStyle, Spec::numberedItems (5),
                                               { "Thick smooth buildup", "Straighter brush strokes that flow with the image",
                                                 "Smoother brush strokes" })), *this);

    page->finishLayout();
    enableDetailControls (true);
    updateControls();
}

void GlazeEffect::enableDetailControls (bool immediately)
{
    if (auto* page = firstPage())
    {
        page->clearPendingVisibility();
        page->setRowShown ("maskHolder", true);
        page->layoutRows (immediately);
    }
}
