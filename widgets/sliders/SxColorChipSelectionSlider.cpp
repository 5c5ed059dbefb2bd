/*
 * Builds slider rows that carry one or two colour chips and, in some forms, a second slider or a
 * dial. The constructors create the parts as children and place them with bounds expressions,
 * whose third and fourth terms are the right and bottom edges. A chip reports its pick to the
 * row's colorChanged(), which stores the word through the owner's pointer, tells the control
 * listener and then calls update() to reload the parts from the owner's variables. The forms
 * differ in how they match a chip to its word and in what they pass to the listener.
 */
#include "widgets/sliders/SxColorChipSelectionSlider.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxOffsetControl.h"

namespace
{
    constexpr SxColourWord chipStartWord = 0xFACE87FF;   // light sky blue until the first update

    /** The dial of the round rows: sized to the row, its degree pop-up in popupParent. */
    SxOffsetControl* makeRowDial (SxComponent& row, const juce::String& name, juce::Component* popupParent)
    {
        auto* dial = new SxOffsetControl (name + "Blue");
        dial->setName (name + "Blue");
        // A provisional size taken from the row, so the row's bounds are set first; both callers
        // then give the dial its own 54 x 54 place.
        dial->setSize (row.getWidth(), row.getHeight());
        dial->showPopup = true;
        dial->popupParent = popupParent;
        row.sxAddAndMakeVisible (dial);
        return dial;
    }
}

SxColorChipSliderBase::SxColorChipSliderBase (const juce::String& name, juce::Component* popupParent, SxColourWord* pointer,
                                              bool isFullWindowPicker)
    : SxSlider (name, popupParent), colourPointer (pointer), fullWindowPicker (isFullWindowPicker)
{
}

// A row named "Glow" gets chips "GlowColor" and "GlowColor2". The suffix matters: the row with a
// dial and two chips picks the colour word by chip name.
SxColorPicker* SxColorChipSliderBase::addChip (const juce::String& suffix)
{
    auto* chip = new SxColorPicker (getName() + suffix, juce::Colours::white, juce::Colours::white, fullWindowPicker);
    sxAddAndMakeVisible (chip);
    chip->colourPickerCallback = this;
    // Stays visible until update() runs with a bound colour word; an unbound chip keeps it.
    chip->setColour (chipStartWord);
    return chip;
}

juce::Label* SxColorChipSliderBase::addCaption (const juce::String& componentName, const juce::String& text)
{
    auto* caption = new juce::Label (componentName, text);
    styleSliderCaption (*caption);
    sxAddAndMakeVisible (caption);
    caption->setTopLeftPosition (0, 0);
    return caption;
}

// Parts that a form does not have are null and skipped, so one method serves all the rows. A chip
// without a colour word keeps the colour it shows.
void SxColorChipSliderBase::update()
{
    SxSlider::update();
    if (secondSlider != nullptr)
        secondSlider->refreshFromValuePointer();
    if (colourPicker != nullptr && colourPointer != nullptr)
    {
        colourPicker->setColour (*colourPointer);
        colourPicker->repaint();
    }
    if (secondColourPicker != nullptr && secondColourPointer != nullptr)
    {
        secondColourPicker->setColour (*secondColourPointer);
        secondColourPicker->repaint();
    }
    if (offsetControl != nullptr)
        offsetControl->update();
}

// The word is stored before the listener is called, so the listener already reads the new colour,
// and the reload comes last, so it also shows a change the listener made to the word. The source
// is ignored because the forms that use this version have one chip. Without a bound word the pick
// is not stored, but the listener still hears of it.
void SxColorChipSliderBase::colorChanged (juce::Component*, SxColourWord word)
{
    if (colourPointer != nullptr)
        *colourPointer = word;
    if (controlListener != nullptr)
        controlListener->controlChanged (this);
    update();
}

