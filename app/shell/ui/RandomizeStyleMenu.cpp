/*
 * Frames a captioned combo box in two passes, the body painted before the children and the outline
 * after them, while the combo box's own background and outline are set transparent so that they
 * don't cover the frame.
 */
#include "app/shell/ui/RandomizeStyleMenu.h"

#include "widgets/buttons/SxComboBox.h"

RandomizeStyleMenu::RandomizeStyleMenu (const juce::String& name, const juce::String& captionText, juce::ComboBox::Listener* owner)
    : SxLabelComboBox (name, captionText, owner, 0)
{
    setSize (240, 24);
    comboBox->setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    comboBox->setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    comboBox->setColour (juce::ComboBox::textColourId, juce::Colour (250, 250, 250));
    comboBox->setColour (juce::ComboBox::arrowColourId, juce::Colour (79, 195, 212));
}

void RandomizeStyleMenu::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (39, 39, 39));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
}

void RandomizeStyleMenu::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colour (79, 195, 212).withAlpha (isEnabled() ? 1.0f : 0.4f));
    // Half a pixel in on each side keeps the 1 px stroke inside the bounds, where it isn't
    // clipped.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 8.0f, 1.0f);
}
