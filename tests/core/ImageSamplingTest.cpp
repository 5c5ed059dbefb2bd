/*
 * Checks the sampling, scaling, turning and tiling of RGBA images against values worked out by
 * hand or by a plain loop in the test. The kernels and single samples come first, because the
 * scaling tests compare some of their results with sample. Rectangles are left, top, right, bottom
 * with both ends included, so { 0, 0, 2, 2 } covers 3 x 3 pixels. Many results are cut to whole
 * numbers, and some expected values depend on the order in which that happens.
 */
#include "RgbaTestImages.h"

#include "core/raster/ImageSampling.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

using namespace rgbatest;

namespace
{
    std::uint32_t sampleOf (const SxImageRgbaBytes& image, float x, float y, int mode)
    {
        // The odd start value shows whether sample writes its output: if it only returned the
        // colour, the comparison below would fail.
        std::uint32_t out = 0xabcdef01u;
        const std::uint32_t result = image.sample (out, x, y, mode);
        EXPECT_EQ (result, out);
        return result;
    }

    // c counts bytes from the lowest, 0 to 3.
    int channelOf (std::uint32_t p, int c) { return (int) ((p >> (8 * c)) & 0xffu); }
}

TEST (ImageSampling, KernelsInterpolateTheirMiddleSamples)
{
    struct W { float x, expected; };
    // Halfway between two pixels the four weights are -0.0625, 0.5625, 0.5625 and -0.0625. They
    // add up to 1, so flat areas keep their value. At whole distances other than 0 the weight is
    // 0, so a whole position gives the pixel itself.
    const W weights[] = { { 0, 1 }, { 1, 0 }, { -1, 0 }, { 2, 0 }, { 0.5f, 0.5625f }, { -0.5f, 0.5625f }, { 1.5f, -0.0625f } };
    for (const auto& w : weights)
        EXPECT_FLOAT_EQ (bicubicWeight (w.x), w.expected) << w.x;

    const float shapes[][4] = { { 0, 10, 20, 30 }, { 100, -5, 40, 7 }, { 255, 0, 255, 0 } };
    for (const auto& p : shapes)
    {
        // The curve runs from the second value to the third, and the outer two only shape it.
        EXPECT_FLOAT_EQ (curveInterpolate (0.0f, p[0], p[1], p[2], p[3]), p[1]);
        EXPECT_FLOAT_EQ (curveInterpolate (1.0f, p[0], p[1], p[2], p[3]), p[2]);
    }
    for (float t : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f })
        EXPECT_FLOAT_EQ (curveInterpolate (t, 77, 77, 77, 77), 77.0f) << t;
}

TEST (ImageSampling, PositionsAreClampedIntoTheImage)
{
    auto image = pattern (5, 4);
    for (int mode : { 0, 1, 2, 3 })
    {
        EXPECT_EQ (sampleOf (*image, -3, 2, mode), image->getPixel (0, 2)) << mode;
        EXPECT_EQ (sampleOf (*image, 15, 0, mode), image->getPixel (4, 0)) << mode;
        EXPECT_EQ (sampleOf (*image, 4, 3, mode), image->getPixel (4, 3)) << mode;   // last column used twice
    }
    // (-3, 2.5) reads column 0 only: the bilinear result lies between rows 2 and 3 of column 0.
    std::uint32_t expected = image->getPixel (0, 2);
    blendColorToward (expected, image->getPixel (0, 3), 0.5f);
    EXPECT_EQ (sampleOf (*image, -3, 2.5f, 1), expected);

    // Mode 0 cuts off the fraction and doesn't round, so 2.9 is column 2.
    EXPECT_EQ (sampleOf (*image, 2.9f, 0, 0), image->getPixel (2, 0));

    auto empty = sxAdopt (SxImageRgbaBytes::createEmpty());
    EXPECT_EQ (sampleOf (*empty, 1, 1, 1), 0u);
}

