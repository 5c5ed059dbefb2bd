/*
 * Lays out a caption and a combo box in one row and relays the box's changes. A selection goes
 * through SxComboBox, returns here as comboBoxChanged and then reaches the owner's listener.
 */
#include "widgets/buttons/SxLabelComboBox.h"

#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxComboBox.h"

SxLabelComboBox::SxLabelComboBox (const juce::String& name, const juce::String& captionText,
                                  juce::ComboBox::Listener* listener, int comboBoxStyle)
    : SxComponent (name), ownerListener (listener)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 20");

    caption = new SxLabel ("SxLabelSliderLabel", captionText);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setBounds (0, 1, 190, 23);
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (caption);

    // Measured after the font is set, since the width decides where the box starts.
    const int textWidth = caption->getTextWidth();

    comboBox = new SxComboBox (name, comboBoxStyle, 0);
    comboBox->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (65, 65, 65));
    sxAddAndMakeVisible (comboBox);
    setRelativeBounds (*comboBox, "0, 0, left + parent.width, top + 24");
    comboBox->addListener (this);
    // A text width of 60 puts the left edge at 65; the right edge works out to parent.width, so
    // the box takes up what remains.
    setRelativeBounds (*comboBox, juce::String (textWidth) + " + 5, 0, left + parent.width - left, top + parent.height");
}

SxLabelComboBox::~SxLabelComboBox()
{
    // The box must still exist here, so it must not be deleted separately before the row.
    comboBox->removeListener (this);
}

void SxLabelComboBox::addItem (const juce::String& text, int itemId)
{
    comboBox->addItem (text, itemId);
}

void SxLabelComboBox::selectItem (int itemId)
{
    // The owner's listener runs before this returns, but selecting the item already shown tells
    // nobody.
    comboBox->setSelectedItem (itemId, true);
}

int SxLabelComboBox::getSelectedItemIndex()
{
    return comboBox->getSelectedItemIndex();
}

void SxLabelComboBox::comboBoxChanged (juce::ComboBox* box)
{
    // The listener receives the inner box, not this row; both carry the same name.
    if (ownerListener != nullptr)
        ownerListener->comboBoxChanged (box);
}
