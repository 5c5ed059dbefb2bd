/*
 * Puts a caption over the inherited slider and a chooser thumbnail at the row's right end, all
 * made in the constructor. An empty caption leaves only the slider. From then on a choice by name
 * goes to the list alone, while update refreshes the list before the slider.
 */
#include "optional/ui/imagelist/SxLabelImageListSliderWithColorPickerInImageList.h"

#include "optional/ui/imagelist/SxColorPickerImageList.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/sliders/SxLabelSlider.h"

SxLabelImageListSliderWithColorPickerInImageList::SxLabelImageListSliderWithColorPickerInImageList (
    const juce::String& name, juce::Component* popupParent, const juce::String& captionText, const juce::String& pickerCaption,
    SxColourWord* colour, const ImageListSource& source, const juce::String& title, bool fullWindow, bool inCallOut,
    const juce::String& layout)
    : SxSlider (name, popupParent)
{
    // Returning here leaves caption and list null and the slider where SxSlider put it, which is
    // why the methods below test list first.
    if (captionText.isEmpty())
        return;

    setRelativeBounds (*this, "0, 0, left + parent.width-5, top + 60");
    caption = new juce::Label ("SxLabelImageListSliderWithColorPickerInImageListLabel", captionText);
    styleSliderCaption (*caption);
    sxAddAndMakeVisible (caption);
    caption->setTopLeftPosition (0, 5);

    list = new SxColorPickerImageList ({}, pickerCaption, colour, fullWindow, inCallOut, layout);
    list->setName (name);
    sxAddAndMakeVisible (list);
    source.applyTo (*list, title);
    setRelativeBounds (*list, "parent.width - 50 - 5, 10, left + 50, top + 50");
    // In a row 395 wide the slider runs from 5 to 335 and the list starts at 340, a gap of 5.
    setRelativeBounds (*slider, "5, 18, left + parent.width - 50 - 15, top + 34");
}

SxLabelImageListSliderWithColorPickerInImageList::~SxLabelImageListSliderWithColorPickerInImageList()
{
    deleteOwnedChildren (*this);
}

void SxLabelImageListSliderWithColorPickerInImageList::selectByName (const juce::String&)
{
}

void SxLabelImageListSliderWithColorPickerInImageList::selectPickerListByName (const juce::String& name)
{
    if (list != nullptr)
        list->selectByName (name);
}

void SxLabelImageListSliderWithColorPickerInImageList::update()
{
    if (list != nullptr)
        list->update();
    SxSlider::update();
}
