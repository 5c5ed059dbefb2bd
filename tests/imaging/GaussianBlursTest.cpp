/*
 * Checks the blurs for alpha, colour and float images against slow direct calculations and small
 * cases worked out by hand. The byte blurs are compared exactly, so the truncation after each pass
 * and the order of the passes belong to the expected result. The blurs treat the border
 * differently: Gaussian and stack blur repeat the edge pixel, while Hann and motion blur leave out
 * positions beyond it and divide by what was really summed. Several tests also use one image as
 * source and target, where the result must equal that of separate images.
 */
#include "imaging/GaussianBlurs.h"
#include "imaging/SxImageAlphaFloat.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace filtertest;

namespace
{
    /** Direct integer convolution with edge repetition, columns then rows. */
    std::vector<std::uint8_t> referenceGaussian (const SxImageAlphaByte& image, const std::vector<int>& taps)
    {
        // The kernel has 2k + 1 taps and must not be empty, because the code reads its middle tap
        // and divides by the sum.
        const int w = image.width, h = image.height, k = (int) taps.size() / 2;
        const long long total = std::accumulate (taps.begin(), taps.end(), 0LL);
        std::vector<std::uint8_t> v = bytesOf (image), tmp (v.size());

        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
            {
                long long s = 0;
                for (int i = -k; i <= k; ++i)
                    s += taps[(std::size_t) (i + k)] * v[(std::size_t) (std::clamp (y + i, 0, h - 1) * w + x)];
                // The column pass is cut to a byte before the row pass reads it. Keeping the
                // fraction, or running the rows first, could shift results by one or more.
                tmp[(std::size_t) (y * w + x)] = (std::uint8_t) (s / total);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                long long s = 0;
                for (int i = -k; i <= k; ++i)
                    s += taps[(std::size_t) (i + k)] * tmp[(std::size_t) (y * w + std::clamp (x + i, 0, w - 1))];
                v[(std::size_t) (y * w + x)] = (std::uint8_t) (s / total);
            }
        return v;
    }
}

TEST (GaussianBlurs, KernelTaps)
{
    // The centre tap is 255 and the sum is the divisor of the blur, such as 4 + 93 + 255 + 93 + 4
    // = 449. Radii of 0 and below give an empty kernel.
    const struct { double radius; std::vector<int> taps; int sum; } cases[] = {
        { 1.0, { 0, 4, 93, 255, 93, 4, 0 }, 449 },
        { 2.0, { 0, 6, 50, 170, 255, 170, 50, 6, 0 }, 707 },
        { -1.0, {}, 0 },
        { 0.0, {}, 0 },
    };
    for (const auto& c : cases)
    {
        const auto taps = gaussianKernelTaps (c.radius);
        EXPECT_EQ (taps, c.taps) << c.radius;
        EXPECT_EQ (std::accumulate (taps.begin(), taps.end(), 0), c.sum);
    }
    // Half-width ceil(|radius * 1.35| + 1).
    EXPECT_EQ (gaussianKernelTaps (10.0).size(), 2u * 15 + 1);
    // 0.5 * 1.35 + 1 = 1.675 rounds up to 2.
    EXPECT_EQ (gaussianKernelTaps (0.5).size(), 2u * 2 + 1);
}

TEST (GaussianBlurs, RunSumsEqualDirectConvolution)
{
    // In the image one pixel wide the row pass reads the same pixel for every tap and divides by
    // the tap sum, so it changes nothing.
    const struct { int w, h; double radius; } cases[] = {
        { 29, 21, 0.5 }, { 29, 21, 1.0 }, { 29, 21, 2.0 }, { 29, 21, 3.7 }, { 29, 21, 10.0 },
        { 3, 40, 10.0 },   // the kernel is wider than the rows
        { 1, 25, 2.0 },    // one pixel wide: blurred along its length only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << "x" << c.h << " r " << c.radius);
        for (unsigned seed : { 1u, 2u })
        {
            auto image = seed == 1 ? blockyAlpha (c.w, c.h, seed) : randomAlpha (c.w, c.h, seed);
            // The reference has to be taken first, since the blur overwrites the image.
            const auto expected = referenceGaussian (*image, gaussianKernelTaps (c.radius));
            gaussianBlur (*image, c.radius);
            EXPECT_EQ (bytesOf (*image), expected);
        }
    }
}

