#pragma once

#include "widgets/buttons/SxImageComponent.h"

/** The top bar's image button: an icon on a background plate that shows while the
    button is hovered (or highlighted). With reportsPressAndRelease it reports press,
    release and leave to the main component. */
class SxMainMenuButton : public SxImageButton
{
public:
    /** 51 x 30 (half the "butn_tool" picture), the icon centred at half its size. */
    SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);

    /** Keeps the background plate visible (true) or only on hover (false). */
    void setHighlighted (bool shouldBeHighlighted);

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    bool reportsPressAndRelease = false;   ///< set by the owner of a press-and-hold button
    bool highlighted = false;              ///< the plate shows without hovering
    bool pressed = false;                  ///< a reported press not yet ended by a leave

protected:
    /** Sets the plate pictures for the highlight state. */
    void applyImages();

    juce::Image plate, platePressed;                        ///< "butn_tool" and "butn_tool-down"
    std::unique_ptr<juce::ImageComponent> iconComponent;    ///< the icon, centred
};

//==============================================================================
/** A menu button with a number badge (0 to 9) in its bottom-right corner. */
class SxNotifyButton : public SxMainMenuButton
{
public:
    SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);

    /** Shows the count clamped to 0..9; the badge hides at 0. */
    virtual void setCount (int count);

    int count = 0;                                  ///< 0 to 9
    std::unique_ptr<juce::ImageComponent> badge;    ///< the badge picture, bottom right
    std::unique_ptr<juce::Label> numberLabel;       ///< the count, inside the badge
};
