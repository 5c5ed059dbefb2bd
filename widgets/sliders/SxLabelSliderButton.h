#pragma once

#include "widgets/sliders/SxSlider.h"

class SxColorButton;
class SxLabel;
class SxRoundRectangleButton;

/** A right-justified caption, a slider and a round-rectangle button in one 23-high
    row; the button's clicks go to controlListener. */
class SxLabelSliderButton : public SxSlider,
                            public juce::Button::Listener
{
public:
    SxLabelSliderButton (const juce::String& name, juce::Component* popupParent,
                         const juce::String& captionText, const juce::String& buttonText);

    ~SxLabelSliderButton() override;

    void buttonClicked (juce::Button* button) override;

    SxControlChangedCallback* controlListener = nullptr;   ///< told of button clicks; not owned
    SxLabel* label = nullptr;
    SxRoundRectangleButton* button = nullptr;
};

//==============================================================================
/** A captioned slider with a white and a black colour button at its right; with an
    empty caption it is a bare slider without buttons. */
class SxBlackAndWhiteButtonSlider : public SxSlider,
                                    public juce::Button::Listener
{
public:
    SxBlackAndWhiteButtonSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText);

    ~SxBlackAndWhiteButtonSlider() override;

    void buttonClicked (juce::Button* button) override;

    SxControlChangedCallback* controlListener = nullptr;   ///< told of button clicks; not owned
    juce::Label* label = nullptr;
    SxColorButton* whiteButton = nullptr;
    SxColorButton* blackButton = nullptr;
};
