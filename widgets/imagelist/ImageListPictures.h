#pragma once

#include <juce_graphics/juce_graphics.h>

/** The pictures of the picture chooser, decoded once and kept under a text key
    (the framework's own image cache only keys by number). Every operation takes
    the cache's lock, so any thread may use it. */
namespace ImageListPictures
{
    /** The picture kept under the key, or the null image. */
    juce::Image findCached (const juce::String& key);

    /** Keeps the picture under the key (a null picture is not kept). */
    void addToCache (const juce::String& key, const juce::Image& picture);

    /** Forgets the picture kept under the key. */
    void removeFromCache (const juce::String& key);

    /** Forgets every picture that nothing but the cache still uses. */
    void releaseUnused();

    /** The number of pictures kept. */
    int cachedCount();

    /** An entry of the content bundle (storeName empty) or of an image-store table,
        decoded; the null image when it is missing or does not decode. */
    juce::Image loadEntry (const juce::String& sourceName, const juce::String& storeName, const juce::String& entryName);

    /** Owner-supplied encoded picture bytes decoded through the framework's memory
        image cache; the null image for null data or 4 bytes or fewer. */
    juce::Image decodeEmbedded (const void* data, int size);

    /** An entry name as the chooser shows it: the text after the last backslash or
        slash, up to the last dot (to the end when no dot follows). */
    juce::String baseName (const juce::String& path);
}
