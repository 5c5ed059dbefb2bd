#pragma once

#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The pop-up panel opened next to a control: the framework's call-out box that
    dismisses itself on Escape, on a click outside (after the framework's own
    reaction, which hides it) or when it stops showing: it ends the main
    component's modal overlay for itself, hides, and tells its dismissal listener
    once. It deletes neither itself nor its content; its owner deletes it. */
class SxCallOutBox : public juce::CallOutBox,
                     public SxControlChangedCallback,
                     public juce::ComponentMovementWatcher
{
public:
    /** Shown at once, pointing at the area (in the parent's coordinates). With
        verticalOnly the owner asks for a place below or above the area; the
        framework's placement used here may also choose a side. */
    SxCallOutBox (juce::Component& content, juce::Rectangle<int> areaToPointTo, juce::Component* parent, bool verticalOnly);

    ~SxCallOutBox() override;

    /** Dismisses: marks the box, ends the overlay (unless the application is
        quitting), hides it and tells the listener, which may delete the box. */
    virtual void dismissBox();

    /** The panel in dark grey at backgroundAlpha with a light outline. */
    void paint (juce::Graphics& g) override;
    /** Escape dismisses; other keys pass on. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** Only the canvas view, and only while passCanvasEvents is set. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    /** A click outside the box closes it. One on the canvas view goes no further
        (unless passCanvasEvents is set): the box closes a moment later, so the canvas
        takes no stroke from it. Elsewhere the framework's closing stands: the box
        closes at once and the click goes on to what it landed on (a menu title, a button). */
    void inputAttemptWhenModal() override;

    /** Places the box again with the stored target area and available area. */
    virtual void reposition();
    /** Places the box for the target area within the available area (in the parent's
        coordinates); the framework's placement here. */
    virtual void updatePlacement (const juce::Rectangle<int>& areaToPointTo, const juce::Rectangle<int>& areaToFitIn);
    /** Sets the arrow size (0: no arrow, a border of 20). */
    void setArrowLength (float newSize)                  { arrowLength = newSize; setArrowSize (newSize); }

    void controlChanged (juce::Component*) override {}
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    /** A box that stops showing without having been dismissed is dismissed. */
    void componentVisibilityChanged() override;
    /** A box hidden without having been dismissed (the framework hides it on a click
        outside) is dismissed, also while its window is not on the screen. */
    void visibilityChanged() override;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    SxControlChangedCallback* dismissListener = nullptr;   ///< told once; not owned
    float backgroundAlpha = 1.0f;                          ///< alpha of the panel fill
    bool dismissed = false;                                ///< a dismissal ran
    bool passCanvasEvents = false;                         ///< clicks may reach the canvas view
    const bool verticalOnly;                               ///< the creator's placement wish

protected:
    juce::Rectangle<int> targetArea;          ///< what the box points at (parent's coordinates)
    juce::Rectangle<int> availableArea;       ///< where it may lie (parent's coordinates)
    juce::Point<float> tipPoint;              ///< where the arrow points (parent's coordinates)
    float arrowLength = 16.0f;                ///< the arrow size
};

//==============================================================================
/** A call-out box placed to the right of its target, or to the left when there is
    more room there; its creators set the arrow size to 0 and call reposition. */
class SxHorizontalCallOutBox : public SxCallOutBox
{
public:
    SxHorizontalCallOutBox (juce::Component& content, juce::Rectangle<int> areaToPointTo, juce::Component* parent);

    /** Right of the target or left of it, whichever lies nearer its centre inside the area. */
    void updatePlacement (const juce::Rectangle<int>& areaToPointTo, const juce::Rectangle<int>& areaToFitIn) override;
};
