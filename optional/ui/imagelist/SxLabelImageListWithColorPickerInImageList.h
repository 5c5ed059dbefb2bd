#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxComponent.h"
#include "widgets/sliders/SxImageListSliders.h"

class SxColorPickerImageList;

/** A 60-pixel row: a right-aligned caption and, at the row's right end, the 50 x 50
    thumbnail of a picture chooser with a colour picker above its grid (bound to
    the owner's colour word). The owner sets the list's callback itself. */
class SxLabelImageListWithColorPickerInImageList : public SxComponent
{
public:
    /** The name is not used; the options are the chooser's (fullWindow, inCallOut,
        panel bounds). colour is not owned. */
    SxLabelImageListWithColorPickerInImageList (const juce::String& name, const juce::String& captionText,
                                                const juce::String& pickerCaption, SxColourWord* colour,
                                                const ImageListSource& source, const juce::String& title,
                                                bool fullWindow, bool inCallOut, const juce::String& layout);

    /** Shows or hides the alpha of the list's colour picker. */
    virtual void setAlphaShown (bool shouldShowAlpha);
    /** Chooses the list's entry at the index, without a report. */
    virtual void setSelectedIndex (int index);
    /** Chooses the list's entry of that name. */
    virtual void selectByName (const juce::String& name);

    /** Nothing: the list and its picker reload when they open. */
    void update() override {}

    juce::Label* caption = nullptr;          ///< a child
    SxColorPickerImageList* list = nullptr;  ///< a child
};
