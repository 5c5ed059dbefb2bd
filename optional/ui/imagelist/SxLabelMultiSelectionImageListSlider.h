#pragma once

#include "widgets/sliders/SxImageListSliders.h"
#include "widgets/sliders/SxSlider.h"

class MultiSelectionImageList;

/** A 60-pixel slider row with a caption and the thumbnail of a multi-selection
    picture chooser at its right end. With an empty caption it is a plain slider
    (no caption, no list). The owner sets the list's callback and reads its
    selection directly. */
class SxLabelMultiSelectionImageListSlider : public SxSlider
{
public:
    SxLabelMultiSelectionImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                                          const ImageListSource& source, const juce::String& title, bool fullWindow,
                                          bool inCallOut, const juce::String& layout, bool numberBadges, bool showBorder);
    ~SxLabelMultiSelectionImageListSlider() override;

    /** Chooses the list's entry of that name; nothing without a list. */
    virtual void selectByName (const juce::String& name);

    /** The list's update, then the slider from its bound value without a report. */
    void update() override;

    juce::Label* caption = nullptr;           ///< a child; null with an empty caption
    MultiSelectionImageList* list = nullptr;  ///< a child; null with an empty caption
};