TEST (GaussianBlurs, GaussianLeavesFlatAndNonPositiveAlone)
{
    auto flat = constantAlpha (12, 7, 201);
    // Every sum is 201 times the tap sum, so the division is exact and truncation cannot darken a
    // flat area.
    gaussianBlur (*flat, 3.0);
    EXPECT_EQ (bytesOf (*flat), bytesOf (*constantAlpha (12, 7, 201)));

    const auto original = randomAlpha (8, 8, 3);
    for (double radius : { 0.0, -2.0 })
    {
        auto image = sxAdopt (original->clone());
        gaussianBlur (*image, radius);
        EXPECT_EQ (bytesOf (*image), bytesOf (*original));
    }

    auto empty = sxAdopt (SxImageAlphaByte::createEmpty());
    gaussianBlur (*empty, 2.0);   // nothing to do, nothing read
}

TEST (GaussianBlurs, StackBlurWeights)
{
    // Radius 1.9 uses r = 1: weights 1, 2, 1 over 4, rows first, each pass truncating.
    auto impulse = blankRgba (5, 5);
    // A single set pixel in the centre shows the kernel itself. The channels are blurred
    // independently, not weighted by alpha.
    impulse->pixels[2 * 5 + 2] = PackedArgb::fromArgb (160, 255, 0, 4);
    auto out = blankRgba (5, 5);
    stackBlurRgba (*impulse, *out, 1.9f);

    const int alpha[3][3] = { { 10, 20, 10 }, { 20, 40, 20 }, { 10, 20, 10 } };   // 160 -> 40, 80, 40 -> ...
    // The row pass gives 255 / 4 = 63 and 510 / 4 = 127. The column pass turns these into 15 and
    // 31 at the sides, and 31 and 63 in the middle.
    const int red[3][3] = { { 15, 31, 15 }, { 31, 63, 31 }, { 15, 31, 15 } };     // 255 -> 63, 127, 63 -> ...
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const bool inside = std::abs (x - 2) <= 1 && std::abs (y - 2) <= 1;
            const auto p = out->pixels[y * 5 + x];
            EXPECT_EQ (byteOf (p, 0), inside ? alpha[y - 1][x - 1] : 0) << x << "," << y;
            EXPECT_EQ (byteOf (p, 1), inside ? red[y - 1][x - 1] : 0) << x << "," << y;
            EXPECT_EQ (byteOf (p, 3), x == 2 && y == 2 ? 1 : 0);   // 4 -> 2 -> 1
        }
}

TEST (GaussianBlurs, StackBlurEqualsTriangleKernel)
{
    const auto src = randomRgba (19, 13, 4);
    for (float radius : { 1.0f, 3.0f, 7.5f, 30.0f })
    {
        SCOPED_TRACE (radius);
        // The radius is truncated, so 7.5 blurs like 7. Radius 30 reaches beyond both sides of the
        // 19 x 13 image and tests the edge repetition.
        const int r = (int) radius;
        // The sum of the triangle weights: for r = 3 it is 1 + 2 + 3 + 4 + 3 + 2 + 1 = 16.
        const int d = (r + 1) * (r + 1);
        std::vector<int> rows ((std::size_t) 19 * 13 * 4);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 19; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    int s = 0;
                    for (int k = -r; k <= r; ++k)
                        s += (r + 1 - std::abs (k)) * byteOf (src->pixels[y * 19 + std::clamp (x + k, 0, 18)], c);
                    // The row result is truncated before the columns are summed, as in the tested
                    // blur.
                    rows[(std::size_t) ((y * 19 + x) * 4 + c)] = s / d;
                }

        auto out = blankRgba (19, 13);
        stackBlurRgba (*src, *out, radius);
        auto same = sxAdopt (src->clone());
        // Blurring in place must not read pixels that are already overwritten.
        stackBlurRgba (*same, *same, radius);
        EXPECT_EQ (wordsOf (*same), wordsOf (*out));

        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 19; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    int s = 0;
                    for (int k = -r; k <= r; ++k)
                        s += (r + 1 - std::abs (k)) * rows[(std::size_t) ((std::clamp (y + k, 0, 12) * 19 + x) * 4 + c)];
                    ASSERT_EQ (byteOf (out->pixels[y * 19 + x], c), s / d) << x << "," << y << "," << c;
                }
    }

    auto copy = blankRgba (19, 13);
    // A radius below 1 truncates to 0, where the only weight is the centre, so the result is a
    // plain copy.
    stackBlurRgba (*src, *copy, 0.9f);
    EXPECT_EQ (wordsOf (*copy), wordsOf (*src));
}

