/*
 * Compares tensor-guided smoothing with results derived another way: constants worked out by hand,
 * a short reference walk, CImg's own calls and a plain version of the whole algorithm. In that
 * algorithm each pixel is averaged along a walk steered by a tensor field, once per angle, and the
 * means divided by the number of angles are added up in bytes. The smoothing works in place, so
 * the comparisons keep the source or run on copies. The references must agree byte for byte, which
 * makes their float types, truncations and order of operations part of what they state. The walk
 * path chosen for testing persists between calls, so the last test has to set it back.
 */
#include "imaging/tensor/AnisotropicSmoothing.h"

#include "FilterTestImages.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/TensorFields.h"
#include "imaging/cimg/CImgInstances.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;
using cimg_library::CImg;

namespace
{
    /** A field of one tensor everywhere. */
    CImg<float> uniformField (int w, int h, float t11, float t12, float t22)
    {
        // A symmetric 2 x 2 tensor needs only three channels, as its off-diagonal value is stored
        // once: channel 0 is xx, 1 is xy and 2 is yy. The shared channels refer to the field's own
        // memory, so filling them writes into the field.
        CImg<float> field ((unsigned) w, (unsigned) h, 1, 3);
        field.get_shared_channel (0).fill (t11);
        field.get_shared_channel (1).fill (t12);
        field.get_shared_channel (2).fill (t22);
        return field;
    }

    /** Reference walk for one pixel and one angle, written from the definition. */
    float referenceMean (const CImg<unsigned char>& s, int x, int y, float du, float dv, float length, float step)
    {
        // The start lies inside the image and is sampled before any length test, so count is at
        // least 1 and the division below is defined for every pixel the caller passes.
        float X = (float) x, Y = (float) y, walked = 0.0f;
        int sum = 0, count = 0;
        while (X >= 0 && X <= s.width() - 1 && Y >= 0 && Y <= s.height() - 1)
        {
            // Adding 0.5 and truncating picks the nearest pixel. The loop condition keeps X at or
            // below width - 1, so the index cannot pass the last column; the same holds for rows.
            sum += s ((int) (X + 0.5f), (int) (Y + 0.5f));
            ++count;
            X += du;
            Y += dv;
            walked += step;
            // The length is tested after the step, so the step that reaches it ends the walk. With
            // length 6.56 and step 1.1 the walked sums are 1.1, 2.2 and so on to 6.6, which gives
            // six samples.
            if (! (length > walked))
                break;
        }
        return (float) sum / (float) count;
    }
}

TEST (AnisotropicSmoothing, ConstantImageLosesTheFlooredRemainderPerAngle)
{
    // Each of N angles adds floor(mean / N): 200 with six angles gives 6 * 33.
    const struct { float angleStep; int expected; } cases[] = {
        { 60.0f, 198 },   // angles 0, 60 .. 300: 6 * floor(200 / 6)
        { 50.0f, 216 },   // angles 5, 55 .. 355 (eight) while N = 7.2: 8 * floor(27.7)
        { 90.0f, 200 },   // four angles of exactly 50
    };
    for (const auto& c : cases)
    {
        auto image = blankRgba (24, 16);
        image->fill (PackedArgb::fromArgb (77, 200, 200, 200));
        // No field or mask is passed here. The direction of the walks does not matter, because any
        // walk over a constant image has the mean 200; only the division by the angle count and
        // the truncation shape the result.
        smoothAnisotropic (*image, 2.25f, 1.1f, c.angleStep, 1.0f);
        const int expected = c.expected;
        for (std::uint32_t w : wordsOf (*image))
        {
            ASSERT_EQ (byteOf (w, 1), expected) << c.angleStep;
            ASSERT_EQ (byteOf (w, 3), expected);
            ASSERT_EQ (byteOf (w, 0), 77);
        }
    }
}

