/*
 * Builds a captioned slider that is drawn by a look-and-feel the widget owns, and forwards button
 * clicks to the control listener.
 */
#include "widgets/sliders/SxHueSelectionSlider.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/sliders/SxLabelSlider.h"

#include <juce_gui_extra/juce_gui_extra.h>

SxHueSelectionSlider::SxHueSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText)
    : SxSlider (name, popupParent),
      hueLookAndFeel (std::make_unique<SxHueSelectSliderLookAndFeel>())
{
    hueLookAndFeel->setColour (0, juce::Colour (32, 32, 32));
    hueLookAndFeel->setColour (juce::ColourSelector::labelTextColourId, juce::Colours::white);
    // Stored in the field as well as applied, so that the inner slider still has it after being
    // disabled and enabled again.
    slider->lookAndFeel = hueLookAndFeel.get();
    slider->setLookAndFeel (hueLookAndFeel.get());

    setRelativeBounds (*this, "10, 0, left + parent.width, top + 67");
    label = new juce::Label ("SxHueSelectionSliderLabel", captionText);
    styleSliderCaption (*label);
    sxAddAndMakeVisible (label);
    label->setTopLeftPosition (0, 0);
    // Fills the row below the caption: from 19 to 67, so 48 high.
    setRelativeBounds (*slider, "0, 19, left + parent.width, top + parent.height - 19");
}

SxHueSelectionSlider::~SxHueSelectionSlider()
{
    deleteOwnedChildren (*this);   // the inner slider goes before its look-and-feel
}

// The listener receives the button itself, not this row.
void SxHueSelectionSlider::buttonClicked (juce::Button* button)
{
    if (controlListener != nullptr)
        controlListener->controlChanged (button);
}
