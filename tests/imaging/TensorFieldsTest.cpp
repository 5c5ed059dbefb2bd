#include "imaging/TensorFields.h"

#include "imaging/cimg/CImgInstances.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace filtertest;
using cimg_library::CImg;

namespace
{
    /** Largest absolute difference of two fields of the same size. */
    float maxDifference (const CImg<float>& a, const CImg<float>& b)
    {
        float worst = 0.0f;
        for (std::size_t i = 0; i < a.size(); ++i)
            worst = std::max (worst, std::fabs (a[i] - b[i]));
        return worst;
    }

    /** Grey RGBA image from an alpha image (opaque, R = G = B = value). */
    RgbaRef greyOf (const SxImageAlphaByte& alpha)
    {
        auto image = blankRgba (alpha.width, alpha.height);
        image->setFromAlpha (alpha);
        return image;
    }

    /** Vertical bands: dark left half, light right half, a little texture. */
    RgbaRef verticalEdge (int w, int h)
    {
        auto image = blankRgba (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = (std::uint8_t) ((x < w / 2 ? 40 : 210) + ((x * 7 + y * 3) % 5));
                image->pixels[y * w + x] = PackedArgb::fromArgb (255, v, v, v);
            }
        return image;
    }
}

TEST (TensorFields, WorkingSizes)
{
    const struct { int w, h, fw, fh; } cases[] = {
        { 4000, 3000, 1001, 751 }, { 3000, 4000, 751, 1001 }, { 500, 400, 1001, 801 },
        { 1000, 1000, 1001, 1001 }, { 7, 7, 1001, 1001 }, { 2500, 2500, 1001, 1001 },
        { 1920, 1080, 1001, 563 }, { 1, 1000, 2, 1001 },
    };
    for (const auto& c : cases)
    {
        int fw = 0, fh = 0;
        tensorWorkingSize (c.w, c.h, fw, fh);
        EXPECT_EQ (fw, c.fw) << c.w << "x" << c.h;
        EXPECT_EQ (fh, c.fh) << c.w << "x" << c.h;
    }
}

// Every field at the working size costs a CImg pass over about a megapixel, so
// each case below runs as few of them as it can.
TEST (TensorFields, EdgeFieldSizesAndResizeBack)
{
    auto landscape = verticalEdge (40, 30);
    CImg<float> field;
    computeEdgeTensorsRgba (field, *landscape, 1.75f, 1.0f, false, false);
    EXPECT_EQ (field.width(), 1001);
    EXPECT_EQ (field.height(), 751);
    EXPECT_EQ (field.spectrum(), 3);
    EXPECT_EQ (field.depth(), 1);

    CImg<float> back;
    computeEdgeTensorsRgba (back, *landscape, 1.75f, 1.0f, true, false);
    ASSERT_EQ (back.width(), 40);
    ASSERT_EQ (back.height(), 30);
    EXPECT_EQ (back (0, 0, 0, 1), field (0, 0, 0, 1));   // nearest neighbour from the working field

    computeEdgeTensorsRgba (field, *landscape, 1.75f, 0.0f, true, true);   // full size ignores resizeBack
    EXPECT_EQ (field.width(), 40);
    EXPECT_EQ (field.height(), 30);

    auto empty = sxAdopt (SxImageRgbaBytes::createEmpty());
    computeStructureTensorsRgba (field, *empty, 1.75f, 1.0f);
    EXPECT_TRUE (field.is_empty());
    computeEdgeTensorsRgba (field, *empty, 1.75f, 1.0f, false, false);
    EXPECT_TRUE (field.is_empty());
}

