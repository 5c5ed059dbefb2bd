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

    /** The value box: a centred 11-point SxSliderLabelComp coloured from the
        slider's text-box colours (a clear background for the bar styles). */
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** Above, below, left or right of the thumb. */
    int getSliderPopupPlacement (juce::Slider&) override   { return 15; }

    /** The thumb picture at a third of its size (styles 0 and 1 only). */
    void drawSmallThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&);
    /** The large thumb picture at half size, always opaque (styles 0 and 1 only). */
    void drawLargeThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&);
    /** A thick dark track with a light value part (horizontal), or a dark bar (vertical). */
    void drawDarkTrack (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                        float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&);

private:
    void drawThumbPicture (juce::Graphics&, const juce::Image&, int x, int y, int width, int height, float sliderPos,
                           juce::Slider::SliderStyle, float opacity, int divisor);
};

//==============================================================================
/** A slider's value box: a label that leaves wheel events to the slider. */
class SxSliderLabelComp : public juce::Label
{
public:
    SxSliderLabelComp() : juce::Label ({}, {}) {}

    /** Does nothing, so the wheel is not consumed by the box. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};

//==============================================================================
/** The hue strip of the hue-selection slider: a red-to-red rainbow inset by the
    thumb radius (10), with two triangle markers at the thumb, one hanging from the
    top and one standing on the bottom edge. */
class SxHueSelectSliderLookAndFeel : public SxSliderLookAndFeel
{
public:
    SxHueSelectSliderLookAndFeel() = default;

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override      { return 10; }

    /** The strip's gradient for a slider of that size (51 stops, red at both ends). */
    static juce::ColourGradient makeHueGradient (int width, int height);
};

/** The one process-wide slider look-and-feel, made on the first call and never
    deleted. */
SxSliderLookAndFeel& getSharedSliderLookAndFeel();
