/*
 * Compares the box blurs for byte alpha, RGBA, 16-bit grey and float alpha images with slow
 * reference results built straight from the definition of a window mean. boxMean supplies the mean
 * of one pixel, referenceBox applies it to a whole alpha image, and referenceMix models the
 * fixed-point step between two images; chaining them gives the expected result of the multi-pass
 * and fractional radii. boxOf and blurOf run the real single pass and the real soft blur into
 * fresh images. Many cases are repeated with source and target being the same object, where the
 * result must not change.
 */
#include "imaging/BoxBlur.h"
#include "imaging/SxImageAlphaFloat.h"
#include "imaging/SxImageGray16.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace filtertest;

namespace
{
    /** The box mean of one value from its definition: trunc(sum / count) over the
        window of radius r clipped to w x h. */
    template <typename Read>
    std::uint64_t boxMean (Read read, int w, int h, int x, int y, int r)
    {
        // The window shrinks at the borders instead of repeating edge pixels: with r = 1 a corner
        // averages 4 values, not 9. It always holds (x, y) itself while that lies in the image, so
        // n is at least 1.
        std::uint64_t sum = 0, n = 0;
        for (int j = std::max (y - r, 0); j <= std::min (y + r, h - 1); ++j)
            for (int i = std::max (x - r, 0); i <= std::min (x + r, w - 1); ++i)
            {
                sum += read (i, j);
                ++n;
            }
        return sum / n;
    }

    AlphaRef referenceBox (const SxImageAlphaByte& src, int r)
    {
        auto out = blankAlpha (src.width, src.height);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                out->pixels[y * src.width + x] = (std::uint8_t) boxMean (
                    [&] (int i, int j) { return src.pixels[j * src.width + i]; }, src.width, src.height, x, y, r);
        return out;
    }

    /** ((256 - c) v + c w + 127) >> 8 over the whole image. */
    AlphaRef referenceMix (const SxImageAlphaByte& a, const SxImageAlphaByte& b, int c)
    {
        auto out = blankAlpha (a.width, a.height);
        // The weights add up to 256, and the 127 is too small to lift a whole value. So c = 0
        // gives exactly a, c = 256 exactly b, and equal inputs stay equal.
        for (int i = 0; i < a.width * a.height; ++i)
            out->pixels[i] = (std::uint8_t) (((256 - c) * a.pixels[i] + c * b.pixels[i] + 127) >> 8);
        return out;
    }

    // One pass with the radius rounded to a whole number, unlike blurOf below, which keeps
    // fractions and may use two passes.
    AlphaRef boxOf (const SxImageAlphaByte& src, float radius)
    {
        auto out = blankAlpha (src.width, src.height);
        boxBlurInto (src, *out, radius);
        return out;
    }

    AlphaRef blurOf (const SxImageAlphaByte& src, float radius)
    {
        auto out = blankAlpha (src.width, src.height);
        blurAlphaImage (src, *out, radius);
        return out;
    }
}

TEST (BoxBlur, AlphaPassEqualsClippedWindowMean)
{
    // radius -> R = trunc(radius + 0.5); 40 is wider than the image.
    const struct { float radius; int r; } cases[] = { { 1.0f, 1 }, { 1.4f, 1 }, { 1.5f, 2 }, { 2.0f, 2 },
                                                       { 5.0f, 5 }, { 40.0f, 40 } };
    const auto src = blockyAlpha (23, 17, 1);
    // 1.4 + 0.5 is cut to 1 and 1.5 + 0.5 gives 2. With radius 40 each window holds the entire 23
    // x 17 image, so the output is one value throughout.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.radius);
        EXPECT_EQ (bytesOf (*boxOf (*src, c.radius)), bytesOf (*referenceBox (*src, c.r)));

        // The clone is held as a plain pointer and given back by the release below; other tests
        // pass theirs to sxAdopt, which takes over that duty.
        auto same = src->clone();   // source = target reads a private copy
        boxBlurInto (*same, *same, c.radius);
        EXPECT_EQ (bytesOf (*same), bytesOf (*referenceBox (*src, c.r)));
        same->release();
    }
}

