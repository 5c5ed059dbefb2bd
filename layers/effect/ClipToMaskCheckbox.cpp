/*
 * Draws the check box afresh on each call with the JUCE software types, on a transparent ARGB
 * image.
 */
#include "layers/effect/ClipToMaskCheckbox.h"

juce::Image makeClipToMaskCheckboxImage (bool checked)
{
    juce::Image image (juce::Image::ARGB, 32, 32, true);
    juce::Graphics g (image);
    // The drawing is laid out on 32 units, scaled to 80 % and centred.
    g.addTransform (juce::AffineTransform::scale (0.8f).translated (3.2f, 3.2f));

    // With its 2-unit outline the box spans 1 to 31 units, which the transform turns into pixels 4
    // to 28, so an even margin stays on every side.
    const juce::Rectangle<float> box (2.0f, 2.0f, 28.0f, 28.0f);
    g.setColour (checked ? juce::Colour (65, 210, 220) : juce::Colour (28, 28, 28));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (box, 4.0f, 2.0f);

    if (checked)
    {
        juce::Path tick;
        tick.startNewSubPath (8.0f, 16.0f);
        tick.lineTo (14.0f, 22.0f);
        tick.lineTo (24.0f, 10.0f);
        g.setColour (juce::Colour (20, 30, 32));
        g.strokePath (tick, juce::PathStrokeType (3.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    return image;
}
