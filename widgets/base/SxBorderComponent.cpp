/*
 * Draws frames from the component's current size on each paint, keeping no geometry between calls.
 * The two white and turquoise classes share one helper and differ only in the thickness they pass.
 */
#include "widgets/base/SxBorderComponent.h"

namespace
{
    const juce::Colour turquoise (78, 191, 208);

    void paintTwoToneFrame (juce::Graphics& g, int width, int height, int thickness)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setColour (juce::Colours::white);
        g.drawRect (0, 0, width, height, thickness);
        g.setColour (turquoise);
        // Starts where the white frame ends: with thickness 2, a 100 x 50 component gets a 96 x 46
        // turquoise frame at (2, 2).
        g.drawRect (thickness, thickness, width - 2 * thickness, height - 2 * thickness, thickness);
    }
}

SxBorderComponent::SxBorderComponent (juce::Colour colour)
    : borderColour (colour)
{
}

void SxBorderComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, getWidth() - 2, getHeight() - 2, 1);
    g.setColour (borderColour);
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}

void WhiteTurquoiseBorderComponent::paint (juce::Graphics& g)
{
    paintTwoToneFrame (g, getWidth(), getHeight(), 1);
}

void WhiteTurquoiseThickBorderComponent::paint (juce::Graphics& g)
{
    paintTwoToneFrame (g, getWidth(), getHeight(), 2);
}
