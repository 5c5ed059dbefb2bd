/*
 * Runs a worker thread behind a modal busy panel and holds the caller in runThread until the work
 * is over. Status text passes from worker to panel through statusText under statusLock, and a 50
 * ms timer shows it, so the worker itself touches no component. The worker's end arrives by a
 * watcher thread's message or by the timer, and both lead to finishPanel, which acts once.
 */
#include "widgets/panels/ThreadedActivityWindow.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/panels/SxActivityContainer.h"

ThreadedActivityWindow::ThreadedActivityWindow (const juce::String& title, int stopTimeoutMs)
    : juce::Thread ("Activity Window"), stopTimeout (stopTimeoutMs)
{
    panel = std::make_unique<SxActivityContainer>();
    SxWidgetHost* host = getWidgetHost();
    if (host != nullptr)
        host->removeActivityIndicator();

    if (juce::Component* canvas = host != nullptr ? host->getCanvasView() : nullptr)
    {
        // The z-order of -1 puts the panel in front of the canvas view's other children.
        canvas->addAndMakeVisible (panel.get(), -1);
        panel->setCentrePosition (canvas->getWidth() / 2, canvas->getHeight() / 2);
    }
    statusText = title;
    panel->setTitle (title);
    if (host != nullptr)
        host->beginModalOverlay (*panel, true);
}

ThreadedActivityWindow::~ThreadedActivityWindow()
{
    if (self != nullptr)
        *self = nullptr;   // a watcher's message still on its way finds no window
    stopTimer();
    stopThread (stopTimeout);
    if (! panelFinished && panel != nullptr)
        if (SxWidgetHost* host = getWidgetHost())
            host->endModalOverlay (panel.get());
    panel.reset();
}

bool ThreadedActivityWindow::startWorker (int priority)
{
    // The program's 0 … 10 priority scale, 5 being normal, on the framework's levels.
    const auto level = priority >= 8 ? juce::Thread::Priority::high
                     : priority <= 2 ? juce::Thread::Priority::low
                                     : juce::Thread::Priority::normal;
    return startThread (level);
}

void ThreadedActivityWindow::setStatusMessage (const juce::String& text)
{
    {
        const juce::ScopedLock lock (statusLock);
        statusText = text;
    }
    // Done after the lock is released, so a worker posting text does not wait for the panel.
    panel->setTitle (text);
}

void ThreadedActivityWindow::postStatusMessage (const juce::String& text)
{
    const juce::ScopedLock lock (statusLock);
    statusText = text;
}

juce::String ThreadedActivityWindow::getStatusMessage() const
{
    const juce::ScopedLock lock (statusLock);
    return statusText;
}

bool ThreadedActivityWindow::runThread (int priority)
{
    // The worker takes the shared GL context on its own thread.
    GPUImageOpenGLESContext::detachSharedFromThisThread();

    // If the worker does not start, the watcher's wait returns at once and the panel is closed by
    // the same path.
    startWorker (priority);
    // The watcher's message shares this slot, not the window, so the slot outlives the window and
    // the destructor can set it to null.
    self = std::make_shared<ThreadedActivityWindow*> (this);
    // The wait blocks, so it needs a thread of its own; callAsync then brings the result back to
    // the message thread, where the panel may be touched.
    endWatcher = std::thread ([this, window = self] {
        waitForThreadToExit (-1);
        juce::MessageManager::callAsync ([window] {
            if (*window != nullptr)
                (*window)->workerEnded();
        });
    });
    startTimer (50);
    panel->startSpinning();
    panel->setTitle (getStatusMessage());

    // Stays 1 in builds without modal loops; otherwise it takes the value given to exitModalState.
    int result = 1;
#if JUCE_MODAL_LOOPS_PERMITTED
    if (! panel->isCurrentlyModal())
        panel->enterModalState (true, nullptr, false);
    result = panel->runModalLoop();
#else
    while (isThreadRunning())
        juce::Thread::sleep (10);
    finishPanel();
#endif

    stopThread (stopTimeout);
    // A std::thread destroyed while still joinable ends the program, so the watcher is joined
    // before this returns.
    if (endWatcher.joinable())
        endWatcher.join();
    stopTimer();
    finishPanel();
    return result != 0;
}

void ThreadedActivityWindow::workerEnded()
{
    stopTimer();
    finishPanel();
}

// Reached from the watcher's message, the timer and runThread itself; the flag lets the first call
// do the work and turns later ones into no-ops.
void ThreadedActivityWindow::finishPanel()
{
    if (panelFinished)
        return;
    panelFinished = true;
    panel->stopSpinning();
    // This is what ends runModalLoop, and its 1 makes runThread return true.
    if (panel->isCurrentlyModal())
        panel->exitModalState (1);
    panel->setVisible (false);
    if (SxWidgetHost* host = getWidgetHost())
        host->endModalOverlay (panel.get());
}

void ThreadedActivityWindow::timerCallback()
{
    if (isThreadRunning())
    {
        panel->setTitle (getStatusMessage());
        return;
    }
    stopTimer();
    finishPanel();
}
