#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A text button drawn as a rounded rectangle in four colour words; pressing
    changes its look (pressed fill and a 1.5 px outline), and a disabled button is
    drawn faded. */
class SxRoundRectangleButton : public juce::Button,
                               public SxUpdateComponent
{
public:
    SxRoundRectangleButton (const juce::String& name, const juce::String& captionText, const juce::String& tooltip,
                            int cornerRadius, SxColourWord outline, SxColourWord outlineWhenPressed,
                            SxColourWord fill, SxColourWord fillWhenPressed);

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    std::unique_ptr<juce::Label> caption;   ///< null for an empty caption text
    juce::String captionText;               ///< the caption's text
    int cornerRadius;                       ///< of the rounded rectangle
    SxColourWord outlineColour, outlineColourPressed;   ///< outline, idle and pressed
    SxColourWord fillColour, fillColourPressed;         ///< fill, idle and pressed

    /** The opacity of fill and outline while the button is disabled. */
    static constexpr float disabledAlpha = 0.4f;
};
