// The framework's X declarations (its window system and the X library's entry
// points it loaded) come with the X headers: this file is built on its own, out
// of the unity batches, so that their names meet no other source.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/shell/window/QueuedWindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

QueuedWindowEvents::QueuedWindowEvents()
{
    startTimer (25);
}

QueuedWindowEvents::~QueuedWindowEvents()
{
    stopTimer();
}

int QueuedWindowEvents::dispatchWaitingEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return 0;
    auto* x = juce::X11Symbols::getInstance();
    int waiting = 0, connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        waiting = x->xEventsQueued (display, QueuedAlready);
        connection = x->xConnectionNumber (display);
    }
    // The framework's own reader of the connection: it handles every event queued.
    if (waiting > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    return waiting;
}

void QueuedWindowEvents::timerCallback()
{
    dispatchWaitingEvents();
}
