#pragma once

#include <juce_events/juce_events.h>

/** Has the framework handle the window-system events that wait in the X
    library's own queue.

    The framework reads the display's events when its connection to the display
    becomes readable. A call that waits for the display server, as taking a
    window down does (a menu, a dialog, a file chooser, a tooltip), reads the
    events that arrive meanwhile into the X library's queue, where nothing looks
    at them until some later event makes the connection readable again: the
    repaint of the area a closed menu or dialog uncovered, and the main window's
    return of the keyboard focus, waited for the mouse to move. While it lives, a
    timer on the message thread hands such waiting events to the framework. */
class QueuedWindowEvents : private juce::Timer
{
public:
    /** Starts looking at the queue (forty times a second). */
    QueuedWindowEvents();
    ~QueuedWindowEvents() override;

    /** Has the framework handle the events waiting in the X library's queue, now;
        the number that were waiting (0 without a display). Message thread only. */
    static int dispatchWaitingEvents();

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (QueuedWindowEvents)
};
