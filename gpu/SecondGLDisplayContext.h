#pragma once

#include <mutex>

/** A GL context on a display of its own, for a pass drawn on another thread while the
    shared context draws.

    The software GL hands every scene of one display to the same rasterizing threads,
    one scene after the other: two contexts of one display never draw at the same
    time. A pass that waits between its many small scenes (the wet-oil colour rounds)
    leaves those threads half idle. A second display (the GL's software device) has
    threads of its own, so a pass drawn on it runs beside the other display's passes.
    Its contexts share nothing with the shared context: what a pass needs is uploaded
    to it and what it draws read back.

    One process-wide context, made on first use and kept; one thread holds it at a time
    (Scope). Without the software device, or when anything fails, there is none and the
    caller draws on the shared context instead. */
class SecondGLDisplayContext
{
public:
    /** Makes the context current on this thread for the scope's life (another thread
        holding it is waited for); current() tells whether that worked. Releases it
        from the thread at the end, with nothing of it left current. */
    class Scope
    {
    public:
        Scope();
        ~Scope();
        bool current() const noexcept { return madeCurrent; }

    private:
        std::unique_lock<std::mutex> lock;
        bool madeCurrent = false;
    };

    /** True when the context exists or could be made (tried once). */
    static bool isAvailable();

    /** Gives the calling thread, and the threads it starts from now on, the lowest
        priority: the display's threads are started that way, and so should be a thread
        that draws on it beside the shared context's passes. */
    static void lowerThisThreadsPriority();

private:
    static bool ensure();
    static bool makeContext();
};
