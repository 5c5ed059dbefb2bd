/*
 * Exercises the reference-counted 32-bit image type: lifetime, ids, factories, pixel access, block
 * copies, fills, colour conversion, swap files and exchange with 8-bit alpha images. Images come
 * from blank and pattern, or as raw pointers from a factory that are released by hand or handed to
 * sxAdopt. Several clipping operations run on a GuardedImage, which lets a test check for stray
 * writes as well as for wrong pixels. Ids come from one process-wide counter, so id checks depend
 * on which images were created earlier. Rectangles include their right and bottom edges, so { 1,
 * 1, 2, 2 } covers four pixels.
 */
#include "tests/core/CoreTestHelpers.h"
#include "RgbaTestImages.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

using namespace rgbatest;

namespace
{
    // Made during static initialisation, before any test runs: the first image of the process.
    const juce::String firstImageId = []
    {
        // The id has to be copied out before release, because that drops the sole reference and
        // destroys the image. Another static initialiser that creates an image earlier would take
        // id 1 and break the check on this value.
        auto* image = SxImageRgbaBytes::createEmpty();
        const juce::String id = image->id;
        image->release();
        return id;
    }();
}

//==============================================================================
TEST (SxSmartPtr, CountStartsAtOneAndReleaseDestroys)
{
    // Held as a raw pointer so that the count is changed only by the calls below: 1 from the
    // factory, 2 after retain, back to 1, then destroyed.
    auto* image = SxImageRgbaBytes::createBlank (2, 2);
    EXPECT_EQ (image->getReferenceCount(), 1);
    image->retain();
    EXPECT_EQ (image->getReferenceCount(), 2);
    image->release();
    EXPECT_EQ (image->getReferenceCount(), 1);
    image->release();   // destroyed here; the sanitiser/leak checks see a double free otherwise
}

