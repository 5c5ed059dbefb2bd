/*
 * Builds rows that put one or two buttons to the right of the inherited slider. Each row registers
 * itself as listener of its buttons and passes a click on to controlListener as the clicked
 * button's pointer, while slider changes do not take this path. The owner sets controlListener
 * after construction.
 */
#include "widgets/sliders/SxLabelSliderButton.h"

#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/sliders/SxLabelSlider.h"

SxLabelSliderButton::SxLabelSliderButton (const juce::String& name, juce::Component* popupParent,
                                          const juce::String& captionText, const juce::String& buttonText)
    : SxSlider (name, popupParent)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 23");
    label = new SxLabel ("SxLabelSliderButton", captionText);
    styleSliderCaption (*label);
    // This and the next line override the shared caption style, so they must follow
    // styleSliderCaption. The text then ends at x 80, where the slider begins.
    label->setBounds (0, 0, 80, 23);
    label->setJustificationType (juce::Justification::centredRight);
    sxAddAndMakeVisible (label);

    // The right edge is counted from the row's left side here, not from the slider's. In a 300 row
    // the slider runs from 80 to 240 and the button from 245 to 295.
    setRelativeBounds (*slider, "80, 2, parent.width - 60, top + 23");

    button = new SxRoundRectangleButton (name + "Button", buttonText, {}, 3,
                                         makeColourWord (255, 69, 69, 69), makeColourWord (255, 129, 129, 129),
                                         makeColourWord (255, 79, 195, 212), makeColourWord (255, 59, 59, 59));
    sxAddAndMakeVisible (button);
    setRelativeBounds (*button, "parent.width - 55, 2, left + 50, top + 21");
    button->addListener (this);
}

SxLabelSliderButton::~SxLabelSliderButton()
{
    deleteOwnedChildren (*this);
}

void SxLabelSliderButton::buttonClicked (juce::Button* clicked)
{
    // Without a listener the click is dropped silently.
    if (controlListener != nullptr)
        controlListener->controlChanged (clicked);
}

//==============================================================================
SxBlackAndWhiteButtonSlider::SxBlackAndWhiteButtonSlider (const juce::String& name, juce::Component* popupParent,
                                                          const juce::String& captionText)
    : SxSlider (name, popupParent)
{
    // Leaving here keeps label, whiteButton and blackButton null and the row's bounds as the base
    // set them, so code using those members must check them first.
    if (captionText.isEmpty())
        return;   // a bare slider

    setRelativeBounds (*this, "0, 0, left + parent.width, top + 44");
    label = new juce::Label ("SxLabelSliderLabel", captionText);
    styleSliderCaption (*label);
    sxAddAndMakeVisible (label);
    label->setTopLeftPosition (0, 0);
    // In a 300 row the slider spans 5 to 201, the white button 206 to 250 and the black one 255 to
    // 299, which leaves 5 pixels between neighbours.
    setRelativeBounds (*slider, "5, 10, left + parent.width - 104, top + 34");

    whiteButton = new SxColorButton (name + "white", juce::Colours::white, juce::Colours::black, true);
    sxAddAndMakeVisible (whiteButton);
    setRelativeBounds (*whiteButton, "parent.width - 94, 12, left + 44, top + 23");
    whiteButton->addListener (this);
    blackButton = new SxColorButton (name + "black", juce::Colours::black, juce::Colours::white, true);
    sxAddAndMakeVisible (blackButton);
    setRelativeBounds (*blackButton, "parent.width - 45, 12, left + 44, top + 23");
    blackButton->addListener (this);
}

SxBlackAndWhiteButtonSlider::~SxBlackAndWhiteButtonSlider()
{
    deleteOwnedChildren (*this);
}

void SxBlackAndWhiteButtonSlider::buttonClicked (juce::Button* clicked)
{
    // Both buttons arrive here; the receiver tells them apart by comparing the pointer with
    // whiteButton and blackButton.
    if (controlListener != nullptr)
        controlListener->controlChanged (clicked);
}