TEST (AnisotropicSmoothing, MatchesTheWalkDefinitionForOneAngle)
{
    // angleStep 360 gives the single angle 0 and N = 1; a uniform field (t11 = 1,
    // t12 = 0, t22 = 0) points every walk along +x with (1.1, 0).
    const int w = 400, h = 340;   // large enough to be split over several row bands
    // Two channels with different offsets show that each plane is averaged from its own values
    // only.
    CImg<unsigned char> planes ((unsigned) w, (unsigned) h, 1, 2);
    cimg_forXYC (planes, x, y, c) planes (x, y, 0, c) = (unsigned char) ((x * 37 + y * 11 + c * 90) % 256);
    const CImg<unsigned char> source (planes);
    // The field is much coarser than the image, but as every tensor is the same, the way pixels
    // are mapped to grid points cannot affect the result.
    const CImg<float> field = uniformField (5, 3, 1.0f, 0.0f, 0.0f);

    smoothPlanesAlongTensorField (planes, field, 8.0f, 1.1f, 360.0f, 1.5f);

    // Steps are stored in 64ths of a pixel with an offset of 128: 64 * 1.1 + 128 = 198.4 truncates
    // to 198, so u is 70 and the real step is 70 / 64 = 1.09375, not 1.1. The length must be
    // computed from this rounded step, or walks could end one sample off.
    const float u = (float) (int) (64.0f * 1.1f + 128.0f) - 128.0f;
    const float du = u / 64.0f;
    const float length = (float) std::sqrt ((double) (du * du + 1e-5f)) * std::sqrt (16.0f) * 1.5f;
    // The mean is cut to an integer, not rounded, because with a single angle the smoothing stores
    // mean / 1 truncated to a byte.
    for (int c = 0; c < 2; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ ((int) planes (x, y, 0, c),
                           (int) referenceMean (source.get_shared_channel (c), x, y, du, 0.0f, length, 1.1f))
                    << x << "," << y;
    // The last column's walk points out of the image at once: it keeps its own value.
    EXPECT_EQ (planes (w - 1, 3, 0, 0), source (w - 1, 3, 0, 0));
}

TEST (AnisotropicSmoothing, MaskZeroKeepsEachPixel)
{
    auto image = randomRgba (300, 97, 5);
    auto copy = sxAdopt (image->clone());
    auto mask = constantAlpha (300, 97, 0);
    // The left half walks at full length and the right half not at all, so one run covers both,
    // including the border between them at column 150.
    for (int x = 0; x < 150; ++x)
        for (int y = 0; y < 97; ++y)
            mask->pixels[y * 300 + x] = 255;

    CImg<float> field;
    auto grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (*image));
    // The tensors are taken from the image before it is smoothed. The size checks that follow make
    // sure that each pixel has its own tensor of three components.
    makeEdgeTensorsFromAlpha (field, *grey);
    ASSERT_EQ (field.width(), 300);
    ASSERT_EQ (field.spectrum(), 3);

    smoothAnisotropic (*image, 4.0f, 1.1f, 60.0f, 1.0f, &field, mask.get());
    int changed = 0;
    for (int y = 0; y < 97; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const auto a = image->pixels[y * 300 + x], b = copy->pixels[y * 300 + x];
            ASSERT_EQ (byteOf (a, 0), byteOf (b, 0));
            // Without a walk the pixel's own value stands in for the mean, but it still goes
            // through the division by six angles: 200 becomes 6 * 33 = 198. Masked pixels
            // therefore lose up to 5 levels.
            if (x >= 150)  // no walk: six times floor(v / 6)
                ASSERT_EQ (byteOf (a, 2), 6 * (byteOf (b, 2) / 6));
            else
                changed += byteOf (a, 2) != 6 * (byteOf (b, 2) / 6);
        }
    // Guards against a smoothing that ignores the field and treats the whole image as masked. Half
    // the image is 14550 pixels, so the bound leaves ample room for pixels that happen to keep
    // their value.
    EXPECT_GT (changed, 1000);

    // Unusable arguments leave the image as it was.
    for (float step : { 0.0f, -1.0f, NAN })
    {
        auto again = sxAdopt (copy->clone());
        // The same three values are used first as the step length and then as the angle step; both
        // must be positive numbers for a walk, or the loop over angles, to come to an end.
        smoothAnisotropic (*again, 2.0f, step, 60.0f, 1.0f, &field);
        EXPECT_TRUE (again->equals (*copy));
        smoothAnisotropic (*again, 2.0f, 1.1f, step, 1.0f, &field);
        EXPECT_TRUE (again->equals (*copy));
    }
    auto again = sxAdopt (copy->clone());
    // An infinite amplitude would give an infinite walk length. Both calls are expected to do
    // nothing, so one comparison after them covers the two.
    smoothAnisotropic (*again, INFINITY, 1.1f, 60.0f, 1.0f, &field);
    smoothAnisotropicCImg (*again, NAN, 0.5f, 1);
    EXPECT_TRUE (again->equals (*copy));
}

