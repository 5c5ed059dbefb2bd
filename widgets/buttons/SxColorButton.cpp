/*
 * Paints a colour swatch whose look depends on the button state. At rest it shows the plain
 * colour, with a frame chosen by the reference colour; hovered or pressed, each channel goes
 * through a tint function and alpha is kept.
 */
#include "widgets/buttons/SxColorButton.h"
#include "widgets/base/SxComponent.h"

SxColorButton::SxColorButton (const juce::String& name, juce::Colour chip, juce::Colour reference, bool isFramed)
    : juce::Button (name), chipColour (chip), referenceColour (reference), framed (isFramed)
{
    setName (name);
}

// Moves dark and bright channels towards the middle: 50 becomes 140, 120 stays, 200 becomes 110.
// Inputs from 0 to 255 give 90 to 179, so the cast to uint8_t loses nothing.
int SxColorButton::pressedTint (int c) noexcept
{
    if (c < 90)
        return c + 90;
    if (c >= 180)
        return c - 90;
    return c;
}

// 40 becomes 130, 100 becomes 150 and 200 becomes 160; results stay within 90 to 215.
int SxColorButton::hoverTint (int c) noexcept
{
    if (c <= 40)
        return c + 90;
    if (c <= 129)
        return c + 50;
    return c - 40;
}

void SxColorButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    const uint8_t a = chipColour.getAlpha();

    const auto drawDoubleFrame = [&]
    {
        g.setColour (juce::Colours::black);
        g.drawRect (1, 1, w - 2, h - 2, 1);
        g.setColour (juce::Colours::white);
        g.drawRect (0, 0, w, h, 1);
    };

    if (isButtonDown || isMouseOver)
    {
        if (a == 0)
            return;
        // Pressed takes precedence when the mouse is both over and down.
        const auto tint = isButtonDown ? pressedTint : hoverTint;
        g.setColour (juce::Colour ((uint8_t) tint (chipColour.getRed()), (uint8_t) tint (chipColour.getGreen()),
                                   (uint8_t) tint (chipColour.getBlue()), a));
        g.fillRect (0, 0, w, h);
        if (framed)
            drawDoubleFrame();
        return;
    }

    g.setColour (chipColour);
    g.fillRect (0, 0, w, h);
    if (! framed || a == 0)
        return;

    if (referenceColour == juce::Colours::black)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (0, 0, w, h, 1);
    }
    else
    {
        drawDoubleFrame();
    }
}

SxColorButton::~SxColorButton()
{
    SxComponent::deleteOwnedChildren (*this);
}