TEST (BoxBlur, RectangleWritesOnlyItsPixels)
{
    const auto src = randomAlpha (20, 14, 2);
    // Computed over the whole image: pixels at the rim of a rectangle still average source values
    // from outside it, because the rectangle limits writing and not reading.
    const auto full = referenceBox (*src, 3);

    // Rectangles and the written area they give (inclusive, clipped at the source).
    const struct { PixelRect rect; int x0, y0, x1, y1; } cases[] = {
        { { 2.0f, 3.0f, 9.0f, 8.0f }, 2, 3, 9, 8 },
        { { 2.7f, 3.9f, 9.9f, 8.2f }, 2, 3, 9, 8 },
        { { 15.0f, 10.0f, 40.0f, 30.0f }, 15, 10, 19, 13 },
        { { 0.0f, 0.0f, 0.0f, 0.0f }, 0, 0, 0, 0 },
    };

    for (bool sameObject : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "same " << sameObject << " rect " << c.x0 << "," << c.y0);
            // A separate target starts at 77 and a shared one with the source's bytes; before
            // records either, so the same check finds stray writes in both.
            auto target = sameObject ? sxAdopt (src->clone()) : constantAlpha (20, 14, 77);
            const auto before = bytesOf (*target);
            boxBlurInto (sameObject ? *target : *src, *target, 3.0f, c.rect);

            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 20; ++x)
                {
                    // Both corners belong to the rectangle and fractions are cut, so 2.7 .. 9.9
                    // covers columns 2 .. 9. A rectangle of four zeros is therefore the single
                    // pixel (0, 0) and not an empty area.
                    const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                    const int i = y * 20 + x;
                    ASSERT_EQ (target->pixels[i], inside ? full->pixels[i] : before[(std::size_t) i]) << x << "," << y;
                }
        }
}

TEST (BoxBlur, RadiusBelowOneCopies)
{
    const auto src = randomAlpha (9, 7, 3);
    // The limit applies to the radius before rounding. 0.9 + 0.5 would be cut to 1 and blur, yet a
    // copy is expected.
    for (float radius : { 0.9f, 0.0f, -2.0f })
    {
        auto target = constantAlpha (9, 7, 1);
        boxBlurInto (*src, *target, radius, PixelRect (1.0f, 1.0f, 2.0f, 2.0f));   // the whole image, rect or not
        EXPECT_EQ (bytesOf (*target), bytesOf (*src));

        auto same = sxAdopt (src->clone());
        boxBlurInto (*same, *same, radius);
        EXPECT_EQ (bytesOf (*same), bytesOf (*src));
    }
}

TEST (BoxBlur, UnequalSizesWorkOnTheOverlap)
{
    const auto src = randomAlpha (12, 10, 4);
    auto target = constantAlpha (8, 14, 9);
    boxBlurInto (*src, *target, 2.0f);

    // The source is cropped to the common 8 x 10 area before the reference is taken, so windows
    // end at column 7 although the source has four more columns there.
    auto overlap = blankAlpha (8, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x)
            overlap->pixels[y * 8 + x] = src->pixels[y * 12 + x];
    const auto expected = referenceBox (*overlap, 2);

    // Rows 10 .. 13 have no source and keep the 9.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ (target->pixels[y * 8 + x], y < 10 ? expected->pixels[y * 8 + x] : 9) << x << "," << y;
}

