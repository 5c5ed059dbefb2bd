#include "effects/oilfusion/OilFusionEffect.h"

void OilFusionEffect::createControls()
{
    followContours = getChainAmount();
    resetChainTuning();
    PaletteKnifeStyle::limitChainValue (*this);
    Macchia::createControls();
    PaletteKnifeStyle::limitChainSlider (controlRows.firstPage());

    if (auto* page = controlRows.firstPage())
    {
        OilFusionStyle::addControls (*page, *this, *this, getStrokeMixSetting());
        enableDetailControls (true);
    }
}
