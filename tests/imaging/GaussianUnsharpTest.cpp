/*
 * Pins the numbers produced by the Gaussian kernel, the box blurs and the unsharp masks built on
 * them, for RGBA and 8-bit alpha images. The tests compare either with listed values or with a
 * second, simpler route to the same result: naiveBox predicts the three-pass line blur, and
 * separately blurred images are combined by hand to predict the fractional-radius masks. Several
 * tests then run a filter again with one image as both source and target, and that must reproduce
 * the result already held in the separate target.
 */
#include "imaging/BoxBlur.h"
#include "imaging/GaussianUnsharp.h"

#include "BlendTestImages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace blendtest;

namespace
{
    /** Naive rounded window mean over [p + lo, p + hi] clipped to the line. */
    std::vector<int> naiveBox (const std::vector<int>& in, int lo, int hi)
    {
        const int len = (int) in.size();
        std::vector<int> out (in.size());
        for (int p = 0; p < len; ++p)
        {
            // n counts only the samples inside the line, so a window cut off at an end averages
            // fewer values instead of being pulled towards 0. Each window used below contains
            // offset 0, which keeps n at 1 or more and the division defined.
            unsigned sum = 0, n = 0;
            for (int q = p + lo; q <= p + hi; ++q)
                if (q >= 0 && q < len)
                {
                    sum += (unsigned) in[(std::size_t) q];
                    ++n;
                }
            // Adding n / 2 rounds to the nearest integer with halves going up: a sum of 7 over 2
            // samples gives (7 + 1) / 2 = 4.
            out[(std::size_t) p] = (int) ((sum + n / 2) / n);
        }
        return out;
    }

    /** Bytes of the image, row by row. */
    std::vector<int> bytesOf (const SxImageRgbaBytes& image)
    {
        const auto* b = reinterpret_cast<const std::uint8_t*> (image.pixels);
        return std::vector<int> (b, b + image.getPixelCount() * 4);
    }
}

// Radius 0 still yields a five-tap kernel, and the sign of the radius has no effect: -0.65 must
// give bit for bit the taps of 0.65.
TEST (GaussianUnsharp, KernelTaps)
{
    std::vector<double> k;
    EXPECT_EQ (makeGaussianKernel (0.0, k), 5);
    EXPECT_EQ (k.size(), 5u);

    ASSERT_EQ (makeGaussianKernel (0.65, k), 7);
    // These five-decimal values add up to 0.99999, so each tap is compared to half a unit in the
    // fifth place, while the computed taps themselves must sum to 1 within 1e-12.
    const double expected[7] = { 0.04385, 0.12200, 0.20894, 0.25041, 0.20894, 0.12200, 0.04385 };
    double sum = 0.0;
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_NEAR (k[(std::size_t) i], expected[i], 0.5e-5) << i;
        EXPECT_EQ (k[(std::size_t) i], k[(std::size_t) (6 - i)]);
        sum += k[(std::size_t) i];
    }
    EXPECT_NEAR (sum, 1.0, 1e-12);

    std::vector<double> negative;
    EXPECT_EQ (makeGaussianKernel (-0.65, negative), 7);
    EXPECT_EQ (negative, k);
}

TEST (GaussianUnsharp, SharpenedRowExample)
{
    struct Case { double amount; int row[12]; };
    // A step from 100 to 200 between x = 5 and x = 6. At x = 5 the three right-hand taps, 0.37479
    // together, fall on 200 and the blur rounds to 137. Amount 0.65 gives 100 + 0.65 * (100 - 137)
    // = 75.95, stored as 75, and amount 1.0 gives 63.
    const Case cases[] = {
        { 0.65, { 100, 100, 100, 97, 88, 75, 224, 211, 202, 200, 200, 200 } },
        { 1.0, { 100, 100, 100, 96, 83, 63, 237, 217, 204, 200, 200, 200 } },
    };
    for (const auto& c : cases)
    {
        auto src = rgba (12, 1);
        for (int x = 0; x < 12; ++x)
            src->pixels[x] = PackedArgb::allBytes (x < 6 ? 100 : 200);
        auto dst = rgba (12, 1);
        gaussianUnsharpMaskRgba (*dst, *src, 0.65, c.amount);
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ (dst->pixels[x], PackedArgb::allBytes ((std::uint8_t) c.row[x])) << "amount " << c.amount << " x " << x;

        // This overwrites src, so it has to follow the out-of-place run whose result dst still
        // holds. A blur that read already sharpened neighbours would differ from it.
        gaussianUnsharpMaskRgba (*src, *src, 0.65, c.amount);   // in place
        EXPECT_TRUE (src->equals (*dst));
    }
}

