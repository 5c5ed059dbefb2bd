/*
 * Builds the form rows on the page the base class makes, and shows or hides some of them by the
 * live formFlow values. The rows are added first and their visibility is set at the end, because
 * enableDetailControls addresses them by slider name. Without a page both methods stop after the
 * base's own work.
 */
#include "optional/imaging/formflow/FormFlowEffect.h"

#include "optional/imaging/formflow/SettleControlRows.h"

#include "layers/LayerControls.h"

void FormFlowEffect::createControls()
{
    // The chain value is limited before the base builds its rows; the slider can be limited only
    // afterwards, once the page exists.
    PaletteKnifeStyle::limitChainValue (*this);
    Macchia::createControls();
    PaletteKnifeStyle::limitChainSlider (controlRows.firstPage());
    auto* page = controlRows.firstPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    page->addRow (Row::single (Spec::slider ("formFollowSlider", "Follow Form", formFlow.formFollow,
        "Zero keeps the usual image-aligned dabs; increasing this refines their direction and mixes fresh paint "
        "with compatible wet paint beneath them. Coverage and relief stay independent")), *this);
    SettleControlRows {
        { "formBleedSlider", formFlow.formBleed,
          "Settles paint along reliable edges and in multiple directions within smooth areas; zero disables "
          "post-deposition color smoothing, independently of Follow Form wet pickup" },
        { "formReliefSlider", formFlow.formRelief,
          "Settles 3D relief and shadow height for all strokes, including sky dabs; independent of Along Bleed and "
          "Follow Form" },
        { "formReachSlider", formFlow.formReach, "Distance color and relief may settle in each pass" },
        { "formPassesSlider", formFlow.formPasses, "One to eight compounded passes using fixed source and form guides" },
        { "formProtectionSlider", formFlow.formProtection,
          "Resists wet pickup and settling across source boundaries while permitting blending within a region or "
          "along its edge" },
        { "formToleranceSlider", formFlow.formTolerance,
          "Controls source-color compatibility for wet pickup and settling; painted variation can mix within the "
          "same source region" }
    }.addTo (*page, *this);
    page->showSliderValue ("formPassesSlider", formFlow.formPasses);
    page->finishLayout();
    enableDetailControls (true);
}

void FormFlowEffect::enableDetailControls (bool immediately)
{
    Macchia::enableDetailControls (immediately);
    auto* page = controlRows.firstPage();
    if (page == nullptr)
        return;
    // Either settling amount above zero is enough to bring up the reach row. Protection also holds
    // back the wet pickup, so it stays while Follow Form is up: with bleed 0, relief 0 and follow
    // 0.65, reach is hidden and protection shown.
    const bool settles = formFlow.formBleed > 0.0f || formFlow.formRelief > 0.0f;
    page->setRowShown ("formFollowSlider", true);
    page->setRowShown ("formReachSlider", settles);
    page->setRowShown ("formProtectionSlider", settles || formFlow.formFollow > 0.0f);
    page->layoutRows (immediately);
}
