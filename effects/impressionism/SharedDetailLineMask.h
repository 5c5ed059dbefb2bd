#pragma once

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"

#include <cstdint>

/** The detail-line mask traced last in this process, with the fingerprint of all it was
    traced from (photo, sizes, threshold), shared by the effects that trace the same lines.

    A new effect object (a preset or an undo brings one) finds the lines another object
    traced for exactly the same inputs instead of tracing them again. One entry is held;
    a mask traced for other inputs takes its place. The entry holds one reference to the
    mask, which outlives the effect that traced it (a preset deletes the old layer before
    the new one renders); an effect freeing its kept images lets the entry go with its
    own mask (release()). The mask is never written once shared: an effect traces into
    an image of its own.

    Thread-safe: renders run on worker threads.
*/
class SharedDetailLineMask
{
public:
    /** The mask kept for exactly this fingerprint, with a reference for the caller;
        null when the entry holds another or none. */
    static SxRef<SxImageAlphaByte> find (std::uint64_t fingerprint);

    /** Keeps the mask just traced from this fingerprint (replaces the entry held). */
    static void keep (std::uint64_t fingerprint, SxImageAlphaByte& mask);

    /** Drops the caller's reference (mask becomes null), and the entry with it when the
        entry holds that mask. */
    static void release (SxRef<SxImageAlphaByte>& mask);

private:
    SharedDetailLineMask() = delete;
};
