/*
 * Turns mouse positions into an angle and a distance around a circle, and back again. Both are
 * worked out from the knob's position whenever they are needed. A press or drag moves the knob and
 * writes the two values to the bound floats, and a release writes them once more before telling
 * the callback. update() runs the other way, from the floats to the knob. All positions depend on
 * the current width and height, so the dial needs its size before update() is called.
 */
#include "widgets/sliders/SxOffsetControl.h"

#include "widgets/base/WidgetImages.h"

#include <cmath>

OffsetControlPopupDisplayComponent::OffsetControlPopupDisplayComponent (SxOffsetControl& o)
    : owner (o)
{
    setAlwaysOnTop (true);
}

void OffsetControlPopupDisplayComponent::getContentSize (int& width, int& height)
{
    width = font.getStringWidth (text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void OffsetControlPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

void OffsetControlPopupDisplayComponent::timerCallback()
{
    // This destroys the pop-up whose timer is running, so nothing here may touch a member after
    // the call.
    owner.deletePopup();
}

//==============================================================================
SxOffsetControl::SxOffsetControl (const juce::String&)
    : SxComponent (juce::String()),
      knobImage (getWidgetImage ("ui_slider_thumb_phone"))
{
}

SxOffsetControl::~SxOffsetControl()
{
    // The pop-up holds a reference to this dial, so it goes while the dial still exists.
    popup.reset();
    deleteOwnedChildren (*this);
}

void SxOffsetControl::deletePopup()
{
    popup.reset();
}

float SxOffsetControl::getKnobSize() const      { return (float) knobImage.getWidth() * 0.5f * knobScale; }
// A dial 100 wide with a 30 wide knob has a radius of 35, which keeps the whole knob inside the
// width.
float SxOffsetControl::trackRadius() const      { return ((float) getWidth() - getKnobSize()) * 0.5f; }

juce::Point<float> SxOffsetControl::getKnobCentre() const
{
    return knobTopLeft + juce::Point<float> (getKnobSize() / 2.0f, getKnobSize() / 2.0f);
}

void SxOffsetControl::setKnobCentre (juce::Point<float> centre)
{
    knobTopLeft = centre - juce::Point<float> (getKnobSize() / 2.0f, getKnobSize() / 2.0f);
    repaint();
}

float SxOffsetControl::getAngle() const
{
    const auto c = getKnobCentre();
    return std::atan2 (c.y - (float) getHeight() * 0.5f, c.x - (float) getWidth() * 0.5f);
}

float SxOffsetControl::getDistance() const
{
    const float r = trackRadius();
    return r > 0.0f ? getKnobCentre().getDistanceFrom ({ (float) getWidth() * 0.5f, (float) getHeight() * 0.5f }) / r : 0.0f;
}

void SxOffsetControl::setFromAngleAndDistance (float angle, float distance)
{
    // An angle-only dial ignores the distance passed in. Otherwise, with a radius of 35, angle 0
    // and distance 0.5 put the knob 17.5 to the right of the centre.
    const float d = angleOnly ? 1.0f : distance;
    const juce::Point<float> direction (std::cos (angle), std::sin (angle));
    const float length = direction.getDistanceFromOrigin();
    const auto unit = length > 0.0f ? direction / length : direction;
    setKnobCentre (juce::Point<float> ((float) (getWidth() / 2), (float) (getHeight() / 2)) + unit * (trackRadius() * d));
    if (popup != nullptr && angleOnly)
        refreshPopup();
}

void SxOffsetControl::update()
{
    if (anglePointer == nullptr)
        return;   // an unbound dial keeps its knob
    setFromAngleAndDistance (*anglePointer, distancePointer != nullptr ? *distancePointer : 0.0f);
    repaint();
}

void SxOffsetControl::follow (const juce::MouseEvent& e)
{
    const float k = getKnobSize();
    knobTopLeft = e.position - juce::Point<float> (k / 2.0f, k / 2.0f);
    const juce::Point<float> centre ((float) getWidth() * 0.5f, (float) getHeight() * 0.5f);
    const float r = ((float) getWidth() - k) * 0.5f;
    const auto offset = getKnobCentre() - centre;
    const float v = offset.getDistanceFromOrigin();
    // A pointer beyond the track is pulled back along its own direction: at 70 from the centre
    // with a radius of 35, the offset is halved. The test of v against 0 avoids a division by
    // zero.
    if ((angleOnly || v > r) && v > 0.0f)
        setKnobCentre (centre + offset / v * r);
    else if (angleOnly)
        setKnobCentre (centre + juce::Point<float> (r, 0.0f));   // at the centre: no direction, take 0
}

void SxOffsetControl::writeValues()
{
    if (anglePointer != nullptr)
        *anglePointer = getAngle();
    if (distancePointer != nullptr)
        *distancePointer = getDistance();
}

// Callers check popup first, since it is used here without a test.
void SxOffsetControl::refreshPopup()
{
    // The added quarter turn moves zero from the right to the top: an angle of 0 shows 90 and pi/2
    // shows 180. Angles between -pi and -pi/2 can come out negative, hence the 360 added below.
    int degrees = (int) ((getAngle() + juce::MathConstants<float>::halfPi) / juce::MathConstants<float>::twoPi * 360.0f + 0.5f);
    if (degrees < 0)
        degrees += 360;
    popup->text = juce::String (degrees);
    popup->setPosition (this);
    popup->repaint();
}

void SxOffsetControl::mouseDown (const juce::MouseEvent& e)
{
    follow (e);
    if (showPopup)
    {
        popup = std::make_unique<OffsetControlPopupDisplayComponent> (*this);
        setOwnedElsewhere (*popup);   // the dial's, whoever hosts it
        if (popupParent != nullptr)
            popupParent->addChildComponent (popup.get());
        else
            popup->addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
        popup->setVisible (true);
    }
    writeValues();
}

void SxOffsetControl::mouseDrag (const juce::MouseEvent& e)
{
    follow (e);
    writeValues();
    if (popup != nullptr && angleOnly)
        refreshPopup();
    repaint();
}

void SxOffsetControl::mouseUp (const juce::MouseEvent&)
{
    // Written before the callback, so that it finds the final values in the owner's floats.
    writeValues();
    if (callback != nullptr)
        callback->controlChanged (this);
    popup.reset();
    repaint();
}

void SxOffsetControl::paint (juce::Graphics& g)
{
    const float k = getKnobSize();
    g.setOpacity (1.0f);
    juce::Path track;
    // Inset by half a knob so that the line runs under the knob's centre. It matches
    // trackRadius(), which uses the width alone, when the dial is square.
    track.addEllipse (k / 2.0f, k / 2.0f, (float) getWidth() - k, (float) getHeight() - k);
    g.setColour (juce::Colour (0xffb2b2b2));
    g.strokePath (track, juce::PathStrokeType (2.0f));
    if (knobImage.isValid())
        g.drawImage (knobImage, juce::Rectangle<float> (knobTopLeft.x, knobTopLeft.y, k, k));
}
