/*
 * Edits one colour word by three routes that meet in the selector: a drag inside it, a move of a
 * red, green or blue row, and a click on a history chip. Rows and chips write the word first and
 * then hand it to the selector, whose change message arrives later in changeListenerCallback and
 * brings word, rows and owner into line. The selector ignores a colour it already holds, which
 * ends the circle. The floats red, green and blue are the rows' storage, so they must be set
 * before update() for the rows to show a new colour.
 */
#include "optional/ui/colour/SxColorSelectorPro.h"

#include "optional/ui/colour/ColourHistoryChips.h"
#include "optional/ui/colour/SxColourSelectorBase.h"
#include "optional/ui/sliders/SxLabelSliderPro.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/lookandfeel/SxSliderLookAndFeel.h"
#include "widgets/sliders/SxSliderBase.h"

SxColorSelectorPro::SxColorSelectorPro (const juce::String& name, ColorHistoryAddon* colourHistory,
                                        SxControlChangedCallback* owner, SxColourWord* word,
                                        int selectorFlags, int edgeGap, int gapAroundColourSpace)
    : SxComponent (juce::String()),
      history (colourHistory),
      listener (owner),
      colour (word),
      selectorLook (std::make_unique<SxSliderLookAndFeel>())
{
    setRelativeBounds (*this, "0, 0, parent.width, top + 298");
    setName (name);

    selector = new SxColourSelectorBase (selectorFlags, edgeGap, gapAroundColourSpace);
    sxAddAndMakeVisible (selector);
    selector->setLookAndFeel (selectorLook.get());
    setRelativeBounds (*selector, "10, 0, parent.width, top + 200");
    selector->addChangeListener (this);
    // Without this flag the unforced setCurrentColour calls below would send no message: the rows
    // would not follow a chip, and the owner would not hear of a row.
    selector->changeOnEveryUpdate = true;

    // The word holds alpha in its lowest byte, then red, green and blue: 0x336699ff gives red 0x99
    // = 153, green 0x66 = 102 and blue 0x33 = 51.
    red = (float) ((*colour >> 8) & 0xff);
    green = (float) ((*colour >> 16) & 0xff);
    blue = (float) ((*colour >> 24) & 0xff);

    chips = ColourHistoryChips::addChips (*this, history, this, 10, 160);

    auto addRow = [this] (const char* rowName, const char* caption, float* value, const char* bounds)
    {
        auto* row = new SxLabelSliderPro (rowName, nullptr, caption);
        row->setValuePointer (value);
        row->addListener (this);
        row->slider->setTooltip ({});
        sxAddAndMakeVisible (row);
        setRelativeBounds (*row, bounds);
        // An interval of 0 means no steps, so a row can stand at 127.6; sliderValueChanged cuts
        // that to 127 for the word.
        row->setRange (0.0, 255.0, 0.0);
        row->slider->setChangeNotificationOnlyOnRelease (false);
        row->slider->setPopupDisplayEnabled (false, false, nullptr);
        return row;
    };
    redSlider = addRow ("redSlider", "Red", &red, "0, 220, parent.width, top + 23");
    greenSlider = addRow ("greenSlider", "Green", &green, "0, 248, parent.width, top + 23");
    blueSlider = addRow ("blueSlider", "Blue", &blue, "0, 276, parent.width, top + 23");

    ColourHistoryChips::addPictureButton (*this, "addColorButton", "tool_M_add", "tool_M_add_down",
                                          "parent.width - 50, 149, left + 35, top + 44", this);
    removeButton = ColourHistoryChips::addPictureButton (*this, "removeColorButton", "tool_M_delete", "tool_M_delete_down",
                                                         "parent.width - 27, 147, left + 35, top + 44", this);
    removeButton->setEnabled (false);
    loadButton = ColourHistoryChips::addPictureButton (*this, "loadColorButton", "tool_M_layer_duplicate",
                                                       "tool_M_layer_duplicate_down",
                                                       "parent.width - 35, 176, left + 35, top + 44", this);
    // Has to come last, because update() uses the selector and the rows without null checks.
    update();
}

