#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxComponent.h"
#include "widgets/sliders/SxImageListSliders.h"

class GenericImageList;
class SxColorPickerImageList;
class SxLabel;

/** A 60-pixel row of two choosers: a caption with a plain picture chooser just
    after its text, and at the row's right end a second caption with a chooser that
    has a colour picker above its grid (bound to the owner's colour word). The
    owner sets both lists' callbacks itself. */
class SxMobileLabelDualImageListColorPicker : public SxComponent
{
public:
    /** listName names the first list; pickerListName names the second and is its
        title. colour is not owned. */
    SxMobileLabelDualImageListColorPicker (const juce::String& listName, const juce::String& captionText,
                                           const ImageListSource& source, const juce::String& title,
                                           const juce::String& secondCaptionText, const ImageListSource& pickerSource,
                                           const juce::String& pickerListName, const juce::String& pickerCaption,
                                           SxColourWord* colour, bool fullWindow, bool inCallOut, const juce::String& layout);

    /** Chooses the first list's entry of that name. */
    virtual void selectByName (const juce::String& name);
    /** Chooses the second list's entry of that name. */
    virtual void selectPickerListByName (const juce::String& name);

    /** The second list's colour picker reloads from the colour word. */
    void update() override;

    SxLabel* caption = nullptr;                    ///< a child
    SxLabel* secondCaption = nullptr;              ///< a child
    GenericImageList* list = nullptr;              ///< a child
    SxColorPickerImageList* pickerList = nullptr;  ///< a child
};
