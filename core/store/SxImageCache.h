#pragma once

// Name-keyed caches of decoded images that can empty themselves after an idle time.

#include <juce_events/juce_events.h>

#include <map>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** A cache of images under text names, shared by the colour and grey caches.

    The cache holds one reference to each image it keeps. Lookups hand the image out
    borrowed: it stays valid until the cache is cleared, or for as long as the caller
    holds a reference of its own (retain). When the idle timer is enabled, every hit
    and every addition restarts timer 0, and the cache clears itself when the timer
    fires (on the message thread). The map is guarded by a lock, so lookups may come
    from any thread; the timer itself is the message thread's. */
template <typename ImageType>
class SxImageCacheBase : public juce::MultiTimer
{
public:
    SxImageCacheBase() = default;
    ~SxImageCacheBase() override;

    /** True when the cache empties itself after idleTimeoutMs without use (off by default). */
    bool timerEnabled = false;

    /** Idle time in milliseconds after which an enabled cache empties itself. */
    int idleTimeoutMs = 10000;

    /** The image cached under exactly this name (case-sensitive), borrowed, or null.
        A hit restarts the idle timer when it is enabled. */
    ImageType* findByName (const juce::String& name);

    /** Keeps the image under the name, taking over the caller's reference, unless the
        name is already present: then the new image is released and the cached one
        returned. Returns the cached image, borrowed (null when image is null). */
    ImageType* addIfAbsent (const juce::String& name, ImageType* image);

    /** The image cached under the name, borrowed; on a miss, load() (an image with a
        reference for the cache, or null) is called and its image kept under the name.
        Null when the name is missing and load gives nothing. */
    template <typename Loader>
    ImageType* findOrLoad (const juce::String& name, Loader&& load)
    {
        if (auto* image = findByName (name))
            return image;
        return addIfAbsent (name, load());
    }

    /** Stops the idle timer and drops the cache's reference to every image. */
    void clear();

    /** The number of cached images. */
    int size() const;

    /** The idle timer fired: stop it and empty the cache. */
    void timerCallback (int timerId) override;

private:
    void restartIdleTimer();

    juce::CriticalSection lock;
    std::map<juce::String, ImageType*> images;

    JUCE_DECLARE_NON_COPYABLE (SxImageCacheBase)
};

extern template class SxImageCacheBase<SxImageRgbaBytes>;
extern template class SxImageCacheBase<SxImageAlphaByte>;

/** A name-keyed cache of RGBA images. */
class SxColorImageCache : public SxImageCacheBase<SxImageRgbaBytes>
{
};

/** A name-keyed cache of one-channel images. */
class SxGrayImageCache : public SxImageCacheBase<SxImageAlphaByte>
{
};
