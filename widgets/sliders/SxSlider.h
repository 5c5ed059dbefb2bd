#pragma once

#include "widgets/base/SxComponent.h"
#include "widgets/sliders/SxSliderBase.h"

/** The base of every captioned slider: an SxComponent holding one SxSliderBase
    with the toolkit's settings (range 0..1 in steps of 0.01, value 0.5, no text
    box, a value pop-up, notification on release). The inner slider carries the
    same name, so an owner hearing from it can tell its sliders apart. */
class SxSlider : public SxComponent,
                 public juce::Slider::Listener
{
public:
    /** popupParent shows the value pop-up; null means the main component. */
    SxSlider (const juce::String& name, juce::Component* popupParent);

    /** Binds the inner slider to an owner's float. */
    void setValuePointer (float* pointer)            { slider->setValuePointer (pointer); }

    /** Adds a listener to the inner slider; null or repeated listeners are ignored. */
    virtual void addListener (juce::Slider::Listener* listener);

    /** Enables or disables the inner slider only. */
    virtual void setSliderEnabled (bool shouldBeEnabled) { slider->setEnabledWithLook (shouldBeEnabled); }

    /** Re-reads the bound variable without notifying. */
    void update() override                           { slider->refreshFromValuePointer(); }

    /** The slider's own handlers do nothing; subclasses that react override them. */
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override  {}
    void sliderDragEnded (juce::Slider*) override    {}

    /** The inner slider (a child, owned). */
    SxSliderBase* slider = nullptr;
};
