/*
 * Joins one bound colour word, a colour picker and a grid of remembered colours so that a change
 * in one shows in the others. The history holds the list and the owner holds the bound word; the
 * chips only mirror the history and are rewritten by refreshChips. Input arrives through callbacks
 * from the buttons, the picker, the history, the naming dialog and the palette list. The handlers
 * write the word or the history first, and then redraw and tell the listener where needed. History
 * and bound word may both be null, so the code checks them before use.
 */
#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"

#include "widgets/base/SxLabel.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/ColorPaletteFiles.h"
#include "widgets/dialogs/SxAlertComponent.h"

namespace
{
const juce::String kPaletteCaption ("Color Palette : ");

void styleHistoryLabel (juce::Label& label)
{
    label.setFont (juce::Font (12.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setInterceptsMouseClicks (false, false);
}

// The normal picture also serves for the mouse-over state, so only a press changes the look. The
// caller takes the new button and has to give it to a parent.
juce::ImageButton* makeToolButton (const juce::String& name, const juce::String& image, const juce::String& downImage,
                                   bool keepProportions)
{
    auto* button = new SxImageButton (name);
    const auto up = getWidgetImage (image);
    button->setImages (false, true, keepProportions, up, 1.0f, {}, up, 1.0f, {}, getWidgetImage (downImage), 1.0f, {});
    return button;
}

// Gives 0 for a missing history or an index past its end, so callers can walk all chips whatever
// the list's length: with 5 colours, indices 5 to 26 give 0. A word whose low byte is 0 counts as
// an empty slot throughout this class.
SxColourWord historyEntry (const ColorHistoryAddon* history, int i)
{
    if (history == nullptr)
        return 0;
    const auto& colours = history->getColours();
    return juce::isPositiveAndBelow (i, (int) colours.size()) ? colours[(size_t) i] : 0;
}
} // namespace

SxLabelColorPickerWithColorHistory::SxLabelColorPickerWithColorHistory (const juce::String& name, const juce::String& captionText,
                                                                        ColorHistoryAddon* colourHistory, SxColourWord* bound,
                                                                        bool, bool eyedropper)
    : SxComponent (juce::String()),
      history (colourHistory),
      boundColour (bound)
{
    juce::ignoreUnused (eyedropper);   // the chip's eyedropper works while its selector is open
    setName (name);
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 200");
    if (history != nullptr)
        history->setListener (this);

    // Chips and palette caption live in a container of their own so that colorPaletteChosen can
    // fade them together while the other controls stay visible. It is added first and therefore
    // lies behind the siblings that follow.
    chipContainer = new SxComponent ("colorButtonContainerComp");
    sxAddAndMakeVisible (chipContainer);
    setRelativeBounds (*chipContainer, "0, 0, left + parent.width, top + parent.height");
    // The container covers the whole panel, so it must not take clicks itself; its chips still
    // receive theirs.
    chipContainer->setInterceptsMouseClicks (false, true);

    auto* caption = new juce::Label ("SxLabelColorPickerWithColorHistoryLabel", captionText);
    styleHistoryLabel (*caption);
    sxAddAndMakeVisible (caption);
    setRelativeBounds (*caption, "0, 0, left + 150, top + 23");

    auto* palettes = new juce::Label ("SxLabelColorPickerWithColorHistoryPaletteLabel", "Color Palettes");
    styleHistoryLabel (*palettes);
    sxAddAndMakeVisible (palettes);
    setRelativeBounds (*palettes, "100, 0, left + 150, top + 23");

    picker = new SxColorPicker (name + "Color", juce::Colours::black, juce::Colours::black, false);
    sxAddAndMakeVisible (picker);
    setRelativeBounds (*picker, "10, 23, left + 35, top + 35");
    picker->colourPickerCallback = this;
    if (boundColour != nullptr)
        picker->setColour (*boundColour);

    paletteCaption = new SxLabel ("brushSize", kPaletteCaption);
    styleHistoryLabel (*paletteCaption);
    paletteCaption->setSize (190, 23);
    chipContainer->sxAddAndMakeVisible (paletteCaption);
    setRelativeBounds (*paletteCaption, "0, 64, left + 190, top + 23");

    // The grid has nine chips to a row, 24 apart across and 28 apart down. Chip 13 is in column 4
    // of row 1, at x = 10 + 96 = 106 and y = 90 + 28 = 118. The number at the end of the name is
    // how buttonClicked finds the history entry, so name and index must stay in step.
    for (int i = 0; i < kChipCount; ++i)
    {
        const auto word = historyEntry (history, i);
        auto* chip = new SxColorButton ("colorButton" + juce::String (i), colourFromWord (word),
                                        (word & 0xff) != 0 ? juce::Colours::black : juce::Colours::transparentBlack, true);
        chipContainer->sxAddAndMakeVisible (chip);
        setRelativeBounds (*chip, juce::String (10 + 24 * (i % 9)) + ", " + juce::String (90 + 28 * (i / 9)) + ", left + 20, top + 20");
        chip->addListener (this);
        chips.push_back (chip);
    }

    auto* add = makeToolButton ("addColorButton", "tool_M_add_lessSpace", "tool_M_add_lessSpace_down", false);
    sxAddAndMakeVisible (add);
    setRelativeBounds (*add, "55, 17, left + 22, top + 28");
    add->setTooltip ("Add the chosen color to the color palette");
    add->addListener (this);

    removeButton = makeToolButton ("removeColorButton", "tool_M_delete_lessSpace", "tool_M_delete_lessSpace_down", false);
    sxAddAndMakeVisible (removeButton);
    setRelativeBounds (*removeButton, "55, 40, left + 22, top + 22");
    removeButton->setTooltip ("Erase the selected color from the palette");
    // Removal needs a marked chip, so the button stays disabled until a chip is clicked or a
    // colour is added.
    removeButton->setEnabled (false);
    removeButton->addListener (this);

    auto* load = new SxThreeImageButton ("loadButton", "Load", false);
    sxAddAndMakeVisible (load);
    setRelativeBounds (*load, "90, 29, left + 50, top + 23");
    load->setTooltip ("Load in a color palette");
    load->addListener (this);

    auto* save = new SxThreeImageButton ("saveButton", "Save", false);
    sxAddAndMakeVisible (save);
    setRelativeBounds (*save, "150, 29, left + 50, top + 23");
    save->setTooltip ("Save a color palette to use later");
    save->addListener (this);

    auto* reset = makeToolButton ("resetToolButton", "icon_Mtab_reset", "icon_Mtab_reset_active", true);
    sxAddAndMakeVisible (reset);
    setRelativeBounds (*reset, "210, 27, left + 24, top + 24");
    reset->setTooltip ("Reset the color palette. This removes the palette to allow for a new one to be created.");
    reset->addListener (this);

    // The frame is 22 x 22 and sits one pixel up and left of a 20 x 20 chip, which leaves a
    // one-pixel border around it. It is a child of the panel while the chips belong to
    // chipContainer; chip positions can be used unchanged because the container starts at 0, 0. It
    // is shown and hidden by its alpha alone, and it ignores the mouse so that the framed chip can
    // still be clicked.
    selectionFrame = new SxImageComponent (juce::String());
    selectionFrame->setImage (getWidgetImage ("ImageListBorder"), juce::RectanglePlacement::stretchToFit);
    selectionFrame->setInterceptsMouseClicks (false, false);
    selectionFrame->setBounds (0, 0, 22, 22);
    sxAddAndMakeVisible (selectionFrame);
    selectionFrame->setAlpha (0.0f);

    refreshChips();
}

// Animations end before the children go, because a running fade refers to chipContainer. The
// history outlives the panel and would otherwise keep calling a deleted listener.
SxLabelColorPickerWithColorHistory::~SxLabelColorPickerWithColorHistory()
{
    animator.cancelAllAnimations (false);
    if (history != nullptr)
        history->setListener (nullptr);
    deleteOwnedChildren (*this);
}

//==============================================================================
void SxLabelColorPickerWithColorHistory::update()
{
    // The constructor fills chips only after it has made the picker and the caption, so this test
    // also keeps an early call from reaching null pointers.
    if (chips.empty())
        return;
    if (boundColour != nullptr)
        picker->setColour (*boundColour);
    picker->repaint();
    refreshChips();
}

// Rewrites every chip, including those past the end of the history, so that colours left from a
// longer list vanish. An empty slot gets a transparent reference colour in place of black. The
// caption is hidden when no slot is in use.
void SxLabelColorPickerWithColorHistory::refreshChips()
{
    bool anyUsed = false;
    for (int i = 0; i < (int) chips.size(); ++i)
    {
        const auto word = historyEntry (history, i);
        chips[(size_t) i]->chipColour = colourFromWord (word);
        chips[(size_t) i]->referenceColour = (word & 0xff) != 0 ? juce::Colours::black : juce::Colours::transparentBlack;
        anyUsed = anyUsed || (word & 0xff) != 0;
    }
    paletteCaption->setVisible (anyUsed);
    repaint();
}

// The comparison with the bound word stops a loop: update hands the bound colour back to the
// picker, and if the picker reports it again, it is equal and is dropped here. The word must
// therefore be stored before update runs. A freshly picked colour belongs to no marked chip, so
// the frame and the remove button are switched off.
void SxLabelColorPickerWithColorHistory::colorChanged (juce::Component*, SxColourWord word)
{
    if (boundColour == nullptr || word == *boundColour)
        return;
    *boundColour = word;
    selectionFrame->setAlpha (0.0f);
    removeButton->setEnabled (false);
    if (listener != nullptr)
        listener->controlChanged (this);
    update();
}

// Only a change made by the user resets the caption and reaches the listener; other changes are
// just stored and drawn. The caption loses its palette name because the edited list no longer
// matches the palette saved under it.
void SxLabelColorPickerWithColorHistory::colorHistoryChanged (std::vector<uint32_t> colours, bool byUser)
{
    if (history != nullptr)
    {
        // Storing the list saves the history again; the store does not call back.
        history->setColours (colours);
    }
    if (byUser)
    {
        paletteCaption->setText (kPaletteCaption, juce::dontSendNotification);
        if (listener != nullptr)
            listener->controlChanged (this);
    }
    update();
}

// The container is made invisible before the colours change, so the new chips fade in over 600 ms
// instead of switching abruptly. The bound colour stays as it was. Since setColours does not call
// back, the redraw and the report to the listener have to be made here.
void SxLabelColorPickerWithColorHistory::colorPaletteChosen (juce::String name, std::vector<uint32_t> colours)
{
    selectionFrame->setAlpha (0.0f);
    chipContainer->setAlpha (0.0f);
    chipContainer->setVisible (false);
    animator.fadeIn (chipContainer, 600);
    paletteCaption->setText (kPaletteCaption + name, juce::dontSendNotification);
    if (history != nullptr)
        history->setColours (colours);
    update();
    if (listener != nullptr)
        listener->controlChanged (this);
}

// The caption takes the new name only after a successful save, so it does not name a palette that
// was not written.
void SxLabelColorPickerWithColorHistory::namingDialogFinished (const juce::String& name, SxNamingDialog*)
{
    if (! savePalette (name))
        return;   // nothing was saved: the caption keeps the palette it names
    paletteCaption->setText (kPaletteCaption + name, juce::dontSendNotification);
    if (listener != nullptr)
        listener->controlChanged (this);
}

// The panel keeps no pointer to the list; it passes itself as the callback, and a choice comes
// back through colorPaletteChosen.
void SxLabelColorPickerWithColorHistory::showPaletteList()
{
    auto* list = new SxColorPaletteList();
    list->show (this);
}

// The error text is cleared first so that it describes this attempt only. Without a history an
// empty list is passed on. A failure is written to the log in each case, but the alert appears
// only if there is a main component to show it in.
bool SxLabelColorPickerWithColorHistory::savePalette (const juce::String& name)
{
    lastError.clear();
    const std::vector<uint32_t> colours = history != nullptr ? history->getColours() : std::vector<uint32_t>();
    if (ColorPaletteFiles::savePalette (name, colours, &lastError))
        return true;
    juce::Logger::writeToLog (lastError);
    if (getMainAppComponent() != nullptr)
        new SxAlertComponent ("paletteSaveAlert", "Save Color Palette", lastError, nullptr);   // shows and deletes itself
    return false;
}

//==============================================================================
void SxLabelColorPickerWithColorHistory::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const auto name = button->getName();

    // The prefix test is case-sensitive, so "addColorButton" and "removeColorButton" do not match
    // it. "colorButton12" leaves "12", which is index 12 in the history.
    if (name.startsWith ("colorButton"))
    {
        const int index = name.fromFirstOccurrenceOf ("colorButton", false, false).getIntValue();
        const auto word = historyEntry (history, index);
        // An empty slot cannot be selected; the click then leaves colour, frame and remove button
        // as they were.
        if ((word & 0xff) == 0 || boundColour == nullptr)
            return;
        *boundColour = word;
        selectionFrame->setTopLeftPosition (button->getX() - 1, button->getY() - 1);
        selectionFrame->setAlpha (1.0f);
        update();
        if (listener != nullptr)
            listener->controlChanged (this);
        removeButton->setEnabled (true);
    }
    else if (name == "addColorButton")
    {
        if (history != nullptr && boundColour != nullptr)
            history->addColour (*boundColour);
        // The frame moves to the first chip, whichever chip was marked before.
        if (! chips.empty())
            selectionFrame->setTopLeftPosition (chips[0]->getX() - 1, chips[0]->getY() - 1);
        selectionFrame->setAlpha (1.0f);
        removeButton->setEnabled (true);
    }
    else if (name == "removeColorButton")
    {
        // The colour is removed by its value, not by a chip index. This works for a marked chip
        // because clicking it has already copied its word into the bound colour.
        if (history != nullptr && boundColour != nullptr)
            history->removeColour (*boundColour);
        selectionFrame->setAlpha (0.0f);
        removeButton->setEnabled (false);
    }
    else if (name == "loadButton")
    {
        showPaletteList();
    }
    else if (name == "saveButton")
    {
        new SxNamingDialog ("saveDialog", this, "Save Color Palette");
    }
    else if (name == "resetToolButton")
    {
        // The question is answered later, after this method has returned, and the panel may be
        // deleted by then. The safe pointer turns null in that case and the answer is dropped.
        juce::Component::SafePointer<SxLabelColorPickerWithColorHistory> safe (this);
        juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::NoIcon, "Reset Color Palettes?",
                                                 "This will clear your current color palette selection", this,
                                                 juce::ModalCallbackFunction::create ([safe] (int result)
                                                 {
                                                     if (safe != nullptr)
                                                         safe->resetConfirmed (result);
                                                 }));
    }
}

void SxLabelColorPickerWithColorHistory::resetConfirmed (int result)
{
    // Zero is the answer for Cancel, which keeps the history and the frame.
    if (result == 0)
        return;
    selectionFrame->setAlpha (0.0f);
    if (history != nullptr)
        history->reset();
}
