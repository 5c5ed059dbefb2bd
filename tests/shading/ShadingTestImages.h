#pragma once

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

/* Owning image wrappers several shading test files share. */
namespace shadingtest
{
    /** A w x h colour image filled with one packed value, released on destruction. */
    struct Rgba
    {
        SxImageRgbaBytes* image;
        Rgba (int w, int h, std::uint32_t v) : image (SxImageRgbaBytes::createBlank (w, h)) { image->fill (v); }
        ~Rgba() { image->release(); }
        std::uint32_t at (int x, int y) const { return image->getPixel (x, y); }
    };

    /** A w x h alpha image filled with one value, released on destruction. */
    struct Alpha
    {
        SxImageAlphaByte* image;
        Alpha (int w, int h, std::uint8_t v = 0) : image (SxImageAlphaByte::createBlank (w, h)) { image->fill (v); }
        ~Alpha() { image->release(); }
        std::uint8_t& at (int x, int y) { return image->pixels[y * image->width + x]; }
        /** Same width and the same values. */
        bool operator== (const Alpha& o) const
        {
            return image->width == o.image->width && std::memcmp (image->pixels, o.image->pixels, image->getPixelCount()) == 0;
        }
        /** Inclusive bounds of the non-zero values: x0, y0, x1, y1. */
        std::array<int, 4> bounds() const
        {
            std::array<int, 4> b { 1 << 20, 1 << 20, -1, -1 };
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x)
                    if (image->pixels[y * image->width + x] != 0)
                        b = { std::min (b[0], x), std::min (b[1], y), std::max (b[2], x), std::max (b[3], y) };
            return b;
        }
    };

    /** The packed value of the given A, R, G, B components. */
    inline std::uint32_t argb (int a, int r, int g, int b)
    {
        return PackedArgb::fromArgb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
    }
}
