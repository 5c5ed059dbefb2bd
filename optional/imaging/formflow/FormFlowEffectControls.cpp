#include "optional/imaging/formflow/FormFlowEffect.h"

#include "layers/LayerControls.h"

void FormFlowEffect::createControls()
{
    PaletteKnifeEffect::createControls();
    auto* page = firstPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    page->addRow (Row::single (Spec::slider ("formFollowSlider", "Follow Form", formFollow,
        "Zero keeps the usual image-aligned dabs; increasing this refines their direction and mixes fresh paint "
        "with compatible wet paint beneath them. Coverage and relief stay independent")), *this);
    page->addRow (Row::pair (Spec::slider ("formBleedSlider", "Along Bleed", formBleed,
                                           "Settles paint along reliable edges and in multiple directions within smooth "
                                           "areas; zero disables post-deposition color smoothing, independently of "
                                           "Follow Form wet pickup"),
                             Spec::slider ("formReliefSlider", "Relief Blend", formRelief,
                                           "Settles 3D relief and shadow height for all strokes, including sky dabs; "
                                           "independent of Along Bleed and Follow Form")), *this);
    page->addRow (Row::pair (Spec::slider ("formReachSlider", "Bleed Reach", formReach,
                                           "Distance color and relief may settle in each pass"),
                             Spec::slider ("formPassesSlider", "Blend Passes", formPasses,
                                           "One to eight compounded passes using fixed source and form guides",
                                           1.0, 8.0, 1.0)), *this);
    page->addRow (Row::pair (Spec::slider ("formProtectionSlider", "Edge Protection", formProtection,
                                           "Resists wet pickup and settling across source boundaries while permitting "
                                           "blending within a region or along its edge"),
                             Spec::slider ("formToleranceSlider", "Color Tolerance", formTolerance,
                                           "Controls source-color compatibility for wet pickup and settling; painted "
                                           "variation can mix within the same source region")), *this);
    page->showSliderValue ("formPassesSlider", formPasses);
    page->finishLayout();
    enableDetailControls (true);
}

void FormFlowEffect::enableDetailControls (bool immediately)
{
    PaletteKnifeEffect::enableDetailControls (immediately);
    auto* page = firstPage();
    if (page == nullptr)
        return;
    const bool settles = formBleed > 0.0f || formRelief > 0.0f;
    page->setRowShown ("formFollowSlider", true);
    page->setRowShown ("formReachSlider", settles);
    page->setRowShown ("formProtectionSlider", settles || formFollow > 0.0f);
    page->layoutRows (immediately);
}