TEST (SxSmartPtr, CountingIsSafeAcrossThreads)
{
    // This handle keeps its own reference during the whole run, so the count cannot reach zero
    // while the threads work. A lost update among the 160000 retain and release pairs would leave
    // a count other than 1 or destroy the image early.
    auto image = blank (1, 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([&]
        {
            for (int i = 0; i < 20000; ++i)
            {
                image->retain();
                image->release();
            }
        });
    for (auto& t : threads)
        t.join();
    // Read after the joins, when no thread can still be changing the count.
    EXPECT_EQ (image->getReferenceCount(), 1);
}

//==============================================================================
TEST (SxImageRgbaBytes, FirstImageIsOneAndIdsCountUp)
{
    EXPECT_EQ (firstImageId, "1");

    // Compared by difference, since earlier tests have already used up an unknown number of ids.
    // If a gets n, b gets n + 1 and the clone n + 2, which holds only while nothing else creates
    // images in between.
    auto a = blank (1, 1);
    auto b = blank (1, 1);
    EXPECT_EQ (b->id.getLargeIntValue(), a->id.getLargeIntValue() + 1);

    // A clone is a new image with its own id; sharing the id would also make both point at the
    // same swap file name.
    auto copy = sxAdopt (a->clone());
    EXPECT_NE (copy->id, a->id);
    EXPECT_EQ (copy->id.getLargeIntValue(), b->id.getLargeIntValue() + 1);
    EXPECT_NE (copy->id, "1");
    EXPECT_TRUE (copy->id.containsOnly ("0123456789"));
}

TEST (SxImageRgbaBytes, IdsStayUniqueAcrossThreads)
{
    constexpr int kThreads = 8, kPerThread = 500;
    // The outer vector gets its full size before the threads start and is not resized afterwards.
    // Thread t appends only to its own inner list, so no lock is needed.
    std::vector<std::vector<juce::String>> ids (kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back ([&ids, t]
        {
            for (int i = 0; i < kPerThread; ++i)
            {
                auto* image = SxImageRgbaBytes::createEmpty();
                ids[(size_t) t].push_back (image->id);
                image->release();
            }
        });
    for (auto& t : threads)
        t.join();

    // A set drops duplicates, so two images sharing an id would leave fewer than 8 * 500 = 4000
    // entries.
    std::set<juce::String> unique;
    for (auto& list : ids)
        unique.insert (list.begin(), list.end());
    EXPECT_EQ (unique.size(), (size_t) (kThreads * kPerThread));
}

TEST (SxImageRgbaBytes, Factories)
{
    auto empty = sxAdopt (SxImageRgbaBytes::createEmpty());
    EXPECT_EQ (empty->pixels, nullptr);
    EXPECT_EQ (empty->width, 0);
    EXPECT_FALSE (empty->ownsPixels);
    EXPECT_FALSE (empty->swappedOut);

    auto image = blank (3, 2);
    ASSERT_NE (image->pixels, nullptr);
    EXPECT_TRUE (image->ownsPixels);
    EXPECT_FALSE (image->swappedOut);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (image->pixels[i], 0u);
    // Three pixels of four bytes each, with no padding at the end of a row.
    EXPECT_EQ (image->getRowBytes(), 12);
    EXPECT_EQ (image->getBoundsFloat(), juce::Rectangle<float> (0, 0, 3, 2));

    auto flat = blank (0, 5);   // a zero-sized blank has no pixels but keeps its size
    EXPECT_EQ (flat->pixels, nullptr);
    EXPECT_EQ (flat->height, 5);

    // Declared outside the inner block so that it outlives the wrapping image and can still be
    // read once that image is destroyed.
    std::uint32_t buffer[4] = { 1, 2, 3, 4 };
    {
        auto wrapped = sxAdopt (SxImageRgbaBytes::createWrapping (2, 2, buffer));
        EXPECT_EQ (wrapped->pixels, buffer);
        EXPECT_FALSE (wrapped->ownsPixels);
        // The colour comes first, then x and y. Position (1, 1) in an image two pixels wide is
        // index 1 * 2 + 1 = 3, the element checked below.
        wrapped->setPixel (9, 1, 1);
    }
    EXPECT_EQ (buffer[3], 9u);   // used in place and not freed

    auto source = pattern (4, 3);
    // The three copies are made before the first pass of the loop, and each one arrives with a
    // single reference that the loop body has to release.
    for (auto* copy : { SxImageRgbaBytes::createCopyOf (*source), SxImageRgbaBytes::createBlockCopyOf (*source), source->clone() })
    {
        EXPECT_TRUE (copy->equals (*source));
        EXPECT_NE (copy->pixels, source->pixels);
        EXPECT_NE (copy->id, source->id);
        EXPECT_EQ (copy->getReferenceCount(), 1);
        copy->release();
    }
}

TEST (SxImageRgbaBytes, CopiesInMemoryThatHeldOtherBytesEqualTheirSource)
{
    // Copies take buffers that are not cleared first: every pixel must come from the
    // source, and a source without pixels still gives a blank copy. The heap is handed
    // a block of the same size full of other bytes first, so a copy is likely to reuse it.
    const std::pair<int, int> sizes[] = { { 1, 1 }, { 4, 3 }, { 701, 499 }, { 0, 5 } };
    for (const auto& [w, h] : sizes)
        for (const bool withPixels : { true, false })
        {
            SCOPED_TRACE (juce::String (w) + " x " + juce::String (h) + (withPixels ? "" : ", no pixels"));
            // The zero-width case uses blank, as it has no pixels to fill. After releasePixels the
            // source still has its width and height, which the copies are expected to take over.
            auto source = w > 0 ? pattern (w, h) : blank (w, h);
            if (! withPixels)
                source->releasePixels();
            using Copy = SxImageRgbaBytes* (*) (const SxImageRgbaBytes&);
            // A common function pointer type lets one loop drive the three ways of copying. clone
            // is a member function, so it is wrapped in a lambda without captures, which converts
            // to that pointer type.
            const Copy copies[] = { &SxImageRgbaBytes::createCopyOf, &SxImageRgbaBytes::createBlockCopyOf,
                                    [] (const SxImageRgbaBytes& image) { return image.clone(); } };
            for (const Copy make : copies)
            {
                const std::size_t bytes = (std::size_t) w * (std::size_t) h * 4;
                // A failed allocation just skips the step, as it only improves the odds of
                // catching an error. A pixel the copy forgot to write could then read 0xa5a5a5a5
                // rather than the expected value.
                if (void* dirty = bytes > 0 ? std::malloc (bytes) : nullptr)
                {
                    std::memset (dirty, 0xa5, bytes);
                    std::free (dirty);
                }
                auto copy = sxAdopt (make (*source));
                // The sizes are asserted rather than expected because the loop below indexes the
                // source with the copy's pixel count.
                ASSERT_EQ (copy->width, w);
                ASSERT_EQ (copy->height, h);
                // The buffer is null exactly when the width is 0. A source that has lost its
                // pixels must therefore still produce a real, zeroed buffer.
                EXPECT_EQ (copy->pixels == nullptr, w == 0);
                for (std::size_t i = 0; i < copy->getPixelCount(); ++i)
                    ASSERT_EQ (copy->pixels[i], withPixels ? source->pixels[i] : 0u) << "pixel " << i;
            }
        }

    // Only the buffer, ownership and size are checked, since the pixel values are unspecified
    // until someone writes them.
    auto uncleared = sxAdopt (SxImageRgbaBytes::createUncleared (5, 3));
    ASSERT_NE (uncleared->pixels, nullptr);
    EXPECT_TRUE (uncleared->ownsPixels);
    EXPECT_EQ (uncleared->getPixelCount(), 15u);
    EXPECT_THROW (SxImageRgbaBytes::createUncleared (-1, 5), std::bad_alloc);
    // The pixel count is 2^62 - 2^32 + 1, which would wrap to 1 in 32-bit unsigned arithmetic. The
    // size check has to notice this instead of allocating a tiny buffer.
    EXPECT_THROW (SxImageRgbaBytes::createUncleared (INT_MAX, INT_MAX), std::bad_alloc);
    EXPECT_EQ (SxImageRgbaBytes::tryCreateUncleared (INT_MAX, INT_MAX), nullptr);
    // For the try variant a null image means failure. A zero-sized request succeeds and returns an
    // image whose pixel pointer is null, so callers must tell the two apart.
    auto none = sxAdopt (SxImageRgbaBytes::tryCreateUncleared (0, 4));
    ASSERT_NE (none, nullptr);
    EXPECT_EQ (none->pixels, nullptr);
}

TEST (SxImageRgbaBytes, ImpossibleSizesFailCleanly)
{
    // The create functions report an impossible size by throwing, while the try functions and
    // allocatePixelBuffer return null for it.
    EXPECT_THROW (SxImageRgbaBytes::createBlank (-1, 5), std::bad_alloc);
    EXPECT_THROW (SxImageRgbaBytes::createBlank (5, -1), std::bad_alloc);
    EXPECT_THROW (SxImageRgbaBytes::createBlank (INT_MAX, INT_MAX), std::bad_alloc);
    EXPECT_EQ (SxImageRgbaBytes::tryCreateBlank (-3, -3), nullptr);
    EXPECT_EQ (SxImageRgbaBytes::tryCreateBlank (INT_MAX, INT_MAX), nullptr);
    EXPECT_EQ (SxImageRgbaBytes::allocatePixelBuffer (INT_MAX, INT_MAX), nullptr);

    // A resize that throws must leave the image as it was, so size and pixels are compared with a
    // clone taken beforehand.
    auto image = pattern (4, 4);
    auto before = sxAdopt (image->clone());
    EXPECT_THROW (image->resize (-1, 10, 1), std::bad_alloc);
    EXPECT_TRUE (image->equals (*before));
}

//==============================================================================
TEST (SxImageRgbaBytes, PixelAccessOutsideTheImage)
{
    auto image = pattern (4, 3);
    // Pixels are stored row by row, so (2, 1) in an image four wide is index 1 * 4 + 2 = 6.
    const std::uint32_t inside = image->pixels[1 * 4 + 2];
    EXPECT_EQ (image->getPixel (2, 1), inside);

    // One point just past each of the four edges, then a pair of extremes for which computing an
    // index before testing the range would overflow.
    const int outside[][2] = { { -1, 0 }, { 4, 0 }, { 0, -1 }, { 0, 3 }, { INT_MIN, INT_MAX } };
    for (const auto& p : outside)
    {
        EXPECT_EQ (image->getPixel (p[0], p[1]), 0u);
        // getPixel gives 0 outside, which looks the same as a transparent black pixel.
        // getPixelIfInside leaves its output alone instead, and a preset value makes that visible.
        std::uint32_t out = 0x12345678u;
        image->getPixelIfInside (out, p[0], p[1]);
        EXPECT_EQ (out, 0x12345678u);
    }

    std::uint32_t out = 0;
    image->getPixelIfInside (out, 2, 1);
    EXPECT_EQ (out, inside);

    // The pixels are checked as well as the guards, because a missing range test need not leave
    // the buffer: (4, 0) would give index 4, which is the pixel at (0, 1).
    GuardedImage guarded (4, 3);
    for (const auto& p : outside)
        guarded.image->setPixel (0xffffffffu, p[0], p[1]);   // ignored, never written
    EXPECT_TRUE (guarded.guardsIntact());
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ (guarded.image->pixels[i], 0u);

    EXPECT_EQ (getImageRow (*image, 2), image->pixels + 8);
}

TEST (SxImageRgbaBytes, CopyPixelsFromOtherSizes)
{
    // The overlap is aligned at the top left, and target pixels beyond the 2 x 3 source keep their
    // old value, here 0.
    auto target = blank (4, 4);
    auto small = pattern (2, 3);
    target->copyPixelsFrom (*small);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (target->getPixel (x, y), (x < 2 && y < 3) ? small->getPixel (x, y) : 0u);

    // The rows differ in length, so (2, 1) is index 5 in the target but index 7 in the source.
    // Copying the buffer as one run instead of row by row would put wrong pixels there.
    GuardedImage guarded (3, 2);
    auto large = pattern (5, 5);
    guarded.image->copyPixelsFrom (*large);   // a larger source lends only what fits
    EXPECT_TRUE (guarded.guardsIntact());
    EXPECT_EQ (guarded.image->getPixel (2, 1), large->getPixel (2, 1));
}

TEST (SxImageRgbaBytes, CopyFromClipsToBothImages)
{
    auto source = pattern (5, 4);
    struct Case { PixelRect rect; float px, py; int fromX, fromY, toX, toY; int shiftX, shiftY; };
    // Expected: destination pixels (fromX..toX, fromY..toY) hold source (x - shiftX, y - shiftY).
    const Case cases[] = {
        { { 1, 1, 2, 2 }, 3, 2, 3, 2, 4, 3, 2, 1 },
        { { 0, 0, 4, 3 }, 0, 0, 0, 0, 4, 3, 0, 0 },            // whole image
        { { 3, 0, 9, 1 }, 0, 0, 0, 0, 1, 1, -3, 0 },           // rectangle beyond the source's right edge
        { { 0, 0, 4, 3 }, -2, -1, 0, 0, 2, 2, -2, -1 },        // negative destination point
        { { 0, 0, 4, 3 }, 6, 0, 0, 0, -1, -1, 0, 0 },          // right of the destination: nothing
        { { -2, 0, 1, 0 }, 0, 0, 2, 0, 3, 0, 2, 0 },           // rectangle starting left of the source
    };
    for (const auto& c : cases)
    {
        // Filled with a recognisable value so that pixels outside the copied area can be shown to
        // be untouched.
        GuardedImage target (5, 4, 0x11111111u);
        target.image->copyFrom (*source, c.rect, { c.px, c.py });
        EXPECT_TRUE (target.guardsIntact());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const bool copied = x >= c.fromX && x <= c.toX && y >= c.fromY && y <= c.toY;
                EXPECT_EQ (target.image->getPixel (x, y), copied ? source->getPixel (x - c.shiftX, y - c.shiftY) : 0x11111111u)
                    << "at " << x << "," << y << " rect " << c.rect.left << "," << c.rect.top;
            }
    }
}

TEST (SxImageRgbaBytes, CopyFromWithinOneImage)
{
    // Moving a block inside one image reads every source pixel before it is overwritten,
    // whichever way the block moves.
    struct Case { PixelRect rect; float px, py; };
    // Moving down by one row is the case where a top-to-bottom copy fails: row 1 would be
    // overwritten before it is read, and row 0 would then spread downwards. Moving up has the same
    // problem in the opposite order.
    const Case cases[] = {
        { { 0, 0, 4, 2 }, 0, 1 },   // one row down
        { { 0, 0, 3, 1 }, 1, 2 },   // down and right
        { { 0, 1, 4, 3 }, 0, 0 },   // one row up
        { { 1, 1, 4, 3 }, 0, 0 },   // up and left
    };
    for (const auto& c : cases)
    {
        auto image = pattern (5, 4);
        // A second, untouched pattern supplies the expected values, as the image itself changes
        // during the copy.
        auto original = pattern (5, 4);
        image->copyFrom (*image, c.rect, { c.px, c.py });

        // The shift is the destination point minus the rectangle's top left. For { 0, 0, 3, 1 }
        // moved to (1, 2) it is (1, 2), so pixel (4, 3) must come from (3, 1).
        const int shiftX = (int) c.px - (int) c.rect.left, shiftY = (int) c.py - (int) c.rect.top;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const int sx = x - shiftX, sy = y - shiftY;
                const bool copied = (float) sx >= c.rect.left && (float) sx <= c.rect.right
                                 && (float) sy >= c.rect.top && (float) sy <= c.rect.bottom;
                EXPECT_EQ (image->getPixel (x, y), copied ? original->getPixel (sx, sy) : original->getPixel (x, y))
                    << "at " << x << "," << y << " moving by " << shiftX << "," << shiftY;
            }
    }
}

