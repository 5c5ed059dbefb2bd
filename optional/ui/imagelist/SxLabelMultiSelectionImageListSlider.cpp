/*
 * Builds a caption, a multi-selection chooser and the inherited slider into one row, or just the
 * slider when the caption is empty. Both update and selectByName therefore cope with a null list;
 * update refreshes the list first and then lets SxSlider refresh the slider.
 */
#include "optional/ui/imagelist/SxLabelMultiSelectionImageListSlider.h"

#include "optional/ui/imagelist/MultiSelectionImageList.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/sliders/SxLabelSlider.h"

SxLabelMultiSelectionImageListSlider::SxLabelMultiSelectionImageListSlider (
    const juce::String& name, juce::Component* popupParent, const juce::String& captionText, const ImageListSource& source,
    const juce::String& title, bool fullWindow, bool inCallOut, const juce::String& layout, bool numberBadges, bool showBorder)
    : SxSlider (name, popupParent)
{
    if (captionText.isEmpty())
        return;

    setRelativeBounds (*this, "0, 0, left + parent.width, top + 60");
    caption = new juce::Label ("SxLabelImageListSliderLabel", captionText);
    styleSliderCaption (*caption);
    sxAddAndMakeVisible (caption);
    caption->setTopLeftPosition (0, 5);

    list = new MultiSelectionImageList ({}, fullWindow, inCallOut, layout);
    list->setName (name);
    // Both flags are set before applyTo hands over the source, so they already hold for whatever
    // the list does with it.
    list->showNumbers = numberBadges;
    list->showSelectionBorder = showBorder;
    sxAddAndMakeVisible (list);
    source.applyTo (*list, title);
    setRelativeBounds (*list, "parent.width - 50 - 1, 10, left + 50, top + 50");
    // In a row 400 wide the slider ends at 345 and the list begins at 349.
    setRelativeBounds (*slider, "5, 18, left + parent.width - 50 - 10, top + 34");
}

SxLabelMultiSelectionImageListSlider::~SxLabelMultiSelectionImageListSlider()
{
    deleteOwnedChildren (*this);
}

void SxLabelMultiSelectionImageListSlider::selectByName (const juce::String& name)
{
    if (list != nullptr)
        list->selectByName (name);
}

void SxLabelMultiSelectionImageListSlider::update()
{
    if (list != nullptr)
        list->update();
    SxSlider::update();
}
