#pragma once

#include "widgets/base/SxComponent.h"

class SxComboBox;
class SxLabel;

/** A captioned combo-box row: the box starts 5 px after the caption's text and fills
    the rest of the row; its changes go on, unchanged, to the owner's listener. */
class SxLabelComboBox : public SxComponent,
                        public juce::ComboBox::Listener
{
public:
    SxLabelComboBox (const juce::String& name, const juce::String& captionText,
                     juce::ComboBox::Listener* ownerListener, int comboBoxStyle);

    /** Stops listening to the box before the children are deleted. */
    ~SxLabelComboBox() override;

    /** Adds an item (empty text and id 0 are ignored by the box). */
    virtual void addItem (const juce::String& text, int itemId);

    /** Selects the item and tells the listeners. */
    virtual void selectItem (int itemId);

    /** The selected index, -1 when none. */
    virtual int getSelectedItemIndex();

    /** Passes the change on to the owner's listener. */
    void comboBoxChanged (juce::ComboBox* box) override;

    SxComboBox* comboBox = nullptr;               ///< the box (a child)
    SxLabel* caption = nullptr;                   ///< the caption (a child)
    juce::ComboBox::Listener* ownerListener;      ///< not owned; may be null
};
