#pragma once

#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A button that paints a colour chip, tinted while hovered or pressed, with an
    optional frame (a single black one when the reference colour is opaque black). */
class SxColorButton : public juce::Button,
                      public SxUpdateComponent
{
public:
    SxColorButton (const juce::String& name, juce::Colour chipColour, juce::Colour referenceColour, bool framed);

    /** Deletes every child still attached. */
    ~SxColorButton() override;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    /** A channel as the pressed chip shows it. */
    static int pressedTint (int channel) noexcept;

    /** A channel as the hovered chip shows it. */
    static int hoverTint (int channel) noexcept;

    juce::Colour chipColour;        ///< the colour shown
    juce::Colour referenceColour;   ///< opaque black asks for a single black frame
    bool framed;                    ///< draws a frame round the chip
};
