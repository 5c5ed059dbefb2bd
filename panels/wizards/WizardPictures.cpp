/*
 * Draws plain arrows and page dots on transparent images, which the info wizard uses when its
 * widget pictures are not available.
 */
#include "panels/wizards/WizardPictures.h"

namespace WizardPictures
{
    juce::Image drawArrow (bool pointsRight, bool pressed)
    {
        // Matches the 41 by 30 bounds of the wizard's arrow buttons; the two triangles mirror each
        // other across that width (14 becomes 27).
        juce::Image image (juce::Image::ARGB, 41, 30, true);
        juce::Graphics g (image);
        g.setColour (pressed ? cyan : text);
        juce::Path arrow;
        if (pointsRight)
            arrow.addTriangle (14.0f, 6.0f, 28.0f, 15.0f, 14.0f, 24.0f);
        else
            arrow.addTriangle (27.0f, 6.0f, 13.0f, 15.0f, 27.0f, 24.0f);
        g.fillPath (arrow);
        return image;
    }

    juce::Image drawPageDot (bool lit)
    {
        juce::Image image (juce::Image::ARGB, 9, 9, true);
        juce::Graphics g (image);
        g.setColour (lit ? cyan : juce::Colour (0xff6a6a6a));
        g.fillEllipse (0.5f, 0.5f, 8.0f, 8.0f);
        return image;
    }
}
