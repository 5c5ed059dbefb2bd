/*
 * Sets two captioned choosers in one row and keeps their choices apart: each has its own source,
 * name and selecting method. The constructor builds the left pair caption first, because the first
 * list's place is worked out from the caption's text width. The children are made unconditionally,
 * so the selecting methods need no null test, whereas update has to test the second list's picker.
 */
#include "optional/ui/imagelist/SxMobileLabelDualImageListColorPicker.h"

#include "optional/ui/imagelist/SxColorPickerImageList.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/imagelist/GenericImageList.h"
#include "widgets/sliders/SxLabelSlider.h"

SxMobileLabelDualImageListColorPicker::SxMobileLabelDualImageListColorPicker (
    const juce::String& listName, const juce::String& captionText, const ImageListSource& source, const juce::String& title,
    const juce::String& secondCaptionText, const ImageListSource& pickerSource, const juce::String& pickerListName,
    const juce::String& pickerCaption, SxColourWord* colour, bool fullWindow, bool inCallOut, const juce::String& layout)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 60");

    caption = new SxLabel ("SxLabelSliderLabel", captionText);
    styleSliderCaption (*caption);
    sxAddAndMakeVisible (caption);
    setRelativeBounds (*caption, "2, (parent.height / 2) - 5, left + 190, top + 23");

    list = new GenericImageList (fullWindow, inCallOut, layout, false);
    list->setName (listName);
    sxAddAndMakeVisible (list);
    source.applyTo (*list, title);
    // The text width is measured once, here, and written into the expression as a number, so a
    // later caption text does not move the list. A text 90 wide gives a left edge of 110; the
    // caption's box reaches to 192, so the list lies over its right part.
    setRelativeBounds (*list, juce::String (caption->getTextWidth()) + " + 20, 10, left + 50, top + 50");

    secondCaption = new SxLabel ("SxLabelSliderLabel", secondCaptionText);
    styleSliderCaption (*secondCaption);
    secondCaption->setJustificationType (juce::Justification::centredRight);
    sxAddAndMakeVisible (secondCaption);
    // In a row 400 wide this is 270 to 338, 7 short of the list at 345.
    setRelativeBounds (*secondCaption, "parent.width - 50 - 80, (parent.height / 2) - 5, left + 68, top + 23");

    pickerList = new SxColorPickerImageList ({}, pickerCaption, colour, fullWindow, inCallOut, layout);
    pickerList->setName (pickerListName);
    sxAddAndMakeVisible (pickerList);
    pickerSource.applyTo (*pickerList, pickerListName);
    setRelativeBounds (*pickerList, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

void SxMobileLabelDualImageListColorPicker::selectByName (const juce::String& name)
{
    list->selectByName (name);
}

void SxMobileLabelDualImageListColorPicker::selectPickerListByName (const juce::String& name)
{
    pickerList->selectByName (name);
}

void SxMobileLabelDualImageListColorPicker::update()
{
    if (pickerList->picker != nullptr)
        pickerList->picker->update();
}
