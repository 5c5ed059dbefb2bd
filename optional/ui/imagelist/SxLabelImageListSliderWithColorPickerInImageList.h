#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/sliders/SxImageListSliders.h"
#include "widgets/sliders/SxSlider.h"

class SxColorPickerImageList;

/** A 60-pixel slider row with a caption and, at its right end, the thumbnail of a
    picture chooser with a colour picker above its grid (bound to the owner's colour
    word). With an empty caption it is a plain slider. The owner sets the list's
    callback itself. */
class SxLabelImageListSliderWithColorPickerInImageList : public SxSlider
{
public:
    SxLabelImageListSliderWithColorPickerInImageList (const juce::String& name, juce::Component* popupParent,
                                                      const juce::String& captionText, const juce::String& pickerCaption,
                                                      SxColourWord* colour, const ImageListSource& source,
                                                      const juce::String& title, bool fullWindow, bool inCallOut,
                                                      const juce::String& layout);
    ~SxLabelImageListSliderWithColorPickerInImageList() override;

    /** Nothing: this row's one list is chosen in by selectPickerListByName. */
    virtual void selectByName (const juce::String& name);
    /** Chooses the list's entry of that name; nothing without a list. */
    virtual void selectPickerListByName (const juce::String& name);

    /** The list's update, then the slider from its bound value without a report. */
    void update() override;

    juce::Label* caption = nullptr;          ///< a child; null with an empty caption
    SxColorPickerImageList* list = nullptr;  ///< a child; null with an empty caption
};
