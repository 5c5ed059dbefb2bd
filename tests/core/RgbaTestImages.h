#pragma once

#include "core/raster/SxImageRgbaBytes.h"

#include <cstdint>
#include <vector>

/* Small helpers for the RGBA image tests. */
namespace rgbatest
{
    constexpr std::uint32_t argb (int a, int r, int g, int b)
    {
        return PackedArgb::fromArgb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
    }

    /** A blank image owned by the returned reference. */
    inline SxRef<SxImageRgbaBytes> blank (int w, int h)
    {
        return sxAdopt (SxImageRgbaBytes::createBlank (w, h));
    }

    /** An image of one colour. */
    inline SxRef<SxImageRgbaBytes> makeImage (int w, int h, std::uint32_t colour)
    {
        auto image = blank (w, h);
        image->fill (colour);
        return image;
    }

    /** An image whose every pixel is a distinct, deterministic word. */
    inline SxRef<SxImageRgbaBytes> pattern (int w, int h, std::uint32_t seed = 1)
    {
        auto image = blank (w, h);
        std::uint32_t s = seed * 2654435761u + 12345u;
        for (std::size_t i = 0; i < image->getPixelCount(); ++i)
        {
            s = s * 1664525u + 1013904223u;
            image->pixels[i] = s;
        }
        return image;
    }

    /** An image wrapped over a buffer with guard words before and after it, to
        catch writes beyond the pixels. */
    struct GuardedImage
    {
        static constexpr std::uint32_t kGuard = 0xdeadbeefu;
        static constexpr int kGuardWords = 64;

        std::vector<std::uint32_t> buffer;
        SxRef<SxImageRgbaBytes> image;

        GuardedImage (int w, int h, std::uint32_t fill = 0)
            : buffer ((std::size_t) (w * h + 2 * kGuardWords), kGuard)
        {
            std::fill (buffer.begin() + kGuardWords, buffer.end() - kGuardWords, fill);
            image = sxAdopt (SxImageRgbaBytes::createWrapping (w, h, buffer.data() + kGuardWords));
        }

        bool guardsIntact() const
        {
            for (int i = 0; i < kGuardWords; ++i)
                if (buffer[(std::size_t) i] != kGuard || buffer[buffer.size() - 1 - (std::size_t) i] != kGuard)
                    return false;
            return true;
        }
    };
}
