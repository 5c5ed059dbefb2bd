/*
 * Creates the text label that lies over a button.
 */
#include "widgets/buttons/SxCaptionLabel.h"

#include "widgets/base/WidgetImages.h"

std::unique_ptr<juce::Label> makeButtonCaption (juce::Component& button, const juce::String& text)
{
    if (text.isEmpty())
        return nullptr;

    auto caption = std::make_unique<juce::Label> (button.getName() + "label", text);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    // The button only refers to the label; the returned pointer owns it, so the caller must keep
    // it for as long as the caption should show.
    button.addAndMakeVisible (caption.get());
    setRelativeBounds (*caption, "0, 0, left + parent.width, top + parent.height");
    caption->setJustificationType (juce::Justification::centred);
    caption->setInterceptsMouseClicks (false, false);
    return caption;
}