TEST (ImageSampling, BilinearTruncatesAfterEachStep)
{
    auto image = blank (2, 2);
    image->pixels[0] = argb (255, 0, 0, 0);
    EXPECT_EQ (PackedArgb::getAlpha (sampleOf (*image, 0.5f, 0, 1)), 127);

    image->pixels[0] = argb (255, 100, 0, 0);
    image->pixels[1] = argb (0, 0, 0, 0);
    image->pixels[2] = argb (0, 0, 0, 0);
    image->pixels[3] = argb (255, 0, 0, 0);
    // top: 127 / 50, bottom: 127 / 0, then halfway: alpha 127, red 25.
    EXPECT_EQ (sampleOf (*image, 0.5f, 0.5f, 1), argb (127, 25, 0, 0));
}

TEST (ImageSampling, BilinearMatchesThreeColourMoves)
{
    auto image = pattern (7, 5, 9);
    // The fixed seed gives the same positions on every run. x lies from -1 to just under 8 and y
    // from -1 to just under 6, so positions can fall beyond all four edges of the 7 x 5 image.
    juce::Random random (42);
    for (int i = 0; i < 2000; ++i)
    {
        const float x = random.nextFloat() * 9.0f - 1.0f;
        const float y = random.nextFloat() * 7.0f - 1.0f;
        // Clamping has to come before the split into column and fraction. For x = 7.4, xc is 6, x0
        // and x1 are both 6 and the fraction is 0, so nothing beyond the last column is read.
        const float xc = x < 0 ? 0.0f : std::min (x, 6.0f);
        const float yc = y < 0 ? 0.0f : std::min (y, 4.0f);
        const int x0 = (int) xc, y0 = (int) yc;
        const int x1 = std::min (x0 + 1, 6), y1 = std::min (y0 + 1, 4);
        std::uint32_t top = image->getPixel (x0, y0), bottom = image->getPixel (x0, y1);
        // Both rows are blended sideways first, then one into the other. Each step truncates, so
        // another order could be off by a unit and fail the exact comparison.
        blendColorToward (top, image->getPixel (x1, y0), xc - (float) x0);
        blendColorToward (bottom, image->getPixel (x1, y1), xc - (float) x0);
        blendColorToward (top, bottom, yc - (float) y0);
        ASSERT_EQ (sampleOf (*image, x, y, 1), top) << x << "," << y;
    }
}

TEST (ImageSampling, CubicModesReturnExactPixels)
{
    auto image = pattern (6, 5);
    for (int mode : { 2, 3, 7 })
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ (sampleOf (*image, (float) x, (float) y, mode), image->getPixel (x, y)) << mode;

    // Between two flat halves the bicubic value stays within the neighbours.
    auto step = blank (4, 1);
    for (int x = 0; x < 4; ++x)
        step->pixels[x] = x < 2 ? argb (255, 0, 0, 0) : argb (255, 200, 0, 0);
    // Red is 0, 0, 200, 200 along the row, so the weights give 0.5625 x 200 - 0.0625 x 200 = 112.5
    // - 12.5 = 100.
    const auto mid = sampleOf (*step, 1.5f, 0, 2);
    EXPECT_EQ (PackedArgb::getRed (mid), 100);
    EXPECT_EQ (PackedArgb::getAlpha (mid), 255);
}

TEST (ImageSampling, DrawScaledEqualSizesCopyWhateverTheMode)
{
    auto source = pattern (5, 5);
    for (int mode : { 0, 1, 3, 4 })
    {
        auto target = blank (4, 4);
        // Both rectangles are 3 x 3, so the pixels are copied without filtering, and the fourth
        // row and column of the target stay as they were.
        target->drawScaled (*source, { 1, 1, 3, 3 }, { 0, 0, 2, 2 }, mode);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ (target->getPixel (x, y), source->getPixel (x + 1, y + 1));
        EXPECT_EQ (target->getPixel (3, 3), 0u);
    }
}