TEST (BoxBlur, RealRadiusRules)
{
    const auto src = blockyAlpha (31, 19, 5);
    const auto box1 = referenceBox (*src, 1), box2 = referenceBox (*src, 2), box3 = referenceBox (*src, 3);

    // 0.9: the image moved toward box(1) by trunc(0.9 * 256) = 230.
    EXPECT_EQ (bytesOf (*blurOf (*src, 0.9f)), bytesOf (*referenceMix (*src, *box1, 230)));
    // 2.0: exactly one pass of radius 2; 2.5: box(2) toward box(3) by 128.
    EXPECT_EQ (bytesOf (*blurOf (*src, 2.0f)), bytesOf (*box2));
    // Between whole radii the result is mixed from both neighbours, here with trunc(0.5 * 256) =
    // 128.
    EXPECT_EQ (bytesOf (*blurOf (*src, 2.5f)), bytesOf (*referenceMix (*box2, *box3, 128)));
    // 3 and 4 are both two passes of radius 2; 5 is two passes of radius 3.
    EXPECT_EQ (bytesOf (*blurOf (*src, 3.0f)), bytesOf (*referenceBox (*box2, 2)));
    // From 3 on, two passes share the radius, each taking half of it, rounded: 1.5 and 2 both give
    // 2, while 2.5 gives 3.
    EXPECT_EQ (bytesOf (*blurOf (*src, 4.0f)), bytesOf (*referenceBox (*box2, 2)));
    EXPECT_EQ (bytesOf (*blurOf (*src, 5.0f)), bytesOf (*referenceBox (*box3, 3)));

    // Blended: whole radii are the plain blur; 3.5 mixes blur(3) toward blur(4) by 128.
    auto blended = blankAlpha (31, 19);
    blurAlphaImageBlended (*src, *blended, 4.0f);
    EXPECT_EQ (bytesOf (*blended), bytesOf (*blurOf (*src, 4.0f)));
    // Radius 6 is two passes of 3 and radius 7 two passes of 4, since 3.5 rounds up. The finished
    // images are then mixed by 128, so the change is gradual where the plain blur jumps.
    blurAlphaImageBlended (*src, *blended, 6.5f);
    EXPECT_EQ (bytesOf (*blended), bytesOf (*referenceMix (*blurOf (*src, 6.0f), *blurOf (*src, 7.0f), 128)));
    // ... unlike the plain blur of 6.5, which is two passes of 3.25 (radius 3).
    EXPECT_NE (bytesOf (*blended), bytesOf (*blurOf (*src, 6.5f)));

    // The radii take different routes: a mix with the unblurred image, a mix of two single passes,
    // and two passes. In place, each must still read unblurred source values.
    for (float radius : { 0.9f, 2.5f, 3.0f, 6.5f })
    {
        SCOPED_TRACE (radius);
        auto same = sxAdopt (src->clone());
        blurAlphaImage (*same, *same, radius);
        EXPECT_EQ (bytesOf (*same), bytesOf (*blurOf (*src, radius)));
        auto sameBlended = sxAdopt (src->clone());
        auto otherBlended = blankAlpha (31, 19);
        blurAlphaImageBlended (*sameBlended, *sameBlended, radius);
        blurAlphaImageBlended (*src, *otherBlended, radius);
        EXPECT_EQ (bytesOf (*sameBlended), bytesOf (*otherBlended));
    }
}

TEST (BoxBlur, ZeroOrNegativeRadiusCopiesOrLeavesAlone)
{
    const auto src = randomAlpha (6, 5, 6);
    for (float radius : { 0.0f, -1.0f })
    {
        auto target = blankAlpha (6, 5);
        blurAlphaImage (*src, *target, radius);
        EXPECT_EQ (bytesOf (*target), bytesOf (*src));
        blurAlphaImageBlended (*src, *target, radius);
        EXPECT_EQ (bytesOf (*target), bytesOf (*src));

        auto same = sxAdopt (src->clone());
        blurAlphaImage (*same, *same, radius);
        EXPECT_EQ (bytesOf (*same), bytesOf (*src));
    }
}

TEST (BoxBlur, ConstantImagesStayConstantAndOnePixelStaysPut)
{
    // Neither step may drift on flat input. The mean n * v / n is exactly v, and the mix gives
    // (256 * v + 127) >> 8 = v, so equality is exact even for fractional radii.
    for (float radius : { 0.5f, 1.0f, 2.5f, 3.0f, 7.3f, 20.0f })
    {
        SCOPED_TRACE (radius);
        const auto flat = constantAlpha (13, 9, 173);
        EXPECT_EQ (bytesOf (*blurOf (*flat, radius)), bytesOf (*flat));
        auto blended = blankAlpha (13, 9);
        blurAlphaImageBlended (*flat, *blended, radius);
        EXPECT_EQ (bytesOf (*blended), bytesOf (*flat));

        auto flatRgba = blankRgba (13, 9);
        flatRgba->fill (PackedArgb::fromArgb (200, 10, 128, 255));
        auto out = blankRgba (13, 9);
        blurRgbaImage (*flatRgba, *out, radius);
        EXPECT_EQ (wordsOf (*out), wordsOf (*flatRgba));
        blurRgbaImageBlended (*flatRgba, *out, radius);
        EXPECT_EQ (wordsOf (*out), wordsOf (*flatRgba));

        // On a 1 x 1 image each window is clipped to the pixel itself.
        const auto dot = constantAlpha (1, 1, 42);
        EXPECT_EQ (blurOf (*dot, radius)->pixels[0], 42);
    }
}

