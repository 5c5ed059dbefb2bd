#include "widgets/buttons/SxComboBox.h"

SxComboBox::SxComboBox (const juce::String& name, int styleCode, int optionCode)
    : juce::ComboBox (name), style (styleCode), option (optionCode)
{
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff2a2a2a));
    setColour (juce::ComboBox::textColourId, juce::Colour (250, 250, 250));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff51c4d4).withAlpha (0.6f));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff51c4d4));
    setColour (juce::ComboBox::buttonColourId, juce::Colour (0xff3a3a3a));
}

void SxComboBox::setSelectedItem (int itemId, bool notify)
{
    setSelectedId (itemId, notify ? juce::sendNotificationSync : juce::dontSendNotification);
}