TEST (TensorFields, FullSizeEdgeTensorsAreScaledDiffusionTensors)
{
    // A 2048-pixel-wide image doubles the CImg field; a 512-pixel-wide one halves it.
    for (int w : { 2048, 512 })
    {
        auto image = verticalEdge (w, 6);
        CImg<float> field;
        computeEdgeTensorsRgba (field, *image, 1.75f, 0.0f, false, true);
        ASSERT_EQ (field.width(), w);
        ASSERT_EQ (field.height(), 6);

        CImg<float> expected ((unsigned) w, 6, 1, 3);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    expected (x, y, 0, c) = (float) byteOf (image->pixels[y * w + x], c + 1);
        expected.diffusion_tensors (0.0f, 1.0f, 0.0f, 2.75f, false);
        expected *= (float) w / 1024.0f;

        const float largest = std::max (std::fabs (expected.max()), std::fabs (expected.min()));
        EXPECT_GT (largest, 0.0f);
        EXPECT_LE (maxDifference (field, expected), 1e-6f * largest) << w;
    }
}

TEST (TensorFields, AlphaEqualsOpaqueGrey)
{
    // Full size, so no working-size pass is needed: the alpha path feeds CImg the same
    // three grey channels (its resize to the same size changes nothing).
    const auto mask = blockyAlpha (24, 18, 3);
    const auto grey = greyOf (*mask);
    CImg<float> fromAlpha, fromRgba;
    computeEdgeTensorsAlpha (fromAlpha, *mask, 1.75f, 1.0f, false, true);
    computeEdgeTensorsRgba (fromRgba, *grey, 1.75f, 1.0f, false, true);
    ASSERT_TRUE (fromAlpha.is_sameXYZC (fromRgba));
    EXPECT_EQ (maxDifference (fromAlpha, fromRgba), 0.0f);
}

TEST (TensorFields, AlphaTensorsAreTheBitsOfOpaqueGreyAtAnySize)
{
    // The alpha path blurs and normalises one plane and counts its terms three times;
    // the colour path does all three grey planes. Every bit agrees, the sign of zeros
    // too (a dab's rotation is the angle of two of them), at full and working size,
    // resized back or not, for a flat mask and for one that is empty but for a corner
    // (as a placed signature is).
    enum Kind { blocky, flat, corner };
    struct Case
    {
        int w, h;
        Kind kind;
        bool resizeBack, fullSize;
        float smoothing, preBlur;
    };
    const Case cases[] = { { 24, 18, blocky, false, true, 1.75f, 1.0f }, { 1203, 301, blocky, false, false, 1.75f, 1.0f },
                           { 640, 1100, blocky, true, false, 0.5f, 2.0f }, { 50, 40, flat, false, false, 1.75f, 1.0f },
                           { 1500, 900, corner, false, false, 1.75f, 1.0f }, { 1, 7, blocky, false, true, 1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + ", kind " + juce::String ((int) c.kind));
        auto mask = blockyAlpha (c.w, c.h, 5);
        if (c.kind == flat)
            mask->fill (90);
        if (c.kind == corner)
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    if (x < c.w * 3 / 4 || y < c.h * 4 / 5)
                        mask->pixels[(std::size_t) y * (std::size_t) c.w + (std::size_t) x] = 0;
        const auto grey = greyOf (*mask);
        CImg<float> fromAlpha, fromRgba;
        computeEdgeTensorsAlpha (fromAlpha, *mask, c.smoothing, c.preBlur, c.resizeBack, c.fullSize);
        computeEdgeTensorsRgba (fromRgba, *grey, c.smoothing, c.preBlur, c.resizeBack, c.fullSize);
        ASSERT_TRUE (fromAlpha.is_sameXYZC (fromRgba));
        ASSERT_FALSE (fromAlpha.is_empty());
        EXPECT_EQ (std::memcmp (fromAlpha.data(), fromRgba.data(), fromAlpha.size() * sizeof (float)), 0);
    }
}