TEST (ImageSampling, HalvingAveragesBlocks)
{
    auto source = pattern (4, 4);
    for (int mode : { 3, 4 })
    {
        auto target = blank (2, 2);
        target->drawScaled (*source, source->getPixelRect(), target->getPixelRect(), mode);
        for (int by = 0; by < 2; ++by)
            for (int bx = 0; bx < 2; ++bx)
                for (int c = 0; c < 4; ++c)
                {
                    int sum = 0;
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < 2; ++x)
                            sum += channelOf (source->getPixel (bx * 2 + x, by * 2 + y), c);
                    // The division drops the remainder in each channel: 255, 255, 255 and 254 add
                    // up to 1019 and give 254.
                    EXPECT_EQ (channelOf (target->getPixel (bx, by), c), sum / 4) << "mode " << mode;
                }
    }
}

TEST (ImageSampling, AreaAverageCountsPixelsLeftOfTheSourceAsTransparent)
{
    auto source = blank (2, 1);
    source->fill (argb (255, 200, 200, 200));
    auto target = blank (1, 1);
    // Source columns -2 .. 1 averaged: two outside (0), two inside.
    target->drawScaled (*source, { -2, 0, 1, 0 }, { 0, 0, 0, 0 }, 3);
    // The sum is divided by all four columns, not by the two inside: alpha is 510 / 4 = 127 and a
    // colour channel 400 / 4 = 100.
    EXPECT_EQ (target->getPixel (0, 0), argb (127, 100, 100, 100));
}

TEST (ImageSampling, DoublingWithModeFourSamplesBilinearly)
{
    auto source = pattern (4, 4);
    auto target = blank (8, 8);
    // When enlarging, mode 4 takes single bilinear samples. Target column 7 maps to 3.5, past the
    // last source column, and is clamped to column 3.
    target->drawScaled (*source, source->getPixelRect(), target->getPixelRect(), 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            std::uint32_t expected = 0;
            source->sample (expected, (float) x * 0.5f, (float) y * 0.5f, 1);
            EXPECT_EQ (target->getPixel (x, y), expected);
        }
}

