/*
 * Checks the float RGBA image class with ramp images whose channels spell out each pixel's own
 * coordinates, so a pixel that lands in the wrong place differs from the right one. A test builds
 * its images with the factories or makeRamp, runs one operation and compares the result with
 * rampAt, zero or a marker value. The handles own the images, and no image is shared between
 * tests.
 */
#include "core/raster/SxImageRgbaFloat.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace
{
    using FloatImage = SxRef<SxImageRgbaFloat>;

    FloatPixel pixelOf (float a, float b = 0.0f, float c = 0.0f, float d = 0.0f) { return FloatPixel { { a, b, c, d } }; }

    /** A w x h image whose pixel (x, y) holds (x, y, x + 10 y, 1). */
    FloatImage makeRamp (int w, int h)
    {
        FloatImage image (SxImageRgbaFloat::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (pixelOf ((float) x, (float) y, (float) (x + 10 * y), 1.0f), x, y);
        return image;
    }

    // Computes the expected value without reading an image, so its formula has to match makeRamp;
    // rampAt (2, 1) is (2, 1, 12, 1).
    FloatPixel rampAt (int x, int y) { return pixelOf ((float) x, (float) y, (float) (x + 10 * y), 1.0f); }
}

TEST (SxImageRgbaFloat, FactoriesAndOwnership)
{
    FloatImage blank (SxImageRgbaFloat::createBlank (3, 2));
    EXPECT_EQ (blank->width, 3);
    EXPECT_EQ (blank->height, 2);
    EXPECT_TRUE (blank->ownsPixels);
    // A count of 1 shows that the handle took over the factory's reference and added none.
    EXPECT_EQ (blank->getReferenceCount(), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (blank->getPixel (x, y), FloatPixel {});

    FloatImage empty (SxImageRgbaFloat::createEmpty());
    EXPECT_EQ (empty->width, 0);
    EXPECT_EQ (empty->height, 0);
    EXPECT_EQ (empty->pixels, nullptr);
    EXPECT_FALSE (empty->ownsPixels);

    // The last pair is about 4.6e18 pixels; at four floats each the byte count exceeds 64 bits, so
    // a wrapped product could pass for a small size.
    const std::pair<int, int> hostile[] = { { -1, 1 }, { 1, -5 },
                                            { std::numeric_limits<int>::max(), std::numeric_limits<int>::max() } };
    for (const auto& [w, h] : hostile)
    {
        EXPECT_EQ (SxImageRgbaFloat::tryCreateBlank (w, h), nullptr) << w << " x " << h;
        EXPECT_THROW (SxImageRgbaFloat::createBlank (w, h), std::bad_alloc) << w << " x " << h;
    }
}

TEST (SxImageRgbaFloat, PixelAccessOutsideTheImage)
{
    FloatImage image = makeRamp (3, 2);
    const FloatPixel marker = pixelOf (7, 7, 7, 7);
    // Computed as a plain index, (3, 0) in a 3 wide image would be pixel (0, 1), so each
    // coordinate needs its own range check.
    const std::pair<int, int> outside[] = { { -1, 0 }, { 3, 0 }, { 0, -1 }, { 0, 2 }, { std::numeric_limits<int>::min(), 1 } };
    for (const auto& [x, y] : outside)
    {
        EXPECT_EQ (image->getPixel (x, y), FloatPixel {}) << x << "," << y;
        FloatPixel out = marker;
        image->getPixelIfInside (out, x, y);
        EXPECT_EQ (out, marker) << x << "," << y;
        image->setPixel (marker, x, y);   // ignored
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (image->getPixel (x, y), rampAt (x, y));

    FloatPixel out = marker;
    image->getPixelIfInside (out, 2, 1);
    EXPECT_EQ (out, rampAt (2, 1));
    EXPECT_EQ (image->getRow (1)[2], rampAt (2, 1));
    // Rows follow each other without padding, so row 1 of a 3 wide image starts at pixel 3.
    EXPECT_EQ (image->getRow (1), image->pixels + 3);
}

TEST (SxImageRgbaFloat, CloneHasItsOwnBuffer)
{
    FloatImage image = makeRamp (4, 3);
    FloatImage copy (image->clone());
    ASSERT_EQ (copy->width, 4);
    ASSERT_EQ (copy->height, 3);
    EXPECT_TRUE (copy->ownsPixels);
    EXPECT_NE (copy->pixels, image->pixels);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (copy->getPixel (x, y), rampAt (x, y));

    // With a shared buffer this would wipe the original too.
    copy->clear();
    EXPECT_EQ (copy->getPixel (3, 2), FloatPixel {});
    EXPECT_EQ (image->getPixel (3, 2), rampAt (3, 2));

    FloatImage empty (SxImageRgbaFloat::createEmpty());
    FloatImage emptyCopy (SxImageRgbaFloat::createCopyOf (*empty));
    EXPECT_EQ (emptyCopy->pixels, nullptr);
}

TEST (SxImageRgbaFloat, CopyPixelsFromLimitsToCommonArea)
{
    FloatImage source = makeRamp (3, 3);

    FloatImage larger (SxImageRgbaFloat::createBlank (4, 4));
    larger->copyPixelsFrom (*source);
    EXPECT_EQ (larger->getPixel (2, 2), rampAt (2, 2));
    EXPECT_EQ (larger->getPixel (3, 0), FloatPixel {});
    EXPECT_EQ (larger->getPixel (0, 3), FloatPixel {});

    FloatImage smaller (SxImageRgbaFloat::createBlank (2, 2));
    smaller->copyPixelsFrom (*source);
    EXPECT_EQ (smaller->getPixel (1, 1), rampAt (1, 1));
    // A flat copy that ignored the widths would put source pixel (2, 0) here.
    EXPECT_EQ (smaller->getPixel (0, 1), rampAt (0, 1));
}

TEST (SxImageRgbaFloat, CopyRectFrom)
{
    struct Case
    {
        const char* name;
        // Edges are inclusive: { 1, 1, 2, 2 } covers two columns and two rows, four pixels.
        PixelRect rect;
        float px, py;
        std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> moves;   // destination <- source
        int written;
    };
    // Source pixel (x, y) goes to the point plus (x, y) minus the rect's top left corner, and
    // pixels outside either image are dropped. In "negative rect" pixel (0, 0) goes to (0 + 2, 0 +
    // 1) = (2, 1). Fractions are cut off, so 0.5 to 1.5 means 0 to 1.
    const Case cases[] =
    {
        { "block to origin", { 1, 1, 2, 2 }, 0, 0, { { { 0, 0 }, { 1, 1 } }, { { 1, 0 }, { 2, 1 } }, { { 0, 1 }, { 1, 2 } }, { { 1, 1 }, { 2, 2 } } }, 4 },
        { "beyond destination right", { 0, 0, 3, 0 }, 2, 1, { { { 2, 1 }, { 0, 0 } } }, 1 },
        { "beyond source", { 2, 2, 9, 9 }, 0, 0, { { { 0, 0 }, { 2, 2 } }, { { 1, 1 }, { 3, 3 } } }, 4 },
        { "negative rect", { -2, -1, 0, 0 }, 0, 0, { { { 2, 1 }, { 0, 0 } } }, 1 },
        { "negative point", { 0, 0, 1, 1 }, -1, -1, { { { 0, 0 }, { 1, 1 } } }, 1 },
        { "fractions", { 0.5f, 0.5f, 1.5f, 1.5f }, 0.5f, 0.5f, { { { 0, 0 }, { 0, 0 } }, { { 1, 1 }, { 1, 1 } } }, 4 },
        { "wholly outside", { 10, 10, 12, 12 }, 0, 0, {}, 0 },
        { "empty rect", { 2, 2, 1, 1 }, 0, 0, {}, 0 },
    };

    FloatImage source = makeRamp (4, 4);
    const FloatPixel marker = pixelOf (-1, -1, -1, -1);
    for (const auto& c : cases)
    {
        FloatImage target (SxImageRgbaFloat::createBlank (3, 3));
        for (int i = 0; i < 9; ++i)
            target->pixels[i] = marker;

        target->copyRectFrom (*source, c.rect, { c.px, c.py });
        for (const auto& [to, from] : c.moves)
            EXPECT_EQ (target->getPixel (to.first, to.second), rampAt (from.first, from.second)) << c.name;

        // Counts all changed pixels, because moves may list just some of them; no ramp pixel
        // equals the marker.
        int written = 0;
        for (int i = 0; i < 9; ++i)
            written += target->pixels[i] != marker ? 1 : 0;
        EXPECT_EQ (written, c.written) << c.name;
    }

    // Overlapping move inside one image reads every pixel before overwriting it.
    FloatImage self = makeRamp (4, 4);
    // Copying in place row by row from the top would carry pixel (0, 0) along the diagonal to (3,
    // 3).
    self->copyRectFrom (*self, PixelRect (0, 0, 2, 2), { 1.0f, 1.0f });
    EXPECT_EQ (self->getPixel (1, 1), rampAt (0, 0));
    EXPECT_EQ (self->getPixel (3, 3), rampAt (2, 2));
    EXPECT_EQ (self->getPixel (2, 3), rampAt (1, 2));

    FloatImage empty (SxImageRgbaFloat::createEmpty());
    // An empty image on either side leaves no common area, and its null pixels pointer must not be
    // read or written.
    empty->copyRectFrom (*source, PixelRect (0, 0, 3, 3), { 0.0f, 0.0f });
    source->copyRectFrom (*empty, PixelRect (0, 0, 3, 3), { 0.0f, 0.0f });
    EXPECT_EQ (source->getPixel (3, 3), rampAt (3, 3));
}
