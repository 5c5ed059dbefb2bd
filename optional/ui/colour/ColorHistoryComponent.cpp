/*
 * Lays out the colour chips and picture buttons, then turns each click into a delegate call or a
 * palette menu. Clicks arrive in buttonClicked, which tells the buttons apart by name alone. The
 * load button leads on through popoverItemSelected to a palette list or a naming dialog, whose
 * confirmed name ends in savePaletteNamed.
 */
#include "optional/ui/colour/ColorHistoryComponent.h"

#include "optional/ui/colour/ColourHistoryChips.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxColorButton.h"

ColorHistoryComponent::ColorHistoryComponent (const juce::String& name, ColorHistoryAddon* colourHistory,
                                              ColorHistoryComponentCallback* owner)
    : SxComponent (juce::String()), history (colourHistory), delegate (owner)
{
    setRelativeBounds (*this, "0, 0, parent.width, top + 198");
    setName (name);
    if (history != nullptr)
        history->setListener (this);

    chips = ColourHistoryChips::addChips (*this, history, this, 0, 0);

    ColourHistoryChips::addPictureButton (*this, "addColorButton", "tool_M_add", "tool_M_add_down",
                                          "parent.width - 55, -10, left + 35, top + 44", this);
    removeButton = ColourHistoryChips::addPictureButton (*this, "removeColorButton", "tool_M_delete", "tool_M_delete_down",
                                                         "parent.width - 27, -10, left + 35, top + 44", this);
    // Starts disabled; choosing a chip or clicking add enables it, and a removal disables it
    // again.
    removeButton->setEnabled (false);
    loadButton = ColourHistoryChips::addPictureButton (*this, "loadColorButton", "tool_M_layer_duplicate",
                                                       "tool_M_layer_duplicate_down",
                                                       "parent.width - 37, 19, left + 35, top + 44", this);
    // A virtual call made during construction runs this class's own update, so a subclass's
    // override is not reached here.
    update();
}

ColorHistoryComponent::~ColorHistoryComponent()
{
    // The menu has this object as its callback, so it is destroyed while the object is still
    // whole.
    paletteMenu.reset();
}

void ColorHistoryComponent::update()
{
    ColourHistoryChips::refresh (chips, history);
    repaint();
}

void ColorHistoryComponent::setColours (std::vector<SxColourWord> colours)
{
    if (history != nullptr)
        history->setColours (colours);
    update();
}

void ColorHistoryComponent::showPaletteList()
{
    auto* list = new SxColorPaletteList();   // deletes itself after it is dismissed
    list->show (this);
}

void ColorHistoryComponent::savePaletteNamed (const juce::String&)
{
}

void ColorHistoryComponent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const auto name = button->getName();
    const int chip = ColourHistoryChips::chipIndex (name);

    if (chip >= 0)
    {
        update();
        // The colour is looked up in the history at click time, not taken from the chip, so a chip
        // beyond the stored entries sends 0.
        if (delegate != nullptr)
            delegate->colourChosen (ColourHistoryChips::entry (history, chip));
        removeButton->setEnabled (true);
    }
    else if (name == "addColorButton")
    {
        if (delegate != nullptr)
            delegate->addColourRequested();
        removeButton->setEnabled (true);
    }
    else if (name == "removeColorButton")
    {
        if (delegate != nullptr)
            delegate->removeColourRequested();
        removeButton->setEnabled (false);
    }
    else if (name == "loadColorButton")
    {
        // The new menu is built and shown before the assignment destroys the previous one.
        paletteMenu = ColourHistoryChips::showPaletteMenu (*loadButton, this);
    }
}

void ColorHistoryComponent::popoverItemSelected (SxPopoverComboBox*, int index)
{
    // The indexes follow the order of the addItem calls in showPaletteMenu, so reordering the
    // items there means changing these tests.
    if (index == 0)
        showPaletteList();
    else if (index == 1)
        new SxNamingDialog ("saveDialog", this, "Save Color Palette");   // shows and deletes itself
}

void ColorHistoryComponent::namingDialogFinished (const juce::String& name, SxNamingDialog*)
{
    savePaletteNamed (name);
}
