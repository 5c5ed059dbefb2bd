#include "layers/effect/kit/RenderFingerprints.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

/* An image's fingerprint keeps a render step's result while the step reads the same
   pixels: any one pixel changed, two swapped or the same pixels in another shape must
   give another fingerprint, or the step would keep a stale result. */

namespace
{
    SxRef<SxImageRgbaBytes> patternImage (int width, int height)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (width, height));
        std::uint32_t x = 2463534242u;
        for (int i = 0; i < width * height; ++i)
        {
            x ^= x << 13; x ^= x >> 17; x ^= x << 5;
            image->pixels[i] = x;
        }
        return image;
    }
}

TEST (RenderFingerprintsTest, AnyPixelChangedOrMovedChangesTheImageFingerprint)
{
    // 11 columns: two whole groups of four and three left over; 600 x 400 is split
    // into row bands on several threads.
    for (const auto [width, height] : { std::pair { 11, 5 }, std::pair { 600, 400 } })
    {
        const auto image = patternImage (width, height);
        const std::uint64_t original = imageFingerprint (*image);
        SxRef<SxImageRgbaBytes> copy (image->clone());
        EXPECT_EQ (imageFingerprint (*copy), original) << width;

        for (const auto [x, y] : { std::pair { 0, 0 }, std::pair { 1, 0 }, std::pair { 2, 1 }, std::pair { 3, 2 },
                                   std::pair { 8, 3 }, std::pair { 10, height - 1 }, std::pair { width - 1, height / 2 } })
        {
            auto& pixel = copy->pixels[y * width + x];
            const std::uint32_t kept = pixel;
            pixel ^= 1u;
            EXPECT_NE (imageFingerprint (*copy), original) << width << ": pixel " << x << ", " << y;
            pixel = kept;
        }

        // Neighbours swapped (each group of four), and the last pixel of a row with the
        // first of the next.
        for (const int i : { 0, 3, width - 1 })
        {
            std::swap (copy->pixels[i], copy->pixels[i + 1]);
            EXPECT_NE (imageFingerprint (*copy), original) << width << ": swapped at " << i;
            std::swap (copy->pixels[i], copy->pixels[i + 1]);
        }
        EXPECT_EQ (imageFingerprint (*copy), original);
    }

    // The same pixels in another shape.
    const auto wide = patternImage (12, 4);
    SxRef<SxImageRgbaBytes> tall (SxImageRgbaBytes::createWrapping (4, 12, wide->pixels));
    EXPECT_NE (imageFingerprint (*tall), imageFingerprint (*wide));
}
