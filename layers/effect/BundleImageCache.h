#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/** Decoded pictures of the content bundle, kept for the life of the process so
    that every render does not decode the same brush sheets, fades and canvas
    textures again. A picture or group that gives nothing is not kept: asked again,
    it is looked up again (a layer may ask before the bundle is installed). The bundle does not change while the program runs; a test that
    installs another bundle calls clear. Guarded by a lock of its own, which is not
    held while a picture decodes: a caller that wants a picture being decoded on
    another thread waits for it, one that wants another one does not. */
namespace BundleImageCache
{
    /** A new copy (the caller's reference) of the bundle picture; null when missing. */
    SxImageRgbaBytes* copyImage (const juce::String& group, const juce::String& entry);

    /** A new copy (the caller's reference) of the bundle alpha picture; null when missing. */
    SxImageAlphaByte* copyAlphaImage (const juce::String& group, const juce::String& entry);

    /** Every entry of the group that decodes as a picture, in bundle order (held by
        the cache until clear). */
    std::vector<const SxImageRgbaBytes*> groupImages (const juce::String& group);

    /** Every entry of the group that decodes as an alpha picture, in bundle order
        (held by the cache until clear). */
    std::vector<const SxImageAlphaByte*> groupAlphaImages (const juce::String& group);

    /** The bundle entries of a group. */
    struct Entry
    {
        juce::String group, entry;
    };

    /** What preload decodes: pictures as copyImage and copyAlphaImage give them, and
        groups as groupImages and groupAlphaImages give them. */
    struct Wanted
    {
        std::vector<Entry> images, alphaImages;
        std::vector<juce::String> groups, alphaGroups;
    };

    /** Decodes what is wanted and not yet held (or being decoded), so that the calls
        above find it decoded; any thread, ahead of the render that needs it. A clear
        while it decodes leaves what it decoded out of the cache. */
    void preload (const Wanted& wanted);

    /** Forgets every picture. */
    void clear();

    /** A number that changes with every clear: what was made from the cached pictures
        under one generation may be kept while it stands. */
    unsigned int generation();
}
