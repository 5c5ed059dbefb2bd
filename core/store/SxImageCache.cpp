/*
 * Keeps images by name in a locked map that owns one reference to each, and lets an idle timer
 * empty it. Hits and additions take the lock and push the timer back; expiry and destruction both
 * end in clear().
 */
#include "core/store/SxImageCache.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

template <typename ImageType>
SxImageCacheBase<ImageType>::~SxImageCacheBase()
{
    clear();
}

template <typename ImageType>
ImageType* SxImageCacheBase<ImageType>::findByName (const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    auto it = images.find (name);
    if (it == images.end())
        return nullptr;
    restartIdleTimer();
    return it->second;
}

template <typename ImageType>
ImageType* SxImageCacheBase<ImageType>::addIfAbsent (const juce::String& name, ImageType* image)
{
    if (image == nullptr)
        return nullptr;
    const juce::ScopedLock sl (lock);
    // findOrLoad calls load() outside the lock, so two threads can miss on one name and both load
    // it; emplace keeps the first entry and the later image is released.
    auto inserted = images.emplace (name, image);
    if (! inserted.second)
        image->release();
    restartIdleTimer();
    return inserted.first->second;
}

template <typename ImageType>
void SxImageCacheBase<ImageType>::clear()
{
    stopTimer (0);
    const juce::ScopedLock sl (lock);
    // Dropping our reference (rather than deleting) keeps images alive that a caller
    // retained for longer than the cache.
    for (auto& entry : images)
        entry.second->release();
    images.clear();
}

template <typename ImageType>
int SxImageCacheBase<ImageType>::size() const
{
    const juce::ScopedLock sl (lock);
    return (int) images.size();
}

template <typename ImageType>
void SxImageCacheBase<ImageType>::timerCallback (int)
{
    stopTimer (0);
    clear();
}

template <typename ImageType>
void SxImageCacheBase<ImageType>::restartIdleTimer()
{
    if (timerEnabled)
    {
        // idleTimeoutMs is read at each restart, so a new value applies from the next hit or
        // addition.
        stopTimer (0);
        startTimer (0, idleTimeoutMs);
    }
}

// The members are defined only here, so a further image type needs its own instantiation.
template class SxImageCacheBase<SxImageRgbaBytes>;
template class SxImageCacheBase<SxImageAlphaByte>;
