/*
 * Builds the family's settings page and decides which of its rows show. A fine-detail pass
 * branches off to its own short page at the top of both createControls and enableDetailControls,
 * while other styles extend the page Impressionism makes. The sliders work on the live macchia
 * look, which a render copies as it starts. After adding the chain rows, createControls runs
 * enableDetailControls itself, so their visibility matches the loaded values from the start.
 */
#include "effects/macchia/Macchia.h"

namespace
{
/** Shows the chain sliders while the chains are on and lays the page out. */
void showChainSliders (LayerTabPage& page, bool chainsOn, bool immediately)
{
    // Switches the fusion pair under its first slider's name. Follow Contours itself stays
    // visible, since a user who set it to zero would otherwise have no way to turn the chains back
    // on.
    page.setRowShown ("tuneChainFusionSlider", chainsOn);
    page.layoutRows (immediately);
}
} // namespace

void Macchia::createControls()
{
    if (isFineDetail())
    {
        createDetailPage();
        return;
    }
    resetChainTuning();
    Impressionism::createControls();

    auto* page = controlRows.firstPage();
    // Styles without contour chains keep the inherited page as it is.
    if (page == nullptr || ! followsContours())
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    page->addRow (Row::single (Spec::slider ("followContoursSlider", "Follow Contours", macchia.followContours,
                                             "Strokes chain together and bend along the natural flow of the image "
                                             "instead of stamping straight dabs")), *this);
    page->addRow (Row::pair (Spec::slider ("tuneChainFusionSlider", "Wet Fusion", macchia.tuneChainFusion,
                                           "How strongly each chain dab blends its color into the previous one"),
                             Spec::slider ("tuneDepthFusionSlider", "Depth Fusion", macchia.tuneDepthFusion,
                                           "How strongly chain dabs merge their 3D relief into the previous dab")), *this);
    page->finishLayout();
    // Applies the threshold to the new rows, so a look with Follow Contours at 0 opens without the
    // fusion pair.
    enableDetailControls (true);
}

void Macchia::addExtraBristleControls (LayerTabPage& page)
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    if (isWetMode())
        page.addRow (Row::single (Spec::slider ("wetnessSlider", "Wetness", macchia.wetness,
                                                "New strokes pick up wet color from the paint underneath; zero keeps "
                                                "strokes dry.")), *this);
    if (showsGlossAndShadow())
        page.addRow (Row::pair (Spec::slider ("glossSlider", "Gloss", macchia.paintGloss,
                                              "Adds a wet-paint sheen that catches the light on stroke ridges"),
                                Spec::slider ("shadowSlider", "Shadow", macchia.castShadowStrength,
                                              "Strokes cast soft shadows onto the paint around them for a deeper 3D look")),
                     *this);
}

void Macchia::enableDetailControls (bool immediately)
{
    if (isFineDetail())
    {
        // The detail page: the mask holder only for the selective-mask fill style.
        if (auto* page = controlRows.firstPage())
        {
            page->clearPendingVisibility();
            page->setRowShown ("maskHolder", look.strokeFillStyle == 2);
            page->layoutRows (immediately);
        }
        return;
    }
    Impressionism::enableDetailControls (immediately);
    // The test is strict: 0.01 still counts as chains off, 0.02 shows the pair.
    if (auto* page = controlRows.firstPage())
        if (followsContours())
            showChainSliders (*page, macchia.followContours > 0.01f, immediately);
}
