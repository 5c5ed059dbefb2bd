#pragma once

#include <juce_graphics/juce_graphics.h>

/** Pictures that come from the network or from files the network filled. */
namespace OnlinePicture
{
    /** Largest picture decoded, in pixels (4096 x 4096). */
    inline constexpr juce::int64 kMaxPixels = (juce::int64) 4096 * 4096;

    /** The size the decoder gives the picture, read from its PNG header, its
        JPEG frame header or its GIF's first image descriptor; false when the bytes
        are none of those or end before the size. */
    bool readSize (const void* data, size_t size, int& width, int& height);

    /** Decodes a PNG, JPEG or GIF picture whose header names a size of at most
        kMaxPixels; an invalid image otherwise. */
    juce::Image decode (const void* data, size_t size);
    juce::Image decode (const juce::MemoryBlock& block);

    /** Reads a picture file of at most `maxBytes` and decodes it as above. */
    juce::Image load (const juce::File& file, juce::int64 maxBytes);

    /** The framework's memory-block base-64 text of the picture as JPEG at
        quality 0.8 (empty for an empty picture). */
    juce::String toJpegBase64 (const juce::Image& picture);

    /** The picture of such a text (invalid when it does not decode). */
    juce::Image fromBase64 (const juce::String& text);
}
