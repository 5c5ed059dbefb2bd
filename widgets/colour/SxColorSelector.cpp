#include "widgets/colour/SxColorSelector.h"

SxColorSelector::SxColorSelector (int flags, int edgeGap, int gapAroundColourSpace)
    : juce::ColourSelector (flags, edgeGap, gapAroundColourSpace),
      options (flags)
{
    static const char* const names[] = { "Red", "Green", "Blue", "Alpha" };
    const auto sliders = getComponentSliders();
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
