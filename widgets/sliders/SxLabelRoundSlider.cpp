/*
 * Turns the slider that SxSlider already provides into a captioned rotary knob: the constructor
 * adds the caption, then restyles and repositions that slider.
 */
#include "widgets/sliders/SxLabelRoundSlider.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/sliders/SxLabelSlider.h"

SxLabelRoundSlider::SxLabelRoundSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText)
    : SxSlider (name, popupParent)
{
    setRelativeBounds (*this, "0, 0, left + parent.width - 5, top + 37");
    auto* caption = new juce::Label ("SxLabelSliderLabel", captionText);
    styleSliderCaption (*caption);
    sxAddAndMakeVisible (caption);
    caption->setTopLeftPosition (0, 0);
    slider->setSliderStyle (juce::Slider::Rotary);
    slider->setPopupDisplayEnabled (true, false, popupParent);
    setRelativeBounds (*slider, "5, 0, left + parent.width - 5, top + 40");
}

// The caption is kept in no member, so the child list is the way to reach it for deletion.
SxLabelRoundSlider::~SxLabelRoundSlider()   { deleteOwnedChildren (*this); }
