/*
 * Runs prepareSketchBase on synthetic photos and checks both of its results: the outline it
 * returns and the filtered photo it leaves in the image passed in. Because the input is
 * overwritten, a repeat run needs a freshly built photo. The helpers supply a photo with known
 * edges, a round mask and settings that skip the working size, and they copy pixels into vectors
 * so that whole images can be compared by value.
 */
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "shading/pencil/SketchBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using PackedArgb::fromArgb;

namespace
{
    // The copy outlives later changes to the image, and a vector comparison covers the length as
    // well as the values.
    std::vector<std::uint8_t> bytesOf (const SxImageAlphaByte& image)
    {
        return std::vector<std::uint8_t> (image.pixels, image.pixels + image.getPixelCount());
    }

    std::vector<std::uint32_t> wordsOf (const SxImageRgbaBytes& image)
    {
        return std::vector<std::uint32_t> (image.pixels, image.pixels + image.getPixelCount());
    }

    /** A light photo with a dark square in the middle. */
    SxRef<SxImageRgbaBytes> squareFixture (int w, int h)
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The strict comparison leaves the border columns light. For w = 100 the centre is
                // 50 and w / 5 is 20, so the square spans x = 31 to 69.
                const bool inside = std::abs (x - w / 2) < w / 5 && std::abs (y - h / 2) < h / 5;
                image->setPixel (inside ? fromArgb (255, 30, 40, 50) : fromArgb (255, 220, 210, 200), x, y);
            }
        return image;
    }

    // A pixel is set when its centre lies within (side - 1) / 2 of the middle. For side 9 the
    // radius is 4: the middle of each side is set, but a corner at distance 5.66 stays 0.
    SxRef<SxImageAlphaByte> discMask (int side)
    {
        auto mask = sxAdopt (SxImageAlphaByte::createBlank (side, side));
        const float c = (float) (side - 1) * 0.5f;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                mask->pixels[y * side + x] = std::hypot ((float) x - c, (float) y - c) <= c ? 255 : 0;
        return mask;
    }

    SketchBaseSettings ownWidth()
    {
        SketchBaseSettings s;
        s.shouldUseWorkingSize = false;   // keeps the tests small
        return s;
    }
}

TEST (SketchBase, OutlineFollowsTheEdgesAtThePhotosSize)
{
    // One wide and one tall photo, so a mix-up of width and height would show.
    for (auto size : { std::pair<int, int> (100, 75), std::pair<int, int> (75, 110) })
    {
        SCOPED_TRACE (testing::Message() << size.first << " x " << size.second);
        auto image = squareFixture (size.first, size.second);
        auto mask = discMask (9);
        auto outline = prepareSketchBase (*image, *mask, ownWidth());
        ASSERT_NE (outline, nullptr);
        EXPECT_EQ (outline->width, size.first);
        EXPECT_EQ (outline->height, size.second);
        EXPECT_EQ (image->width, size.first);
        EXPECT_EQ (image->height, size.second);

        // Bright on the square's edge, dark on the flat ground and the flat inside.
        const int w = size.first, h = size.second;
        // This is the last light column beside the square: 30 for width 100, where the dark pixels
        // begin at 31.
        const int edgeX = w / 2 - w / 5;
        const auto at = [&] (int x, int y) { return (int) outline->pixels[y * w + x]; };
        EXPECT_GT (at (edgeX, h / 2), at (3, 3) + 60);
        EXPECT_GT (at (edgeX, h / 2), at (w / 2, h / 2) + 60);

        // The filtered image keeps the ground and the square apart.
        EXPECT_GT (PackedArgb::getRed (image->getPixel (3, 3)), 180);
        EXPECT_LT (PackedArgb::getRed (image->getPixel (w / 2, h / 2)), 80);
    }
}

TEST (SketchBase, TransparencyBecomesGreyAndResultsRepeat)
{
    // The image is never painted, so what the filter sees comes from its handling of transparent
    // pixels. The result must be opaque.
    auto clear = sxAdopt (SxImageRgbaBytes::createBlank (40, 30));
    auto mask = discMask (7);
    auto flatOutline = prepareSketchBase (*clear, *mask, ownWidth());
    ASSERT_NE (flatOutline, nullptr);
    // The filter's weighted mean of a flat 127 truncates to 126.
    EXPECT_EQ (wordsOf (*clear), std::vector<std::uint32_t> (1200, fromArgb (255, 126, 126, 126)));
    const auto flatBytes = bytesOf (*flatOutline);
    // A flat picture has no edges, so the outline must be uniform. Its actual level is left open,
    // hence the comparison with its own first byte.
    EXPECT_EQ (flatBytes, std::vector<std::uint8_t> (1200, flatBytes[0]));

    SketchBaseSettings scattered = ownWidth();
    scattered.scatter = 6.0f;
    scattered.crispness = 0.2f;
    // Two separate photos are needed because each run filters its input in place. Equal results
    // with scatter switched on mean that the scattering repeats from run to run.
    auto first = squareFixture (50, 40), second = squareFixture (50, 40);
    auto a = prepareSketchBase (*first, *mask, scattered);
    auto b = prepareSketchBase (*second, *mask, scattered);
    EXPECT_EQ (bytesOf (*a), bytesOf (*b));
    EXPECT_EQ (wordsOf (*first), wordsOf (*second));

    // No pixels: nothing made. Values that are not numbers still give an outline.
    SxImageRgbaBytes* empty = SxImageRgbaBytes::createBlank (0, 0);
    // The null result is the signal for an empty image, so callers must test the pointer before
    // using it.
    EXPECT_EQ (prepareSketchBase (*empty, *mask, ownWidth()), nullptr);
    empty->release();
    SketchBaseSettings odd = ownWidth();
    odd.lineWeight = odd.outlineGain = odd.crispness = odd.scatter = std::nanf ("");
    // The photo here is the already filtered one from above. That is enough, since only the
    // existence and width of the outline are checked.
    auto oddOutline = prepareSketchBase (*first, *mask, odd);
    ASSERT_NE (oddOutline, nullptr);
    EXPECT_EQ (oddOutline->width, 50);
}