TEST (BoxBlur, MixTowardValues)
{
    // (v, w, amount) -> ((256 - c) v + c w + 127) >> 8 with c = trunc(amount * 256).
    const struct { int v, w; float amount; int expected; } cases[] = {
        { 0, 255, 0.9f, 229 },    // c = 230: (230 * 255 + 127) >> 8
        { 100, 200, 0.5f, 150 },  // c = 128
        { 255, 0, 1.0f, 0 },      // c = 256
        { 77, 200, 0.0f, 77 },    // unchanged
        { 10, 250, 0.999f, 249 }, // c = 255
        { 90, 90, 0.37f, 90 },    // equal values stay
        { 0, 255, 1.7f, 255 },    // amounts beyond 1 stop at the other value
        { 60, 255, std::numeric_limits<float>::quiet_NaN(), 60 },   // no number: unchanged
    };
    for (const auto& c : cases)
    {
        auto a = constantAlpha (2, 2, (std::uint8_t) c.v);
        // The second image is larger, and pixel 3 is the last of the 2 x 2 target, so this also
        // covers unequal sizes.
        const auto b = constantAlpha (3, 3, (std::uint8_t) c.w);
        mixToward (*a, *b, c.amount);
        EXPECT_EQ (a->pixels[3], c.expected) << c.v << " " << c.w << " " << c.amount;
    }
}

TEST (BoxBlur, RgbaChannelsAreIndependent)
{
    const auto src = randomRgba (17, 11, 7);
    for (float radius : { 1.0f, 2.6f, 9.0f })
    {
        auto out = blankRgba (17, 11);
        boxBlurRgba (*src, *out, radius);
        // The same rounding as for alpha images, so 2.6 uses 3. Alpha is averaged like a colour
        // and does not weight the others.
        const int r = (int) (radius + 0.5f);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 17; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ (byteOf (out->pixels[y * 17 + x], c),
                               (int) boxMean ([&] (int i, int j) { return byteOf (src->pixels[j * 17 + i], c); }, 17, 11, x, y, r));
    }

    // Whole radii of the RGBA soft blur are one pass; 3 and 4 are two passes of 2.
    auto pass = blankRgba (17, 11), twice = blankRgba (17, 11), soft = blankRgba (17, 11);
    boxBlurRgba (*src, *pass, 2.0f);
    blurRgbaImage (*src, *soft, 2.0f);
    EXPECT_EQ (wordsOf (*soft), wordsOf (*pass));
    // The second pass must read the finished first pass, so pass has to be filled before this
    // call.
    boxBlurRgba (*pass, *twice, 2.0f);
    blurRgbaImage (*src, *soft, 4.0f);
    EXPECT_EQ (wordsOf (*soft), wordsOf (*twice));
}

TEST (BoxBlur, AlphaWeightedColours)
{
    // The cleared block is 5 x 4, so the 3 x 3 windows centred on columns 0 .. 3 and rows 0 .. 2
    // hold no alpha. Their colours are kept, which separates the weighted blur from the plain one.
    const auto src = randomRgba (12, 9, 8);
    // Some windows with no alpha at all.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            src->pixels[y * 12 + x] = PackedArgb::withAlpha (src->pixels[y * 12 + x], 0);

    auto weighted = blankRgba (12, 9), plain = blankRgba (12, 9);
    boxBlurRgbaAlphaWeighted (*src, *weighted, 1.0f);
    boxBlurRgba (*src, *plain, 1.0f);

    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
        {
            // a sums the alphas and ca the colours times their alpha. One opaque pixel of red 200
            // among eight clear ones gives alpha 255 / 9 = 28 but still red 200.
            std::uint64_t a = 0, ca[3] = { 0, 0, 0 }, n = 0;
            for (int j = std::max (y - 1, 0); j <= std::min (y + 1, 8); ++j)
                for (int i = std::max (x - 1, 0); i <= std::min (x + 1, 11); ++i)
                {
                    const auto p = src->pixels[j * 12 + i];
                    a += (std::uint64_t) byteOf (p, 0);
                    for (int c = 0; c < 3; ++c)
                        ca[c] += (std::uint64_t) (byteOf (p, 0) * byteOf (p, c + 1));
                    ++n;
                }
            const auto p = weighted->pixels[y * 12 + x];
            ASSERT_EQ (byteOf (p, 0), (int) (a / n));
            // Without alpha in the window there is nothing to divide by, and the colour is defined
            // as 0.
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ (byteOf (p, c + 1), a == 0 ? 0 : (int) (ca[c] / a)) << x << "," << y;
        }

    // A window of alpha 0 only: weighted colours are 0, the plain blur averages them.
    EXPECT_EQ (weighted->pixels[1 * 12 + 1], 0u);
    // The mask drops the alpha byte, so only the colours are compared.
    EXPECT_NE (plain->pixels[1 * 12 + 1] & 0xffffff00u, 0u);

    // One colour under varying alpha keeps that colour exactly.
    auto tinted = blankRgba (6, 6);
    // The alphas run from 1 to 35 * 7 + 1 = 246: they fit a byte and are never 0, so no window
    // loses its colour.
    for (int i = 0; i < 36; ++i)
        tinted->pixels[i] = PackedArgb::fromArgb ((std::uint8_t) (i * 7 + 1), 200, 13, 99);
    boxBlurRgbaAlphaWeighted (*tinted, *tinted, 2.0f);
    for (int i = 0; i < 36; ++i)
        ASSERT_EQ (tinted->pixels[i] & 0xffffff00u, PackedArgb::fromArgb (0, 200, 13, 99));
}