TEST (GaussianUnsharp, AmountZeroAndUniformImages)
{
    for (double radius : { 0.65, 4.0, 12.0, 30.0 })
    {
        auto src = randomRgba (9, 7, 3);
        auto dst = rgba (9, 7);
        gaussianUnsharpMaskRgba (*dst, *src, radius, 0.0);
        EXPECT_TRUE (dst->equals (*src)) << radius;

        // Lines shorter than the box (radius 30 gives d = 56 on a 9 x 7 image) stay defined.
        auto flat = rgba (9, 7, argb (90, 10, 120, 250));
        // Amount 3 triples any difference between pixel and blur, so a blur only one level off a
        // constant image, for example at a border, would break the equality.
        gaussianUnsharpMaskRgba (*dst, *flat, radius, 3.0);
        EXPECT_TRUE (dst->equals (*flat)) << radius;
    }
}

TEST (GaussianUnsharp, BoxWidthsAndPasses)
{
    struct Case { double radius; int d; };
    // The widths agree with floor (radius * 3 * sqrt (2 pi) / 4 + 0.5), the usual box size for
    // approximating a Gaussian with three passes. Radius 12.5 sits just below a step: about
    // 23.9996, hence 23.
    const Case widths[] = { { 10.0, 19 }, { 11.0, 21 }, { 12.5, 23 }, { 13.0, 24 } };
    for (const auto& c : widths)
        EXPECT_EQ (gaussianBoxWidth (c.radius), c.d) << c.radius;

    // Three passes equal the naive window means, for odd and even widths and for
    // lines shorter than the box.
    std::mt19937 rng (5);
    for (int len : { 3, 10, 30, 70 })
        for (int d : { 19, 24 })
        {
            std::vector<int> line ((std::size_t) len);
            for (auto& v : line)
                v = (int) (rng() % 256);
            // An odd width uses the same centred window three times. An even width has no centre
            // sample, so -11..12 leans half a sample right, -12..11 leans half a sample left to
            // cancel it, and the last pass is centred and one wider, 25. Each pass rounds to
            // integers before the next one starts.
            std::vector<int> expected;
            if (d % 2 == 1)
                expected = naiveBox (naiveBox (naiveBox (line, -9, 9), -9, 9), -9, 9);
            else
                expected = naiveBox (naiveBox (naiveBox (line, -11, 12), -12, 11), -12, 12);

            std::vector<std::uint8_t> in (line.begin(), line.end()), scratch ((std::size_t) len), out ((std::size_t) len);
            boxBlurLineThreePasses (in.data(), scratch.data(), out.data(), len, 1, d);
            EXPECT_EQ (std::vector<int> (out.begin(), out.end()), expected) << "len " << len << " d " << d;
        }
}