SxColorSelectorPro::~SxColorSelectorPro()
{
    // The menu was given this panel as callback and loadButton as anchor, so it goes before both.
    paletteMenu.reset();
    // The selector's destructor delivers a pending change at once; were the panel still
    // registered, it would be called while its children are being deleted.
    selector->removeChangeListener (this);
    deleteOwnedChildren (*this);   // the selector goes before its look-and-feel
}

//==============================================================================
void SxColorSelectorPro::update()
{
    selector->setCurrentColour (colourFromWord (*colour), false);
    for (auto* row : { redSlider, greenSlider, blueSlider })
        row->update();
    refreshSwatches();
}

void SxColorSelectorPro::refreshSwatches()
{
    ColourHistoryChips::refresh (chips, history);
    repaint();
}

void SxColorSelectorPro::setColours (std::vector<SxColourWord> colours)
{
    if (history != nullptr)
        history->setColours (colours);
    update();
}

void SxColorSelectorPro::showPaletteList()
{
    auto* list = new SxColorPaletteList();   // deletes itself after it is dismissed
    list->show (this);
}

//==============================================================================
void SxColorSelectorPro::changeListenerCallback (juce::ChangeBroadcaster*)
{
    *colour = SxColorPicker::boundWord (selector->getCurrentColour());
    // Set before update(), because the rows reload from these floats and not from the word.
    red = (float) ((*colour >> 8) & 0xff);
    green = (float) ((*colour >> 16) & 0xff);
    blue = (float) ((*colour >> 24) & 0xff);
    update();
    // A colour that did not come from a chip turns removal off; the flag carries the chip click
    // across the delay of the asynchronous message.
    if (! swatchJustChosen)
        removeButton->setEnabled (false);
    if (listener != nullptr)
        listener->controlChanged (this);
    swatchJustChosen = false;
}

void SxColorSelectorPro::sliderValueChanged (juce::Slider*)
{
    red = (float) redSlider->slider->getValue();
    green = (float) greenSlider->slider->getValue();
    blue = (float) blueSlider->slider->getValue();
    // Alpha has no row, so it is carried over from the old word.
    const auto alpha = (uint8_t) (*colour & 0xff);
    *colour = makeColourWord (alpha, (uint8_t) (int) red, (uint8_t) (int) green, (uint8_t) (int) blue);
    removeButton->setEnabled (false);
    // The owner is not called here; it hears through the message this sends when the colour
    // differs.
    selector->setCurrentColour (colourFromWord (*colour), false);
}

void SxColorSelectorPro::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const auto name = button->getName();
    const int chip = ColourHistoryChips::chipIndex (name);

    if (chip >= 0)
    {
        swatchJustChosen = true;
        *colour = ColourHistoryChips::entry (history, chip);
        update();   // the rows follow when the selector reports the new colour
        // Told at once, and again from changeListenerCallback if the selector's colour really
        // changed.
        if (listener != nullptr)
            listener->controlChanged (this);
        removeButton->setEnabled (true);
    }
    else if (name == "addColorButton")
    {
        if (history != nullptr)
            history->addColour (*colour);
        removeButton->setEnabled (true);
    }
    else if (name == "removeColorButton")
    {
        // Removal goes by the current colour word, not by the index of the clicked chip.
        if (history != nullptr)
            history->removeColour (*colour);
        removeButton->setEnabled (false);
    }
    else if (name == "loadColorButton")
    {
        // The assignment deletes the box of an earlier click.
        paletteMenu = ColourHistoryChips::showPaletteMenu (*loadButton, this);
    }
}

void SxColorSelectorPro::popoverItemSelected (SxPopoverComboBox*, int index)
{
    if (index == 0)
        showPaletteList();
    else if (index == 1)
        new SxNamingDialog ("saveDialog", this, "Save Color Palette");   // shows and deletes itself
}

void SxColorSelectorPro::namingDialogFinished (const juce::String&, SxNamingDialog*)
{
}
