#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <thread>

class SxActivityContainer;

/** One long operation on a worker thread while a modal busy panel lies over the
    canvas view and the message loop keeps the window alive. A subclass supplies
    run(); its creator constructs it (the panel shows at once), sets its fields,
    calls runThread and destroys it afterwards. The panel has no cancel control:
    the work always runs to its end. */
class ThreadedActivityWindow : public juce::Thread,
                               private juce::Timer
{
public:
    /** Shows the busy panel with the title, modal over the canvas view. */
    ThreadedActivityWindow (const juce::String& title, int stopTimeoutMs);

    /** Stops the worker (waiting at most the stop time-out) and deletes the panel. */
    ~ThreadedActivityWindow() override;

    /** Starts the worker and waits in a nested message loop until it has finished
        and the panel is hidden; true for the normal end. The loop ends as soon as the
        worker's end is heard (a watcher thread posts it), not at the status timer's
        next tick. Message thread. */
    bool runThread (int priority = 5);

    /** Sets the status text and shows it at once. Message thread. */
    void setStatusMessage (const juce::String& text);

    /** Sets the status text from the worker; the panel shows it within 50 ms. */
    void postStatusMessage (const juce::String& text);

    /** The status text now in force. */
    juce::String getStatusMessage() const;

    /** Starts the worker with a priority; true when it started. */
    virtual bool startWorker (int priority);

    /** The busy panel. */
    SxActivityContainer* getPanel() const noexcept { return panel.get(); }

private:
    void timerCallback() override;
    void finishPanel();
    /** Hears the worker's end: the panel goes and the nested loop ends. */
    void workerEnded();

    std::unique_ptr<SxActivityContainer> panel;
    /** Waits for the worker's end and posts it to the message thread; joined in runThread. */
    std::thread endWatcher;
    /** This window while it lives, for the watcher's message (cleared on destruction). */
    std::shared_ptr<ThreadedActivityWindow*> self;
    juce::String statusText;
    juce::CriticalSection statusLock;
    int stopTimeout;
    bool panelFinished = false;

    JUCE_DECLARE_NON_COPYABLE (ThreadedActivityWindow)
};
