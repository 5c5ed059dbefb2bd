#pragma once

#include "widgets/base/SxBorderComponent.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/buttons/SxScaleToFillImageButton.h"

class PresetImageList;
class SxCallOutBox;

/** One thumbnail of the preset strip: the preset's picture filling the button
    with its proportions kept, its name below it, a hover pop-up with a large
    picture. A drag over it scrolls the strip instead of arming it. */
class PresetImageListButton : public SxScaleToFillImageButton,
                              public juce::MultiTimer
{
public:
    PresetImageListButton (const juce::String& name, PresetImageList& list);
    ~PresetImageListButton() override;

    /** Opens the hover pop-up (closing any other) and starts its 10 s timer. */
    void mouseEnter (const juce::MouseEvent& e) override;
    /** Closes the pop-up. */
    void mouseExit (const juce::MouseEvent& e) override;
    /** Does nothing: a drag scrolls the list. */
    void mouseDrag (const juce::MouseEvent&) override {}
    /** Nothing while the list's drag flag is set; otherwise closes the pop-up and
        releases as a button does. */
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback (int timerID) override;

    /** Closes the one open hover pop-up of all buttons, if any. */
    static void closeHoverBox();
    /** Whether a hover pop-up is open. */
    static bool isHoverBoxOpen();

    juce::String presetFile;              ///< the preset's path
    PresetImageList& list;
    juce::Label* nameLabel = nullptr;     ///< the label under the thumbnail (a sibling)
};

//==============================================================================
/** The hover pop-up's content: the picture large, the preset's full name above it. */
class PresetImageButtonHoverOverComponent : public SxColorComponent
{
public:
    PresetImageButtonHoverOverComponent (const juce::Image& picture, const juce::String& text);
    ~PresetImageButtonHoverOverComponent() override;
};
