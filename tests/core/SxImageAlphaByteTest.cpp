/*
 * Pins down the 8-bit single-channel image: creation, conversion to and from colour images,
 * sampling, scaled drawing, region copies, mask arithmetic, bounds and rotation. Small images with
 * known values are built by the helpers, changed by one operation, then compared as whole value
 * lists, so a stray write shows up as well as a wrong result. Rectangles include their right and
 * bottom pixels, and fractions are truncated toward zero. Mode numbers do not mean the same thing
 * in sampling, drawing and resizing, so each is tested apart.
 */
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace
{
    using Alpha = SxRef<SxImageAlphaByte>;

    /** A w x h image holding the given values row by row (zeros when too few). */
    Alpha makeAlpha (int w, int h, std::vector<int> values = {})
    {
        // The factory returns an image with a count of one, which the reference takes over, so no
        // extra release is needed. Surplus values are ignored.
        Alpha image (SxImageAlphaByte::createBlank (w, h));
        for (size_t i = 0; i < values.size() && i < image->getPixelCount(); ++i)
            image->pixels[i] = (std::uint8_t) values[i];
        return image;
    }

    /** A w x h image whose value at (x, y) is y * 16 + x. */
    Alpha makeRamp (int w, int h)
    {
        // The upper four bits hold the row and the lower four the column, so a value tells which
        // source pixel it came from: 35 is (3, 2). This stays unique up to 16 x 16.
        Alpha image (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->pixels[y * w + x] = (std::uint8_t) (y * 16 + x);
        return image;
    }

    std::vector<int> valuesOf (const SxImageAlphaByte& image)
    {
        // An empty image has a null buffer and a count of 0, which gives an empty vector.
        return std::vector<int> (image.pixels, image.pixels + image.getPixelCount());
    }

    int at (const SxImageAlphaByte& image, int x, int y) { return image.pixels[y * image.width + x]; }
}

//==============================================================================
TEST (SxImageAlphaByte, FactoriesSetSizeCountAndZeroBuffer)
{
    Alpha blank (SxImageAlphaByte::createBlank (5, 3));
    EXPECT_EQ (blank->width, 5);
    EXPECT_EQ (blank->height, 3);
    EXPECT_EQ (blank->getReferenceCount(), 1);
    ASSERT_NE (blank->pixels, nullptr);
    EXPECT_EQ (valuesOf (*blank), std::vector<int> (15, 0));

    Alpha empty (SxImageAlphaByte::createEmpty());
    EXPECT_EQ (empty->width, 0);
    EXPECT_EQ (empty->height, 0);
    EXPECT_EQ (empty->pixels, nullptr);

    // An image without area keeps the width it was given but has no buffer, so code must test the
    // pixel count or the pointer, not the width alone.
    Alpha flat (SxImageAlphaByte::createBlank (7, 0));
    EXPECT_EQ (flat->width, 7);
    EXPECT_EQ (flat->pixels, nullptr);
    EXPECT_EQ (flat->getPixelCount(), 0u);

    // The manual retain needs its matching release: the reference drops only its own count at the
    // end of the scope.
    blank->retain();
    EXPECT_EQ (blank->getReferenceCount(), 2);
    blank->release();
    EXPECT_EQ (blank->getReferenceCount(), 1);
}

TEST (SxImageAlphaByte, HostileSizesFailCleanly)
{
    // Negative sides and a product far beyond 32 bits must fail in both factories: one reports it
    // with a null pointer, the other by throwing.
    const std::pair<int, int> sizes[] = { { -1, 4 }, { 4, -1 }, { std::numeric_limits<int>::min(), 1 },
                                          { std::numeric_limits<int>::max(), std::numeric_limits<int>::max() } };
    for (const auto& [w, h] : sizes)
    {
        EXPECT_EQ (SxImageAlphaByte::tryCreateBlank (w, h), nullptr) << w << " x " << h;
        EXPECT_THROW (SxImageAlphaByte::createBlank (w, h), std::bad_alloc) << w << " x " << h;
    }

    // Sizes beyond 16 bits are kept whole in memory.
    Alpha wide (SxImageAlphaByte::createBlank (70000, 1));
    // Cut to 16 bits, 70000 would become 4464, and the write to pixel 69999 below would land
    // outside the buffer.
    EXPECT_EQ (wide->width, 70000);
    wide->pixels[69999] = 9;
    wide->resize (70001, 1, 0);
    EXPECT_EQ (wide->width, 70001);
}

TEST (SxImageAlphaByte, CloneIsIndependentCopy)
{
    Alpha image = makeRamp (4, 3);
    Alpha copy (image->clone());
    EXPECT_EQ (copy->getReferenceCount(), 1);
    EXPECT_NE (copy->pixels, image->pixels);
    EXPECT_EQ (valuesOf (*copy), valuesOf (*image));
    // Clearing the copy must leave the original alone: its pixel (3, 2) still holds 2 x 16 + 3 =
    // 35.
    copy->clear();
    EXPECT_EQ (at (*image, 3, 2), 35);

    Alpha empty (SxImageAlphaByte::createEmpty());
    Alpha emptyCopy (empty->clone());
    EXPECT_EQ (emptyCopy->pixels, nullptr);
}

//==============================================================================
TEST (SxImageAlphaByte, GreyFromRgbaIgnoresAlpha)
{
    SxRef<SxImageRgbaBytes> rgba (SxImageRgbaBytes::createBlank (3, 1));
    rgba->pixels[0] = PackedArgb::fromArgb (0, 10, 20, 31);      // 61 / 3 = 20
    rgba->pixels[1] = PackedArgb::fromArgb (255, 255, 255, 255);
    rgba->pixels[2] = PackedArgb::fromArgb (7, 1, 1, 0);         // 2 / 3 = 0

    Alpha grey (SxImageAlphaByte::createFromRgbaImage (*rgba));
    EXPECT_EQ (grey->width, 3);
    EXPECT_EQ (valuesOf (*grey), (std::vector<int> { 20, 255, 0 }));

    // The target starts larger than the source, so assigning has to replace its size as well as
    // its pixels.
    Alpha other = makeRamp (8, 8);
    other->assignFromRgbaImage (*rgba);
    EXPECT_EQ (other->width, 3);
    EXPECT_EQ (other->height, 1);
    EXPECT_EQ (valuesOf (*other), (std::vector<int> { 20, 255, 0 }));

    // Assigning from an empty image drops the old buffer instead of leaving stale pixels behind.
    SxRef<SxImageRgbaBytes> none (SxImageRgbaBytes::createEmpty());
    other->assignFromRgbaImage (*none);
    EXPECT_EQ (other->width, 0);
    EXPECT_EQ (other->pixels, nullptr);
}

TEST (SxImageAlphaByte, FromFrameworkImageByFormat)
{
    // ARGB: premultiplied bytes averaged; alpha 0 gives 0 whatever the colour bytes.
    juce::Image argb (juce::Image::ARGB, 3, 1, true);
    {
        // The inner scope ends the write access before the conversion below reads the image.
        juce::Image::BitmapData data (argb, juce::Image::BitmapData::writeOnly);
        const std::uint8_t bytes[3][4] = { { 64, 64, 64, 128 }, { 90, 30, 3, 0 }, { 30, 20, 10, 255 } };   // B, G, R, A
        for (int x = 0; x < 3; ++x)
            std::memcpy (data.getPixelPointer (x, 0), bytes[x], 4);
    }
    Alpha a (SxImageAlphaByte::createFromJuceImage (argb));
    // Colours are averaged as stored, without undoing the premultiplication: 192 / 3 = 64, though
    // the unmultiplied grey would be about 127. The second pixel would average 123 / 3 = 41, but
    // its zero alpha forces 0.
    EXPECT_EQ (valuesOf (*a), (std::vector<int> { 64, 0, 20 }));

    juce::Image rgb (juce::Image::RGB, 2, 2, true);
    // The mean is truncated here too: 62 / 3 gives 20.
    rgb.setPixelAt (1, 1, juce::Colour ((std::uint8_t) 10, 20, 32));
    Alpha b (SxImageAlphaByte::createFromJuceImage (rgb));
    EXPECT_EQ (valuesOf (*b), (std::vector<int> { 0, 0, 0, 20 }));

    juce::Image single (juce::Image::SingleChannel, 2, 1, true);
    {
        juce::Image::BitmapData data (single, juce::Image::BitmapData::writeOnly);
        *data.getPixelPointer (1, 0) = 77;
    }
    Alpha c (SxImageAlphaByte::createFromJuceImage (single));
    // A single-channel image is taken over byte for byte, with no averaging.
    EXPECT_EQ (valuesOf (*c), (std::vector<int> { 0, 77 }));

    // A null framework image gives an empty image, not a null pointer.
    Alpha d (SxImageAlphaByte::createFromJuceImage (juce::Image()));
    EXPECT_EQ (d->width, 0);
    EXPECT_EQ (d->pixels, nullptr);
}

TEST (SxImageAlphaByte, ToFrameworkImageIsOpaqueGreyAndRoundTrips)
{
    Alpha image = makeAlpha (2, 2, { 0, 100, 200, 255 });
    const juce::Image framework = image->toJuceImage();
    ASSERT_TRUE (framework.isValid());
    EXPECT_EQ (framework.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (framework.getWidth(), 2);
    EXPECT_EQ (framework.getPixelAt (1, 0), juce::Colour ((std::uint8_t) 100, 100, 100, (std::uint8_t) 255));
    EXPECT_EQ (framework.getPixelAt (0, 1).getAlpha(), 255);

    // The round trip is exact because the mean of three equal bytes is that byte, and full alpha
    // means premultiplying changes nothing.
    Alpha back (SxImageAlphaByte::createFromJuceImage (framework));
    EXPECT_EQ (valuesOf (*back), valuesOf (*image));

    Alpha empty (SxImageAlphaByte::createEmpty());
    EXPECT_FALSE (empty->toJuceImage().isValid());
}

TEST (SxImageAlphaByte, GreyWordsIntoRgbaRect)
{
    Alpha source = makeRamp (3, 3);
    SxRef<SxImageRgbaBytes> target (SxImageRgbaBytes::createBlank (4, 4));
    // The rectangle covers 2 x 2 source pixels and the point says where its top-left lands: source
    // (1, 1) = 17 goes to (2, 0), and source (2, 2) = 34 to (3, 1).
    copyAlphaAsGreyRect (*target, *source, PixelRect (1, 1, 2, 2), { 2.0f, 0.0f });
    EXPECT_EQ (target->getPixel (2, 0), PackedArgb::allBytes (17));
    EXPECT_EQ (target->getPixel (3, 1), PackedArgb::allBytes (34));
    EXPECT_EQ (target->getPixel (1, 0), 0u);
    EXPECT_EQ (target->getPixel (2, 2), 0u);

    // Parts outside either image are skipped, never written past the buffers.
    SxRef<SxImageRgbaBytes> small (SxImageRgbaBytes::createBlank (2, 2));
    // Clipping must not shift the mapping. Source (-2, -2) belongs to target (1, 1), so the first
    // real source pixel (0, 0) would land on (3, 3), outside this 2 x 2 target, and nothing is
    // written.
    copyAlphaAsGreyRect (*small, *source, PixelRect (-2, -2, 10, 10), { 1.0f, 1.0f });
    EXPECT_EQ (small->getPixel (0, 0), 0u);
    EXPECT_EQ (small->getPixel (1, 1), 0u);              // source (-2, -2) does not exist
    copyAlphaAsGreyRect (*small, *source, PixelRect (0, 0, 10, 10), { 1.0f, 1.0f });
    EXPECT_EQ (small->getPixel (1, 1), PackedArgb::allBytes (0));
    EXPECT_EQ (small->getPixel (1, 0), 0u);
    // Target (1, 1) takes source (2, 1), which is 1 x 16 + 2 = 18.
    copyAlphaAsGreyRect (*small, *source, PixelRect (1, 0, 10, 10), { 0.0f, 0.0f });
    EXPECT_EQ (small->getPixel (1, 1), PackedArgb::allBytes (18));
}

//==============================================================================
TEST (SxImageAlphaByte, SampleAtModes)
{
    // 3 x 2: row 0 = 0, 255, 40; row 1 = 10, 20, 30.
    Alpha image = makeAlpha (3, 2, { 0, 255, 40, 10, 20, 30 });

    // For sampling, modes 0 and 3 truncate the position, 1 is bilinear and 2 is bicubic, as is the
    // unlisted 9. Positions are clamped to the nearest edge pixel: (-5, 9) reads (0, 1) = 10.
    // Bilinear works in 256ths: halfway between 0 and 10 is (10 x 128 + 127) >> 8 = 5.
    struct Case { const char* name; float x, y; int mode; int expected; };
    const Case cases[] =
    {
        { "bilinear halfway",             0.5f,  0.0f, 1, 127 },   // (255 * 128 + 127) >> 8
        { "bilinear exact",               1.0f,  1.0f, 1, 20 },
        { "bilinear last column",         2.0f,  0.0f, 1, 40 },
        { "bilinear beyond clamps",       9.0f, -4.0f, 1, 40 },
        { "bilinear vertical",            0.0f,  0.5f, 1, 5 },
        { "nearest truncates",            2.9f,  1.5f, 0, 30 },
        { "nearest clamps low",          -3.0f,  0.5f, 0, 0 },
        { "nearest clamps high",         10.0f,  5.0f, 0, 30 },
        { "truncated inside",             1.7f,  0.9f, 3, 255 },
        { "truncated outside clamps",    -5.0f,  9.0f, 3, 10 },
        { "bicubic exact",                1.0f,  0.0f, 2, 255 },
        { "bicubic exact other mode",     2.0f,  1.0f, 9, 30 },
        { "bicubic far outside",        -50.0f, 50.0f, 2, 10 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (image->sampleAt (c.x, c.y, c.mode), c.expected) << c.name;

    // Bicubic overshoot stays inside 0 .. 255.
    Alpha edge = makeAlpha (4, 1, { 0, 0, 255, 255 });
    const int v = edge->sampleAt (1.5f, 0.0f, 2);
    EXPECT_GE (v, 0);
    EXPECT_LE (v, 255);
    // The middle of this symmetric step is 127.5. Bicubic rounds it to 128, whereas the bilinear
    // case above gives 127 for the same midpoint, so the two are not interchangeable at the byte
    // level.
    EXPECT_EQ (edge->sampleAt (1.5f, 0.0f, 2), 128);

    // Hostile positions and empty images give a value, never a bad read.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int mode : { 0, 1, 2, 3 })
    {
        EXPECT_EQ (image->sampleAt (nan, nan, mode), 0) << mode;
        // For infinities only a normal return is required; the value is left open.
        EXPECT_NO_FATAL_FAILURE (image->sampleAt (inf, -inf, mode));
        Alpha empty (SxImageAlphaByte::createEmpty());
        EXPECT_EQ (empty->sampleAt (0.0f, 0.0f, mode), 0);
    }
}

//==============================================================================
TEST (SxImageAlphaByte, DrawScaledEqualExtentsCopiesWhateverTheMode)
{
    Alpha source = makeRamp (4, 4);
    for (int mode : { 0, 1, 2, 3, 4, 7 })
    {
        Alpha target = makeAlpha (5, 5);
        // As given, the widths are 2.2 and 2.0; truncated, both are 2. The truncation therefore
        // has to come before the test for equal extents, or these rectangles would be scaled
        // instead of copied. An extent of 2 covers three pixels, so source (3, 3) reaches (4, 2).
        PixelRect src (1.7f, 1.2f, 3.9f, 3.5f), dst (2.0f, 0.0f, 4.0f, 2.0f);
        target->drawScaled (*source, src, dst, mode);
        EXPECT_EQ (src, PixelRect (1, 1, 3, 3)) << mode;   // truncated in place
        EXPECT_EQ (at (*target, 2, 0), at (*source, 1, 1)) << mode;
        EXPECT_EQ (at (*target, 4, 2), at (*source, 3, 3)) << mode;
        EXPECT_EQ (at (*target, 1, 0), 0) << mode;
    }
}

TEST (SxImageAlphaByte, DrawScaledUnknownModeDrawsNothing)
{
    Alpha source = makeRamp (4, 4);
    Alpha target = makeAlpha (8, 8);
    target->fill (9);
    PixelRect src (0.5f, 0, 4, 4), dst (0, 0.9f, 8, 8);
    // Mode 7 copied in the test above because the extents matched. Here they are 4 and 8, so
    // scaling would be needed and the mode has none. The rectangles are truncated in place all the
    // same.
    target->drawScaled (*source, src, dst, 7);
    EXPECT_EQ (valuesOf (*target), std::vector<int> (64, 9));
    EXPECT_EQ (src, PixelRect (0, 0, 4, 4));
    EXPECT_EQ (dst, PixelRect (0, 0, 8, 8));
}

TEST (SxImageAlphaByte, DrawScaledModes)
{
    // 4 x 4 source, values 0 .. 15 * 10 row by row.
    Alpha source = makeAlpha (4, 4);
    for (int i = 0; i < 16; ++i)
        source->pixels[i] = (std::uint8_t) (i * 10);

    // Halving with area average: truncated mean of each 2 x 2 block.
    Alpha half = makeAlpha (2, 2);
    // Extents are right minus left, so 4 against 2 gives a ratio of exactly 2; the extra edge
    // column and row fall outside the target and are clipped. The first block is (0 + 10 + 40 +
    // 50) / 4 = 25, the last (100 + 110 + 140 + 150) / 4 = 125.
    half->drawScaled (*source, PixelRect (0, 0, 4, 4), PixelRect (0, 0, 2, 2), 3);
    EXPECT_EQ (valuesOf (*half), (std::vector<int> { 25, 45, 105, 125 }));

    // Mode 4 shrinking is area average too.
    Alpha half4 = makeAlpha (2, 2);
    half4->drawScaled (*source, PixelRect (0, 0, 4, 4), PixelRect (0, 0, 2, 2), 4);
    EXPECT_EQ (valuesOf (*half4), valuesOf (*half));

    // Nearest halving: source column truncate(x * 4 / 2).
    Alpha nearest = makeAlpha (2, 2);
    // Columns and rows 0 and 2 are picked, so the values are 0, 20, 80 and 100 with no averaging.
    nearest->drawScaled (*source, PixelRect (0, 0, 4, 4), PixelRect (0, 0, 2, 2), 0);
    EXPECT_EQ (valuesOf (*nearest), (std::vector<int> { 0, 20, 80, 100 }));

    // Bilinear halving samples at even positions exactly.
    Alpha bilinear = makeAlpha (2, 2);
    bilinear->drawScaled (*source, PixelRect (0, 0, 4, 4), PixelRect (0, 0, 2, 2), 1);
    EXPECT_EQ (valuesOf (*bilinear), (std::vector<int> { 0, 20, 80, 100 }));

    // Doubling with bilinear: odd columns fall halfway between neighbours.
    Alpha twice = makeAlpha (8, 1);
    // A height of 0 still draws row 0. Column 1 samples at 0.5, giving 5; column 7 samples at 3.5,
    // past the last source column, and is clamped to 30.
    twice->drawScaled (*source, PixelRect (0, 0, 4, 0), PixelRect (0, 0, 8, 0), 1);
    EXPECT_EQ (valuesOf (*twice), (std::vector<int> { 0, 5, 10, 15, 20, 25, 30, 30 }));
}

TEST (SxImageAlphaByte, BilinearDrawScaledMatchesSampleAt)
{
    // Every bilinear-drawn value is sampleAt's mode 1 at that pixel's source
    // position, also for rectangles reaching outside either image.
    Alpha source = makeAlpha (5, 4);
    // The step of 97 makes neighbours differ widely (13, 110, 207, 48, ...), so a small error in
    // position or weight changes the result. A smooth ramp could hide it.
    for (std::size_t i = 0; i < source->getPixelCount(); ++i)
        source->pixels[i] = (std::uint8_t) ((i * 97 + 13) & 0xff);

    struct Case { PixelRect src, dst; };
    const Case cases[] = {
        { PixelRect (0, 0, 5, 4), PixelRect (0, 0, 11, 7) },     // enlarging
        { PixelRect (0, 0, 5, 4), PixelRect (0, 0, 3, 2) },      // shrinking
        { PixelRect (-2, -1, 7, 6), PixelRect (-3, -2, 14, 12) }, // beyond every side
        { PixelRect (1, 1, 3, 2), PixelRect (2, 1, 9, 8) },      // inner part, offset
    };

    for (const auto& c : cases)
    {
        Alpha target = makeAlpha (12, 9);
        // The case's rectangles are const, so this call leaves them whole for the position
        // arithmetic below.
        target->drawScaled (*source, c.src, c.dst, 1);

        const float srcW = c.src.right - c.src.left, srcH = c.src.bottom - c.src.top;
        const float dstW = c.dst.right - c.dst.left, dstH = c.dst.bottom - c.dst.top;
        for (int y = 0; y < target->height; ++y)
            for (int x = 0; x < target->width; ++x)
            {
                // Right and bottom count as inside: a destination of (0, 0, 3, 2) covers four
                // columns and three rows. Pixels beyond it must keep their 0.
                const bool inside = (float) x >= c.dst.left && (float) x <= c.dst.right
                                 && (float) y >= c.dst.top && (float) y <= c.dst.bottom;
                // Multiplying by the reciprocal can round differently from dividing, and a tiny
                // difference may change a truncated byte, so keep this form and order. In the
                // third case, x = 0 gives 3 x 9 / 17 - 2, about -0.41, which sampling clamps to
                // column 0.
                const float sx = ((float) x - c.dst.left) * srcW * (1.0f / dstW) + c.src.left;
                const float sy = ((float) y - c.dst.top) * srcH * (1.0f / dstH) + c.src.top;
                EXPECT_EQ (at (*target, x, y), inside ? source->sampleAt (sx, sy, 1) : 0) << x << "," << y;
            }
    }
}

TEST (SxImageAlphaByte, DrawScaledKeepsInsideBothImages)
{
    Alpha source = makeRamp (4, 4);

    // Destination reaching beyond every side: only this image's pixels change, and
    // the source rectangle reaching outside the source is read from its edge.
    for (int mode : { 0, 1, 2, 3 })
    {
        Alpha target = makeAlpha (6, 6);
        // The source holds at most 51, so a remaining 200 would reveal a pixel that was not drawn.
        // The extents are 12 and 24: target column 0 maps to 4 x 0.5 - 3 = -1 and is read from the
        // source's edge.
        target->fill (200);
        target->drawScaled (*source, PixelRect (-3, -3, 9, 9), PixelRect (-4, -4, 20, 20), mode);
        for (int v : valuesOf (*target))
            EXPECT_LT (v, 100) << mode;     // every value comes from the source (max 51)

        Alpha strip = makeAlpha (3, 3);
        strip->fill (200);
        // The destination has zero width and runs past the bottom, so only column 1 may change. A
        // wrong row step or a missing clip would touch its neighbours.
        strip->drawScaled (*source, PixelRect (0, 0, 3, 3), PixelRect (1, 1, 1, 9), mode);
        EXPECT_EQ (at (*strip, 0, 0), 200) << mode;
        EXPECT_EQ (at (*strip, 2, 2), 200) << mode;
    }

    // Nothing to draw from or into.
    Alpha empty (SxImageAlphaByte::createEmpty());
    Alpha target = makeAlpha (3, 3);
    // An empty source leaves the target as it was, and an empty target is accepted without a
    // write.
    target->drawScaled (*empty, PixelRect (0, 0, 5, 5), PixelRect (0, 0, 2, 2), 1);
    empty->drawScaled (*source, PixelRect (0, 0, 3, 3), PixelRect (0, 0, 5, 5), 1);
    EXPECT_EQ (valuesOf (*target), std::vector<int> (9, 0));
}

TEST (SxImageAlphaByte, Resize)
{
    Alpha source = makeRamp (4, 4);

    // Widening with mode 4 averages areas: each destination pixel takes the one under it.
    Alpha up (source->clone());
    // Resizing replaces the image's own pixels, so each case works on a fresh clone and the source
    // stays usable for comparison.
    up->resize (8, 8, 4);
    ASSERT_EQ (up->width, 8);
    ASSERT_EQ (up->height, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (at (*up, x, y), at (*source, x / 2, y / 2)) << x << "," << y;

    // Narrowing with mode 4 samples bilinearly at (0, 2) in each direction.
    Alpha down (source->clone());
    // Mode 4 differs between the two operations: shrinking with drawScaled averages areas, while
    // shrinking with resize samples points. Averaging would give 8 for the first pixel, not 0.
    down->resize (2, 2, 4);
    EXPECT_EQ (valuesOf (*down), (std::vector<int> { 0, 2, 32, 34 }));

    // Halving with area average gives the truncated mean of each block.
    Alpha area (source->clone());
    area->resize (2, 2, 3);
    // The first block is (0 + 1 + 16 + 17) / 4 = 8.5, truncated to 8.
    EXPECT_EQ (valuesOf (*area), (std::vector<int> { 8, 10, 40, 42 }));

    Alpha cleared (source->clone());
    // An unknown mode still changes the size but carries no pixels over, so the result is all
    // zero.
    cleared->resize (3, 5, 50);
    EXPECT_EQ (cleared->width, 3);
    EXPECT_EQ (cleared->height, 5);
    EXPECT_EQ (valuesOf (*cleared), std::vector<int> (15, 0));

    Alpha same (source->clone());
    // An unchanged size keeps the pixels exactly, whatever bicubic filtering might do to them.
    same->resize (4, 4, 2);
    EXPECT_EQ (valuesOf (*same), valuesOf (*source));

    Alpha kept (source->clone());
    // A failed resize must leave the size and pixels untouched, so the new buffer has to be
    // secured before the old one is given up.
    EXPECT_THROW (kept->resize (-1, 4, 1), std::bad_alloc);
    EXPECT_EQ (kept->width, 4);
    EXPECT_EQ (valuesOf (*kept), valuesOf (*source));

    Alpha zero (source->clone());
    zero->resize (0, 3, 1);
    EXPECT_EQ (zero->width, 0);
    EXPECT_EQ (zero->pixels, nullptr);
    // Growing from an empty image has nothing to scale, so the new pixels are zero.
    zero->resize (2, 2, 1);
    EXPECT_EQ (valuesOf (*zero), std::vector<int> (4, 0));
}

//==============================================================================
TEST (SxImageAlphaByte, CopyPixelsFromLimitsToCommonArea)
{
    Alpha source = makeRamp (3, 3);

    Alpha same = makeAlpha (3, 3);
    same->copyPixelsFrom (*source);
    EXPECT_EQ (valuesOf (*same), valuesOf (*source));

    Alpha larger = makeAlpha (4, 4);
    // Both images are aligned at the top-left and only the shared area is written; column 3 and
    // row 3 keep their old values.
    larger->copyPixelsFrom (*source);
    EXPECT_EQ (at (*larger, 2, 2), 34);
    EXPECT_EQ (at (*larger, 3, 0), 0);
    EXPECT_EQ (at (*larger, 0, 3), 0);

    Alpha smaller = makeAlpha (2, 2);
    // Rows must be stepped by each image's own width: the second row comes from source index 3,
    // not 2.
    smaller->copyPixelsFrom (*source);
    EXPECT_EQ (valuesOf (*smaller), (std::vector<int> { 0, 1, 16, 17 }));
}

TEST (SxImageAlphaByte, CopyRegionClipsToBothImages)
{
    struct Case
    {
        const char* name;
        PixelRect rect;
        float px, py;
        std::vector<int> expected;   // 3 x 3 target, starting all 99
    };
    // The point places the rectangle's top-left corner, also when that corner is clipped away.
    // With point (-1, -2), target (0, 0) takes source (1, 2) = 33. With a rectangle starting at
    // (-2, -1), source (0, 0) lands on (2, 1) and source (0, 1) = 16 on (2, 2). Pixels not reached
    // keep 99.
    const Case cases[] =
    {
        { "inside", { 1, 1, 2, 2 }, 0, 0, { 17, 18, 99, 33, 34, 99, 99, 99, 99 } },
        { "point right of image", { 0, 0, 2, 2 }, 3, 0, std::vector<int> (9, 99) },
        { "point below image", { 0, 0, 2, 2 }, 0, 5, std::vector<int> (9, 99) },
        { "beyond source right", { 2, 0, 6, 0 }, 0, 0, { 2, 3, 99, 99, 99, 99, 99, 99, 99 } },
        { "negative point", { 0, 0, 3, 3 }, -1, -2, { 33, 34, 35, 49, 50, 51, 99, 99, 99 } },
        { "negative rect", { -2, -1, 1, 1 }, 0, 0, { 99, 99, 99, 99, 99, 0, 99, 99, 16 } },
        { "fractions truncated", { 1.9f, 0.2f, 2.9f, 0.8f }, 0, 0, { 1, 2, 99, 99, 99, 99, 99, 99, 99 } },
        { "empty rect", { 3, 3, 1, 1 }, 0, 0, std::vector<int> (9, 99) },
    };
    Alpha source = makeRamp (4, 4);
    for (const auto& c : cases)
    {
        Alpha target = makeAlpha (3, 3);
        target->fill (99);
        // The call truncates its rectangle in place, hence the copy. The checks below also show
        // that it is not clipped: a left edge of -2 stays -2.
        PixelRect r = c.rect;
        target->copyRegion (*source, r, { c.px, c.py });
        EXPECT_EQ (valuesOf (*target), c.expected) << c.name;
        EXPECT_EQ (r.left, std::trunc (c.rect.left)) << c.name;
        EXPECT_EQ (r.bottom, std::trunc (c.rect.bottom)) << c.name;
    }

    // Whole image onto one of the same size at (0, 0): a full copy.
    Alpha full = makeAlpha (4, 4);
    // Edges are inclusive, so (0, 0, 3, 3) is the whole 4 x 4 image.
    full->copyRegion (*source, PixelRect (0, 0, 3, 3), { 0.0f, 0.0f });
    EXPECT_EQ (valuesOf (*full), valuesOf (*source));

    // Within one image the overlapping move reads every value before overwriting it.
    Alpha self = makeRamp (4, 4);
    // Copied pixel by pixel from the top-left, (0, 0) would overwrite (1, 1), which would then be
    // passed on to (2, 2) and (3, 3). The expected 34 is the old value of (2, 2).
    self->copyRegion (*self, PixelRect (0, 0, 2, 2), { 1.0f, 1.0f });
    EXPECT_EQ (at (*self, 1, 1), 0);
    EXPECT_EQ (at (*self, 3, 3), 34);
    EXPECT_EQ (at (*self, 2, 3), 33);
    Alpha selfUp = makeRamp (4, 4);
    // Moving up and left is the opposite hazard: working backwards from the bottom-right would
    // carry 51 all the way to (0, 0). Both directions are needed to prove the copy.
    selfUp->copyRegion (*selfUp, PixelRect (1, 1, 3, 3), { 0.0f, 0.0f });
    EXPECT_EQ (at (*selfUp, 0, 0), 17);
    EXPECT_EQ (at (*selfUp, 2, 2), 51);
}

//==============================================================================
TEST (SxImageAlphaByte, FillAndClear)
{
    Alpha image = makeRamp (3, 2);
    image->fill (7);
    EXPECT_EQ (valuesOf (*image), std::vector<int> (6, 7));
    image->clear();
    EXPECT_EQ (valuesOf (*image), std::vector<int> (6, 0));

    Alpha empty (SxImageAlphaByte::createEmpty());
    // Filling or clearing an image without a buffer does nothing and does not allocate one.
    empty->fill (3);
    empty->clear();
    EXPECT_EQ (empty->pixels, nullptr);
}

TEST (SxImageAlphaByte, FillRectWritesOnlyInsideTheImage)
{
    struct Case { const char* name; PixelRect rect; std::vector<int> expected; };
    // Unset and all-zero rectangles differ here: unset writes nothing, all-zero is the single
    // pixel (0, 0). Both mean the whole image to invert. The huge case needs its edges limited
    // before they become integers, since converting an out-of-range float is undefined.
    const Case cases[] =
    {
        { "inside", { 1, 0, 2, 1 }, { 0, 5, 5, 0, 0, 5, 5, 0, 0, 0, 0, 0 } },
        { "fractions truncated", { 0.9f, 1.9f, 1.9f, 2.9f }, { 0, 0, 0, 0, 5, 5, 0, 0, 5, 5, 0, 0 } },
        { "reaching left and up", { -5, -5, 1, 0 }, { 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        // Unclipped, the run beyond the right edge would spill into the next rows.
        { "reaching right", { 2, 0, 10, 0 }, { 0, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "reaching below", { 3, 1, 3, 50 }, { 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 5 } },
        { "wholly outside", { 10, 10, 12, 12 }, std::vector<int> (12, 0) },
        { "unset writes nothing", PixelRect::unset(), std::vector<int> (12, 0) },
        { "all zero is one pixel", { 0, 0, 0, 0 }, { 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "huge", { -1e30f, -1e30f, 1e30f, 1e30f }, std::vector<int> (12, 5) },
    };
    for (const auto& c : cases)
    {
        Alpha image = makeAlpha (4, 3);
        image->fillRect (c.rect, 5);
        EXPECT_EQ (valuesOf (*image), c.expected) << c.name;
    }
}

TEST (SxImageAlphaByte, Invert)
{
    Alpha image = makeRamp (3, 3);
    const std::vector<int> original = valuesOf (*image);

    // An unset rectangle selects the whole image. Inverting twice restores the original, since 255
    // - (255 - v) = v.
    image->invert (PixelRect::unset());
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_EQ (image->pixels[i], 255 - original[i]);
    image->invert();
    EXPECT_EQ (valuesOf (*image), original);

    Alpha zeroRect = makeRamp (3, 3);
    // All-zero also stands for the whole image, so pixel (2, 2) changes from 34 to 221. Inverting
    // just pixel (0, 0) cannot be asked for with this rectangle.
    zeroRect->invert (PixelRect (0, 0, 0, 0));
    EXPECT_EQ (at (*zeroRect, 2, 2), 255 - 34);

    Alpha part = makeAlpha (3, 3);
    // The rectangle is clipped to columns and rows 1 and 2.
    part->invert (PixelRect (1, 1, 8, 8));
    EXPECT_EQ (valuesOf (*part), (std::vector<int> { 0, 0, 0, 0, 255, 255, 0, 255, 255 }));

    // A rectangle wholly outside collapses onto the nearest corner.
    Alpha corner = makeAlpha (3, 3);
    // Unlike fillRect, which writes nothing when wholly outside, invert clamps the edges into the
    // image and so changes pixel (2, 2).
    corner->invert (PixelRect (10, 10, 20, 20));
    EXPECT_EQ (valuesOf (*corner), (std::vector<int> { 0, 0, 0, 0, 0, 0, 0, 0, 255 }));
}

TEST (SxImageAlphaByte, MaskArithmetic)
{
    // Adding moves a value toward 255 by the mask's share of the remaining distance: 100 + 155 x
    // 128 / 255 = 177, which cannot pass 255. Multiplying scales by mask / 255: 200 x 128 / 255 =
    // 100.4, truncated to 100. Dividing by 255 and not 256 is what lets a full mask keep 200 at
    // 200.
    struct Case { const char* name; bool add; int v, m, expected; };
    const Case cases[] =
    {
        { "add full mask",           true,  100, 255, 255 },
        { "add empty mask",          true,  100, 0,   100 },
        { "add half",                true,  100, 128, 100 + (155 * 128) / 255 },
        { "add to full",             true,  255, 77,  255 },
        { "multiply half",           false, 200, 128, 100 },
        { "multiply full mask",      false, 200, 255, 200 },
        { "multiply empty mask",     false, 200, 0,   0 },
        { "multiply truncates",      false, 10,  128, 5 },
    };
    for (const auto& c : cases)
    {
        Alpha image = makeAlpha (2, 2);
        image->fill ((std::uint8_t) c.v);
        Alpha mask = makeAlpha (2, 2);
        mask->fill ((std::uint8_t) c.m);
        if (c.add)
            image->addMask (*mask);
        else
            image->multiplyByMask (*mask);
        EXPECT_EQ (valuesOf (*image), std::vector<int> (4, c.expected)) << c.name;
    }
}

TEST (SxImageAlphaByte, MaskArithmeticStaysInsideBothImages)
{
    for (bool add : { false, true })
    {
        // A full mask added gives 255 and an empty mask multiplied gives 0, so in both runs a
        // touched pixel differs clearly from the 100 around it.
        const int changed = add ? 255 : 0;

        // Rectangle limits the region.
        Alpha image = makeAlpha (3, 3);
        image->fill (100);
        Alpha mask = makeAlpha (3, 3);
        mask->fill (add ? 255 : 0);
        if (add)
            image->addMask (*mask, PixelRect (1, 1, 2, 1));
        else
            image->multiplyByMask (*mask, PixelRect (1, 1, 2, 1));
        EXPECT_EQ (valuesOf (*image), (std::vector<int> { 100, 100, 100, 100, changed, changed, 100, 100, 100 })) << add;

        // A rectangle reaching beyond the image must not spill into following rows,
        // and a smaller mask limits the area too.
        Alpha wide = makeAlpha (3, 3);
        wide->fill (100);
        Alpha smallMask = makeAlpha (2, 2);
        smallMask->fill (add ? 255 : 0);
        if (add)
            wide->addMask (*smallMask, PixelRect (1, 0, 40, 40));
        else
            wide->multiplyByMask (*smallMask, PixelRect (1, 0, 40, 40));
        // Only column 1 in rows 0 and 1 lies inside the rectangle, the mask and the image. The
        // mask is aligned with the image's origin, not the rectangle's corner; otherwise column 2
        // would change as well.
        EXPECT_EQ (valuesOf (*wide), (std::vector<int> { 100, changed, 100, 100, changed, 100, 100, 100, 100 })) << add;

        // An empty mask covers no pixels, so even multiplying leaves the image unchanged instead
        // of clearing it.
        Alpha empty (SxImageAlphaByte::createEmpty());
        if (add)
            wide->addMask (*empty);
        else
            wide->multiplyByMask (*empty);
        EXPECT_EQ (at (*wide, 0, 0), 100);
    }
}

//==============================================================================
TEST (SxImageAlphaByte, BoundsAbove)
{
    Alpha zero = makeAlpha (10, 5);
    // With no pixel above the threshold the result is (width, height, 0, 0). Its left exceeds its
    // right, so callers can recognise it and must not take it for a real area.
    EXPECT_EQ (zero->boundsAbove (0), PixelRect (10, 5, 0, 0));

    Alpha image = makeAlpha (10, 5);
    image->pixels[1 * 10 + 7] = 50;
    image->pixels[3 * 10 + 2] = 9;
    image->pixels[4 * 10 + 4] = 10;
    EXPECT_EQ (image->boundsAbove (0), PixelRect (2, 1, 7, 4));
    // The comparison is strict: the 9 at (2, 3) no longer counts, so the left edge moves from 2 to
    // 4. At threshold 50 even the brightest pixel drops out.
    EXPECT_EQ (image->boundsAbove (9), PixelRect (4, 1, 7, 4));
    EXPECT_EQ (image->boundsAbove (50), PixelRect (10, 5, 0, 0));
}

TEST (SxImageAlphaByte, Rotations)
{
    // 3 x 2:  a b c / d e f
    Alpha cw = makeAlpha (3, 2, { 1, 2, 3, 4, 5, 6 });
    // Width and height swap, and each new row is an old column read from bottom to top: column 0
    // held 1 over 4 and becomes 4, 1.
    cw->rotate90Clockwise();
    ASSERT_EQ (cw->width, 2);
    ASSERT_EQ (cw->height, 3);
    EXPECT_EQ (valuesOf (*cw), (std::vector<int> { 4, 1, 5, 2, 6, 3 }));   // top-right is the old top-left

    Alpha ccw = makeAlpha (3, 2, { 1, 2, 3, 4, 5, 6 });
    // Here the last column comes first, read from top to bottom: 3, 6.
    ccw->rotate90CounterClockwise();
    ASSERT_EQ (ccw->width, 2);
    EXPECT_EQ (valuesOf (*ccw), (std::vector<int> { 3, 6, 2, 5, 1, 4 }));

    Alpha half = makeAlpha (3, 2, { 1, 2, 3, 4, 5, 6 });
    // A half turn reverses the pixel order and keeps the size.
    half->rotate180();
    EXPECT_EQ (half->width, 3);
    EXPECT_EQ (valuesOf (*half), (std::vector<int> { 6, 5, 4, 3, 2, 1 }));

    // Unequal sides make the test sensitive to a mix-up of width and height, which a square image
    // would hide.
    Alpha round = makeRamp (5, 3);
    const auto original = valuesOf (*round);
    round->rotate90Clockwise();
    round->rotate90CounterClockwise();
    EXPECT_EQ (valuesOf (*round), original);

    Alpha flat (SxImageAlphaByte::createBlank (4, 0));
    // The sides swap even when there are no pixels to move.
    flat->rotate90Clockwise();
    EXPECT_EQ (flat->width, 0);
    EXPECT_EQ (flat->height, 4);
}
