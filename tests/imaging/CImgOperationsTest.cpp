#include "imaging/cimg/CImgOperations.h"

#include "imaging/cimg/CImgBridge.h"
#include "imaging/cimg/CImgInstances.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;
using cimg_library::CImg;

namespace
{
    /** Smooth bumps: some strict gradient minima inside, none on flat ground. */
    AlphaRef bumpyAlpha (int w, int h)
    {
        auto image = blankAlpha (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->pixels[y * w + x] = (std::uint8_t) (127.0 + 100.0 * std::sin (x * 0.45) * std::cos (y * 0.37));
        return image;
    }
}

TEST (CImgOperations, GradientMagnitudes)
{
    // Flat images have no gradient.
    auto flat = constantAlpha (10, 8, 90);
    gradientMagnitudeCImg (*flat, 0.0f, 1.0f, false);
    for (auto v : bytesOf (*flat))
        ASSERT_EQ (v, 0);

    // The RGBA form against CImg's own calls: mean magnitude * 255 in R = G = B.
    auto image = randomRgba (24, 16, 3);
    const auto before = wordsOf (*image);
    CImg<float> planes;
    rgbPlanesToFloatCImg (planes, *image);
    planes.blur (1.5f, 1.5f, 0.0f, true);
    CImg<float> gx = planes.get_gradient ("x", 3)[0], gy = planes.get_gradient ("y", 3)[0];
    gradientMagnitudeCImg (*image, 1.5f, 2.0f, true);
    CImg<float> m = (gx.sqr() + gy.sqr()).sqrt().pow (2.0f).normalize (0.0f, 1.0f);
    for (int i = 0; i < 24 * 16; ++i)
    {
        const int expected = (int) ((m[i] + m[i + 384] + m[i + 768]) * 85.0f) & 0xff;
        ASSERT_NEAR (byteOf (image->pixels[i], 1), expected, 1) << i;   // sqrt in double vs float
        ASSERT_EQ (byteOf (image->pixels[i], 2), byteOf (image->pixels[i], 1));
        ASSERT_EQ (byteOf (image->pixels[i], 0), byteOf (before[(std::size_t) i], 0));
    }
}

TEST (CImgOperations, WatershedSeedsAndRegions)
{
    // A threshold of 0 gives no seed: all labels 0.
    auto alpha = bumpyAlpha (30, 20);
    watershedSegment (*alpha, 0, 0.0f);
    for (auto v : bytesOf (*alpha))
        ASSERT_EQ (v, 0);

    auto colour = blankRgba (30, 20);
    colour->setFromAlpha (*bumpyAlpha (30, 20));
    watershedSegment (*colour, 0.0f, 0.0f);
    for (auto w : wordsOf (*colour))
        ASSERT_EQ (w, PackedArgb::fromArgb (255, 0, 0, 0));

    // With seeds the image becomes flat regions of seed values, every pixel labelled.
    auto bumps = bumpyAlpha (30, 20);
    const auto original = bytesOf (*bumps);
    watershedSegment (*bumps, 255, 0.0f);
    const auto regions = bytesOf (*bumps);
    std::vector<int> distinct (regions.begin(), regions.end());
    std::sort (distinct.begin(), distinct.end());
    distinct.erase (std::unique (distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GT (distinct.size(), 1u);
    EXPECT_LT (distinct.size(), 40u);
    for (int v : distinct)   // each label is some pixel's value (v / 255 * 255 may truncate by one)
        EXPECT_TRUE (std::any_of (original.begin(), original.end(), [v] (int o) { return std::abs (o - v) <= 1; })) << v;

    // The same steps through CImg's own calls: seeds at strict minima of the
    // gradient below the threshold, labels of alpha / 255, flooded by priority -F.
    auto image = bumpyAlpha (30, 20);
    CImg<float> F (30, 20), labels (30, 20), seeds (30, 20, 1, 1, 0.0f);
    cimg_forXY (F, x, y) F (x, y) = labels (x, y) = image->pixels[y * 30 + x] / 255.0f;
    CImg<float> gx = F.get_gradient ("x", 3)[0], gy = F.get_gradient ("y", 3)[0];
    cimg_forXY (F, x, y) F (x, y) = (float) std::sqrt ((double) (gx (x, y) * gx (x, y) + gy (x, y) * gy (x, y)));
    cimg_forXY (F, x, y)
    {
        const int cx = std::clamp (x, 1, 28), cy = std::clamp (y, 1, 18);
        const float f = F (x, y);
        seeds (x, y) = f < 200.0f / 255.0f && f < F (cx + 1, cy) && f < F (cx - 1, cy) && f < F (cx, cy + 1)
                       && f < F (cx, cy - 1);
    }
    labels.mul (seeds).watershed (-F, true);
    watershedSegment (*image, 200, 0.0f);
    cimg_forXY (labels, x, y) ASSERT_EQ (image->pixels[y * 30 + x], (int) (labels (x, y) * 255.0f) & 0xff);

    // Too narrow: unchanged.
    auto thin = randomAlpha (2, 9, 1);
    const auto thinBefore = bytesOf (*thin);
    watershedSegment (*thin, 255, 0.0f);
    EXPECT_EQ (bytesOf (*thin), thinBefore);
}

TEST (CImgOperations, BilateralAndLanczos)
{
    auto image = randomRgba (20, 14, 5);
    const auto before = wordsOf (*image);
    bilateralSmoothRgb (*image, 3.0f, 20.0f, 10.0f, 0);
    EXPECT_EQ (wordsOf (*image), before);

    CImg<unsigned char> planes;
    rgbToCImgBytes (planes, *image);
    const float s = 20.0f * 5.0f / 100.0f;   // sigma -5: five percent of the longer side
    // Grid sizes of ten percent: 2 columns, 1.4 rows, 0.1 of the single plane.
    planes.blur_bilateral (+planes, s, s, s, 20.0f, 2.0f, 1.4f, 0.1f, 32.0f);
    bilateralSmoothRgb (*image, -5.0f, 20.0f, 10.0f, 1);
    CImg<unsigned char> got;
    rgbToCImgBytes (got, *image);
    EXPECT_TRUE (got == planes);
    for (int i = 0; i < 20 * 14; ++i)
        ASSERT_EQ (byteOf (image->pixels[i], 0), byteOf (before[(std::size_t) i], 0));

    // Lanczos: own size leaves it; a new size resamples all four channels; bad sizes are refused.
    auto photo = randomRgba (12, 10, 6);
    const auto photoBefore = wordsOf (*photo);
    resizeLanczos (*photo, 12.7f, 10.2f);
    EXPECT_EQ (wordsOf (*photo), photoBefore);
    resizeLanczos (*photo, 0.5f, 10.0f);
    resizeLanczos (*photo, NAN, 10.0f);
    EXPECT_EQ (photo->width, 12);
    EXPECT_EQ (wordsOf (*photo), photoBefore);

    auto opaque = blankRgba (8, 8);
    opaque->fill (PackedArgb::fromArgb (255, 90, 120, 30));
    resizeLanczos (*opaque, 17.0f, 5.0f);
    ASSERT_EQ (opaque->width, 17);
    ASSERT_EQ (opaque->height, 5);
    for (auto w : wordsOf (*opaque))
        ASSERT_EQ (w, PackedArgb::fromArgb (255, 90, 120, 30));
}

TEST (CImgOperations, ValuesThatAreNoNumbersLeaveTheImage)
{
    auto image = randomRgba (12, 9, 4);
    const auto before = wordsOf (*image);
    watershedSegment (*image, 0.5f, NAN);
    bilateralSmoothRgb (*image, NAN, 10.0f, 10.0f, 2);
    gradientMagnitudeCImg (*image, NAN, 1.0f, false);
    blurRgbThroughCImg (*image, NAN);
    EXPECT_EQ (wordsOf (*image), before);

    auto alpha = randomAlpha (12, 9, 4);
    const auto alphaBefore = bytesOf (*alpha);
    smoothAnisotropicPasses (*alpha, NAN, 1.0f, true, 1, 1);
    smoothAnisotropicSharpened (*alpha, NAN, true);
    watershedSegment (*alpha, 100, NAN);
    EXPECT_EQ (bytesOf (*alpha), alphaBefore);
}

TEST (CImgOperations, FloatPlanesKeepAlphaAndWrapHighValues)
{
    auto image = randomRgba (5, 4, 8);
    const auto before = wordsOf (*image);
    CImg<float> planes;
    rgbPlanesToFloatCImg (planes, *image);
    EXPECT_FLOAT_EQ (planes (2, 1, 0, 2), byteOf (before[6 + 1], 3) / 255.0f);
    planes (0, 0, 0, 0) = 258.0f / 255.0f;   // low 8 bits: 2 (or 1 after rounding down)
    floatCImgToRgb (planes, *image);
    EXPECT_LE (byteOf (image->pixels[0], 1), 2);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ (byteOf (image->pixels[i], 0), byteOf (before[(std::size_t) i], 0));
}
