/*
 * Checks the exchange between packed ARGB or alpha images and planar CImg images, then the filters
 * that run through it. Each filter test except the equalisation one repeats the expected steps
 * with direct CImg calls and demands equal bytes, so a changed constant or order of steps shows
 * up. The filters overwrite their input, so the expected planes are taken from the image before
 * the filter runs.
 */
#include "imaging/cimg/CImgBridge.h"

#include "imaging/MedianFilter.h"
#include "imaging/cimg/CImgInstances.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

using namespace filtertest;
using cimg_library::CImg;

TEST (CImgBridge, RoundTripsAndFloatPlanes)
{
    auto rgba = randomRgba (7, 5, 1);
    const auto before = wordsOf (*rgba);
    CImg<unsigned char> planes;
    rgbToCImgBytes (planes, *rgba);
    ASSERT_EQ (planes.spectrum(), 3);
    // Pixel (3, 2) lies at 2 * 7 + 3 = 17 in the packed row order; byte 0 of a word is alpha, so
    // plane n pairs with byte n + 1.
    EXPECT_EQ (planes (3, 2, 0, 1), byteOf (rgba->pixels[2 * 7 + 3], 2));   // channel 1 is green
    // The planes hold no alpha, so the word comparison passes only if writing back leaves the
    // destination's alpha alone.
    rgbFromCImgBytes (planes, *rgba);
    EXPECT_EQ (wordsOf (*rgba), before);   // alpha included

    CImg<float> unit (7, 5, 1, 3, 0.5f);
    unit (0, 0, 0, 0) = 1.5f;   // out of range: kept to 255
    unit (1, 0, 0, 2) = -0.2f;  // kept to 0
    // Unlike the byte version, this one sets alpha to 255 in each pixel. Values are cut, not
    // rounded: 0.5 * 255 = 127.5 gives 127.
    rgbFromCImgFloat (unit, *rgba);
    for (auto w : wordsOf (*rgba))
        ASSERT_EQ (byteOf (w, 0), 255);
    EXPECT_EQ (byteOf (rgba->pixels[0], 1), 255);
    EXPECT_EQ (byteOf (rgba->pixels[1], 3), 0);
    EXPECT_EQ (byteOf (rgba->pixels[5], 2), 127);

    auto alpha = randomAlpha (6, 4, 2);
    CImg<float> f;
    alphaToCImgFloat (f, *alpha);
    auto back = blankAlpha (6, 4);
    alphaFromCImgFloat (f, *back);
    for (int i = 0; i < 24; ++i)   // v / 255 * 255 may truncate one below v
        ASSERT_NEAR (back->pixels[i], alpha->pixels[i], 1);

    // A CImg image smaller than the alpha image fills only what it covers.
    CImg<unsigned char> small (3, 2, 1, 1, 9);
    auto target = constantAlpha (6, 4, 1);
    alphaFromCImgBytes (small, *target);
    // The 3 x 2 source covers columns 0 to 2 of rows 0 and 1. The probes are its first and last
    // covered pixels, then the neighbours just right of it and just below it, which keep their 1.
    EXPECT_EQ (target->pixels[0], 9);
    EXPECT_EQ (target->pixels[1 * 6 + 2], 9);
    EXPECT_EQ (target->pixels[1 * 6 + 3], 1);
    EXPECT_EQ (target->pixels[2 * 6], 1);
}

TEST (CImgBridge, BlurAndQuantizeMatchCImg)
{
    // sigma -2 on a 1000-pixel-wide image blurs with sigma 20.
    auto image = randomRgba (1000, 24, 4);
    CImg<unsigned char> expected;
    rgbToCImgBytes (expected, *image);
    expected.blur (20.0f, 20.0f, 20.0f, true);
    const std::uint32_t firstAlpha = byteOf (image->pixels[0], 0);
    blurRgbThroughCImg (*image, -2.0f);
    CImg<unsigned char> got;
    rgbToCImgBytes (got, *image);
    EXPECT_TRUE (got == expected);
    // The plane comparison cannot see alpha, so it needs a check of its own.
    EXPECT_EQ ((std::uint32_t) byteOf (image->pixels[0], 0), firstAlpha);

    auto small = randomRgba (20, 10, 5);
    CImg<unsigned char> q;
    rgbToCImgBytes (q, *small);
    // CImg spreads the 4 levels over the range of all three planes together; quantizing plane by
    // plane would give other values.
    q.quantize (4, true);
    quantizeRgbThroughCImg (*small, 4);
    CImg<unsigned char> gotQ;
    rgbToCImgBytes (gotQ, *small);
    EXPECT_TRUE (gotQ == q);
}

