#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of every toolkit slider: a thin two-colour track (turquoise on the
    value side, grey beyond the thumb), the embedded thumb picture, a flat bar for
    the bar styles, and a value pop-up that may sit on any side of the thumb. */
class SxSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** Sets colour 0 to (32, 32, 32) and the colour selector's label text to white. */
    SxSliderLookAndFeel();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    /** Above, below, left or right of the thumb. */
    int getSliderPopupPlacement (juce::Slider&) override   { return 15; }
};

/** The one process-wide slider look-and-feel, made on the first call and never
    deleted. */
SxSliderLookAndFeel& getSharedSliderLookAndFeel();
