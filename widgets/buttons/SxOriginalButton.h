#pragma once

#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** An image button that reports press, release and leave to the main component
    (the widget host's controlChanged); the receiver reads held to tell them apart.
    A disabled button reports nothing. */
class SxOriginalButton : public juce::ImageButton,
                         public SxUpdateComponent
{
public:
    explicit SxOriginalButton (const juce::String& name);

    /** Deletes every child still attached. */
    ~SxOriginalButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    bool held = false;   ///< set by a press, cleared by a release, kept by a leave
};
