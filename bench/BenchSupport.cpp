#include "bench/BenchSupport.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>

namespace benchsupport
{
    SxRef<SxImageRgbaBytes> makePhoto()
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x)
            {
                const int wave = (int) (60.0 * std::sin (x * 0.01) * std::cos (y * 0.013));
                image->pixels[(std::size_t) y * kPhotoWidth + (std::size_t) x] = PackedArgb::fromArgb (
                    255, (std::uint8_t) std::clamp (x * 200 / kPhotoWidth + wave, 0, 255),
                    (std::uint8_t) std::clamp (y * 200 / kPhotoHeight - wave, 0, 255), (std::uint8_t) ((x * 7 + y * 13) & 0x3f));
            }
        return image;
    }
}
