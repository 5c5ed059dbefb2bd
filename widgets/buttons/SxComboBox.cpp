/*
 * Wraps the framework's combo box with its own colours and a selection call that skips redundant
 * changes. Both selection methods end in setSelectedId, which compares ID and text before passing
 * the change on.
 */
#include "widgets/buttons/SxComboBox.h"

SxComboBox::SxComboBox (const juce::String& name, int styleCode, int optionCode)
    : juce::ComboBox (name), style (styleCode), option (optionCode),
      lookAndFeel (std::make_unique<SxComboBoxLookAndFeel>())
{
    lookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff414141));
    lookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff777777));
    lookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    lookAndFeel->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffb4b4b4));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff414141));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffb4b4b4));
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff414141));
    // The flag is set before the look is installed, so the first layout already uses it.
    lookAndFeel->fontListMode = isFontListMode();
    setLookAndFeel (lookAndFeel.get());
}

SxComboBox::~SxComboBox()
{
    // The look-and-feel member is destroyed before the base combo box, so it must be detached
    // first.
    setLookAndFeel (nullptr);
}

void SxComboBox::setSelectedItem (int itemId, bool notify)
{
    // A synchronous notification means the listeners have run by the time this returns.
    setSelectedId (itemId, notify ? juce::sendNotificationSync : juce::dontSendNotification);
}

// This hides the base method rather than overriding it, so a call through a juce::ComboBox
// reference bypasses the check.
void SxComboBox::setSelectedId (int itemId, juce::NotificationType notification)
{
    const auto itemText = getItemText (indexOfItemId (itemId));
    if (itemId == getSelectedId() && getText() == itemText)
        return;
    juce::ComboBox::setSelectedId (itemId, notification);
    if (isFontListMode())
        resized();   // the shown text takes the typeface it names
}