TEST (AnisotropicSmoothing, CImgVariantEqualsCImgsOwnCalls)
{
    // 120 x 12 works at 1001 x 101 (long side 1001) and scales the tensors by 120 / 1024.
    auto image = randomRgba (120, 12, 9);
    auto copy = sxAdopt (image->clone());
    smoothAnisotropicCImg (*image, 1.0f, 0.5f, 2);

    CImg<unsigned char> planes (120, 12, 1, 3);
    cimg_forXYC (planes, x, y, c) planes (x, y, 0, c) = (unsigned char) byteOf (copy->pixels[y * 120 + x], c + 1);
    // The enlarged copy repeats pixels (interpolation 1 is nearest neighbour), and -100 keeps
    // depth and channels at 100 percent. The in-place tensor call then replaces the three colour
    // channels by the three tensor components.
    CImg<float> field (planes.get_resize (1001, 101, -100, -100, 1));
    field.diffusion_tensors (0.0f, 1.0f, 0.5f, 2.0f, false);
    // The factor is about 0.117. It must be applied before the blur, since the strength of the
    // tensors decides how far the blur reaches.
    field *= 120.0f / 1024.0f;
    // blur_anisotropic needs a tensor field of the same width and height as the image, so the
    // field goes back to 120 x 12 first.
    field.resize (120, 12, -100, -100, 1);
    planes.blur_anisotropic (field, 60.0f, 0.8f, 30.0f, 1.1f, 0, true);
    // The second pass blurs the result of the first but uses the same field; recomputing the
    // tensors in between would give other bytes.
    planes.blur_anisotropic (field, 60.0f, 0.8f, 30.0f, 1.1f, 0, true);

    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 120; ++x)
        {
            const auto w = image->pixels[y * 120 + x];
            ASSERT_EQ (byteOf (w, 0), byteOf (copy->pixels[y * 120 + x], 0));
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ (byteOf (w, c + 1), planes (x, y, 0, c)) << x << "," << y;
        }
}

TEST (AnisotropicSmoothing, DiffusionKeepsFlatImagesAndSmoothsNoise)
{
    auto flat = constantAlpha (20, 4, 90);
    diffuseAlphaAlongTensors (*flat, 1.0f);
    // 90 * 256 + 255 >> 8 is 90 again: a flat image has no Laplacian.
    for (auto v : bytesOf (*flat))
        ASSERT_EQ (v, 90);

    auto noisy = randomAlpha (40, 8, 8);
    auto before = bytesOf (*noisy);
    diffuseAlphaAlongTensors (*noisy, 2.0f);
    auto after = bytesOf (*noisy);
    // Sums the absolute differences between horizontal neighbours. Starting at x = 1 keeps the end
    // of one row from being compared with the start of the next; 40 and 8 must match the size of
    // the noisy image.
    auto roughness = [] (const std::vector<std::uint8_t>& v)
    {
        long s = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 1; x < 40; ++x)
                s += std::abs (v[y * 40 + x] - v[y * 40 + x - 1]);
        return s;
    };
    EXPECT_LT (roughness (after), roughness (before));

    auto rgba = randomRgba (16, 16, 4);
    auto copy = sxAdopt (rgba->clone());
    diffuseRgbAlongTensors (*rgba, 1.0f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (byteOf (rgba->pixels[i], 0), byteOf (copy->pixels[i], 0));
}