TEST (SxImageRgbaBytes, CopyRectUnclippedNeverWritesOutside)
{
    auto source = pattern (6, 6);

    GuardedImage inside (6, 6);
    // Source columns 1 to 3 and rows 2 to 4 go to columns 2 to 4 and rows 0 to 2, hence x - 1 and
    // y + 2 in the check.
    copyRectUnclipped (*inside.image, *source, { 1, 2, 3, 4 }, { 2, 0 });
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const bool copied = x >= 2 && x <= 4 && y <= 2;
            EXPECT_EQ (inside.image->getPixel (x, y), copied ? source->getPixel (x - 1, y + 2) : 0u);
        }

    // Rectangles and points reaching outside either image copy only what exists.
    struct Case { PixelRect rect; float px, py; };
    // These cases check the guards alone; the one placed at (4, 4) has some of its pixels compared
    // further down.
    const Case cases[] = {
        { { -3, -3, 8, 8 }, 0, 0 }, { { 0, 0, 5, 5 }, 4, 4 }, { { 0, 0, 5, 5 }, -4, -4 },
        { { 2, 2, 100, 100 }, 0, 0 }, { { -1e9f, -1e9f, 1e9f, 1e9f }, 1, 1 }, { { 0, 0, 5, 5 }, 1e9f, -1e9f },
    };
    for (const auto& c : cases)
    {
        GuardedImage target (6, 6);
        copyRectUnclipped (*target.image, *source, c.rect, { c.px, c.py });
        EXPECT_TRUE (target.guardsIntact());
    }

    GuardedImage shifted (6, 6);
    // Only a 2 x 2 corner of the 6 x 6 block fits at (4, 4), so source (1, 1) is the last pixel
    // copied, and the column to the left stays 0.
    copyRectUnclipped (*shifted.image, *source, { 0, 0, 5, 5 }, { 4, 4 });
    EXPECT_EQ (shifted.image->getPixel (4, 4), source->getPixel (0, 0));
    EXPECT_EQ (shifted.image->getPixel (5, 5), source->getPixel (1, 1));
    EXPECT_EQ (shifted.image->getPixel (3, 5), 0u);
}

