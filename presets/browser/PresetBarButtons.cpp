/*
 * Paints the preset bar's two custom buttons, fading or tinting them by hover, press and enabled
 * state; one strokes its own chevron, the other takes its arrow from getPresetBarPicture.
 */
#include "presets/browser/PresetBarButtons.h"

#include "presets/browser/PresetBarPictures.h"

void SxExpandTabButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto r = getLocalBounds().toFloat();
    const float alpha = isButtonDown ? 0.15f : (isMouseOver ? 0.07f : 0.0f);
    if (alpha > 0.0f)
    {
        juce::Path tab;
        // Only the top corners are rounded; the path's lower edge lies 6 px below the button's
        // bounds.
        tab.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight() + 6.0f, 6.0f, 6.0f, true, true, false, false);
        g.setColour (juce::Colour (232, 232, 232).withAlpha (alpha));
        g.fillPath (tab);
    }
    const float cx = r.getX() + r.getWidth() * 0.5f, cy = r.getY() + r.getHeight() * 0.5f + 1.0f;
    // y grows downwards, so -3 puts the tip 3 px above cy and both ends 3 px below it: the chevron
    // points up.
    const float m = showsMore ? -3.0f : 3.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 6.0f, cy - m);
    chevron.lineTo (cx, cy + m);
    chevron.lineTo (cx + 6.0f, cy - m);
    g.setColour (isEnabled() ? juce::Colour (74, 74, 74) : juce::Colour (160, 160, 160));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetGroupButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const float a = ! isEnabled() ? 0.4f : isButtonDown ? 0.5f : isMouseOver ? 0.75f : 1.0f;
    const juce::Image arrow = getPresetBarPicture ("ui_arrow_down_grey");
    // This opacity fades the image; the text needs its own multiplied alpha below.
    g.setOpacity (a);
    g.drawImage (arrow, juce::Rectangle<float> (0.0f, 0.0f, 41.0f, (float) getHeight()), juce::RectanglePlacement::centred);
    g.setColour (textColour.withMultipliedAlpha (a));
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    // The 42 px are the 38 px on the left plus 4 px on the right; jmax stops a narrow button from
    // giving a negative width.
    g.drawFittedText (getButtonText(), 38, 0, juce::jmax (getWidth() - 42, 0), getHeight(), juce::Justification::centredLeft, 1, 0.8f);
}