TEST (BoxBlur, Gray16PassAndCopy)
{
    SxImageGray16 src (15, 8);
    for (int i = 0; i < 15 * 8; ++i)
        src.data[i] = (std::uint16_t) (i * 4099 % 65536);

    SxImageGray16 out (15, 8);
    // The output is expected to be 0 outside the rectangle, so the test relies on a new grey image
    // starting at zero.
    boxBlurGray16 (src, out, 2.0f, PixelRect (3.0f, 2.0f, 10.0f, 6.0f));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 15; ++x)
        {
            const bool inside = x >= 3 && x <= 10 && y >= 2 && y <= 6;
            const auto expected = inside ? boxMean ([&] (int i, int j) { return src.data[j * 15 + i]; }, 15, 8, x, y, 2) : 0;
            ASSERT_EQ (out.data[y * 15 + x], expected);
        }

    SxImageGray16 smaller (10, 5);
    boxBlurGray16 (src, smaller, 0.5f);   // below 1: a copy of the common area
    // Each image is indexed with its own width, 10 and 15; the copy goes by position and not by
    // running index.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ (smaller.data[y * 10 + x], src.data[y * 15 + x]);

    // Built from an alpha image as v * 256 + 255.
    auto alpha = blankAlpha (3, 1);
    alpha->pixels[0] = 0;
    alpha->pixels[1] = 128;
    alpha->pixels[2] = 255;
    const SxImageGray16 grey (*alpha);
    EXPECT_EQ (grey.data[0], 255);
    EXPECT_EQ (grey.data[1], 33023);
    EXPECT_EQ (grey.data[2], 65535);
}

TEST (BoxBlur, AlphaFloatWindowIsTwoRByTwoR)
{
    SxImageAlphaFloat src (11, 9);
    for (int i = 0; i < 11 * 9; ++i)
        src.data[i] = (float) ((i * 37) % 101) / 100.0f;

    // radius -> R (at least 1); window columns x - R + 1 .. x + R.
    const struct { float radius; int r; } cases[] = { { 0.2f, 1 }, { 1.0f, 1 }, { 2.4f, 2 }, { 3.5f, 4 } };
    // 0.2 is raised to 1 and still blurs, where the byte and 16-bit passes copy below 1. The
    // others round as before, 3.5 to 4.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.radius);
        SxImageAlphaFloat out (11, 9);
        boxBlurAlphaFloat (src, out, c.radius, PixelRect (-3.0f, 1.0f, 30.0f, 7.0f));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 11; ++x)
            {
                if (y < 1 || y > 7)
                {
                    ASSERT_EQ (out.data[y * 11 + x], 0.0f);
                    continue;
                }
                double sum = 0;
                int n = 0;
                // The window reaches one pixel further right and down than left and up. With R = 1
                // it holds columns x and x + 1, and at the last column only x.
                for (int j = std::max (y - c.r + 1, 0); j <= std::min (y + c.r, 8); ++j)
                    for (int i = std::max (x - c.r + 1, 0); i <= std::min (x + c.r, 10); ++i, ++n)
                        sum += src.data[j * 11 + i];
                // Float sums depend on the order of addition, so a small tolerance is allowed
                // here. The comparison of shared and separate targets below is exact.
                ASSERT_NEAR (out.data[y * 11 + x], sum / n, 1e-5) << x << "," << y;
            }

        SxImageAlphaFloat same = src.clone();
        boxBlurAlphaFloat (same, same, c.radius);
        SxImageAlphaFloat other (11, 9);
        boxBlurAlphaFloat (src, other, c.radius);
        for (int i = 0; i < 11 * 9; ++i)
            ASSERT_EQ (same.data[i], other.data[i]);
    }
}