TEST (TensorFields, StructureTensorsOfFlatAndEdgedImages)
{
    auto flat = blankRgba (20, 20);
    flat->fill (PackedArgb::fromArgb (255, 90, 90, 90));
    CImg<float> field;
    computeStructureTensorsRgba (field, *flat, 1.75f, 1.0f);
    EXPECT_EQ (field.width(), 1001);
    EXPECT_EQ (maxDifference (field, CImg<float> (1001, 1001, 1, 3, 0.0f)), 0.0f);

    // A vertical edge in a portrait image: the gradient is horizontal, so xx dominates
    // and xy vanishes on the edge. preBlur -1 is 1 % of the longer working side, 10.01.
    auto edge = verticalEdge (30, 40);
    computeStructureTensorsRgba (field, *edge, 1.75f, -1.0f);
    ASSERT_EQ (field.width(), 751);
    ASSERT_EQ (field.height(), 1001);
    const int x = 375, y = 500;   // column 15 of 30 lands at 375 of 751
    const float xx = field (x, y, 0, 0), xy = field (x, y, 0, 1), yy = field (x, y, 0, 2);
    EXPECT_GT (xx, 10.0f);
    EXPECT_LT (std::fabs (xy), 0.01f * xx);
    EXPECT_LT (yy, 0.01f * xx);

    CImg<float> pixels;
    computeStructureTensorsRgba (pixels, *edge, 1.75f, 10.01f);
    EXPECT_EQ (maxDifference (field, pixels), 0.0f);
}

TEST (TensorFields, WorkingSizeFieldsReadThePixelsOfCImgsNearestResize)
{
    // The working-size fields read only the pixels a nearest-neighbour resize keeps; the
    // reference reads every pixel into CImg and lets CImg resize, shrinking and growing.
    const struct { int w, h; } sizes[] = { { 2003, 1501 }, { 1503, 2001 }, { 500, 400 }, { 1001, 751 }, { 37, 1500 } };
    for (const auto& size : sizes)
    {
        const int w = size.w, h = size.h;
        auto image = blankRgba (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = (std::uint32_t) (x * 2654435761u ^ y * 40503u);
                image->pixels[(size_t) y * (size_t) w + (size_t) x]
                    = PackedArgb::fromArgb (255, (std::uint8_t) v, (std::uint8_t) (v >> 8), (std::uint8_t) (x < w / 2 ? 30 : 220));
            }
        int fw = 0, fh = 0;
        tensorWorkingSize (w, h, fw, fh);

        CImg<unsigned char> all ((unsigned) w, (unsigned) h, 1, 3), alphaPlanes ((unsigned) w, (unsigned) h, 1, 3);
        auto alpha = blankAlpha (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto p = image->pixels[(size_t) y * (size_t) w + (size_t) x];
                for (int c = 0; c < 3; ++c)
                {
                    all (x, y, 0, c) = (unsigned char) byteOf (p, c + 1);
                    alphaPlanes (x, y, 0, c) = (unsigned char) byteOf (p, 2);
                }
                alpha->pixels[(size_t) y * (size_t) w + (size_t) x] = (std::uint8_t) byteOf (p, 2);
            }
        const float scale = (float) std::max (w, h) / 1024.0f;
        const auto edgeReference = [&] (const CImg<unsigned char>& bytes)
        {
            CImg<float> field (bytes.get_resize (fw, fh, -100, -100, 1));
            field.diffusion_tensors (0.0f, 1.0f, 1.0f, 2.75f, false);
            return field * scale;
        };

        CImg<float> field;
        computeEdgeTensorsRgba (field, *image, 1.75f, 1.0f, false, false);
        const auto expected = edgeReference (all);
        ASSERT_TRUE (field.is_sameXYZC (expected)) << w << "x" << h;
        EXPECT_EQ (maxDifference (field, expected), 0.0f) << w << "x" << h;

        computeEdgeTensorsAlpha (field, *alpha, 1.75f, 1.0f, false, false);
        const auto expectedAlpha = edgeReference (alphaPlanes);
        ASSERT_TRUE (field.is_sameXYZC (expectedAlpha)) << w << "x" << h;
        EXPECT_EQ (maxDifference (field, expectedAlpha), 0.0f) << w << "x" << h;

        computeStructureTensorsRgba (field, *image, 1.75f, 1.0f);
        CImg<float> work (all.get_resize (fw, fh, -100, -100, 1));
        work.blur (1.0f, 1.0f, 1.0f, true);
        work.normalize (0.0f, 255.0f);
        CImg<float> structure = work.get_structure_tensors (true);
        structure.blur (2.75f, 2.75f, 2.75f, true);
        ASSERT_TRUE (field.is_sameXYZC (structure)) << w << "x" << h;
        EXPECT_EQ (maxDifference (field, structure), 0.0f) << w << "x" << h;
    }
}

