/*
 * Presents the framework's colour selector in the toolkit's look. The program's own option bits
 * become framework flags before the base class is built, and the constructor body then restyles
 * the sliders which that base created.
 */
#include "widgets/colour/SxColorSelector.h"

// Bits add up independently and higher ones are ignored: 5 (1 + 4) gives showAlphaChannel |
// showSliders, and 0 gives no parts at all.
int SxColorSelector::frameworkFlags (int o) noexcept
{
    return ((o & 1) != 0 ? juce::ColourSelector::showAlphaChannel : 0)
         | ((o & 2) != 0 ? juce::ColourSelector::showColourAtTop : 0)
         | ((o & 4) != 0 ? juce::ColourSelector::showSliders : 0)
         | ((o & 8) != 0 ? juce::ColourSelector::showColourspace : 0);
}

SxColorSelector::SxColorSelector (int flags, int edgeGap, int gapAroundColourSpace)
    : juce::ColourSelector (frameworkFlags (flags), edgeGap, gapAroundColourSpace),
      options (flags)
{
    // Dark behind the light captions the slider look gives the selector.
    setColour (juce::ColourSelector::backgroundColourId, juce::Colour (0xff202020));

    static const char* const names[] = { "Red", "Green", "Blue", "Alpha" };
    const auto sliders = getComponentSliders();
    // Without option 4 the array is empty and nothing is styled; the bound of 4 matches the number
    // of names.
    for (int i = 0; i < sliders.size() && i < 4; ++i)
    {
        sliders[i]->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
        sliders[i]->setName (names[i]);
    }
}

juce::Array<juce::Slider*> SxColorSelector::getComponentSliders() const
{
    juce::Array<juce::Slider*> sliders;
    for (auto* child : getChildren())
        if (auto* s = dynamic_cast<juce::Slider*> (child))
            sliders.add (s);
    return sliders;
}
