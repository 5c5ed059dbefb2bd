#pragma once

/** Asks the program's message loop to end, from any message callback.

    The framework's loop ends when it next looks at its quit flag, after it has
    dispatched an event. A quit asked for at the end of a callback that ran a
    modal loop of its own (a file chooser inside a question's answer) can leave
    the outer loop asleep with nothing left to dispatch: the quit message is
    taken inside the same callback, and the loop waits for an input event that
    only a person moving the mouse would bring. So besides the quit message,
    post() makes a descriptor of our own readable; the loop wakes on it,
    dispatches it and ends. */
class QuitRequest
{
public:
    /** Ends the message loop soon; does nothing without an application object. */
    static void post();

    /** True once post() was called in this process. */
    static bool wasPosted();
};
