/*
 * Hashes an image's size and a fixed number of colour samples, so the work does not grow with the
 * photo; a change that falls only between the sampled pixels leaves the stamp as it was.
 */
#include "layers/mask/ImageStamp.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

namespace
{
    constexpr std::uint32_t kFnvOffset = 2166136261u;
    constexpr std::uint32_t kFnvPrime = 16777619u;
    constexpr int kSamplesPerAxis = 64;

    std::uint32_t mix (std::uint32_t h, std::uint32_t value) noexcept { return (h ^ value) * kFnvPrime; }
}

std::int32_t computeImageStamp (const SxImageRgbaBytes* image) noexcept
{
    if (image == nullptr || image->pixels == nullptr || image->width <= 0 || image->height <= 0)
        return 0;

    const int w = image->width;
    const int h = image->height;
    std::uint32_t hash = kFnvOffset;
    hash = mix (hash, (std::uint32_t) w);
    hash = mix (hash, (std::uint32_t) h);
    for (int r = 0; r < kSamplesPerAxis; ++r)
    {
        // The factor is 1/64, which keeps y within 0..h-1: with h = 100, r = 0 gives 0 and r = 63
        // gives 99. Below 64 rows some rows are sampled more than once.
        const int y = (int) (((float) r + 0.5f) * 0.015625f * (float) h);
        for (int s = 0; s < kSamplesPerAxis; ++s)
        {
            const int x = (int) (((float) s + 0.5f) * 0.015625f * (float) w);
            const std::uint32_t p = image->getPixel (x, y);
            hash = mix (hash, PackedArgb::getRed (p));
            hash = mix (hash, PackedArgb::getGreen (p));
            hash = mix (hash, PackedArgb::getBlue (p));
        }
    }
    // Clearing the top bit keeps the signed result from being negative.
    return (std::int32_t) (hash & 0x7fffffffu);
}
