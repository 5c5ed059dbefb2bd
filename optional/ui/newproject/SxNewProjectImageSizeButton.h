#pragma once

#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"

class SxLabel;

/**
    One size choice of the new-project wizard: a flat outlined button with a centred
    caption that acts as one radio button of a group. A release over it, after a
    press on it, selects it and reports it; a selected button ignores the pointer.
    Deselecting the others is the receiver's work. Message thread.
*/
class SxNewProjectImageSizeButton : public SxComponent
{
public:
    /** An unnamed button showing the caption, reporting to the receiver (not owned). */
    SxNewProjectImageSizeButton (const juce::String& caption, SxControlChangedCallback* changeReceiver);

    /** Stores the state; repaints when asked. */
    virtual void setSelected (bool shouldBeSelected, bool repaintNow);
    bool isSelected() const noexcept                    { return selected; }
    bool isPressed() const noexcept                     { return pressed; }

    /** Dark grey while pressed, cyan when selected, always a 3-pixel cyan outline. */
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    SxControlChangedCallback* changeReceiver;           ///< not owned
    SxLabel* caption = nullptr;                         ///< a child

private:
    bool isInside (const juce::MouseEvent& e);

    bool selected = false;
    bool pressed = false;
};