TEST (SxImageRgbaBytes, ClearAndFill)
{
    GuardedImage g (5, 4, 0xffffffffu);
    // The right edge 1.5 drops to column 1, and the others are cut to column 0 and row 3. That
    // clears columns 0 and 1 in rows 1 to 3.
    clearImageRect (*g.image, { -2, 1, 1.5f, 10 });   // part outside: ignored
    EXPECT_TRUE (g.guardsIntact());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (g.image->getPixel (x, y), (x <= 1 && y >= 1) ? 0u : 0xffffffffu);

    clearImage (*g.image);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (g.image->pixels[i], 0u);

    struct Case { PixelRect rect; int x0, y0, x1, y1; };
    // Fractions are cut off at both edges, so 2.7 to 4.2 fills columns 2 to 4. With inclusive
    // edges { 0, 0, 0, 0 } would name the single pixel (0, 0), but it fills the whole image, so
    // that pixel cannot be filled alone this way.
    const Case cases[] = {
        { PixelRect::unset(), 0, 0, 4, 3 },
        { { 0, 0, 0, 0 }, 0, 0, 4, 3 },           // all-zero counts as unset
        { { -5, -5, 2, 2 }, 0, 0, 2, 2 },
        { { 2.7f, 1, 4.2f, 1 }, 2, 1, 4, 1 },
        { { 3, 3, 100, 100 }, 3, 3, 4, 3 },
    };
    const std::uint32_t colour = argb (255, 1, 2, 3);
    for (const auto& c : cases)
    {
        GuardedImage image (5, 4);
        image.image->fillRect (c.rect, colour);
        EXPECT_TRUE (image.guardsIntact());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ (image.image->getPixel (x, y), (x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1) ? colour : 0u);
    }

    auto image = blank (3, 3);
    image->fill (colour);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (image->pixels[i], colour);
}

