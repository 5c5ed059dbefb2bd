/*
 * Keeps an inner slider and an editable number beside it showing one value. Slider changes arrive
 * at sliderValueChanged and are copied to the number by refreshNumber; typed numbers travel the
 * other way through numberEntered. showsPercent, set in setRangeShowingPercent, decides the
 * conversion in both directions, so the two must change together.
 */
#include "optional/ui/sliders/SxLabelSliderPro.h"

#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"

#include <cmath>

namespace
{
    /** Rounded to the nearest integer, halves away from zero. */
    int roundHalfAway (double v)    { return (int) std::round (v); }
}

SxLabelSliderPro::SxLabelSliderPro (const juce::String& name, juce::Component* popupParent, const juce::String& labelText)
    : SxSlider (name, popupParent)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 34");

    caption = new SxLabel ("SxLabelSliderProLabel", labelText);
    caption->setFont (juce::Font (12.0f));
    caption->setColour (juce::Label::textColourId, kCaptionColour);
    sxAddAndMakeVisible (caption);
    caption->setBounds (0, 0, 80, 23);
    caption->setJustificationType (juce::Justification::centredRight);
    // Mouse events over the caption fall through to the row underneath.
    caption->setInterceptsMouseClicks (false, false);
    caption->addMouseListener (this, true);

    // The slider starts where the caption ends and stops 41 short of the right edge. In a row 253
    // wide it spans 80 to 212 and the number 216 to 252, a gap of 4.
    setRelativeBounds (*slider, juce::String (caption->getWidth()) + ", -4, parent.width - 41, top + 34");

    number = new EditableNumber ("+0", this);
    sxAddAndMakeVisible (number);
    setRelativeBounds (*number, "parent.width - 1 - 36, 2, left + 36, top + 18");
    if (number->background != nullptr)
        number->background->setVisible (false);

    // JUCE gives mouse events to the child under the pointer, not to its parent, so the row
    // listens to these children to keep its hover state over them.
    for (juce::Component* c : { static_cast<juce::Component*> (number->textEditor), static_cast<juce::Component*> (number->numberLabel),
                                static_cast<juce::Component*> (slider) })
        if (c != nullptr)
            c->addMouseListener (this, true);

    slider->setChangeNotificationOnlyOnRelease (false);
    slider->setPopupDisplayEnabled (false, false, nullptr);
}

SxLabelSliderPro::~SxLabelSliderPro()
{
    deleteOwnedChildren (*this);
    caption = nullptr;
    number = nullptr;
    slider = nullptr;
}

void SxLabelSliderPro::addListener (juce::Slider::Listener* listener)
{
    externalListener = listener;
}

void SxLabelSliderPro::setValue (double value, juce::NotificationType notification)
{
    slider->setValue (value, notification);
    // Needed even though sliderValueChanged refreshes too: with dontSendNotification that callback
    // never comes.
    refreshNumber();
}

void SxLabelSliderPro::setRange (double minimum, double maximum, double step)
{
    slider->setRange (minimum, maximum, step);
    setRangeShowingPercent (minimum, maximum, maximum <= 1.0);
    refreshNumber();
}

void SxLabelSliderPro::setRangeShowingPercent (double minimum, double maximum, bool percent)
{
    showsPercent = percent;
    numberMin = (int) minimum;
    numberMax = (int) maximum;
    // A range of 0 to 1 as a percentage lets the number run from 0 to 100.
    const int upper = percent ? roundHalfAway (numberMax * 100.0) : numberMax;
    const int lower = percent ? roundHalfAway (numberMin * 100.0) : numberMin;
    slider->setRange (minimum, maximum, 0.0);
    if (number != nullptr)
        number->setRange (lower, upper);
}

void SxLabelSliderPro::refreshNumber()
{
    if (slider == nullptr || number == nullptr)
        return;
    // Rounding comes before the integer cast because 0.29 * 100 is slightly below 29 in floating
    // point and would show as 28. Without percent, 7.9 shows as 7.
    double v = slider->getValue();
    if (showsPercent)
        v = roundHalfAway (v * 100.0);
    const juce::String text (juce::String::formatted ("%d", (int) v));
    // Both texts are set silently, so a refresh is not taken for an edit.
    if (number->numberLabel != nullptr)
        number->numberLabel->setText (text, juce::dontSendNotification);
    if (number->textEditor != nullptr)
        number->textEditor->setText (text, false);
}

void SxLabelSliderPro::update()
{
    SxSlider::update();
    refreshNumber();
}

void SxLabelSliderPro::mouseMove (const juce::MouseEvent&)
{
    caption->setColour (juce::Label::textColourId, kCaptionHoverColour);
    if (number->background != nullptr)
        number->background->setVisible (true);
}

// Also called when the pointer crosses from one listened component to another; the next mouseMove
// lights the row again.
void SxLabelSliderPro::mouseExit (const juce::MouseEvent&)
{
    if (number->background != nullptr)
        number->background->setVisible (false);
    caption->setColour (juce::Label::textColourId, kCaptionColour);
}

void SxLabelSliderPro::sliderValueChanged (juce::Slider*)
{
    refreshNumber();
}

void SxLabelSliderPro::sliderDragEnded (juce::Slider*)
{
    if (externalListener != nullptr)
        externalListener->sliderValueChanged (slider);
}

void SxLabelSliderPro::numberEntered (juce::String, int value)
{
    slider->setValue (showsPercent ? value / 100.0 : (double) value, juce::sendNotificationAsync);
    update();
}

// The slider takes the value first, because the external listener is handed the slider and would
// otherwise read the old one.
void SxLabelSliderPro::numberEditFinished (juce::String text, int value)
{
    numberEntered (text, value);
    if (externalListener != nullptr)
        externalListener->sliderValueChanged (slider);
}
