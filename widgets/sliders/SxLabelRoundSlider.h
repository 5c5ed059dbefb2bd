#pragma once

#include "widgets/sliders/SxSlider.h"

/** A captioned rotary knob; its value pop-up opens in popupParent itself (a separate
    desktop window when that is null). */
class SxLabelRoundSlider : public SxSlider
{
public:
    SxLabelRoundSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText);
    ~SxLabelRoundSlider() override;
};