TEST (GaussianBlurs, HannBlurWeightedMean)
{
    SxImageAlphaFloat src (13, 10);
    for (int i = 0; i < 130; ++i)
        src.data[i] = (float) ((i * 53) % 97) / 96.0f;

    // Radius 0.4 gives R = 0: values unchanged.
    SxImageAlphaFloat same = src.clone();
    hannBlurAlphaFloat (same, same, 0.4f);
    for (int i = 0; i < 130; ++i)
        ASSERT_EQ (same.data[i], src.data[i]);

    const int r = 2;
    // Raised cosine that would reach 0 at distance r + 1. For r = 2 the neighbours get (cos 60° +
    // 1) / 2 = 0.75 and (cos 120° + 1) / 2 = 0.25.
    auto w = [&] (int i) { return (std::cos ((float) i / (float) (r + 1) * 3.141592f) + 1.0f) * 0.5f; };
    EXPECT_FLOAT_EQ (w (0), 1.0f);
    EXPECT_NEAR (w (1), 0.75f, 1e-6);
    EXPECT_NEAR (w (2), 0.25f, 1e-6);

    SxImageAlphaFloat out (13, 10);
    // Radius 2.2 is used as 2. The right edge 50 is limited to the image, and the bottom row 7 is
    // still included.
    hannBlurAlphaFloat (src, out, 2.2f, PixelRect (1.0f, 2.0f, 50.0f, 7.0f));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 13; ++x)
        {
            if (x < 1 || y < 2 || y > 7)
            {
                // Outside the rectangle the target keeps the zeros it was created with.
                ASSERT_EQ (out.data[y * 13 + x], 0.0f);
                continue;
            }
            double num = 0, den = 0;
            // The window is cut at the image border, not at the rectangle, so pixels outside the
            // rectangle still contribute. The weights that are left form the divisor.
            for (int j = std::max (y - r, 0); j <= std::min (y + r, 9); ++j)
                for (int k = std::max (x - r, 0); k <= std::min (x + r, 12); ++k)
                {
                    num += (double) w (std::abs (k - x)) * w (std::abs (j - y)) * src.data[j * 13 + k];
                    den += (double) w (std::abs (k - x)) * w (std::abs (j - y));
                }
            ASSERT_NEAR (out.data[y * 13 + x], num / den, 1e-5) << x << "," << y;
        }
}

