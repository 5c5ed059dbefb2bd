/*
 * Ties a layer's composite mode to a combo box in its row. buildControls creates the box after the
 * base controls and shows the current mode, update copies the mode into the box again, and
 * controlChanged writes the user's choice back through the compositeMode pointer. The field behind
 * that pointer must outlive the row, and with a null pointer the box is shown but changes no mode.
 */
#include "panels/layers/CompositeModeLayerItem.h"

#include "layers/Layer.h"
#include "panels/layers/LayerPanelPictures.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxComboBox.h"

CompositeModeLayerItem::CompositeModeLayerItem (Layer& l, int* mode) : LayerItem (l), compositeMode (mode)
{
}

const juce::StringArray& CompositeModeLayerItem::modeNames()
{
    // The position in this list is the stored mode value, so reordering or inserting names would
    // change what existing values mean: Multiply is mode 2 and item id 3.
    static const juce::StringArray names { "Normal", "Darken", "Multiply", "Color Burn", "Lighten", "Screen",
                                           "Color Dodge", "Overlay", "Soft Light", "Hard Light", "Vivid Light", "Linear Light" };
    return names;
}

juce::Image CompositeModeLayerItem::getBackgroundImage (bool selected)
{
    return getLayerPanelPicture (selected ? "layerRowTallSelected" : "layerRowTall");
}

void CompositeModeLayerItem::buildControls()
{
    LayerItem::buildControls();

    modeBox = new SxComboBox ("paintComboBox", 120, 0);
    modeBox->setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    modeBox->setColour (juce::ComboBox::textColourId, juce::Colours::black);
    modeBox->setColour (0x1000AF0, juce::Colours::white);
    if (modeBox->lookAndFeel != nullptr)
    {
        modeBox->lookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colours::white);
        modeBox->lookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (139, 139, 139));
        modeBox->lookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colours::black);
        modeBox->lookAndFeel->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::black);
    }
    modeBox->setTooltip ("Controls Layer Opacity");
    addAndMakeVisible (modeBox);
    setRelativeBounds (*modeBox, "80, 38, left + 100, top + 17");
    modeBox->addListener (this);

    // Ids start at 1 because a juce::ComboBox keeps 0 for no selection.
    for (int i = 0; i < modeNames().size(); ++i)
        modeBox->addItem (modeNames()[i], i + 1);
    for (int i = 0; i < extraTexts.size() && i < extraIds.size(); ++i)
        modeBox->addItem (extraTexts[i], extraIds[i]);
    if (compositeMode != nullptr)
        modeBox->setSelectedId (*compositeMode + 1, juce::dontSendNotification);
}

void CompositeModeLayerItem::update()
{
    LayerItem::update();
    if (modeBox != nullptr && compositeMode != nullptr)
        modeBox->setSelectedId (*compositeMode + 1, juce::dontSendNotification);
}

void CompositeModeLayerItem::controlChanged (juce::Component* control)
{
    // The mode is stored before the base class handles the change, so whatever that triggers sees
    // the new value.
    if (control != nullptr && control == modeBox && compositeMode != nullptr)
        *compositeMode = modeBox->getSelectedId() - 1;
    LayerItem::controlChanged (control);
}
