#pragma once

#include "widgets/base/SxComponent.h"

#include <memory>

class SxOffsetControl;

/** The degree read-out of a direction dial while it is dragged. */
class OffsetControlPopupDisplayComponent : public juce::BubbleComponent,
                                           public juce::Timer
{
public:
    explicit OffsetControlPopupDisplayComponent (SxOffsetControl& owner);

    /** The text's width + 18 by 1.6 font heights. */
    void getContentSize (int& width, int& height) override;
    /** The text, centred, in the tooltip text colour. */
    void paintContent (juce::Graphics& g, int width, int height) override;
    /** Has the dial delete the pop-up. */
    void timerCallback() override;

    SxOffsetControl& owner;
    juce::Font font { 15.0f, juce::Font::bold };
    juce::String text;
};

//==============================================================================
/** A direction dial: a knob dragged around (or, unless angle-only, inside) a circular
    track. It writes the knob's angle (radians, 0 right, pi/2 down) and its relative
    distance from the centre into the owner's floats on every press, drag and
    release, and tells the callback once per release. */
class SxOffsetControl : public SxComponent,
                        public juce::SettableTooltipClient
{
public:
    /** The name is not used: the dial's name stays empty. */
    explicit SxOffsetControl (const juce::String& name);

    /** Deletes the pop-up, then the children. */
    ~SxOffsetControl() override;

    void setAnglePointer (float* pointer)       { anglePointer = pointer; }
    void setDistancePointer (float* pointer)    { distancePointer = pointer; }
    /** Places the knob from the bound variables (the distance 0 when unbound); no callback. */
    void update() override;
    /** Puts the knob at the angle and distance (always on the track when angle-only). */
    void setFromAngleAndDistance (float angle, float distance);
    /** The knob's angle about the centre, -pi..pi. */
    float getAngle() const;
    /** The knob's distance from the centre over the track radius. */
    float getDistance() const;
    juce::Point<float> getKnobCentre() const;
    void setKnobCentre (juce::Point<float> centre);
    /** The knob's drawn size: half the picture's width times the knob scale. */
    float getKnobSize() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Deletes the pop-up, if any. */
    void deletePopup();

    float knobScale = 1.0f;                              ///< knob size factor
    bool angleOnly = false;                              ///< the knob stays on the track
    SxControlChangedCallback* callback = nullptr;        ///< told on release; not owned
    bool showPopup = false;                              ///< show the degrees while dragging
    juce::Component* popupParent = nullptr;              ///< hosts the pop-up (the desktop when null)
    std::unique_ptr<OffsetControlPopupDisplayComponent> popup;

private:
    void follow (const juce::MouseEvent& e);
    void writeValues();
    void refreshPopup();
    float trackRadius() const;

    juce::Point<float> knobTopLeft;
    juce::Image knobImage;
    float* anglePointer = nullptr;
    float* distancePointer = nullptr;
};