TEST (ImageSampling, NearestAndUnknownModes)
{
    auto source = pattern (2, 2);
    auto target = blank (4, 4);
    target->drawScaled (*source, source->getPixelRect(), target->getPixelRect(), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (target->getPixel (x, y), source->getPixel (x / 2, y / 2));

    auto untouched = pattern (4, 4, 3);
    auto before = sxAdopt (untouched->clone());
    // drawScaled draws nothing for mode 6, so the old pixels have to survive.
    untouched->drawScaled (*source, source->getPixelRect(), untouched->getPixelRect(), 6);
    EXPECT_TRUE (untouched->equals (*before));

    // A destination rectangle reaching outside is clipped to the image.
    GuardedImage guarded (4, 4);
    // The rectangle spans 13 x 13 pixels around a 4 x 4 image, so an unclipped write would reach
    // the guards.
    guarded.image->drawScaled (*source, source->getPixelRect(), { -3, -3, 9, 9 }, 1);
    guarded.image->drawScaled (*source, source->getPixelRect(), { -3, -3, 9, 9 }, 3);
    EXPECT_TRUE (guarded.guardsIntact());
}

TEST (ImageSampling, Resize)
{
    auto image = pattern (4, 4);
    const juce::String id = image->id;
    image->swappedOut = true;
    // Mode 50 draws nothing, which shows that the new buffer starts out zeroed: 6 x 3 = 18 pixels.
    image->resize (6, 3, 50);
    // The mark was set by hand with no swap file written. It is cleared before the image goes,
    // since the destructor of a swapped-out image removes its file.
    image->swappedOut = false;
    EXPECT_EQ (image->width, 6);
    EXPECT_EQ (image->height, 3);
    EXPECT_EQ (image->id, id);
    EXPECT_TRUE (image->ownsPixels);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (image->pixels[i], 0u);

    // Mode 4 is decided by the widths: narrowing averages.
    auto source = pattern (4, 4);
    auto averaged = sxAdopt (source->clone());
    averaged->resize (2, 2, 4);
    auto expected = blank (2, 2);
    expected->drawScaled (*source, source->getPixelRect(), expected->getPixelRect(), 3);
    EXPECT_TRUE (averaged->equals (*expected));

    // A wrapped image gets a buffer of its own; the caller's buffer is untouched.
    std::uint32_t buffer[4] = { 1, 2, 3, 4 };
    auto wrapped = sxAdopt (SxImageRgbaBytes::createWrapping (2, 2, buffer));
    wrapped->resize (4, 4, 0);
    EXPECT_TRUE (wrapped->ownsPixels);
    EXPECT_NE (wrapped->pixels, buffer);
    // In mode 0 target (3, 3) takes source (1, 1), the fourth value of the buffer.
    EXPECT_EQ (wrapped->getPixel (3, 3), 4u);
    EXPECT_EQ (buffer[0], 1u);

    auto toEmpty = pattern (3, 3);
    toEmpty->resize (0, 0, 1);
    EXPECT_EQ (toEmpty->pixels, nullptr);
    EXPECT_EQ (toEmpty->width, 0);
}

TEST (ImageSampling, QuarterTurns)
{
    // Small, and larger than the tiles the turns work in (with partial tiles).
    const struct { int w, h; } sizes[] = { { 3, 2 }, { 150, 70 }, { 64, 129 } };
    for (const auto& size : sizes)
    {
        SCOPED_TRACE (juce::String (size.w) + "x" + juce::String (size.h));
        const int w = size.w, h = size.h;
        auto image = pattern (w, h);
        auto cw = sxAdopt (image->rotated90Clockwise());
        auto ccw = sxAdopt (image->rotated90CounterClockwise());
        auto half = sxAdopt (image->rotated180());
        ASSERT_EQ (cw->width, h);
        ASSERT_EQ (cw->height, w);
        EXPECT_EQ (cw->getPixel (h - 1, 0), image->getPixel (0, 0));   // top-right is the source's top-left
        // Counting mismatches gives one failure for a wrong turn, not one for each of up to 10,500
        // pixels.
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // In the 3 x 2 image, source (2, 1) goes to (0, 2) clockwise, to (1, 0)
                // counter-clockwise and to (0, 0) in the half turn.
                mismatches += cw->getPixel (h - 1 - y, x) != image->getPixel (x, y);
                mismatches += ccw->getPixel (y, w - 1 - x) != image->getPixel (x, y);
                mismatches += half->getPixel (w - 1 - x, h - 1 - y) != image->getPixel (x, y);
            }
        EXPECT_EQ (mismatches, 0);
        EXPECT_NE (cw->id, image->id);

        auto back = sxAdopt (cw->rotated90CounterClockwise());
        EXPECT_TRUE (back->equals (*image));
    }
}