TEST (TensorFields, BandedStepsGiveCImgsOwnValues)
{
    // The blur, the structure tensors and the diffusion tensors split over threads must
    // give CImg's values to the bit: sizes with more bands than rows or columns, single
    // rows and columns, one and three channels, a blur below the recursive filter's
    // range (another filter), none, a wide one (the filter's other coefficient rule)
    // and a negative one (a share of the longest side).
    struct Case { int w, h, channels; float alpha, sigma; };
    const Case cases[] = {
        { 1001, 667, 3, 0.0f, 2.75f },
        { 640, 480, 3, 1.5f, 1.1f },
        { 333, 517, 1, 0.3f, 0.05f },
        { 300, 7, 3, -2.0f, 1.1f },
        { 5, 300, 3, 1.1f, -1.0f },
        { 37, 1, 3, 1.0f, 1.0f },
        { 1, 23, 1, 1.0f, 1.0f },
        { 2, 2, 3, 0.6f, 1.1f },
        { 400, 300, 3, 4.5f, 6.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.w << " x " << c.h << " x " << c.channels);
        CImg<float> image ((unsigned) c.w, (unsigned) c.h, 1, (unsigned) c.channels);
        cimg_forXYC (image, x, y, k)
            image (x, y, 0, k) = (float) ((x * 37 + y * 11 + k * 53 + ((x / 9 + y / 7) % 2) * 120) % 256);

        CImg<float> blurred (image), expectedBlur (image);
        blurInBands (blurred, c.sigma);
        expectedBlur.blur (c.sigma);
        EXPECT_EQ (std::memcmp (blurred.data(), expectedBlur.data(), blurred.size() * sizeof (float)), 0) << "blur";

        for (bool forwardBackward : { false, true })
        {
            const CImg<float> tensors = structureTensorsInBands (image, forwardBackward);
            const CImg<float> expected = image.get_structure_tensors (forwardBackward);
            ASSERT_TRUE (tensors.is_sameXYZC (expected));
            EXPECT_EQ (std::memcmp (tensors.data(), expected.data(), tensors.size() * sizeof (float)), 0)
                << "structure tensors, forward-backward " << forwardBackward;
        }

        CImg<float> diffusion (image), expected (image);
        diffusionTensorsInBands (diffusion, 0.0f, 1.0f, c.alpha, c.sigma);
        expected.diffusion_tensors (0.0f, 1.0f, c.alpha, c.sigma, false);
        ASSERT_TRUE (diffusion.is_sameXYZC (expected));
        EXPECT_EQ (std::memcmp (diffusion.data(), expected.data(), diffusion.size() * sizeof (float)), 0) << "diffusion tensors";
    }
    // Other sharpness and anisotropy, as CImg's defaults.
    CImg<float> image (200, 150, 1, 3);
    cimg_forXYC (image, x, y, k) image (x, y, 0, k) = (float) ((x * x + y * 3 + k * 40) % 256);
    CImg<float> diffusion (image), expected (image);
    diffusionTensorsInBands (diffusion, 0.7f, 0.6f, 0.6f, 1.1f, true);
    expected.diffusion_tensors (0.7f, 0.6f, 0.6f, 1.1f, true);
    EXPECT_EQ (std::memcmp (diffusion.data(), expected.data(), diffusion.size() * sizeof (float)), 0);
}
