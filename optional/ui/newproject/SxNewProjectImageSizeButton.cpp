/*
 * Draws a captioned size choice and follows the pointer from press to release. The mouse methods
 * move between two flags, pressed and selected, which paint turns into fills; a completed click
 * sets selected and then tells the receiver. Once selected, the button stays so until setSelected
 * clears it.
 */
#include "optional/ui/newproject/SxNewProjectImageSizeButton.h"

#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"

namespace
{
    const juce::Colour sizeButtonCyan (81, 196, 212);
}

SxNewProjectImageSizeButton::SxNewProjectImageSizeButton (const juce::String& captionText, SxControlChangedCallback* receiver)
    : changeReceiver (receiver)
{
    caption = new SxLabel ("sxNewProjectImageSizeButtonLabel", captionText);
    caption->setFont (juce::Font (12.0f));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setJustificationType (juce::Justification::centred);
    // The label covers the whole button, so it has to let clicks through to it.
    caption->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (caption);
    setRelativeBounds (*caption, "0, 0, left + parent.width, top + parent.height");
}

void SxNewProjectImageSizeButton::setSelected (bool shouldBeSelected, bool repaintNow)
{
    selected = shouldBeSelected;
    if (repaintNow)
        repaint();
}

void SxNewProjectImageSizeButton::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    if (pressed)
    {
        g.setColour (juce::Colour (80, 80, 80));
        g.fillRect (area);
    }
    // Drawn after the pressed fill, so cyan wins if both flags are set.
    if (selected)
    {
        g.setColour (sizeButtonCyan);
        g.fillRect (area);
    }
    juce::Path outline;
    outline.addRectangle (area);
    g.setColour (sizeButtonCyan);
    g.strokePath (outline, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

bool SxNewProjectImageSizeButton::isInside (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).position;
    return p.x >= 0.0f && p.x <= (float) getWidth() && p.y >= 0.0f && p.y <= (float) getHeight();
}

void SxNewProjectImageSizeButton::mouseDown (const juce::MouseEvent&)
{
    if (selected)
        return;
    pressed = true;
    repaint();
}

void SxNewProjectImageSizeButton::mouseDrag (const juce::MouseEvent& e)
{
    if (selected)
        return;
    // Dragging off the button drops the pressed look, and dragging back restores it.
    pressed = isInside (e);
    repaint();
}

void SxNewProjectImageSizeButton::mouseUp (const juce::MouseEvent& e)
{
    if (selected || ! pressed || ! isInside (e))
        return;
    // No repaint is asked for here because one follows once pressed is cleared too. The receiver
    // is called last, so it finds the button already selected and no longer pressed.
    setSelected (true, false);
    pressed = false;
    repaint();
    if (changeReceiver != nullptr)
        changeReceiver->controlChanged (this);
}
