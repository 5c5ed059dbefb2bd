#pragma once

#include <atomic>
#include <memory>

/** Intrusive reference count, the base of the image types.

    Every object starts with a count of 1 held by its creator; retain() adds a
    reference and release() drops one, destroying the object when the count
    reaches 0. Objects are always created on the heap through their factories.

    The count is atomic: images are handed between worker threads, and a
    reference dropped on one thread while another retains must never lose or
    double-free the object.
*/
class SxSmartPtr
{
public:
    /** Adds one reference. */
    virtual void retain() noexcept;

    /** Drops one reference; the object is destroyed when the count reaches 0. */
    virtual void release() noexcept;

    /** The current reference count (for diagnostics and tests). */
    int getReferenceCount() const noexcept { return refcount.load (std::memory_order_relaxed); }

    SxSmartPtr (const SxSmartPtr&) = delete;
    SxSmartPtr& operator= (const SxSmartPtr&) = delete;

protected:
    SxSmartPtr() noexcept = default;

    /** Only release() destroys an object. */
    virtual ~SxSmartPtr() = default;

    /** The reference count; 1 after construction. */
    std::atomic<int> refcount { 1 };
};

/** Deleter that drops one reference; lets std::unique_ptr hold a reference. */
struct SxReleaser
{
    /** Releases the object (null is ignored). */
    void operator() (SxSmartPtr* object) const noexcept
    {
        if (object != nullptr)
            object->release();
    }
};

/** A std::unique_ptr that owns one reference of a reference-counted object. */
template <typename T>
using SxRef = std::unique_ptr<T, SxReleaser>;

/** Takes over the reference a factory returned. */
template <typename T>
SxRef<T> sxAdopt (T* object) noexcept { return SxRef<T> (object); }

/** Adds a reference and returns it owned. */
template <typename T>
SxRef<T> sxRetain (T* object) noexcept
{
    if (object != nullptr)
        object->retain();
    return SxRef<T> (object);
}
