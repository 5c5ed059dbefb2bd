#pragma once

#include "BlendTestImages.h"

#include <cstdint>
#include <random>
#include <vector>

/* Small images for the filter tests: random, blocky (long runs like masks) and
   constant, made repeatably from a seed. The random images and byteOf are the
   blend tests' own. */
namespace filtertest
{
    using AlphaRef = SxRef<SxImageAlphaByte>;
    using RgbaRef = SxRef<SxImageRgbaBytes>;

    inline AlphaRef blankAlpha (int w, int h) { return sxAdopt (SxImageAlphaByte::createBlank (w, h)); }
    inline RgbaRef blankRgba (int w, int h) { return sxAdopt (SxImageRgbaBytes::createBlank (w, h)); }

    /** Random values 0..255 (or 0 .. range - 1). */
    using blendtest::randomAlpha;
    /** Random words (all four bytes random). */
    using blendtest::randomRgba;
    /** Byte c (0 alpha, 1 red, 2 green, 3 blue) of a colour word. */
    using blendtest::byteOf;

    /** Mask-like values: runs of 0 and 255 with some noisy stretches. */
    inline AlphaRef blockyAlpha (int w, int h, unsigned seed)
    {
        auto image = blankAlpha (w, h);
        std::mt19937 rng (seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const bool noisy = ((x / 5 + y / 3) % 4) == 0;
                image->pixels[y * w + x] = noisy ? (std::uint8_t) (rng() & 0xff)
                                                 : (((x / 7) ^ (y / 4)) & 1) ? 255 : 0;
            }
        return image;
    }

    inline AlphaRef constantAlpha (int w, int h, std::uint8_t v) { return blendtest::alpha (w, h, v); }

    inline std::vector<std::uint8_t> bytesOf (const SxImageAlphaByte& image)
    {
        return std::vector<std::uint8_t> (image.pixels, image.pixels + image.width * image.height);
    }

    inline std::vector<std::uint32_t> wordsOf (const SxImageRgbaBytes& image)
    {
        return std::vector<std::uint32_t> (image.pixels, image.pixels + image.width * image.height);
    }
}