TEST (AnisotropicSmoothing, ACoarseFieldReadByTheResizeRuleEqualsTheFieldResizedFirst)
{
    // The soft paint keeps its tensors at the working size: the smoothing must give the
    // very bytes it gives with the field resized to the image by nearest neighbour.
    struct Case { int w, h, tw, th; };
    // The sizes cover uneven reductions on both axes, a field one smaller than the image and one
    // of equal size. With 257 pixels over 256 tensors, pixel 128 reads 128 * 256 / 257 = 127,
    // whereas equal sizes map every pixel to its own number.
    const Case cases[] = { { 300, 200, 101, 67 }, { 257, 131, 256, 130 }, { 120, 360, 7, 19 }, { 64, 64, 64, 64 } };
    for (const auto& c : cases)
    {
        CImg<float> coarse ((unsigned) c.tw, (unsigned) c.th, 1, 3);
        // The diagonal components stay between 0.1 and 2.5 and the off-diagonal one within 0.6 of
        // zero, so neighbouring tensors differ clearly and reading the wrong grid point is likely
        // to change the bytes.
        cimg_forXYC (coarse, x, y, k)
            coarse (x, y, 0, k) = std::sin ((float) (x * 3 + y * 7 + k * 11) * 0.37f) * (k == 1 ? 0.6f : 1.2f) + (k == 1 ? 0.0f : 1.3f);
        CImg<float> resized (coarse);
        resizeFieldNearest (resized, c.w, c.h);

        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (c.w, c.h));
        for (int i = 0; i < c.w * c.h; ++i)
            image->pixels[i] = PackedArgb::fromArgb ((uint8_t) (i % 251), (uint8_t) (i * 7 % 256), (uint8_t) (i * 13 % 253),
                                                     (uint8_t) (i / c.w * 5 % 256));
        SxRef<SxImageRgbaBytes> byRule (image->clone()), byCopy (image->clone());
        smoothAnisotropic (*byRule, 3.0f, 1.1f, 60.0f, 1.5f, &coarse, nullptr, TensorGridRule::nearestResize);
        // The resized field has the image's size, so the default rule reads tensor i for pixel i
        // and the two calls differ only in who applies the nearest-neighbour rule.
        smoothAnisotropic (*byCopy, 3.0f, 1.1f, 60.0f, 1.5f, &resized);
        EXPECT_TRUE (byRule->equals (*byCopy)) << c.w << "x" << c.h << " from " << c.tw << "x" << c.th;
        EXPECT_FALSE (byRule->equals (*image)) << "nothing was smoothed";
    }
}

