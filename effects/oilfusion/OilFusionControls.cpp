#include "effects/oilfusion/OilFusionEffect.h"

void OilFusionEffect::createControls()
{
    followContours = getChainAmount();
    resetChainTuning();
    PaletteKnifeStyle::limitChainValue (*this);
    Macchia::createControls();
    PaletteKnifeStyle::limitChainSlider (firstPage());

    if (auto* page = firstPage())
    {
        OilFusionStyle::addControls (*page, *this, *this, getStrokeMixSetting());
        enableDetailControls (true);
    }
}
