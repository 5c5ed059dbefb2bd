#pragma once

#include "widgets/buttons/SxLabelComboBox.h"

/** One of the product's two style menus in the top bar (Photo Style, Painting
    Style): a captioned combo box on a dark rounded body with a turquoise outline
    that fades while disabled. Its choices go to the owner's listener. */
class RandomizeStyleMenu : public SxLabelComboBox
{
public:
    RandomizeStyleMenu (const juce::String& name, const juce::String& captionText, juce::ComboBox::Listener* owner);

    /** The body: a rounded rectangle (radius 8) in (39, 39, 39). */
    void paint (juce::Graphics& g) override;

    /** The outline, 1 px in (79, 195, 212), at alpha 0.4 while disabled. */
    void paintOverChildren (juce::Graphics& g) override;

    void enablementChanged() override   { repaint(); }
};
