/*
 * Keeps one traced mask in a process-wide slot behind a mutex, so that find, keep and release can
 * run on different threads and each sees the mask paired with its own fingerprint.
 */
#include "effects/impressionism/SharedDetailLineMask.h"

#include <mutex>

namespace
{
    struct Entry
    {
        std::mutex lock;
        std::uint64_t fingerprint = 0;
        SxRef<SxImageAlphaByte> mask;
    };

    Entry& entry()
    {
        static Entry shared;
        return shared;
    }
}

SxRef<SxImageAlphaByte> SharedDetailLineMask::find (std::uint64_t fingerprint)
{
    auto& e = entry();
    const std::lock_guard<std::mutex> held (e.lock);
    if (e.mask == nullptr || e.fingerprint != fingerprint)
        return {};
    return sxRetain (e.mask.get());
}

void SharedDetailLineMask::keep (std::uint64_t fingerprint, SxImageAlphaByte& mask)
{
    auto& e = entry();
    const std::lock_guard<std::mutex> held (e.lock);
    e.mask = sxRetain (&mask);
    e.fingerprint = fingerprint;
}

void SharedDetailLineMask::release (SxRef<SxImageAlphaByte>& mask)
{
    auto& e = entry();
    const std::lock_guard<std::mutex> held (e.lock);
    // A mask that keep has since replaced fails this comparison, so the newer entry stays.
    if (mask != nullptr && mask.get() == e.mask.get())
        e.mask.reset();
    mask.reset();
}
