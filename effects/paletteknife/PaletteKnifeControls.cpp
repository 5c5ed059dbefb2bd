/*
 * Clamps the chain value before Macchia builds its controls, then narrows the slider.
 */
#include "effects/paletteknife/PaletteKnifeEffect.h"

void PaletteKnifeEffect::createControls()
{
    PaletteKnifeStyle::limitChainValue (*this);
    Macchia::createControls();
    PaletteKnifeStyle::limitChainSlider (controlRows.firstPage());
}
