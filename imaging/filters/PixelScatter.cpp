/*
 * Scatters pixels by copying each one to a random place near its own, either inside one image or
 * from a source into a target. The public functions only choose the image type and the span of
 * directions; two templates do the work. Both seed the shared generator just before their loops
 * and draw a fixed number of values per pixel, so the order of the loops and draws is part of the
 * result.
 */
#include "imaging/filters/PixelScatter.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/PixelHelpers.h"

#include <cmath>

namespace
{
    constexpr float kPi = 3.14159265f;

    /** floor for offsets, kept inside the int range (NaN gives 0). */
    inline long long floorOffset (float v) noexcept
    {
        // NaN fails the comparison with itself. It must go before fmin, which would turn it into
        // 1e15.
        if (! (v == v))
            return 0;
        // The limit of 1e15 fits a long long, so the cast is defined even for infinity and adding
        // a coordinate cannot overflow.
        return (long long) std::floor (std::fmax (std::fmin (v, 1.0e15f), -1.0e15f));
    }

    inline long long truncOffset (float v) noexcept
    {
        if (! (v == v))
            return 0;
        return (long long) std::fmax (std::fmin (v, 1.0e15f), -1.0e15f);
    }

    template <typename Pixel>
    void scatterInPlace (Pixel* pixels, int width, int height, float distance, int seed, float turn)
    {
        seedSharedRandom (seed);
        if (pixels == nullptr)
            return;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const Pixel value = pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x];
                // Separate initialisers fix the order of the three draws; as arguments of one call
                // their order would be open.
                const float r1 = sharedRandomFloat(), r2 = sharedRandomFloat(), r3 = sharedRandomFloat();
                const float theta = r1 * turn - kPi;
                const long long tx = x + floorOffset (std::sin (theta) * (2.0f * r2 * distance - distance));
                const long long ty = y + floorOffset (std::cos (theta) * (2.0f * r3 * distance - distance));
                // A target outside the image is dropped, not moved to the edge.
                if (tx >= 0 && ty >= 0 && tx < width && ty < height)
                    pixels[(std::size_t) ty * (std::size_t) width + (std::size_t) tx] = value;
            }
    }

    template <typename Image>
    void scatterInto (const Image& source, Image& target, float radius, int seed)
    {
        SxRef<Image> holder;
        const Image& from = readableSource (source, target, holder);
        if (&source != &target)
            target.copyPixelsFrom (source);

        seedSharedRandom (seed);
        if (from.pixels == nullptr || target.pixels == nullptr)
            return;
        for (int i = 0; i < from.height; ++i)
            for (int j = 0; j < from.width; ++j)
            {
                const float u = sharedRandomFloat(), v = sharedRandomFloat();
                // Truncation goes toward zero, so results between -1 and 0 land on column 0: u =
                // 0.3, radius 4, j = 0 gives -0.8, hence 0. Using floor would drop that pixel.
                const long long x = truncOffset (u * radius + (float) j - radius / 2.0f);
                const long long y = truncOffset (v * radius + (float) i - radius / 2.0f);
                if (x >= 0 && y >= 0 && x < target.width && y < target.height)
                    target.pixels[(std::size_t) y * (std::size_t) target.width + (std::size_t) x]
                        = from.pixels[(std::size_t) i * (std::size_t) from.width + (std::size_t) j];
            }
    }
}

void scatterPixelsRgba (SxImageRgbaBytes& image, float distance, int seed)
{
    scatterInPlace (image.pixels, image.width, image.height, distance, seed, kPi);
}

void scatterPixels (SxImageAlphaByte& image, float distance, int seed)
{
    scatterInPlace (image.pixels, image.width, image.height, distance, seed, 2.0f * kPi);
}

void scatterPixelsRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius, int seed)
{
    scatterInto (source, target, radius, seed);
}

void scatterPixelsAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, int seed)
{
    scatterInto (source, target, radius, seed);
}