TEST (ImageSampling, ResizeToFillCoversAndCentres)
{
    auto image = blank (200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            image->setPixel (argb (255, x, y, 0), x, y);

    auto nearest = sxAdopt (image->clone());
    // The larger of 300 / 200 and 300 / 100 is the factor; the smaller one would leave part of the
    // height uncovered.
    nearest->resizeToFill ({ 0, 0, 299, 299 }, 0);
    ASSERT_EQ (nearest->width, 300);
    ASSERT_EQ (nearest->height, 300);
    // Scaled to 600 x 300, the middle 300 columns kept: source columns 50 .. 149.
    EXPECT_EQ (PackedArgb::getRed (nearest->getPixel (0, 0)), 50);
    // Target column 299 is column 449 of the 600, and 449 / 3 = 149.67 is cut to 149.
    EXPECT_EQ (PackedArgb::getRed (nearest->getPixel (299, 0)), 149);
    EXPECT_EQ (PackedArgb::getGreen (nearest->getPixel (0, 299)), 99);

    image->resizeToFill ({ 0, 0, 299, 299 }, 1);
    EXPECT_EQ (image->width, 300);
    EXPECT_EQ (image->height, 300);
    EXPECT_NEAR (PackedArgb::getRed (image->getPixel (150, 150)), 100, 1);
}

TEST (ImageSampling, ShrinkToFit)
{
    auto wide = pattern (200, 100);
    wide->shrinkToFit ({ 0, 0, 100, 100 });
    // Columns 0 to 100 are 101 pixels, so the height becomes 100 x 101 / 200 = 50.5, cut to 50.
    EXPECT_EQ (wide->width, 101);
    EXPECT_EQ (wide->height, 50);

    auto small = pattern (10, 10);
    small->shrinkToFit ({ 0, 0, 100, 100 });   // never enlarges
    EXPECT_EQ (small->width, 10);

    auto within = pattern (400, 200);
    // The larger factor decides here: 100 / 200 = 0.5 wins over 100 / 400, so the height comes to
    // 100 and the width still exceeds the rectangle. For the tall image below, it would be 100 /
    // 50 = 2.
    within->shrinkToFitWithin ({ 0, 0, 99, 99 });
    EXPECT_EQ (within->width, 200);
    EXPECT_EQ (within->height, 100);

    auto tall = pattern (50, 200);
    tall->shrinkToFitWithin ({ 0, 0, 99, 99 });   // the fit would grow it: size kept
    EXPECT_EQ (tall->width, 50);
    EXPECT_EQ (tall->height, 200);
}

TEST (ImageSampling, FillTiledRepeatsTheSource)
{
    auto source = pattern (2, 3);
    auto tiled = blank (5, 7);
    // Neither side of the target is a multiple of the source, so cut-off tiles are covered: column
    // 4 shows source column 0 and row 6 source row 0.
    tiled->fillTiled (*source, 1.0f);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (tiled->getPixel (x, y), source->getPixel (x % 2, y % 3));

    auto scaled = blank (4, 1);
    auto flat = blank (2, 1);
    flat->pixels[0] = argb (255, 0, 0, 0);
    flat->pixels[1] = argb (255, 200, 0, 0);
    scaled->fillTiled (*flat, 2.0f);
    EXPECT_EQ (scaled->getPixel (1, 0), argb (255, 100, 0, 0));   // x / 2 = 0.5
    EXPECT_EQ (scaled->getPixel (2, 0), argb (255, 200, 0, 0));
}

TEST (ImageSampling, NinePieceFrame)
{
    SxRef<SxImageRgbaBytes> owned[9];
    const SxImageRgbaBytes* pieces[9];
    for (int i = 0; i < 9; ++i)
    {
        owned[i] = blank (2, 2);
        owned[i]->fill (argb (255, 10 * (i + 1), 0, 0));
        pieces[i] = owned[i].get();
    }
    // Bilinear scaling of a flat piece may lose a unit to rounding: round to the piece's tens.
    auto red = [] (const SxImageRgbaBytes& image, int x, int y) { return (PackedArgb::getRed (image.getPixel (x, y)) + 5) / 10 - 1; };

    auto target = blank (10, 10);
    drawNinePieceFrame (*target, pieces, 1.0f, { 0, 0, 9, 9 });
    // Order of the pieces: top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
    EXPECT_EQ (red (*target, 0, 0), 0);
    EXPECT_EQ (red (*target, 5, 0), 1);
    EXPECT_EQ (red (*target, 9, 0), 2);
    EXPECT_EQ (red (*target, 0, 5), 3);
    EXPECT_EQ (red (*target, 5, 5), 4);
    EXPECT_EQ (red (*target, 9, 5), 5);
    EXPECT_EQ (red (*target, 0, 9), 6);
    EXPECT_EQ (red (*target, 5, 9), 7);
    EXPECT_EQ (red (*target, 9, 9), 8);

    pieces[4] = nullptr;   // the centre may be absent
    auto hollow = blank (10, 10);
    drawNinePieceFrame (*hollow, pieces, 1.0f, { 0, 0, 9, 9 });
    // A missing centre leaves the inside of the blank target at 0, while the pieces after it in
    // the order are still drawn.
    EXPECT_EQ (hollow->getPixel (5, 5), 0u);
    EXPECT_EQ (red (*hollow, 9, 9), 8);
}
