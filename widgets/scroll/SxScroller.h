#pragma once

#include "widgets/scroll/SxScrollerLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxScroller;

/** Hears whenever a scroller's visible area changes. */
class SxScrollerCallback
{
public:
    virtual ~SxScrollerCallback() = default;

    /** The visible area moved or changed size; empty by default. */
    virtual void scrollerVisibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& visibleArea) {}
};

//==============================================================================
/** The scroll view of every list: the framework viewport with touch-style
    scrolling. Dragging the content moves the view (after 8 px of slack), a quick
    release keeps it gliding and slowing down (timer 100), scrollToAnimated eases
    the view to a point (timer 1000), and an optional wheel mode scrolls
    horizontal strips. Drags that start on the content scroll the view when the
    owner registers the scroller as a mouse listener of the viewed component and
    its children. Message thread only. */
class SxScroller : public juce::Viewport,
                   public juce::MultiTimer
{
public:
    /** A viewport with that name and its own look-and-feel. */
    explicit SxScroller (const juce::String& name);

    /** Deletes the viewed component's children, then stops the timers. */
    ~SxScroller() override;

    /** Eases the view to the target over 400 ms; an axis whose keep flag is set
        reuses the last smooth scroll's start and distance. False (and nothing moves)
        when the view is already there. */
    virtual bool scrollToAnimated (juce::Point<int> target, bool keepX, bool keepY);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    void timerCallback (int timerID) override;

    SxScrollerCallback* callback = nullptr;   ///< told of visible-area changes; not owned
    bool horizontalDrag = true;               ///< drags and glides move the view horizontally (else vertically)
    bool dragEnabled = true;                  ///< dragging scrolls
    bool customWheel = false;                 ///< the wheel scrolls a horizontal strip

    float glideSpeed = 0.0f;                  ///< pixels per millisecond
    int glideDirection = 1;                   ///< +1 or -1

protected:
    /** The system time in milliseconds that the smooth scroll runs on. */
    virtual juce::int64 currentTimeMs() const;

private:
    std::unique_ptr<SxScrollerLookAndFeel> lookAndFeel;
    bool moved = false;
    float lastStep = 0.0f, lastInterval = 0.0f;
    juce::int64 lastEventTime = 0;
    std::unique_ptr<juce::Point<float>> anchor;
    float startX = 0.0f, distanceX = 0.0f, startY = 0.0f, distanceY = 0.0f;
    juce::int64 startTime = 0;
    int elapsedTime = 0, duration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxScroller)
};
