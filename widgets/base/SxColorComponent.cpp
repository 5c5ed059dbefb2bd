/*
 * Paints plain areas, a bar and a badge from a stored colour. The word-based classes convert their
 * colour word at each paint, while ColorComponent uses its framework colour as it is.
 */
#include "widgets/base/SxColorComponent.h"

SxColorComponent::SxColorComponent()
    : SxComponent (juce::String())
{
}

void SxColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (colourFromWord (colour));
}

void ScColorVerticalBar::paint (juce::Graphics& g)
{
    g.setColour (colourFromWord (colour));
    g.drawLine (0.0f, 0.0f, 1.0f, (float) getHeight());
}

void SxNotificationCircleComponent::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.fillAll (colourFromWord (colour));
    g.setColour (juce::Colour (255, 0, 0));
    g.fillEllipse (0.0f, 0.0f, w, h);

    juce::GlyphArrangement glyphs;
    // The text is fitted into 90 % of the size and then shifted by 5 %, which centres it: at width
    // 40 the box is 36 wide and moves by 2. The count -1 means all glyphs.
    glyphs.addFittedText (juce::Font (26.0f), "13+", 0.0f, 0.0f, w * 0.9f, h * 0.9f,
                          juce::Justification::centred, 1, 0.65f);
    glyphs.moveRangeOfGlyphs (0, -1, w * 0.05f, h * 0.05f);
    g.setColour (juce::Colours::white);
    glyphs.draw (g);
}

//==============================================================================
ColorComponent::ColorComponent()
    : SxComponent (juce::String())
{
}

void ColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}