TEST (GaussianUnsharp, ConvolveLineRenormalisesAtTheEnds)
{
    std::vector<double> k;
    const int n = makeGaussianKernel (0.65, k);
    const std::uint8_t flat[4] = { 80, 80, 80, 80 };   // shorter than the kernel
    std::uint8_t out[4] = {};
    // At the first sample only taps 3 to 6 land on the line, with a total weight of about 0.6252.
    // Without dividing by that weight the result would be 50 instead of 80.
    convolveLine (k.data(), n, flat, out, 4, 1);
    for (int v : out)
        EXPECT_EQ (v, 80);

    // An impulse in the middle of a long line reproduces the rounded taps.
    std::vector<std::uint8_t> impulse (15, 0), result (15, 0);
    // Index 7 is far enough from both ends that outputs 4 to 10 see the whole kernel and need no
    // renormalising. The centre tap gives 255 * 0.25041 + 0.5 = 64.35, so 64.
    impulse[7] = 255;
    convolveLine (k.data(), n, impulse.data(), result.data(), 15, 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (result[(std::size_t) (4 + i)], (int) (255.0 * k[(std::size_t) i] + 0.5)) << i;
}

TEST (GaussianUnsharp, BoxBlurSharpeners)
{
    // Amount 0 copies; a step edge overshoots on both sides; alpha is sharpened too.
    auto edge = rgba (12, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x)
            edge->setPixel (PackedArgb::allBytes (x < 6 ? 60 : 180), x, y);

    auto out = rgba (12, 3);
    sharpenRgba (*out, *edge, 1.0, 0.0);
    EXPECT_TRUE (out->equals (*edge));
    // The levels 60 and 180 leave room below and above, so the overshoot shows without reaching
    // the limits. Channel 0 is alpha and must undershoot like the colours.
    sharpenFrom (*out, *edge, 1.0, 1.0);
    EXPECT_LT (byteOf (out->getPixel (5, 1), 1), 60);
    EXPECT_GT (byteOf (out->getPixel (6, 1), 1), 180);
    EXPECT_LT (byteOf (out->getPixel (5, 1), 0), 60);
    auto inPlace = sxAdopt (edge->clone());
    // Compared with the output of sharpenFrom, so this checks in-place use and the agreement of
    // the two entry points together.
    sharpenRgba (*inPlace, *inPlace, 1.0, 1.0);
    EXPECT_TRUE (inPlace->equals (*out));

    auto a = alpha (12, 1);
    for (int x = 6; x < 12; ++x)
        a->pixels[x] = 180;
    auto aOut = alpha (12, 1);
    sharpenAlpha (*aOut, *a, 1.0, 1.0);
    // The undershoot next to the edge has to stop at 0; wrapping round would leave a high byte
    // here.
    EXPECT_EQ (aOut->pixels[5], 0);
    EXPECT_GT (aOut->pixels[6], 180);
    EXPECT_EQ (aOut->pixels[0], 0);
}

TEST (GaussianUnsharp, FractionalRadiusMasks)
{
    auto src = randomRgba (14, 10, 8);

    // An integer radius uses the radius-r blur alone.
    auto blur = rgba (14, 10);
    boxBlurRgba (*src, *blur, 2.0f);
    auto out = rgba (14, 10);
    unsharpMaskRgba (*out, *src, 0.8f, 2.0f);
    for (std::size_t i = 0; i < src->getPixelCount(); ++i)
    {
        const std::uint32_t s = src->pixels[i], b = blur->pixels[i], o = out->pixels[i];
        // Unlike the sharpeners above, unsharpMaskRgba leaves alpha as it is and sharpens only
        // channels 1 to 3.
        EXPECT_EQ (byteOf (o, 0), byteOf (s, 0)) << "alpha copied " << i;
        for (int c = 1; c < 4; ++c)
        {
            const float v = (float) byteOf (s, c);
            const float expected = v + (v - (float) byteOf (b, c)) * 0.8f;
            // The result is clamped and then truncated, not rounded: v = 101 with blur 90 gives
            // 101 + 11 * 0.8 = 109.8, stored as 109. The expectation uses float like the
            // arguments, because the comparison is exact.
            ASSERT_EQ (byteOf (o, c), expected <= 0.0f ? 0 : (expected >= 255.0f ? 255 : (int) expected)) << i << " " << c;
        }
    }

    // Radius 2.3 sharpens against 0.7 of the radius-2 blur and 0.3 of the radius-3 blur.
    auto blur3 = rgba (14, 10);
    boxBlurRgba (*src, *blur3, 3.0f);
    unsharpMaskRgba (*out, *src, 1.0f, 2.3f);
    for (std::size_t i = 0; i < src->getPixelCount(); ++i)
        for (int c = 1; c < 4; ++c)
        {
            const double v = byteOf (src->pixels[i], c);
            const double mixed = 0.7 * byteOf (blur->pixels[i], c) + 0.3 * byteOf (blur3->pixels[i], c);
            const double expected = std::clamp (v + (v - mixed), 0.0, 255.0);
            // The expected value carries no rounding between the steps, so two levels are allowed
            // for the byte results.
            ASSERT_NEAR (byteOf (out->pixels[i], c), expected, 2.0) << i << " " << c;
        }

    // Alpha images: same with the 8-bit mix; amount 0 copies.
    auto a = randomAlpha (14, 10, 9);
    auto aOut = alpha (14, 10);
    unsharpMaskFrom (*aOut, *a, 0.0f, 2.3f);
    EXPECT_TRUE (samePixels (*aOut, *a));
    auto aBlur = alpha (14, 10);
    boxBlurInto (*a, *aBlur, 2.0f);
    unsharpMaskFrom (*aOut, *a, 0.5f, 2.0f);
    for (std::size_t i = 0; i < a->getPixelCount(); ++i)
    {
        const float v = a->pixels[i];
        const float expected = v + (v - (float) aBlur->pixels[i]) * 0.5f;
        ASSERT_EQ (aOut->pixels[i], expected <= 0.0f ? 0 : (expected >= 255.0f ? 255 : (int) expected)) << i;
    }
    auto aInPlace = sxAdopt (a->clone());
    unsharpMaskFrom (*aInPlace, *aInPlace, 0.5f, 2.0f);
    EXPECT_TRUE (samePixels (*aInPlace, *aOut));
}
