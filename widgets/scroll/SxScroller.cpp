/*
 * Adds touch-style dragging, gliding and eased scrolling to a viewport. A drag measures its speed
 * at each event, the release hands that speed to the glide timer, and scrollToAnimated sets a
 * start and distance that the smooth timer plays out. The two motions must not run together, so a
 * press or custom wheel turn stops both timers and a new smooth scroll stops the glide. Positions
 * are taken relative to the scroller because the events may come from children that move with the
 * content.
 */
#include "widgets/scroll/SxScroller.h"

#include "widgets/animation/Easing.h"
#include "widgets/base/SxComponent.h"

#include <cmath>

namespace
{
    constexpr int glideTimer = 100, smoothTimer = 1000;
}

SxScroller::SxScroller (const juce::String& name)
    : juce::Viewport (name),
      lookAndFeel (std::make_unique<SxScrollerLookAndFeel>())
{
    setLookAndFeel (lookAndFeel.get());
    setScrollOnDragMode (ScrollOnDragMode::never);   // our own dragging below
}

SxScroller::~SxScroller()
{
    callback = nullptr;   // nobody hears of the area changes that teardown causes
    if (auto* viewed = getViewedComponent())
        SxComponent::deleteOwnedChildren (*viewed);
    stopTimer (glideTimer);
    stopTimer (smoothTimer);
    // The base class outlives the lookAndFeel member, so it must let go of the pointer before that
    // member is destroyed.
    setLookAndFeel (nullptr);
}

juce::int64 SxScroller::currentTimeMs() const
{
    return juce::Time::currentTimeMillis();
}

bool SxScroller::scrollToAnimated (juce::Point<int> target, bool keepX, bool keepY)
{
    stopTimer (glideTimer);
    const auto here = getViewPosition();
    if (! keepX)
    {
        startX = (float) here.x;
        distanceX = (float) (target.x - here.x);
    }
    if (! keepY)
    {
        startY = (float) here.y;
        distanceY = (float) (target.y - here.y);
    }

    // Both points are clamped to the scrollable range before they are compared. With content 1000
    // px wide and a view of 300 the limit is 700, so at 700 a target of 900 counts as already
    // reached.
    auto limited = [this] (juce::Point<int> p)
    {
        const int maxX = getViewedComponent() != nullptr ? juce::jmax (0, getViewedComponent()->getWidth() - getMaximumVisibleWidth()) : 0;
        const int maxY = getViewedComponent() != nullptr ? juce::jmax (0, getViewedComponent()->getHeight() - getMaximumVisibleHeight()) : 0;
        return juce::Point<int> (juce::jlimit (0, maxX, p.x), juce::jlimit (0, maxY, p.y));
    };
    const juce::Point<int> end ((int) (startX + distanceX), (int) (startY + distanceY));
    if (limited (here) == limited (end))
        return false;

    duration = 400;
    // Zero means not yet begun: the first tick sets the clock, so a delay before that tick does
    // not shorten the motion.
    startTime = 0;
    elapsedTime = 0;
    startTimer (smoothTimer, 30);
    return true;
}

void SxScroller::mouseDown (const juce::MouseEvent& e)
{
    if (! dragEnabled)
        return;
    stopTimer (glideTimer);
    stopTimer (smoothTimer);
    setViewPosition (getViewPosition());
    moved = false;
    anchor = std::make_unique<juce::Point<float>> (e.getEventRelativeTo (this).position);
    lastEventTime = e.eventTime.toMilliseconds();
}

void SxScroller::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragEnabled)
        return;
    // Tells of the latest drag event only; mouseUp reads it to decide whether a glide may start.
    moved = false;
    if (anchor != nullptr)
    {
        const auto event = e.getEventRelativeTo (this);
        const auto pointer = event.position;
        const float dx = anchor->x - pointer.x, dy = anchor->y - pointer.y;
        // The step is anchor minus pointer, so moving the pointer left raises the view position
        // and the content follows the pointer.
        const float step = horizontalDrag ? dx : dy;
        glideDirection = step < 0.0f ? -1 : 1;

        const juce::int64 now = e.eventTime.toMilliseconds();
        juce::int64 interval = now - lastEventTime;
        // Two events in the same millisecond would divide by zero below.
        if (interval == 0)
            interval = 1;
        lastEventTime = now;
        lastInterval = (float) interval;
        lastStep = step;
        // For example, 12 px in 16 ms gives 0.75 px per millisecond.
        glideSpeed = std::abs (lastStep / lastInterval);

        // The slack is measured from the press point, while the anchor stays put until the view
        // moves. The first move therefore covers the whole distance: at 9 px the view jumps by 9,
        // not by 1.
        const auto press = event.getMouseDownPosition().toFloat();
        if (horizontalDrag && std::abs (pointer.x - press.x) > 8.0f)
        {
            setViewPosition (getViewPositionX() + (int) dx, getViewPositionY());
            anchor->x = pointer.x;
            moved = true;
        }
        else if (! horizontalDrag && std::abs (pointer.y - press.y) > 8.0f)
        {
            setViewPosition (getViewPositionX(), getViewPositionY() + (int) dy);
            anchor->y = pointer.y;
            moved = true;
        }
    }

    // A drag that began on a child and moved the view must not end as a click on it.
    if (e.eventComponent != this && moved)
        setInterceptsMouseClicks (false, false);
}

