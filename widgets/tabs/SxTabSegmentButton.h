#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A page's tab button: the framework's image button with its normal, pressed and
    selected pictures and the label text the tab bar shows in its bubble. */
class SxTabSegmentButton : public juce::ImageButton
{
public:
    /** An empty name, three empty images and an empty text. */
    SxTabSegmentButton();

    /** Deletes any child attached to it. */
    ~SxTabSegmentButton() override;

    juce::Image normalImage;    ///< normal and mouse-over picture
    juce::Image pressedImage;   ///< pressed picture
    juce::Image selectedImage;  ///< picture while its page is shown
    juce::String labelText;     ///< the page's title
};