namespace
{
    /** The whole smoothing written plainly from its definition, one pixel, one angle
        and one channel of the byte planes at a time; the field read by the given rule. */
    CImg<unsigned char> plainSmoothing (const CImg<unsigned char>& source, const CImg<float>& field, float amplitude,
                                        float stepLength, float angleStep, float lengthScale, const SxImageAlphaByte* mask,
                                        bool byResizeRule)
    {
        const int W = source.width(), H = source.height(), tw = field.width(), th = field.height();
        // The two rules can differ by one grid point, so each is written in its own arithmetic.
        // The integer form multiplies in 64 bits before dividing; the float form is capped at size
        // - 1 in case rounding lifts the last pixel to size.
        const auto gridIndex = [byResizeRule] (int i, int n, int size)
        {
            if (byResizeRule)
                return (int) ((long long) i * size / n);
            return std::min ((int) ((float) i * ((float) size / (float) n)), size - 1);
        };
        // The angle count stays a fraction when the step does not divide 360, so the sum of the
        // means is not always divided by the number of angles walked.
        const float e = std::sqrt (2.0f * amplitude), angleCount = 360.0f / angleStep;
        CImg<unsigned char> out (source.width(), source.height(), 1, source.spectrum(), 0);
        // Half the remainder of 360 centres the angles: a step of 50 starts at 5, a step of 60 at
        // 0. The step must be at least 1, as it is truncated to an integer for the remainder.
        for (float theta = (float) (360 % (int) angleStep) * 0.5f; theta < 360.0f; theta += angleStep)
        {
            const float r = (float) ((double) theta * 3.141592653589793 / 180.0);
            const float cs = std::cos (r), sn = std::sin (r);
            const auto stepAt = [&] (int x, int y, float& du, float& dv)
            {
                const int gx = gridIndex (x, W, tw), gy = gridIndex (y, H, th);
                const float vx = field (gx, gy, 0, 0) * cs + field (gx, gy, 0, 1) * sn;
                const float vy = field (gx, gy, 0, 1) * cs + field (gx, gy, 0, 2) * sn;
                // The vector is scaled to length 1.1, so a tensor's strength affects the direction
                // but not the stride. The 1e-5 keeps the root above zero: a zero tensor gives a
                // zero step instead of a division by zero.
                const float k = 1.1f / (float) std::sqrt ((double) (vx * vx + 1e-5f + vy * vy));
                // Truncation after the offset rounds toward minus infinity, so the two directions
                // differ: +1.1 gives 198 - 128 = 70 sixty-fourths, -1.1 gives 57 - 128 = -71. At
                // this stride the sum stays between 57 and 198, inside a byte.
                du = (float) (((int) (64.0f * (k * vx) + 128.0f) & 0xff) - 128) / 64.0f;
                dv = (float) (((int) (64.0f * (k * vy) + 128.0f) & 0xff) - 128) / 64.0f;
            };
            for (int c = 0; c < source.spectrum(); ++c)
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                    {
                        float du = 0, dv = 0;
                        stepAt (x, y, du, dv);
                        // The length is fixed once, from the step at the starting pixel. Later
                        // changes of direction bend the walk but do not lengthen or shorten it.
                        float length = (float) std::sqrt ((double) (du * du + 1e-5f + dv * dv)) * e * lengthScale;
                        if (mask != nullptr)
                            length = ((float) mask->pixels[y * W + x] / 255.0f) * length;
                        int sum = 0, count = 0;
                        float X = (float) x, Y = (float) y, walked = 0.0f;
                        // A second bound on the loop, in case the single-precision sum stops
                        // growing when a tiny step is added to it. It lies about two steps beyond
                        // length / step, so the length test normally ends the walk first.
                        double stepsLeft = std::min ((double) length / (double) stepLength + 2.0, 1.0e7);
                        while (length > 0.0f && X >= 0.0f && X <= (float) (W - 1) && Y >= 0.0f && Y <= (float) (H - 1)
                               && stepsLeft-- > 0.0)
                        {
                            const int xi = (int) (X + 0.5f), yi = (int) (Y + 0.5f);
                            sum += source (xi, yi, 0, c);
                            ++count;
                            // The step is read again at the pixel just sampled, which makes the
                            // walk follow the field. On the first pass this repeats the starting
                            // step.
                            stepAt (xi, yi, du, dv);
                            X += du;
                            Y += dv;
                            walked += stepLength;
                            if (! (length > walked))
                                break;
                        }
                        // Only a length that is not above zero leads here, as with mask value 0,
                        // because the start is inside the image. Using the pixel itself avoids 0 /
                        // 0.
                        if (count == 0)
                        {
                            sum = source (x, y, 0, c);
                            count = 1;
                        }
                        // The sum so far is a whole byte, so each angle loses its own fraction. A
                        // mean of 100 over 8 angles adds 12.5 each time and stores 12, 24 and so
                        // on to 96, not 100.
                        const float value = (float) out (x, y, 0, c) + (float) sum / (float) count / angleCount;
                        out (x, y, 0, c) = (unsigned char) (value > 0.0f ? (value < 255.0f ? (int) value : 255) : 0);
                    }
        }
        return out;
    }
}