void SxScroller::mouseUp (const juce::MouseEvent& e)
{
    if (! dragEnabled)
        return;
    // Undoes the blocking in mouseDrag; without it the content would stay deaf to clicks.
    if (e.eventComponent != this)
        setInterceptsMouseClicks (true, true);
    if (moved)
    {
        anchor = std::make_unique<juce::Point<float>> (e.getEventRelativeTo (this).position);
        // Slower releases, up to 0.07 px per millisecond or about 2 px per tick, stop dead.
        if (glideSpeed > 0.07f)
            startTimer (glideTimer, 30);
    }
}

void SxScroller::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! customWheel)
    {
        juce::Viewport::mouseWheelMove (e, wheel);
        return;
    }
    // Events heard as a listener on a child name that child as their component and are skipped, so
    // a turn that also bubbles up to the scroller is not counted twice.
    if (! dragEnabled || e.eventComponent != this || getViewedComponent() == nullptr)
        return;

    // The axis with the larger movement wins, so an ordinary vertical wheel also scrolls the
    // strip.
    float delta = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    if (delta == 0.0f)
        return;
    float pixels = delta * 224.0f;
    // A delta of 0.1 gives 22 px; a tiny one such as 0.002 would round to nothing, so it is raised
    // to a full pixel.
    if (std::abs (pixels) < 1.0f)
        pixels = pixels < 0.0f ? -1.0f : 1.0f;
    stopTimer (glideTimer);
    stopTimer (smoothTimer);
    const int maxX = juce::jmax (0, getViewedComponent()->getWidth() - getViewWidth());
    setViewPosition (juce::jlimit (0, maxX, getViewPositionX() - juce::roundToInt (pixels)), getViewPositionY());
}

void SxScroller::visibleAreaChanged (const juce::Rectangle<int>& area)
{
    if (callback != nullptr)
        callback->scrollerVisibleAreaChanged (this, area);
}

void SxScroller::timerCallback (int timerID)
{
    if (timerID == glideTimer)
    {
        // Each tick takes off 7 percent, but at least 0.005, so the speed reaches exactly 0 and
        // the timer can stop. From 1.0 it falls to 0.93, which moves the view by 27.9 px before
        // truncation.
        glideSpeed = juce::jmax (0.0f, glideSpeed - juce::jmax (glideSpeed * 0.07f, 0.005f));
        const float move = glideSpeed * 30.0f * (float) glideDirection;
        if (horizontalDrag)
            setViewPosition ((int) ((float) getViewPositionX() + move), getViewPositionY());
        else
            setViewPosition (getViewPositionX(), (int) ((float) getViewPositionY() + move));
        if (glideSpeed <= 0.0f)
            stopTimer (glideTimer);
    }
    else if (timerID == smoothTimer)
    {
        const juce::int64 now = currentTimeMs();
        if (startTime == 0)
            startTime = now;
        // Capped at the duration, so a late tick cannot run past the end of the curve.
        elapsedTime = (int) juce::jmin ((juce::int64) duration, now - startTime);
        // An axis with no distance to cover rests at its start value.
        const float x = distanceX != 0.0f ? easeValue (1, (float) elapsedTime, startX, distanceX, (float) duration) : startX;
        const float y = distanceY != 0.0f ? easeValue (1, (float) elapsedTime, startY, distanceY, (float) duration) : startY;
        setViewPosition ((int) x, (int) y);
        repaint();
        if (elapsedTime >= duration)
            stopTimer (smoothTimer);
    }
}
