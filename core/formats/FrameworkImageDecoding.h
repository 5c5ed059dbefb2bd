#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

/** Decoding stored picture bytes into framework images, behind a check of the
    size the picture's header states (a hostile header could ask for any amount).
    PNG and JPEG are decoded by the guarded decoders of ImageFileLoading.h. */
namespace FrameworkImageDecoding
{
    /** The most pixels a decoded picture may have. */
    inline constexpr long long kMaxPixels = 1LL << 28;

    /** Reads the width and height a PNG, JPEG or GIF header states; false for
        other or damaged data. */
    bool readStatedSize (const void* data, std::size_t size, int& width, int& height);

    /** The picture (PNG or JPEG by content) as a premultiplied framework image,
        or the null image when the bytes are not such a picture, state a size of
        more than kMaxPixels, or do not decode. */
    juce::Image decode (const void* data, std::size_t size);
}
