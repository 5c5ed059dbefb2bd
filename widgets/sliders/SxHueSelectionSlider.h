#pragma once

#include "widgets/lookandfeel/SxSliderLookAndFeel.h"
#include "widgets/sliders/SxSlider.h"

#include <memory>

/** A captioned slider drawn as a hue strip with two triangle markers; the value is
    the ordinary 0..1 slider value. The widget keeps its own look-and-feel, which the
    inner slider keeps when it is disabled and enabled again. */
class SxHueSelectionSlider : public SxSlider,
                             public juce::Button::Listener,
                             public SxControlChangedCallback
{
public:
    SxHueSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText);
    ~SxHueSelectionSlider() override;

    /** Passes any clicked button on to the control listener. */
    void buttonClicked (juce::Button* button) override;
    /** Does nothing. */
    void controlChanged (juce::Component*) override {}

    SxControlChangedCallback* controlListener = nullptr;   ///< not owned; owners assign it
    juce::Label* label = nullptr;                          ///< the caption (a child)

private:
    std::unique_ptr<SxHueSelectSliderLookAndFeel> hueLookAndFeel;
};
