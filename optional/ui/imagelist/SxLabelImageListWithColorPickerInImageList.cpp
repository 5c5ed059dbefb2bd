/*
 * Builds a row of caption and chooser without a slider, then passes choices by index or name
 * straight to the list. The constructor makes both children unconditionally, so the methods use
 * list without a null test. The alpha switch reaches deeper, through the list into its picker row.
 */
#include "optional/ui/imagelist/SxLabelImageListWithColorPickerInImageList.h"

#include "optional/ui/imagelist/SxColorPickerImageList.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/sliders/SxLabelSlider.h"

SxLabelImageListWithColorPickerInImageList::SxLabelImageListWithColorPickerInImageList (
    const juce::String&, const juce::String& captionText, const juce::String& pickerCaption, SxColourWord* colour,
    const ImageListSource& source, const juce::String& title, bool fullWindow, bool inCallOut, const juce::String& layout)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 60");

    caption = new juce::Label ("SxLabelSliderLabel", captionText);
    styleSliderCaption (*caption);
    caption->setJustificationType (juce::Justification::centredRight);
    sxAddAndMakeVisible (caption);
    // In a row 400 wide the caption spans 180 to 330, and the list starts at 345.
    setRelativeBounds (*caption, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    list = new SxColorPickerImageList ({}, pickerCaption, colour, fullWindow, inCallOut, layout);
    sxAddAndMakeVisible (list);
    source.applyTo (*list, title);
    setRelativeBounds (*list, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

void SxLabelImageListWithColorPickerInImageList::setAlphaShown (bool shouldShowAlpha)
{
    // Either level may be null; the call then does nothing and the wish is not remembered.
    if (list->picker != nullptr && list->picker->picker != nullptr)
        list->picker->picker->setShowAlpha (shouldShowAlpha);
}

void SxLabelImageListWithColorPickerInImageList::setSelectedIndex (int index)
{
    list->selectIndex (index);
}

void SxLabelImageListWithColorPickerInImageList::selectByName (const juce::String& name)
{
    list->selectByName (name);
}