TEST (CImgBridge, AnisotropicPassesMatchCImgAtBothTensorSizes)
{
    // 120 x 80 fits under the working size (1001 x 667): full-size tensors, not scaled.
    // 1200 x 60 is wider than its working size (1001 x 51): scaled tensors from it.
    for (auto [w, h] : { std::pair { 120, 80 }, { 1200, 60 } })
    {
        auto image = blockyAlpha (w, h, 3);
        CImg<unsigned char> q;
        alphaToCImgBytes (q, *image);
        const float m = (float) std::max (w, h) / 1024.0f;
        CImg<float> field;
        if (w == 120)
            field = CImg<float> (q).get_diffusion_tensors (0.0f, 1.0f, 0.0f, 2.5f, false);
        else
        {
            // The working height is 1000 * 60 / 1200 + 1 = 51. Tensors are computed in float
            // because bytes would lose their fractions; -100 keeps depth and channel count as they
            // are.
            field = CImg<float> (q.get_resize (1001, 51, -100, -100, 1));
            field.diffusion_tensors (0.0f, 1.0f, 0.0f, 2.5f, false);
            // Scaling by 1200 / 1024 = 1.171875 comes before the nearest-neighbour enlargement to
            // the image's size.
            field *= m;
            field.resize (w, h, -100, -100, 1);
        }
        q.blur_anisotropic (field, 30.0f, 2.0f, 95.0f, 1.1f, 0, true);
        // The second pass takes new tensors from the first pass's result, at full size and
        // unscaled even for the wide image.
        q.blur_anisotropic (CImg<float> (q).get_diffusion_tensors (0.0f, 1.0f, 0.0f, 2.5f, false), 30.0f, 2.0f, 95.0f,
                            1.1f, 0, true);

        smoothAnisotropicPasses (*image, 1.5f, 1.0f, false, 1, 2);
        CImg<unsigned char> got;
        alphaToCImgBytes (got, *image);
        EXPECT_TRUE (got == q) << w << "x" << h;
    }
}

TEST (CImgBridge, SharpenedSmoothingMatchesCImg)
{
    auto image = blockyAlpha (90, 9, 8);
    auto median = blankAlpha (90, 9);
    medianFilterAlpha (*image, *median, 0);   // trunc((90/1024 + 1) * 0.5) = 0
    CImg<unsigned char> q;
    alphaToCImgBytes (q, *median);
    const float d = 90.0f / 1024.0f;
    CImg<unsigned char> sharp (q);
    sharp.blur (0.3f * d, 0.3f * d, 0.3f * d, true).sharpen (4000.0f, false, 1.0f, 0.0f, 0.0f);
    // Here even a small image goes through the working size: 90 x 9 grows to 1001 x 101, and its
    // tensors shrink by 90 / 1024 before they return to 90 x 9.
    CImg<float> field (sharp.get_resize (1001, 101, -100, -100, 1));
    field.diffusion_tensors (0.0f, 1.0f, 0.0f, 2.0f, false);
    field *= d;
    field.resize (90, 9, -100, -100, 1);
    q.blur (0.3f * d, 0.3f * d, 0.3f * d, true).sharpen (4000.0f, false, 1.0f, 0.0f, 0.0f);
    q.blur_anisotropic (field, 30.0f, 0.8f, 30.0f, 1.1f, 0, true);
    // Equalisation can leave the darkest level above 0, so the stretch to 0..255 has to follow it.
    q.equalize (256, 0, 255).normalize (0, 255);

    smoothAnisotropicSharpened (*image, 1.0f, true);
    CImg<unsigned char> got;
    alphaToCImgBytes (got, *image);
    EXPECT_TRUE (got == q);
}

TEST (CImgBridge, EqualisationWithDefaultsKeepsAlpha)
{
    auto image = randomRgba (64, 48, 11);
    auto copy = sxAdopt (image->clone());
    equalizeHistogramAdaptiveWithDefaults (*image);   // window trunc(60 * 64 / 1024) = 3: too small, unchanged
    EXPECT_TRUE (image->equals (*copy));

    auto large = randomRgba (120, 60, 12);
    auto before = wordsOf (*large);
    equalizeHistogramAdaptiveWithDefaults (*large);   // window 7
    int changed = 0;
    for (int i = 0; i < 120 * 60; ++i)
    {
        ASSERT_EQ (byteOf (large->pixels[i], 0), byteOf (before[(std::size_t) i], 0));
        // Alpha is already known to be equal here, so a differing word means a changed colour.
        changed += large->pixels[i] != before[(std::size_t) i];
    }
    // A loose floor of 3000 out of 7200 pixels: it shows that the filter ran without fixing its
    // exact output.
    EXPECT_GT (changed, 3000);
}