TEST (AnisotropicSmoothing, EqualsThePlainWalkOnVariedFieldsMasksAndChannelCounts)
{
    // Walks of every length and direction, walks leaving the image, pixels masked off,
    // coarse fields by both rules, and images too narrow to fill the walks' groups.
    struct Case { int w, h, tw, th, channels; float amplitude, angleStep, lengthScale; bool masked, byResizeRule; };
    const Case cases[] = {
        { 203, 150, 203, 150, 3, 2.25f, 60.0f, 2.6f, false, false },
        { 203, 150, 67, 41, 3, 4.0f, 45.0f, 1.0f, true, true },
        { 130, 170, 97, 101, 1, 1.0f, 60.0f, 3.0f, true, false },
        { 7, 300, 3, 40, 2, 9.0f, 90.0f, 1.5f, false, true },
        { 150, 3, 150, 3, 4, 3.0f, 30.0f, 1.0f, false, false },
        { 90, 60, 45, 30, 6, 2.0f, 60.0f, 2.0f, true, true },
    };
    std::uint32_t state = 12345u;
    // Unsigned arithmetic wraps at 32 bits by definition, so every run gets the same data. The
    // shift drops the low bits, which repeat after short periods in such generators.
    const auto next = [&state] { state = state * 1664525u + 1013904223u; return state >> 8; };
    for (const auto& c : cases)
    {
        CImg<float> field ((unsigned) c.tw, (unsigned) c.th, 1, 3);
        cimg_forXY (field, x, y)
        {
            // Positive semi-definite tensors of varied strength and orientation.
            const float a = (float) (next() % 1000) / 500.0f, b = (float) (next() % 1000) / 1000.0f;
            const float angle = (float) (next() % 6283) / 1000.0f, cs = std::cos (angle), sn = std::sin (angle);
            // This turns a diagonal tensor with strengths a (below 2) and b (below 1) by the
            // angle. Both are at least 0, and a pair of zeros, which gives no direction at all, is
            // possible.
            field (x, y, 0, 0) = a * cs * cs + b * sn * sn;
            field (x, y, 0, 1) = (a - b) * cs * sn;
            field (x, y, 0, 2) = a * sn * sn + b * cs * cs;
        }
        CImg<unsigned char> planes ((unsigned) c.w, (unsigned) c.h, 1, (unsigned) c.channels);
        cimg_for (planes, p, unsigned char) *p = (unsigned char) (next() & 0xff);
        auto mask = constantAlpha (c.w, c.h, 255);
        for (int i = 0; i < c.w * c.h; ++i)
            mask->pixels[i] = (std::uint8_t) (i % 5 == 0 ? 0 : next() & 0xff);
        // The mask is filled even when it is not used, so switching it on or off for one case
        // leaves the random data of the later cases unchanged.
        const SxImageAlphaByte* maskUsed = c.masked ? mask.get() : nullptr;
        const auto rule = c.byResizeRule ? TensorGridRule::nearestResize : TensorGridRule::scaled;
        const auto expected = plainSmoothing (planes, field, c.amplitude, 1.1f, c.angleStep, c.lengthScale, maskUsed,
                                              c.byResizeRule);

        CImg<unsigned char> smoothed (planes);
        smoothPlanesAlongTensorField (smoothed, field, c.amplitude, 1.1f, c.angleStep, c.lengthScale, maskUsed, rule);
        ASSERT_TRUE (smoothed == expected) << c.w << "x" << c.h << ", " << c.channels << " channels";

        if (c.channels != 3)
            continue;
        // The RGBA form smooths red, green and blue alike and keeps alpha.
        auto image = blankRgba (c.w, c.h);
        // Alpha gets its own pattern that changes from pixel to pixel, so smoothing it by mistake
        // would show; planes still holds the unsmoothed bytes.
        cimg_forXY (planes, x, y)
            image->pixels[y * c.w + x] = PackedArgb::fromArgb ((std::uint8_t) (x * 7 + y), planes (x, y, 0, 0),
                                                               planes (x, y, 0, 1), planes (x, y, 0, 2));
        smoothAnisotropic (*image, c.amplitude, 1.1f, c.angleStep, c.lengthScale, &field, maskUsed, rule);
        cimg_forXY (planes, x, y)
        {
            const auto w = image->pixels[y * c.w + x];
            ASSERT_EQ (byteOf (w, 0), (x * 7 + y) & 0xff);
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ (byteOf (w, k + 1), expected (x, y, 0, k)) << x << "," << y;
        }
    }
}

