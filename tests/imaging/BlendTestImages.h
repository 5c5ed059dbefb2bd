#pragma once

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <cstdint>
#include <random>

/* Small image factories shared by the blend, tone, median and unsharp tests. */
namespace blendtest
{
    /** (A, R, G, B) as a colour word. */
    inline std::uint32_t argb (int a, int r, int g, int b)
    {
        return PackedArgb::fromArgb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
    }

    /** A w x h RGBA image filled with one word. */
    inline SxRef<SxImageRgbaBytes> rgba (int w, int h, std::uint32_t fill = 0)
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        image->fill (fill);
        return image;
    }

    /** A w x h alpha image filled with one value. */
    inline SxRef<SxImageAlphaByte> alpha (int w, int h, std::uint8_t fill = 0)
    {
        auto image = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        image->fill (fill);
        return image;
    }

    /** A w x h RGBA image of seeded random bytes. */
    inline SxRef<SxImageRgbaBytes> randomRgba (int w, int h, unsigned seed)
    {
        std::mt19937 rng (seed);
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (std::size_t i = 0; i < image->getPixelCount(); ++i)
            image->pixels[i] = (std::uint32_t) rng();
        return image;
    }

    /** A w x h alpha image of seeded random values in 0 .. range - 1. */
    inline SxRef<SxImageAlphaByte> randomAlpha (int w, int h, unsigned seed, int range = 256)
    {
        std::mt19937 rng (seed);
        auto image = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        for (std::size_t i = 0; i < image->getPixelCount(); ++i)
            image->pixels[i] = (std::uint8_t) (rng() % (unsigned) range);
        return image;
    }

    /** True when both RGBA images have the same size and pixels. */
    inline bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) { return a.equals (b); }

    /** True when both alpha images have the same size and values. */
    inline bool samePixels (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        if (a.width != b.width || a.height != b.height)
            return false;
        for (std::size_t i = 0; i < a.getPixelCount(); ++i)
            if (a.pixels[i] != b.pixels[i])
                return false;
        return true;
    }

    /** Byte i (0 alpha, 1 red, 2 green, 3 blue) of a word. */
    inline int byteOf (std::uint32_t w, int i) { return (int) ((w >> (8 * i)) & 0xffu); }
}