TEST (GaussianBlurs, MotionBlurAlongTheLine)
{
    // One row: alpha 255 everywhere, red 0, 10, 20, ...
    auto row = blankRgba (12, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x)
            row->pixels[y * 12 + x] = PackedArgb::fromArgb (255, (std::uint8_t) (x * 10), 0, 0);

    auto forward = blankRgba (12, 3);
    motionBlurRgba (*row, *forward, 5.0f, 0.0f, false);
    auto both = blankRgba (12, 3);
    motionBlurRgba (*row, *both, 5.0f, 0.0f, true);

    for (int x = 0; x < 12; ++x)
    {
        int sum = 0, n = 0;
        // The walk covers 5 pixels including the start and stops at the border. For x = 10 only
        // 100 and 110 remain, giving 210 / 2 = 105.
        for (int i = x; i < std::min (x + 5, 12); ++i, ++n)
            sum += i * 10;
        EXPECT_EQ (PackedArgb::getRed (forward->pixels[12 + x]), sum / n) << x;
        EXPECT_EQ (PackedArgb::getAlpha (forward->pixels[12 + x]), 255);

        // Sum and count carry on from the forward walk. For x = 0 this adds the start once more:
        // (0 + 10 + 20 + 30 + 40 + 0) / 6 = 16.
        for (int i = x; i > std::max (x - 5, -1); --i, ++n)   // the start pixel counts twice
            sum += i * 10;
        EXPECT_EQ (PackedArgb::getRed (both->pixels[12 + x]), sum / n) << x;
    }

    // Vertical (angle pi/2, y down) on the transposed picture gives the same values.
    auto column = blankRgba (3, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 3; ++x)
            column->pixels[y * 3 + x] = row->pixels[x * 12 + y];
    auto down = blankRgba (3, 12);
    motionBlurRgba (*column, *down, 5.0f, 1.5707964f, false);
    // Whole words are compared, so alpha has to match as well as the colours.
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ (down->pixels[y * 3 + 1], forward->pixels[12 + y]) << y;

    // A diagonal walk of 3 steps at 45 degrees: (x, y), (x+1, y+1), (x+2, y+2) with dx = dy = 2.
    auto diag = blankRgba (6, 6);
    // The red values reach at most 35 * 7 = 245, so none wraps around in its byte.
    for (int i = 0; i < 36; ++i)
        diag->pixels[i] = PackedArgb::fromArgb (255, (std::uint8_t) (i * 7), 0, 0);
    auto diagOut = blankRgba (6, 6);
    motionBlurRgba (*diag, *diagOut, 3.0f, 0.7853982f, false);
    // On the diagonal the pixel index grows by 6 + 1 = 7, so the walk reads pixels 0, 7 and 14: (0
    // + 49 + 98) / 3 = 49.
    EXPECT_EQ (PackedArgb::getRed (diagOut->pixels[0]), (0 * 7 + 7 * 7 + 14 * 7) / 3);
}

TEST (GaussianBlurs, MotionBlurAlphaAndShortLengths)
{
    auto src = blankRgba (6, 1);
    for (int x = 0; x < 6; ++x)
        src->pixels[x] = PackedArgb::fromArgb (x < 3 ? 0 : 200, 50, 60, 70);
    src->pixels[3] = PackedArgb::fromArgb (100, 250, 0, 0);

    auto target = blankRgba (6, 1);
    // The fill makes it visible which bytes the blur leaves alone.
    target->fill (PackedArgb::fromArgb (9, 1, 2, 3));
    motionBlurRgba (*src, *target, 2.0f, 0.0f, false);

    // Pixels 0 and 1 see alpha 0 only: alpha 0, the target keeps its colour bytes.
    EXPECT_EQ (target->pixels[0], PackedArgb::fromArgb (0, 1, 2, 3));
    EXPECT_EQ (target->pixels[1], PackedArgb::fromArgb (0, 1, 2, 3));
    // Pixel 2: alpha (0 + 100) / 2 = 50; colours weighted by alpha: pixel 3 alone.
    EXPECT_EQ (target->pixels[2], PackedArgb::fromArgb (50, 250, 0, 0));
    // Pixel 3: (100 * 250 + 200 * 50) / 300 = 116.
    EXPECT_EQ (target->pixels[3], PackedArgb::fromArgb (150, 116, 40, 46));

    // A length below 1 does not write the target at all.
    auto untouched = blankRgba (6, 1);
    untouched->fill (PackedArgb::fromArgb (1, 2, 3, 4));
    motionBlurRgba (*src, *untouched, 0.5f, 0.3f, true);
    EXPECT_EQ (wordsOf (*untouched), std::vector<std::uint32_t> (6, PackedArgb::fromArgb (1, 2, 3, 4)));

    // Source = target reads a clone (pixels of mean alpha 0 keep the target's colours).
    auto same = sxAdopt (src->clone());
    motionBlurRgba (*same, *same, 2.0f, 0.0f, true);
    // This target must start as a copy of the source. A blank one would keep other colour bytes
    // where the mean alpha is 0, and the two results would differ there.
    auto other = sxAdopt (src->clone());
    motionBlurRgba (*src, *other, 2.0f, 0.0f, true);
    EXPECT_EQ (wordsOf (*same), wordsOf (*other));
}