TEST (AnisotropicSmoothing, LongWalksAndTinyStepLengthsEqualThePlainWalk)
{
    // A walk's steps are counted before it starts, from the walked lengths of the first
    // 1024 steps and by counting on past them: walks of about that many steps, with step
    // lengths whose single-precision sums drift from step * count, must stop where the
    // plain walk stops. Straight walks along x cross wide images, some leaving them.
    struct Case { int w, h, tw, th; float amplitude, stepLength, angleStep, lengthScale; bool masked, byResizeRule; };
    // The step length only advances the walked length; the stride in pixels stays near 1.1. In the
    // third case the length along +x is 1.09375 * 2 * 0.55 = 1.203, so about 1203 steps of 0.001
    // cross some 1316 of the 1400 columns. In the last case about 1094 steps would fit, but the
    // image edge ends a walk along +x after at most 274 samples.
    const Case cases[] = {
        { 1500, 4, 1500, 4, 2.0f, 1.1f, 180.0f, 520.0f, false, false },   // about 1000 to 1100 steps
        { 1500, 4, 1500, 4, 2.0f, 1.1f, 180.0f, 600.0f, true, false },    // past the table, masked
        { 1400, 3, 350, 3, 2.0f, 0.001f, 180.0f, 0.55f, false, true },    // 0.001 steps: about 1200 of them
        { 1400, 3, 700, 2, 2.0f, 0.0137f, 360.0f, 7.3f, true, true },
        { 300, 5, 300, 5, 2.0f, 1.0e-4f, 180.0f, 0.05f, false, false },   // short walks of tiny steps
    };
    std::uint32_t state = 777u;
    const auto next = [&state] { state = state * 1664525u + 1013904223u; return state >> 8; };
    for (const auto& c : cases)
    {
        // Tensors close to the identity: steps of about 1.1 along x, straight on.
        CImg<float> field ((unsigned) c.tw, (unsigned) c.th, 1, 3);
        cimg_forXY (field, x, y)
        {
            // The varied strength cancels out along +x: scaled to 1.1, both 1.0 and 1.099 give the
            // stride 70 / 64.
            field (x, y, 0, 0) = 1.0f + (float) (next() % 100) / 1000.0f;
            field (x, y, 0, 1) = 0.0f;
            field (x, y, 0, 2) = 1.0f;
        }
        CImg<unsigned char> planes ((unsigned) c.w, (unsigned) c.h, 1, 1);
        cimg_for (planes, p, unsigned char) *p = (unsigned char) (next() & 0xff);
        auto mask = constantAlpha (c.w, c.h, 255);
        // Values from 128 up keep at least half of each length. In the second case a walk of about
        // 1193 steps at 255 shrinks to about 599 at 128, so the counts fall on both sides of 1024.
        for (int i = 0; i < c.w * c.h; ++i)
            mask->pixels[i] = (std::uint8_t) (i % 7 == 0 ? 255 : 128 + (next() & 0x7f));
        const SxImageAlphaByte* maskUsed = c.masked ? mask.get() : nullptr;
        const auto rule = c.byResizeRule ? TensorGridRule::nearestResize : TensorGridRule::scaled;
        const auto expected = plainSmoothing (planes, field, c.amplitude, c.stepLength, c.angleStep, c.lengthScale,
                                              maskUsed, c.byResizeRule);
        CImg<unsigned char> smoothed (planes);
        smoothPlanesAlongTensorField (smoothed, field, c.amplitude, c.stepLength, c.angleStep, c.lengthScale, maskUsed,
                                      rule);
        EXPECT_TRUE (smoothed == expected) << c.w << "x" << c.h << ", step " << c.stepLength;
        EXPECT_FALSE (smoothed == planes) << "nothing was smoothed";
    }
}

