#pragma once

#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A text button drawn from three slices (left cap, stretched centre, right cap)
    in an idle and an active set. An active-style button shows the active set while
    it is enabled; selected marks the button as chosen. */
class SxThreeImageButton : public juce::Button,
                           public SxUpdateComponent
{
public:
    SxThreeImageButton (const juce::String& name, const juce::String& captionText, bool activeStyle);

    /** Deletes every child still attached. */
    ~SxThreeImageButton() override;

    /** Chooses the set and opacity from down, over and selected, then draws the slices. */
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    /** Loads the six slices again; an active-style button takes the active set as its
        idle set only while enabled. */
    void enablementChanged() override;

    juce::Image idleLeft, idleCentre, idleRight;         ///< the set shown when not chosen
    juce::Image activeLeft, activeCentre, activeRight;   ///< the set shown when chosen or pressed
    bool selected = false;          ///< set by owners to show the button as chosen
    bool activeStyle;               ///< always looks active while enabled
    juce::String captionText;       ///< the caption's text
    std::unique_ptr<juce::Label> caption;   ///< null for an empty caption text

protected:
    void loadSlices();
};

//==============================================================================
/** A three-slice button with a right-pointing arrow at its right end and a gold
    caption. */
class SxRightArrowThreeImageButton : public SxThreeImageButton
{
public:
    SxRightArrowThreeImageButton (const juce::String& name, const juce::String& captionText);

    /** The slices, then the arrow (pressed picture when down or selected). */
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    juce::Image arrowImage, arrowImagePressed;   ///< "buttonArrowR" and "buttonArrowR-down"
};