//==============================================================================
SxColorChipSelectionSlider::SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& captionText, SxColourWord* pointer,
                                                        bool isFullWindowPicker, bool compact)
    : SxColorChipSliderBase (name, popupParent, pointer, isFullWindowPicker)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 44");
    label = addCaption ("SxLabelSliderLabel", captionText);
    // In a row 300 wide the slider runs from 5 to 250 and the chip from 255 to 299.
    setRelativeBounds (*slider, "5, 10, left + parent.width - 5 - 50, top + 34");
    colourPicker = addChip ("Color");
    setRelativeBounds (*colourPicker, "parent.width - 1 - 44, 16, left + 44, top + 23");
    if (compact)
    {
        label->setTopLeftPosition (0, 5);
        // The right edge is absolute here, with no "left +": in a row 300 wide the slider runs
        // from 60 to 240, clear of the chip at 255. The row keeps its height of 44.
        setRelativeBounds (*slider, "60, 0, parent.width - 5 - 55, top + 34");
        setRelativeBounds (*colourPicker, "parent.width - 1 - 44, 6, left + 44, top + 23");
    }
}

SxColorChipSelectionSlider::~SxColorChipSelectionSlider()   { deleteOwnedChildren (*this); }

//==============================================================================
SxColorChipDualSelectionSlider::SxColorChipDualSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                                const juce::String& captionText, const juce::String& secondCaptionText,
                                                                SxColourWord* pointer, bool isFullWindowPicker)
    : SxColorChipSliderBase (name, popupParent, pointer, isFullWindowPicker)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 44");
    addCaption ("SxLabelSliderLabel", captionText);
    auto* second = addCaption ("SxLabelTwoSlidersLabelSecondary", secondCaptionText);
    setRelativeBounds (*second, "((parent.width - 5 - 45) / 2), 0, left + 190, top + 23");
    // The sliders share what is left after 50 pixels for the chip. In a row 300 wide each half is
    // 125: the first slider runs from 5 to 125, the second from 130 to 245 and the chip from 250
    // to 294.
    setRelativeBounds (*slider, "5, 10, left + ((parent.width - 5 - 45) / 2) - 5, top + 34");
    secondSlider = makeExtraSlider (name, popupParent);
    sxAddAndMakeVisible (secondSlider);
    setRelativeBounds (*secondSlider, "((parent.width - 5 - 45) / 2) + 5, 10, left + ((parent.width - 5 - 45) / 2) - 10, top + 34");
    colourPicker = addChip ("Color");
    setRelativeBounds (*colourPicker, "parent.width - 5 - 45, 16, left + 44, top + 23");
}

SxColorChipDualSelectionSlider::~SxColorChipDualSelectionSlider()   { deleteOwnedChildren (*this); }

// One listener serves both sliders and can tell them apart by the slider pointer in its callback.
// Null is ignored.
void SxColorChipDualSelectionSlider::addSliderListener (juce::Slider::Listener* listener)
{
    if (listener == nullptr)
        return;
    slider->addListener (listener);
    secondSlider->addListener (listener);
}

// Only the sliders change state; the chip still takes picks.
void SxColorChipDualSelectionSlider::setSliderEnabled (bool shouldBeEnabled)
{
    slider->setEnabledWithLook (shouldBeEnabled);
    secondSlider->setEnabledWithLook (shouldBeEnabled);
}

//==============================================================================
SxTwoColorChipSelectionSlider::SxTwoColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent,
                                                              const juce::String& captionText, SxColourWord* pointer,
                                                              SxColourWord* secondPointer, bool isFullWindowPicker)
    : SxColorChipSliderBase (name, popupParent, pointer, isFullWindowPicker)
{
    // The base constructor binds the first word only.
    secondColourPointer = secondPointer;
    setRelativeBounds (*this, "0, 0, left + parent.width - 5, top + 44");
    addCaption ("SxLabelSliderLabel", captionText);
    // In a row 300 wide the slider ends at 190 and the chips run from 197 to 241 and from 251 to
    // 295.
    setRelativeBounds (*slider, "5, 10, left + parent.width - 5 - 110, top + 34");
    colourPicker = addChip ("Color");
    setRelativeBounds (*colourPicker, "parent.width - 5 - 98, 12, left + 44, top + 23");
    secondColourPicker = addChip ("Color2");
    setRelativeBounds (*secondColourPicker, "parent.width - 5 - 44, 12, left + 44, top + 23");
}

SxTwoColorChipSelectionSlider::~SxTwoColorChipSelectionSlider()   { deleteOwnedChildren (*this); }

