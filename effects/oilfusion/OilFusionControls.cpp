#include "effects/oilfusion/OilFusionEffect.h"

void OilFusionEffect::createControls()
{
    if (isFineDetail())
    {
        createDetailPage();
        return;
    }
    followContours = getChainAmount();
    resetChainTuning();
    PaletteKnifeEffect::createControls();

    auto* page = firstPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    if (int* mix = getStrokeMixSetting())
        page->addRow (Row::single (Spec::segments ("knifeMixSegment", "Stroke Mix", *mix, { "Macchia", "Macchia + Knife" },
                                                   {}, "Include Palette Knife strokes alongside Macchia strokes")).atTop(),
                      *this);
    page->setSliderRange ("followContoursSlider", 0.0, 0.5, 0.01);
    page->addRow (Row::pair (Spec::slider ("blendAcrossSlider", "Blend Across", blendAcross,
                                           "Pulls wet paint across neighboring strokes; full strength is 30% of the "
                                           "original maximum"),
                             Spec::slider ("reliefFusionSlider", "Relief Fusion", reliefFusion,
                                           "Melts the 3D ridges between neighboring strokes so their shadows stop "
                                           "drawing seam lines")), *this);
    page->finishLayout();
    enableDetailControls (true);
}
