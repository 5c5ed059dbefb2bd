/*
 * Builds captioned rows around the slider inherited from SxSlider and supplies the caption style
 * and slider factory that the multi-slider rows share. Each constructor sizes the row, adds the
 * caption and then places the slider by relative expressions that give left, top, right and bottom
 * edges. Captions and ticks are plain heap children, released in the destructors through
 * deleteOwnedChildren.
 */
#include "widgets/sliders/SxLabelSlider.h"

#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"

void styleSliderCaption (juce::Label& caption)
{
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    caption.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption.setSize (190, 23);
    caption.setJustificationType (juce::Justification::centredLeft);
    // A caption is 23 high while the slider below it often starts at y 10, so the two overlap;
    // without this the caption could swallow clicks meant for the slider.
    caption.setInterceptsMouseClicks (false, false);
}

// The result has no parent yet: the caller must add it as a child, or nothing will delete it.
// Listeners hear one change when the mouse is released, not a stream during the drag.
SxSliderBase* makeExtraSlider (const juce::String& name, juce::Component* popupParent)
{
    auto* s = new SxSliderBase (name);
    s->setRange (0.0, 1.0, 0.01);
    s->setValue (0.5, juce::dontSendNotification);
    s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s->setPopupDisplayEnabled (true, false, popupParent);
    s->setChangeNotificationOnlyOnRelease (true);
    return s;
}

//==============================================================================
SxLabelSlider::SxLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText, bool isCompact)
    : SxSlider (name, popupParent), compact (isCompact)
{
    setRelativeBounds (*this, compact ? "0, 0, left + parent.width, top + 34" : "0, 0, left + parent.width, top + 44");

    label = new SxLabel ("SxLabelSliderLabel", captionText);
    styleSliderCaption (*label);
    sxAddAndMakeVisible (label);
    label->setTopLeftPosition (0, compact ? 5 : 0);
    setCompact (compact);
}

SxLabelSlider::~SxLabelSlider()
{
    deleteOwnedChildren (*this);
}

void SxLabelSlider::setCompact (bool shouldBeCompact)
{
    compact = shouldBeCompact;
    label->setTopLeftPosition (0, compact ? 5 : 0);
    // The text width is measured at this moment, so a later caption change needs another call.
    // With text 60 wide in a 300 row the slider runs from 60 to 300, because the two uses of left
    // cancel out.
    if (compact)
        setRelativeBounds (*slider, juce::String (label->getTextWidth()) + ", 2, left + parent.width - left, top + 34");
    else
        setRelativeBounds (*slider, "5, 10, left + parent.width - 5, top + 34");
}

//==============================================================================
SxNegativeToOneLabelSlider::SxNegativeToOneLabelSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& captionText, const juce::String& rightCaptionText)
    : SxSlider (name, popupParent)
{
    setRelativeBounds (*this, "0, 0, left + parent.width - 5, top + 44");

    label = new juce::Label ("SxNegativeToOneLabelSliderLabel", captionText);
    styleSliderCaption (*label);
    sxAddAndMakeVisible (label);
    label->setTopLeftPosition (0, 0);
    if (rightCaptionText.isNotEmpty())
    {
        rightLabel = new juce::Label ("SxNegativeToOneLabelSliderLabel2", rightCaptionText);
        styleSliderCaption (*rightLabel);
        sxAddAndMakeVisible (rightLabel);
        // The label is 190 wide but starts 53 pixels before the row's right edge, so longer text
        // is cut off there.
        setRelativeBounds (*rightLabel, "parent.width - 53, 0, left + 190, top + 23");
    }

    slider->setRange (-1.0, 1.0, 0.01);
    slider->setValue (0.0, juce::dontSendNotification);
    slider->setComponentID ("sliderControlComponent");
    setRelativeBounds (*slider, "5, 10, left + parent.width - 5, top + 34");

    centreTick = new SxImageComponent (juce::String());
    centreTick->setImage (getWidgetImage ("breaker-bar"), juce::RectanglePlacement::stretchToFit);
    centreTick->setSize (2, 20);
    centreTick->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (centreTick);
    // The slider starts at x 5, so its middle lies right of the row's middle, hence the + 3. In a
    // 300 row the tick starts at 150 - 1 + 3 = 152, against a slider centre of 152.5. Here width
    // is the tick's own 2 pixels, set above.
    setRelativeBounds (*centreTick, "(parent.width / 2) - (width / 2) + 3, 26, left + 2, top + 18");
    // Keeps the thumb drawn over the tick. Both must already be children of the row for the
    // reordering to work.
    centreTick->toBehind (slider);
}

SxNegativeToOneLabelSlider::~SxNegativeToOneLabelSlider()
{
    deleteOwnedChildren (*this);
}