TEST (SxImageRgbaBytes, ByteOrderAndPremultiplication)
{
    auto image = blank (2, 1);
    image->pixels[0] = argb (1, 2, 3, 4);
    image->pixels[1] = argb (200, 100, 50, 25);
    image->toRgbaByteOrder();
    // Read as bytes because the order in memory is what counts here: red, green, blue, then alpha.
    // Converting back must restore both pixels exactly.
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (image->pixels);
    EXPECT_EQ (bytes[0], 2);
    EXPECT_EQ (bytes[1], 3);
    EXPECT_EQ (bytes[2], 4);
    EXPECT_EQ (bytes[3], 1);
    image->toArgbByteOrder();
    EXPECT_EQ (image->pixels[0], argb (1, 2, 3, 4));
    EXPECT_EQ (image->pixels[1], argb (200, 100, 50, 25));

    struct Case { std::uint32_t in, premultiplied; };
    // With alpha 51 the factor is 51 / 255 = 0.2, so 100, 255 and 7 become 20, 51 and 1.4, cut to
    // 1. With alpha 0 the colour is lost and cannot be recovered later.
    const Case premultiply[] = {
        { argb (255, 10, 20, 30), argb (255, 10, 20, 30) },
        { argb (0, 10, 20, 30), argb (0, 0, 0, 0) },
        { argb (51, 100, 255, 7), argb (51, 20, 51, 1) },          // k = 0.2, truncated
    };
    for (const auto& c : premultiply)
    {
        image->pixels[0] = c.in;
        image->premultiplyAlpha();
        EXPECT_EQ (image->pixels[0], c.premultiplied);
    }

    // Here the second field holds the expected result of undoing the multiplication. 64 * 255 /
    // 128 = 127.5 is cut to 127, and 200 * 255 / 100 = 510 is clamped to 255. Alpha 0 must give 0
    // instead of dividing by zero.
    const Case unpremultiply[] = {
        { argb (128, 64, 64, 64), argb (128, 127, 127, 127) },
        { argb (0, 90, 90, 90), argb (0, 0, 0, 0) },
        { argb (100, 200, 50, 0), argb (100, 255, 127, 0) },       // clamped at 255
        { argb (255, 1, 2, 3), argb (255, 1, 2, 3) },
    };
    for (const auto& c : unpremultiply)
    {
        image->pixels[0] = c.in;
        image->unpremultiplyAlpha();
        EXPECT_EQ (image->pixels[0], c.premultiplied);
    }

    // Reversed order: bytes alpha, blue, green, red.
    image->pixels[0] = PackedArgb::fromArgb (128, 10, 20, 64);
    // Alpha 0 covers the division by zero on this path too. For the first pixel, 64, 20 and 10
    // times 255 / 128 give red 127, green 39 and blue 19 after cutting, now in the usual order.
    image->pixels[1] = PackedArgb::fromArgb (0, 10, 20, 64);
    image->unpremultiplyFromReversedOrder();
    EXPECT_EQ (image->pixels[0], argb (128, 127, 39, 19));
    EXPECT_EQ (image->pixels[1], 0u);
}

