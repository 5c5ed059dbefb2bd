#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"

void AdaptiveOilEffect::createControls()
{
    followContours = getChainAmount();
    PaletteKnifeEffect::createControls();
    auto* page = firstPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    page->addRow (Row::pair (Spec::slider ("adaptiveBleedSlider", "Along Bleed", alongBleed,
                                           "Mixes similar paint along contours while preserving detail boundaries; zero "
                                           "disables color smoothing. High Follow Contours also restores stroke relief"),
                             Spec::slider ("adaptiveReliefSlider", "Relief Blend", reliefBlend,
                                           "Blends stroke relief and shadow height with the same edge protection, reach "
                                           "and passes; independent of Along Bleed. High Follow Contours automatically "
                                           "boosts depth and shadows")), *this);
    page->addRow (Row::pair (Spec::slider ("adaptiveReachSlider", "Bleed Reach", bleedReach,
                                           "Distance paint and relief can mix during each smoothing pass; shared by Along "
                                           "Bleed and Relief Blend"),
                             Spec::slider ("adaptivePassesSlider", "Blend Passes", blendPasses,
                                           "One to eight compounded passes; more passes settle compatible paint more "
                                           "strongly", 1.0, 8.0, 1.0)), *this);
    page->addRow (Row::pair (Spec::slider ("adaptiveEdgeSlider", "Edge Protection", edgeProtection,
                                           "Protects source detail and reduces mixing near strong edges; shared by Along "
                                           "Bleed and Relief Blend"),
                             Spec::slider ("adaptiveColorSlider", "Color Tolerance", colourTolerance,
                                           "How different neighboring colors may be before their mixing stops; shared by "
                                           "Along Bleed and Relief Blend")), *this);
    page->finishLayout();
    enableDetailControls (true);
}

void AdaptiveOilEffect::enableDetailControls (bool immediately)
{
    PaletteKnifeEffect::enableDetailControls (immediately);
    auto* page = firstPage();
    if (page == nullptr)
        return;
    // Reach, passes, protection and tolerance shape both kinds of settling: shown while either runs.
    for (const char* id : { "adaptiveReachSlider", "adaptivePassesSlider", "adaptiveEdgeSlider", "adaptiveColorSlider" })
        page->setRowShown (id, settles());
    page->layoutRows (immediately);
}