// Chips are matched by pointer, so their names play no part. A pick from an unbound chip or
// another source stores nothing, yet the listener is still told, with the row as argument, and the
// row reloads.
void SxTwoColorChipSelectionSlider::colorChanged (juce::Component* source, SxColourWord word)
{
    if (source != nullptr && source == colourPicker && colourPointer != nullptr)
        *colourPointer = word;
    else if (source != nullptr && source == secondColourPicker && secondColourPointer != nullptr)
        *secondColourPointer = word;
    if (controlListener != nullptr)
        controlListener->controlChanged (this);
    update();
}

//==============================================================================
SxLabelSliderColorPickerRoundSlider::SxLabelSliderColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent,
                                                                          const juce::String& captionText, SxColourWord* pointer,
                                                                          bool isFullWindowPicker)
    : SxColorChipSliderBase (name, popupParent, pointer, isFullWindowPicker)
{
    setRelativeBounds (*this, "0, 0, left + parent.width - 5, top + 51");
    addCaption ("SxLabelSliderLabel", captionText);
    // In a row 300 wide the slider runs from 5 to 190, the dial from 191 to 245 and the chip from
    // 250 to 294.
    setRelativeBounds (*slider, "5, 21, left + parent.width - 10 - 50 - 55, top + 20");
    offsetControl = makeRowDial (*this, name, popupParent);
    setRelativeBounds (*offsetControl, "parent.width - 54 - 55, 0, left + 54, top + 54");
    colourPicker = addChip ("Color");
    setRelativeBounds (*colourPicker, "parent.width - 50, 17, left + 44, top + 23");
}

SxLabelSliderColorPickerRoundSlider::~SxLabelSliderColorPickerRoundSlider()   { deleteOwnedChildren (*this); }

//==============================================================================
SxLabelSliderDualColorPickerRoundSlider::SxLabelSliderDualColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent,
                                                                                  const juce::String& captionText, SxColourWord* pointer,
                                                                                  SxColourWord* secondPointer, bool isFullWindowPicker)
    : SxColorChipSliderBase (name, popupParent, pointer, isFullWindowPicker)
{
    secondColourPointer = secondPointer;
    setRelativeBounds (*this, "0, 0, left + parent.width - 5, top + 51");
    addCaption ("SxLabelSliderLabel", captionText);
    // The IDs let the later expressions refer to siblings, so each is set before the first
    // expression that names it, and renaming one means changing those strings too. In a row 300
    // wide the slider ends at 142, the dial runs from 147 to 201 and the chips from 206 to 250 and
    // from 255 to 299.
    slider->setComponentID ("slider");
    setRelativeBounds (*slider, "5, 21, left + parent.width - 163, top + 20");
    offsetControl = makeRowDial (*this, name, popupParent);
    offsetControl->setComponentID ("rotarySlider");
    setRelativeBounds (*offsetControl, "slider.right + 5, 0, left + 54, top + 54");
    colourPicker = addChip ("Color");
    colourPicker->setComponentID ("colorPicker");
    setRelativeBounds (*colourPicker, "rotarySlider.right + 5, 17, left + 44, top + 23");
    secondColourPicker = addChip ("Color2");
    setRelativeBounds (*secondColourPicker, "colorPicker.right + 5, 17, left + 44, top + 23");
}

SxLabelSliderDualColorPickerRoundSlider::~SxLabelSliderDualColorPickerRoundSlider()   { deleteOwnedChildren (*this); }

void SxLabelSliderDualColorPickerRoundSlider::colorChanged (juce::Component* source, SxColourWord word)
{
    const juce::String sourceName = source != nullptr ? source->getName() : juce::String();
    // "color2" must be tested first, because a name ending in "Color2" also contains "color". The
    // row's name is part of the chip's name, so a row using this form must not have "color2" in
    // its own name.
    if (sourceName.containsIgnoreCase ("color2"))
    {
        if (secondColourPointer != nullptr)
            *secondColourPointer = word;
    }
    else if (sourceName.containsIgnoreCase ("color"))
    {
        if (colourPointer != nullptr)
            *colourPointer = word;
    }
    // Passes the chip, not the row as the other forms do, so the listener can see which colour
    // changed; a null source is passed on as null.
    if (controlListener != nullptr)
        controlListener->controlChanged (source);
    update();
}
