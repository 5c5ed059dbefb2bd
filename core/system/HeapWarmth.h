#pragma once

#include <cstddef>

/* Touching fresh memory costs a page fault, and on a virtual machine that can cost more
   than the work later done on the page: 48 MB took 50-100 ms to fault in on one thread,
   a third of that spread over the processors. The GL touches all of a new texture's
   memory on the thread that makes it, while the processors wait for the pass the
   texture is for.
   Where the allocator keeps freed memory in its heap (see
   ProgramStart::keepFreedMemory), a block can be touched on every processor
   and freed first: the textures then take pages already faulted in. */
namespace HeapWarmth
{
    /** Lets warm work: call it once the allocator keeps freed blocks in its heap and
        hands none back to the system. */
    void enable() noexcept;

    /** Whether warm does anything on the calling thread. */
    bool isEnabled() noexcept;

    /** Turns warm off (or on again) for the calling thread alone. A thread of the lowest
        priority, drawing in the time other passes leave idle, faults its own pages in
        that time rather than hand them to every processor ahead of those passes. */
    void setEnabledOnThisThread (bool on) noexcept;

    /** Allocates a block of the bytes, touches each of its pages in row bands over the
        processors and frees it, so that the next allocations of as many bytes find
        their pages faulted in. Nothing unless enabled, or when the block cannot be had. */
    void warm (std::size_t bytes) noexcept;
}