TEST (BoxBlur, FloatImageRecords)
{
    SxImageAlphaFloat a (4, 3);
    EXPECT_TRUE (a.ownsData);
    a.data[5] = 0.25f;
    // The clone has its own storage, so writing to it must leave the original's 0.25 alone.
    SxImageAlphaFloat copy = a.clone();
    EXPECT_TRUE (copy.ownsData);
    EXPECT_NE (copy.data, a.data);
    copy.data[5] = 1.0f;
    EXPECT_EQ (a.data[5], 0.25f);

    float outside[6] = { 1, 2, 3, 4, 5, 6 };
    {
        SxImageAlphaFloat wrapped = SxImageAlphaFloat::wrap (outside, 3, 2);
        EXPECT_FALSE (wrapped.ownsData);
        // Cloning a wrapped record makes an owning copy, which no longer depends on the caller's
        // array.
        SxImageAlphaFloat owned = wrapped.clone();
        EXPECT_TRUE (owned.ownsData);
        EXPECT_EQ (owned.data[4], 5.0f);
    }   // the wrapped record leaves the caller's array alone
    EXPECT_EQ (outside[5], 6.0f);
}

TEST (BoxBlur, AssignFromAlphaFloat)
{
    // Equal sizes: trunc(clamp(f * 255, 0, 255)).
    SxImageAlphaFloat f (5, 1);
    // 0.5 * 255 = 127.5 is cut to 127; 1.5 and -1 lie outside the range and are held at 255 and 0.
    const float values[5] = { 0.0f, 0.5f, 1.0f, 1.5f, -1.0f };
    std::copy (values, values + 5, f.data);
    auto equal = blankAlpha (5, 1);
    assignFromAlphaFloat (*equal, f);
    EXPECT_EQ (bytesOf (*equal), (std::vector<std::uint8_t> { 0, 127, 255, 255, 0 }));

    // Other sizes: positions inside the alpha image only; v <= 1 is multiplied by 255 again.
    SxImageAlphaFloat g (3, 2);
    const float more[6] = { 0.002f, 0.5f, 0.003921f, 1.0f, 0.0f, 0.25f };
    std::copy (more, more + 6, g.data);
    auto other = constantAlpha (2, 3, 9);
    // Pixels match by position, so g's third column, 0.003921 and 0.25, is skipped and the
    // target's third row keeps its 9s. The first value is scaled twice: 0.002 * 255 = 0.51 is not
    // above 1, so it becomes 0.51 * 255 = 130.
    assignFromAlphaFloat (*other, g);
    EXPECT_EQ (bytesOf (*other), (std::vector<std::uint8_t> { 130, 127, 255, 0, 9, 9 }));
}

TEST (BoxBlur, NoNumberRadiusCopies)
{
    // A radius that is no number is not below 1 either: it must copy like one, not
    // reach the window arithmetic.
    const float radius = std::numeric_limits<float>::quiet_NaN();

    const auto alpha = randomAlpha (9, 7, 11);
    auto alphaOut = constantAlpha (9, 7, 1);
    boxBlurInto (*alpha, *alphaOut, radius);
    EXPECT_EQ (bytesOf (*alphaOut), bytesOf (*alpha));

    const auto rgba = randomRgba (9, 7, 12);
    // Both functions must share one signature to stand in this list.
    for (const auto blur : { &boxBlurRgba, &boxBlurRgbaAlphaWeighted })
    {
        auto rgbaOut = sxAdopt (SxImageRgbaBytes::createBlank (9, 7));
        blur (*rgba, *rgbaOut, radius);
        for (int i = 0; i < 9 * 7; ++i)
            ASSERT_EQ (rgbaOut->pixels[i], rgba->pixels[i]);
    }

    SxImageGray16 grey (9, 7), greyOut (9, 7);
    // 62 * 977 = 60574 still fits 16 bits, so the values rise without wrapping and a shifted copy
    // would show.
    for (int i = 0; i < 9 * 7; ++i)
        grey.data[i] = (std::uint16_t) (i * 977);
    boxBlurGray16 (grey, greyOut, radius);
    for (int i = 0; i < 9 * 7; ++i)
        ASSERT_EQ (greyOut.data[i], grey.data[i]);
}
