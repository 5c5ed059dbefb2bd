#include "effects/paletteknife/PaletteKnifeEffect.h"

void PaletteKnifeEffect::createControls()
{
    followContours = juce::jlimit (0.0f, 0.5f, followContours);
    Macchia::createControls();
    if (auto* page = firstPage())
        page->setSliderRange ("followContoursSlider", 0.0, 0.5, 0.01);
}
