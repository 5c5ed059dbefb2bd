/*
 * Sets up the one inner slider that captioned rows build on, with this object as its first
 * listener; owners' listeners are added to that same slider.
 */
#include "widgets/sliders/SxSlider.h"

#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"


SxSlider::SxSlider (const juce::String& name, juce::Component* popupParent)
    : SxComponent (name)
{
    slider = new SxSliderBase (name);
    sxAddAndMakeVisible (slider);
    slider->setSize (getWidth(), getHeight());
    setRelativeBounds (*slider, "0, 0, left + parent.width - 5, top + 20");

    slider->setRange (0.0, 1.0, 0.01);
    slider->setScrollWheelEnabled (false);
    slider->setValue (0.5, juce::dontSendNotification);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setPopupDisplayEnabled (true, false, popupParent != nullptr ? popupParent : getMainAppComponent());
    // With this on, a drag reaches the listeners and the bound float once, at release, and not at
    // each step.
    slider->setChangeNotificationOnlyOnRelease (true);
    slider->setDoubleClickReturnValue (false, 0.0);
    slider->addListener (this);
}

void SxSlider::addListener (juce::Slider::Listener* listener)
{
    if (listener != nullptr)
        slider->addListener (listener);   // the framework ignores a listener it already holds
}
