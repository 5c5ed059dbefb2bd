/*
 * Draws a text button from plain shapes. The constructor stores the colour words and creates the
 * caption for the button; paintButton then picks the idle or the pressed pair from the down flag
 * at each repaint. Hovering changes nothing, since the mouse-over flag is ignored.
 */
#include "widgets/buttons/SxRoundRectangleButton.h"

#include "widgets/buttons/SxCaptionLabel.h"

SxRoundRectangleButton::SxRoundRectangleButton (const juce::String& name, const juce::String& text,
                                                const juce::String& tooltip, int radius,
                                                SxColourWord outline, SxColourWord outlinePressed,
                                                SxColourWord fill, SxColourWord fillPressed)
    : juce::Button (name),
      captionText (text),
      cornerRadius (radius),
      outlineColour (outline), outlineColourPressed (outlinePressed),
      fillColour (fill), fillColourPressed (fillPressed)
{
    setName (name);
    setComponentID (name);
    setTooltip (tooltip);
    caption = makeButtonCaption (*this, captionText);
}

void SxRoundRectangleButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    // A disabled button is drawn faded so that it does not invite a click (its
    // caption dims with it: a label draws itself dimmed while disabled).
    const float alpha = isEnabled() ? 1.0f : disabledAlpha;
    g.setOpacity (1.0f);
    const auto area = getLocalBounds().toFloat();
    // Multiplying keeps a colour's own transparency: an alpha of 0.5 becomes 0.5 * 0.4 = 0.2 while
    // disabled. The outline is stroked after the fill, which would otherwise cover its inner half.
    g.setColour (colourFromWord (isButtonDown ? fillColourPressed : fillColour).withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (area, (float) cornerRadius);
    g.setColour (colourFromWord (isButtonDown ? outlineColourPressed : outlineColour).withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (area, (float) cornerRadius, isButtonDown ? 1.5f : 1.0f);
}