TEST (AnisotropicSmoothing, EveryWalkPathEqualsThePlainWalk)
{
    // Four lanes, eight lanes reading a coarse field's grid points from tables, and the
    // fastest way (eight lanes computing them): rows of groups of 32, of 8 and a rest,
    // fields of the image's size and coarser by both rules, masks, walks leaving the
    // image and walks longer than the step table; a field large enough for its step
    // counts to be looked up by code.
    struct Case { int w, h, tw, th, channels; float amplitude, stepLength, angleStep, lengthScale; bool masked, byResizeRule; };
    const Case cases[] = {
        { 203, 61, 67, 41, 3, 4.0f, 1.1f, 45.0f, 1.7f, true, true },
        { 333, 40, 333, 40, 2, 2.25f, 1.1f, 60.0f, 2.6f, false, false },
        { 77, 50, 30, 20, 4, 9.0f, 1.1f, 90.0f, 1.0f, false, false },
        { 45, 30, 45, 30, 1, 2.0f, 1.1f, 60.0f, 2.0f, true, true },
        { 1400, 3, 350, 3, 1, 2.0f, 0.001f, 180.0f, 0.55f, false, true },
        { 1500, 4, 1500, 4, 1, 2.0f, 1.1f, 180.0f, 600.0f, true, false },
        { 420, 160, 420, 160, 3, 2.25f, 1.1f, 45.0f, 2.0f, false, false },
    };
    // The reference is computed once per case, and each path must reproduce it, so the paths are
    // also checked against one another.
    const TensorWalkPath paths[] = { TensorWalkPath::fourLanes, TensorWalkPath::eightLanesByTables, TensorWalkPath::fastest };
    std::uint32_t state = 4242u;
    const auto next = [&state] { state = state * 1664525u + 1013904223u; return state >> 8; };
    for (const auto& c : cases)
    {
        const bool straight = c.h <= 4;   // the long walks go along x, close to the identity
        CImg<float> field ((unsigned) c.tw, (unsigned) c.th, 1, 3);
        cimg_forXY (field, x, y)
        {
            const float a = straight ? 1.0f + (float) (next() % 100) / 1000.0f : (float) (next() % 1000) / 500.0f;
            const float b = straight ? 1.0f : (float) (next() % 1000) / 1000.0f;
            const float angle = straight ? 0.0f : (float) (next() % 6283) / 1000.0f, cs = std::cos (angle), sn = std::sin (angle);
            field (x, y, 0, 0) = a * cs * cs + b * sn * sn;
            field (x, y, 0, 1) = straight ? 0.0f : (a - b) * cs * sn;
            field (x, y, 0, 2) = a * sn * sn + b * cs * cs;
        }
        CImg<unsigned char> planes ((unsigned) c.w, (unsigned) c.h, 1, (unsigned) c.channels);
        cimg_for (planes, p, unsigned char) *p = (unsigned char) (next() & 0xff);
        auto mask = constantAlpha (c.w, c.h, 255);
        // The first condition wins, so pixels whose number is a multiple of 35 are 0, not 255.
        // Zero, full and partial lengths thus lie side by side in the same groups of walks.
        for (int i = 0; i < c.w * c.h; ++i)
            mask->pixels[i] = (std::uint8_t) (i % 5 == 0 ? 0 : i % 7 == 0 ? 255 : next() & 0xff);
        const SxImageAlphaByte* maskUsed = c.masked ? mask.get() : nullptr;
        const auto rule = c.byResizeRule ? TensorGridRule::nearestResize : TensorGridRule::scaled;
        const auto expected = plainSmoothing (planes, field, c.amplitude, c.stepLength, c.angleStep, c.lengthScale,
                                              maskUsed, c.byResizeRule);
        // Checked before the paths are run: if the reference equalled its input, a path that did
        // nothing would pass.
        ASSERT_FALSE (expected == planes) << "nothing was smoothed";

        for (const auto path : paths)
        {
            // The setting stays in force for later calls. The checks inside this loop are EXPECT,
            // not ASSERT, because an early return would skip the reset after the loop and leave
            // the chosen path to other tests.
            setTensorWalkPathForTesting (path);
            CImg<unsigned char> smoothed (planes);
            smoothPlanesAlongTensorField (smoothed, field, c.amplitude, c.stepLength, c.angleStep, c.lengthScale,
                                          maskUsed, rule);
            EXPECT_TRUE (smoothed == expected) << c.w << "x" << c.h << ", path " << (int) path;
            if (c.channels != 3)
                continue;
            auto image = blankRgba (c.w, c.h);
            cimg_forXY (planes, x, y)
                image->pixels[y * c.w + x] = PackedArgb::fromArgb ((std::uint8_t) (x + y), planes (x, y, 0, 0),
                                                                   planes (x, y, 0, 1), planes (x, y, 0, 2));
            smoothAnisotropic (*image, c.amplitude, c.stepLength, c.angleStep, c.lengthScale, &field, maskUsed, rule);
            // Differences are counted and reported once per image, which avoids a message for each
            // pixel and lets the loop go on to the next path.
            int wrong = 0;
            cimg_forXY (planes, x, y)
            {
                const auto w = image->pixels[y * c.w + x];
                wrong += byteOf (w, 0) != ((x + y) & 0xff);
                for (int k = 0; k < 3; ++k)
                    wrong += byteOf (w, k + 1) != expected (x, y, 0, k);
            }
            EXPECT_EQ (wrong, 0) << c.w << "x" << c.h << " RGBA, path " << (int) path;
        }
        setTensorWalkPathForTesting (TensorWalkPath::fastest);
    }
}
