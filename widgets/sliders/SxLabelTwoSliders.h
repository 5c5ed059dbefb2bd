#pragma once

#include "widgets/sliders/SxSlider.h"

/** Two captioned sliders side by side in one 44-high row; both carry the widget's
    name, so an owner tells them apart by comparing with slider and secondSlider. */
class SxLabelTwoSliders : public SxSlider
{
public:
    SxLabelTwoSliders (const juce::String& name, juce::Component* popupParent,
                       const juce::String& caption, const juce::String& secondCaption);

    ~SxLabelTwoSliders() override;

    void setSecondValuePointer (float* pointer)        { secondSlider->setValuePointer (pointer); }
    /** Registers the owner with every slider of the row (null is ignored). */
    virtual void addSliderListener (juce::Slider::Listener* owner);
    /** Re-reads every slider. */
    void update() override;
    /** Enables or disables every slider. */
    void setSliderEnabled (bool shouldBeEnabled) override;

    SxSliderBase* secondSlider = nullptr;
    juce::Label* label = nullptr;
    juce::Label* secondLabel = nullptr;
};

//==============================================================================
/** Three captioned sliders in thirds of one 44-high row. */
class SxLabelThreeSliders : public SxSlider
{
public:
    SxLabelThreeSliders (const juce::String& name, juce::Component* popupParent,
                         const juce::String& caption1, const juce::String& caption2, const juce::String& caption3);

    ~SxLabelThreeSliders() override;

    void setSecondValuePointer (float* pointer)        { secondSlider->setValuePointer (pointer); }
    void setThirdValuePointer (float* pointer)         { thirdSlider->setValuePointer (pointer); }
    virtual void addSliderListener (juce::Slider::Listener* owner);
    void update() override;
    void setSliderEnabled (bool shouldBeEnabled) override;
    void resized() override;

    SxSliderBase* secondSlider = nullptr;
    SxSliderBase* thirdSlider = nullptr;
    juce::Label* labels[3] {};
};

//==============================================================================
/** Red, green and blue filter sliders (0..1, shown 0 to 100) in one row, captioned
    "Red", "Green", "Blue" or, compact, R, G and B; the owner sizes the row. Only the
    red slider follows setSliderEnabled. */
class SxRGBSlider : public SxSlider
{
public:
    SxRGBSlider (const juce::String& name, juce::Component* popupParent, const juce::String& caption, bool compact);

    ~SxRGBSlider() override;

    void setRedValuePointer (float* pointer)           { slider->setValuePointer (pointer); }
    void setGreenValuePointer (float* pointer)         { greenSlider->setValuePointer (pointer); }
    void setBlueValuePointer (float* pointer)          { blueSlider->setValuePointer (pointer); }
    virtual void addSliderListener (juce::Slider::Listener* owner);
    void update() override;
    void resized() override;

    SxSliderBase* greenSlider = nullptr;
    SxSliderBase* blueSlider = nullptr;
    juce::Label* labels[3] {};
    const bool compact;
};
