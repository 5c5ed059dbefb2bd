/*
 * Builds the effect's control page on top of the one its base class makes, then adds six sliders
 * bound directly to the adaptive values. The follow value is limited before the base builds its
 * controls and the slider itself afterwards. Which of the added rows show depends on whether any
 * settling is active, and that is worked out again on each call of enableDetailControls.
 */
#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"

#include "optional/imaging/formflow/SettleControlRows.h"

void AdaptiveOilEffect::createControls()
{
    // Writes the limited amount back into the setting first, so that the base class builds its
    // controls from a value already in range.
    macchia.followContours = getChainAmount();
    PaletteKnifeStyle::limitChainValue (*this);
    Macchia::createControls();
    // The slider exists only once the base class has created the page, so its range can be
    // narrowed only now.
    PaletteKnifeStyle::limitChainSlider (controlRows.firstPage());
    auto* page = controlRows.firstPage();
    if (page == nullptr)
        return;
    // The knife's slider (already held to 0..0.5) tells what following does here.
    page->setControlTooltip ("followContoursSlider",
                             "Strokes follow the image flow up to 0.5; fill increases automatically. "
                             "With smoothing on, depth and shadows grow from 0.25 to 0.5");

    SettleControlRows {
        { "adaptiveBleedSlider", adaptiveOil.alongBleed,
          "Mixes similar paint along contours while preserving detail boundaries; zero disables color smoothing. "
          "High Follow Contours also restores stroke relief" },
        { "adaptiveReliefSlider", adaptiveOil.reliefBlend,
          "Blends stroke relief and shadow height with the same edge protection, reach and passes; independent of "
          "Along Bleed. High Follow Contours automatically boosts depth and shadows" },
        { "adaptiveReachSlider", adaptiveOil.bleedReach,
          "Distance paint and relief can mix during each smoothing pass; shared by Along Bleed and Relief Blend" },
        { "adaptivePassesSlider", adaptiveOil.blendPasses,
          "One to eight compounded passes; more passes settle compatible paint more strongly" },
        { "adaptiveEdgeSlider", adaptiveOil.edgeProtection,
          "Protects source detail and reduces mixing near strong edges; shared by Along Bleed and Relief Blend" },
        { "adaptiveColorSlider", adaptiveOil.colourTolerance,
          "How different neighboring colors may be before their mixing stops; shared by Along Bleed and Relief Blend" }
    }.addTo (*page, *this);
    page->finishLayout();
    // Runs after the rows are added because it finds them by id; it sets their first visibility
    // and lays the page out at once.
    enableDetailControls (true);
}

// The bleed and relief sliders are not among the rows hidden here, so the user can still raise
// them from zero and bring the four shared rows back.
void AdaptiveOilEffect::enableDetailControls (bool immediately)
{
    Macchia::enableDetailControls (immediately);
    auto* page = controlRows.firstPage();
    if (page == nullptr)
        return;
    // Reach, passes, protection and tolerance shape both kinds of settling: shown while either runs.
    for (const char* id : { "adaptiveReachSlider", "adaptivePassesSlider", "adaptiveEdgeSlider", "adaptiveColorSlider" })
        page->setRowShown (id, adaptiveOil.settles());
    page->layoutRows (immediately);
}
