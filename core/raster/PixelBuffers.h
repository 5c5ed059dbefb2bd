#pragma once

#include "core/system/RowBands.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

/** The buffer handling the three image classes (SxImageAlphaByte, SxImageRgbaBytes,
    SxImageRgbaFloat) share: a pixel buffer is one calloc'd block of width x height
    pixels, row after row, freed with std::free. */
namespace PixelBuffers
{
    /** Whole-image copies and fills run in row bands of at least this many pixels. */
    constexpr int kLargeCopyBandPixels = 1 << 18;

    /** A buffer of w x h pixels, zeroed when cleared is true (else its bytes are
        whatever the allocator gives), or null for a size that is not positive,
        overflows or can't be had. */
    template <typename Pixel>
    Pixel* allocate (int w, int h, bool cleared) noexcept
    {
        if (w <= 0 || h <= 0)
            return nullptr;

        const std::size_t count = (std::size_t) w * (std::size_t) h;   // < 2^62, no overflow
        if (count > (std::size_t) std::numeric_limits<std::ptrdiff_t>::max() / sizeof (Pixel))
            return nullptr;

        // calloc hands out zero pages lazily, so a blank image costs no clearing pass;
        // all-zero bytes are zero pixels for every pixel type we use. A block the heap
        // hands out again is cleared in full, on one thread, though: a buffer whose every
        // pixel is written before it is read is not cleared at all.
        if (! cleared)
            return static_cast<Pixel*> (std::malloc (count * sizeof (Pixel)));
        return static_cast<Pixel*> (std::calloc (count, sizeof (Pixel)));
    }

    /** A zeroed buffer of w x h pixels, or null for a size that is not positive,
        overflows or can't be had. */
    template <typename Pixel>
    Pixel* allocateZeroed (int w, int h) noexcept
    {
        return allocate<Pixel> (w, h, true);
    }

    /** A new image from makeImage() holding a w x h buffer, zeroed when cleared is
        true (no buffer for a zero size), or null for a negative size or when memory
        runs out. Callers pass a lambda that reaches their protected constructor with
        new (std::nothrow). */
    template <typename Image, typename MakeImage>
    Image* tryCreate (int w, int h, bool cleared, MakeImage&& makeImage) noexcept
    {
        using Pixel = std::remove_pointer_t<decltype (Image::pixels)>;

        if (w < 0 || h < 0)
            return nullptr;

        Pixel* buffer = nullptr;
        if (w > 0 && h > 0)
        {
            buffer = allocate<Pixel> (w, h, cleared);
            if (buffer == nullptr)
                return nullptr;
        }

        Image* image = makeImage();
        if (image == nullptr)
        {
            std::free (buffer);
            return nullptr;
        }
        image->pixels = buffer;
        image->width = w;
        image->height = h;
        return image;
    }

    /** tryCreate with a zeroed buffer. */
    template <typename Image, typename MakeImage>
    Image* tryCreateBlank (int w, int h, MakeImage&& makeImage) noexcept
    {
        return tryCreate<Image> (w, h, true, std::forward<MakeImage> (makeImage));
    }

    /** Copies source's pixels into dest: one block when the sizes match, else the
        top-left part both images cover, row by row. Nothing happens when either has
        no buffer or both share one. */
    template <typename Image>
    void copyOverlap (Image& dest, const Image& source) noexcept
    {
        using Pixel = std::remove_pointer_t<decltype (Image::pixels)>;

        if (dest.pixels == nullptr || source.pixels == nullptr || dest.pixels == source.pixels)
            return;

        if (dest.width == source.width && dest.height == source.height)
        {
            // A large copy is split into row bands: fresh buffers fault their pages in
            // on every processor at once.
            const std::size_t rowPixels = (std::size_t) std::max (dest.width, 0);
            runRowBands (dest.width > 0 ? dest.height : 0, dest.width, [&] (int first, int end)
            {
                std::memcpy (dest.pixels + (std::size_t) first * rowPixels, source.pixels + (std::size_t) first * rowPixels,
                             (std::size_t) (end - first) * rowPixels * sizeof (Pixel));
            }, kLargeCopyBandPixels);
            return;
        }

        // A larger source only lends the part that fits.
        const int w = std::min (dest.width, source.width);
        const int h = std::min (dest.height, source.height);
        if (w <= 0)
            return;
        for (int y = 0; y < h; ++y)
            std::memcpy (dest.pixels + (std::size_t) y * (std::size_t) dest.width,
                         source.pixels + (std::size_t) y * (std::size_t) source.width,
                         (std::size_t) w * sizeof (Pixel));
    }
}
