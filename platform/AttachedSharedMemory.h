#pragma once

/** The System V shared-memory segments this process has attached. The window
    system's shared images (the framework draws a window into one, shared with the
    display server) are such segments; they outlive a process that ends without
    taking its windows down (a batch run's quick ending, an ending on a signal), and
    each one left behind keeps its megabytes until the machine restarts. */
namespace AttachedSharedMemory
{
    /** Marks every segment attached to this process for removal: each one is freed
        once the last process using it (this one when it ends, the display server
        when this process's connection closes) lets it go. A segment stays usable
        until then. Returns how many were marked. */
    int markForRemoval() noexcept;
}
