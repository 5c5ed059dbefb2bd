/*
 * Counts references atomically; whichever release drops the last one deletes the object.
 */
#include "core/system/SxSmartPtr.h"

void SxSmartPtr::retain() noexcept
{
    refcount.fetch_add (1, std::memory_order_relaxed);
}

void SxSmartPtr::release() noexcept
{
    if (refcount.fetch_sub (1, std::memory_order_acq_rel) == 1)
        delete this;
}