TEST (SxImageRgbaBytes, SimpleEdits)
{
    auto image = blank (3, 2);
    // Each colour becomes 255 minus itself, so 100 turns into 155, while alpha stays 7. An
    // untouched pixel turns white but remains fully transparent.
    image->pixels[0] = argb (7, 0, 100, 255);
    image->invertColours();
    EXPECT_EQ (image->pixels[0], argb (7, 255, 155, 0));
    EXPECT_EQ (image->pixels[1], argb (0, 255, 255, 255));

    // The same arguments to pattern give identical images, and a different third argument changes
    // the content. The last image also has six pixels but another shape, so equal pixel counts are
    // not enough for equality.
    auto a = pattern (3, 2), b = pattern (3, 2), c = pattern (3, 2, 7), d = pattern (2, 3);
    EXPECT_TRUE (a->equals (*b));
    EXPECT_FALSE (a->equals (*c));
    EXPECT_FALSE (a->equals (*d));

    // Flips: odd sizes keep the middle column or row.
    auto flipped = pattern (3, 3);
    auto original = sxAdopt (flipped->clone());
    flipped->flip (true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (flipped->getPixel (x, y), original->getPixel (2 - x, y));
    // A second horizontal flip restores the image, so the vertical flip can be compared with the
    // same original.
    flipped->flip (true);
    flipped->flip (false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (flipped->getPixel (x, y), original->getPixel (x, 2 - y));
}

TEST (SxImageRgbaBytes, BoundsAboveAndDirection)
{
    auto image = blank (6, 5);
    // When no pixel qualifies, the result is the inverted rectangle (width, height, 0, 0). Callers
    // can recognise it by left being greater than right.
    auto none = image->boundsAbove (0);
    EXPECT_EQ (none, PixelRect (6, 5, 0, 0));

    image->setPixel (argb (10, 0, 0, 0), 4, 1);
    image->setPixel (argb (200, 0, 0, 0), 1, 3);
    image->setPixel (argb (200, 0, 0, 0), 2, 2);
    // The points (4, 1), (1, 3) and (2, 2) span columns 1 to 4 and rows 1 to 3. With threshold 10
    // the first point drops out, leaving columns 1 to 2 and rows 2 to 3.
    EXPECT_EQ (image->boundsAbove (0), PixelRect (1, 1, 4, 3));
    EXPECT_EQ (image->boundsAbove (10), PixelRect (1, 2, 2, 3));   // strictly greater than the threshold

    auto dir = blank (2, 1);
    dir->pixels[0] = argb (0, 255, 0, 0);      // u = 255, v = 0
    dir->pixels[1] = argb (0, 0, 255, 0);      // u = 0, v = 255
    // Positions are cut to whole pixels, so (0.5, 0.9) reads pixel (0, 0) and (1.2, 0) reads pixel
    // (1, 0). The angle runs from u towards v, giving 0 for pure u and half pi for pure v.
    EXPECT_NEAR (dir->directionAt (0.5f, 0.9f), 0.0f, 1e-6f);
    EXPECT_NEAR (dir->directionAt (1.2f, 0.0f), juce::MathConstants<float>::halfPi, 1e-6f);
    EXPECT_EQ (dir->directionAt (-3.0f, 0.0f), 0.0f);   // outside reads 0: no direction, no NaN
}

TEST (SxImageRgbaBytes, DestroyingSwappedOutImageRemovesItsSwapFile)
{
    // Has to exist before a swap path is requested, so that the files are created and deleted
    // below this temporary folder.
    coretest::TemporaryAppDataFolder appData ("appdata");

    auto* image = SxImageRgbaBytes::createBlank (2, 2);
    // The path is kept in a local because the image no longer exists when the file is checked.
    const juce::File swap = image->getSwapFile();
    EXPECT_EQ (swap.getFileName(), image->id + ".tmp");
    EXPECT_EQ (swap.getParentDirectory().getParentDirectory(), appData.root);
    ASSERT_TRUE (swap.getParentDirectory().createDirectory());
    ASSERT_TRUE (swap.replaceWithText ("x"));
    // Set by hand, with no real swapping done: the flag together with an id is what makes the
    // destructor delete the file.
    image->swappedOut = true;
    image->release();
    EXPECT_FALSE (swap.exists());

    // Not swapped out, or without an id: nothing is deleted.
    auto* kept = SxImageRgbaBytes::createBlank (1, 1);
    const juce::File keptSwap = kept->getSwapFile();
    ASSERT_TRUE (keptSwap.replaceWithText ("x"));
    kept->release();
    EXPECT_TRUE (keptSwap.exists());

    auto* anonymous = SxImageRgbaBytes::createBlank (1, 1);
    // Taken while the image still has its id, since the file name is built from it.
    const juce::File anonymousSwap = anonymous->getSwapFile();
    ASSERT_TRUE (anonymousSwap.replaceWithText ("x"));
    anonymous->id = {};
    anonymous->swappedOut = true;
    anonymous->release();
    EXPECT_TRUE (anonymousSwap.exists());
}

TEST (SxImageRgbaBytes, ConversionsWithAlphaImages)
{
    auto alpha = sxAdopt (SxImageAlphaByte::createBlank (3, 2));
    // Gives 5, 45, 85, 125, 165 and 205, which are distinct and fit in a byte, so a value taken
    // from the wrong position shows up.
    for (int i = 0; i < 6; ++i)
        alpha->pixels[i] = (std::uint8_t) (i * 40 + 5);

    auto grey = blank (3, 2);
    grey->setFromAlpha (*alpha);
    // Position (2, 1) is alpha index 1 * 3 + 2 = 5, value 205, which goes into the three colours
    // of an opaque pixel.
    EXPECT_EQ (grey->getPixel (2, 1), argb (255, 205, 205, 205));

    auto larger = pattern (4, 3);
    auto before = sxAdopt (larger->clone());
    // The widths differ, so (1, 1) is index 4 in the alpha image, value 165, but index 5 in the
    // target. Pixel (3, 2) lies outside the 3 x 2 common area.
    larger->setFromAlpha (*alpha);   // only the common area is written
    EXPECT_EQ (larger->getPixel (1, 1), argb (255, 165, 165, 165));
    EXPECT_EQ (larger->getPixel (3, 2), before->getPixel (3, 2));

    struct Case { int channel; int shift; };
    // Channels 0 to 3 are blue, green, red and alpha, from the lowest byte up. Channel 7 shows
    // that a number above 3 is treated as alpha.
    const Case cases[] = { { 0, 0 }, { 1, 8 }, { 2, 16 }, { 3, 24 }, { 7, 24 } };
    for (const auto& c : cases)
    {
        auto image = pattern (3, 2);
        auto original = sxAdopt (image->clone());
        image->setChannelFromAlpha (*alpha, c.channel);
        for (int i = 0; i < 6; ++i)
        {
            // For channel 1 the mask is 0x0000ff00; the bits outside it must match the original,
            // and the byte inside it must hold the alpha value.
            const std::uint32_t mask = 0xffu << c.shift;
            EXPECT_EQ (image->pixels[i] & ~mask, original->pixels[i] & ~mask);
            EXPECT_EQ ((image->pixels[i] >> c.shift) & 0xffu, alpha->pixels[i]);
        }

        auto back = sxAdopt (SxImageAlphaByte::createBlank (3, 2));
        // Reads from the original rather than the modified image, so the result cannot simply be
        // the values written a moment ago.
        original->copyChannelToAlpha (*back, c.channel);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (back->pixels[i], (original->pixels[i] >> c.shift) & 0xffu);
    }

    // A smaller alpha image: only the common area is touched.
    auto image = pattern (4, 4);
    auto original = sxAdopt (image->clone());
    image->setChannelFromAlpha (*alpha, 1);
    EXPECT_EQ (image->getPixel (3, 3), original->getPixel (3, 3));
}
