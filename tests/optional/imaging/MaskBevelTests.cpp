#include "optional/imaging/bevel/MaskBevel.h"
#include "optional/imaging/bevel/SxBevelRip.h"
#include "optional/imaging/bevel/SxBevelStraight.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

#include "tests/imaging/BlendTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

/* Bevel profiles at their break points, and the bevel's masks, band and picture
   recomputed by hand on small masks. */
namespace beveltest
{
    using AlphaRef = SxRef<SxImageAlphaByte>;
    using RgbaRef = SxRef<SxImageRgbaBytes>;
    using blendtest::argb;
    using blendtest::rgba;
    using blendtest::samePixels;

    AlphaRef filledAlpha (int w, int h, int value)
    {
        AlphaRef image (SxImageAlphaByte::createBlank (w, h));
        image->fill ((std::uint8_t) value);
        return image;
    }

    /** A w x h mask of 0 with the rectangle of columns x0..x1, rows y0..y1 at 255. */
    AlphaRef rectangleMask (int w, int h, int x0, int y0, int x1, int y1)
    {
        AlphaRef mask = filledAlpha (w, h, 0);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                mask->pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x] = 255;
        return mask;
    }

    /** An opaque picture whose pixels differ (a colour ramp). */
    RgbaRef rampPicture (int w, int h)
    {
        RgbaRef picture (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture->setPixel (argb (255, (x * 5) & 255, (y * 7) & 255, 90), x, y);
        return picture;
    }

    /** The destination and the changed mask of one bevel on the ramp picture over grey. */
    struct BevelRun
    {
        RgbaRef destination;
        AlphaRef mask, bandMask;
    };

    BevelRun runBevel (const SxImageAlphaByte& mask, const MaskBevelSpec& spec, SxImageAlphaFloat* field = nullptr,
                       SxShading* shading = nullptr)
    {
        BevelRun run;
        run.destination = rgba (mask.width, mask.height, argb (255, 128, 128, 128));
        run.mask.reset (mask.clone());
        run.bandMask = filledAlpha (mask.width, mask.height, 77);
        RgbaRef picture = rampPicture (mask.width, mask.height);
        applyMaskBevel (*run.destination, *picture, *run.mask, spec, field, run.bandMask.get(), shading);
        return run;
    }
}

using namespace beveltest;

TEST (BevelProfiles, StraightIsAStepAtZero)
{
    SxBevelStraight straight;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct { float t, expected; } cases[] = {
        { -1.0f, 0.0f }, { 0.0f, 0.0f }, { 1.0e-7f, 1.0f }, { 0.5f, 1.0f }, { 1.0f, 1.0f }, { 3.0f, 1.0f }, { nan, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (straight.profile (c.t, 4.0f, 9.0f, 1.0f), c.expected) << c.t;
}

TEST (BevelProfiles, RipProfilesAtTheirBreakPoints)
{
    const int seed = 11;
    const float ripScale = 0.75f;
    SxBevelRipInside inside (seed, ripScale);
    SxBevelRipOutside outside (seed, ripScale);

    // The threshold is the value noise of seed 200 re-seeded, at x / scale / (12 ripScale) + 100.
    FractalNoise reference (200);
    reference.setSeed (seed);

    int tested = 0;
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 40; x += 5)
        {
            const float scale = (x % 2 == 0) ? 1.0f : 2.0f;
            const float n = reference.sample ((float) x / scale / (12.0f * ripScale) + 100.0f,
                                              (float) y / scale / (12.0f * ripScale) + 100.0f);
            ASSERT_EQ (inside.rip.thresholdAt ((float) x, (float) y, scale), n);

            // Outside the ramp the noise does not matter.
            for (float t : { -0.5f, 0.0f })
            {
                EXPECT_EQ (inside.profile (t, (float) x, (float) y, scale), 0.0f);
                EXPECT_EQ (outside.profile (t, (float) x, (float) y, scale), 0.0f);
            }
            for (float t : { 1.0f, 1.5f })
            {
                EXPECT_EQ (inside.profile (t, (float) x, (float) y, scale), 1.0f);
                EXPECT_EQ (outside.profile (t, (float) x, (float) y, scale), 1.0f);
            }
            if (! (n > 0.0f && n < 1.0f))
                continue;

            // Inside the ramp: below the noise 0, above it 1, at it 1 only for the outside tear.
            const struct { float t; float inner, outer; } cases[] = {
                { std::nextafter (n, 0.0f), 0.0f, 0.0f },
                { n, 0.0f, 1.0f },
                { std::nextafter (n, 1.0f), 1.0f, 1.0f },
            };
            for (const auto& c : cases)
            {
                if (! (c.t > 0.0f && c.t < 1.0f))
                    continue;
                EXPECT_EQ (inside.profile (c.t, (float) x, (float) y, scale), c.inner) << x << "," << y;
                EXPECT_EQ (outside.profile (c.t, (float) x, (float) y, scale), c.outer) << x << "," << y;
            }
            ++tested;
        }
    EXPECT_GT (tested, 20);

    // Another seed gives another tear.
    SxBevelRipInside other (seed + 2, ripScale);
    int differing = 0;
    for (int x = 0; x < 200; ++x)
        differing += other.rip.thresholdAt ((float) x, 17.0f, 1.0f) != inside.rip.thresholdAt ((float) x, 17.0f, 1.0f);
    EXPECT_GT (differing, 100);

    // A rip scale of 0 sends the noise lookup far away but stays defined.
    SxBevelRipOutside flat (seed, 0.0f);
    const float v = flat.profile (0.5f, 3.0f, 4.0f, 1.0f);
    EXPECT_TRUE (v == 0.0f || v == 1.0f);
}

TEST (MaskBevel, MaskFirstTakesThePicturesAlpha)
{
    // A style above 3 keeps only that first step: no band, no picture, band mask 0.
    const struct { int m, A, expected; } cases[] = {
        { 255, 128, 128 }, { 200, 0, 0 }, { 100, 255, 100 }, { 128, 128, 64 }, { 1, 128, 1 }, { 0, 255, 0 },
    };
    for (const auto& c : cases)
    {
        AlphaRef mask = filledAlpha (3, 2, c.m);
        RgbaRef picture = rgba (3, 2, argb (c.A, 200, 10, 40));
        RgbaRef destination = rgba (3, 2, argb (255, 1, 2, 3));
        RgbaRef before (destination->clone());
        AlphaRef bandMask = filledAlpha (3, 2, 99);
        MaskBevelSpec spec;
        spec.style = (MaskBevelStyle) 4;
        applyMaskBevel (*destination, *picture, *mask, spec, nullptr, bandMask.get());
        EXPECT_TRUE (samePixels (*destination, *before)) << c.m << " " << c.A;
        for (std::size_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ (mask->pixels[i], c.expected) << c.m << " " << c.A;
            EXPECT_EQ (bandMask->pixels[i], 0);
        }
    }
}

TEST (MaskBevel, CutOutCopiesThePictureThroughTheMask)
{
    RgbaRef picture = rampPicture (6, 4);
    picture->setPixel (argb (128, 40, 50, 60), 2, 1);
    picture->setPixel (argb (0, 40, 50, 60), 3, 1);
    AlphaRef mask = filledAlpha (6, 4, 255);
    mask->pixels[5] = 100;   // (5, 0)

    RgbaRef destination = rgba (6, 4, argb (255, 9, 9, 9));
    AlphaRef bandMask = filledAlpha (6, 4, 5);
    MaskBevelSpec spec;
    spec.style = MaskBevelStyle::cutOut;
    applyMaskBevel (*destination, *picture, *mask, spec, nullptr, bandMask.get());

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const std::uint32_t p = picture->getPixel (x, y);
            const int A = PackedArgb::getAlpha (p);
            // The mask is m x A / 255 rounded; the copy's alpha trunc(inner / 255 x A).
            const int m = (x == 5 && y == 0) ? 100 : (A == 128 ? 128 : (A == 0 ? 0 : 255));
            const int expectedAlpha = (x == 2 && y == 1) ? 64 : (x == 5 && y == 0 ? 100 : (A == 0 ? 0 : 255));
            EXPECT_EQ (destination->getPixel (x, y), PackedArgb::withAlpha (p, (std::uint8_t) expectedAlpha)) << x << "," << y;
            // Union with the inner shape (the mask itself): m + (255 - m) m div 255.
            EXPECT_EQ (mask->pixels[(std::size_t) y * 6 + (std::size_t) x], m + (255 - m) * m / 255) << x << "," << y;
            EXPECT_EQ (bandMask->pixels[(std::size_t) y * 6 + (std::size_t) x], 0);
        }
    // trunc(128 x 128 / 255) = 64; union of 128: 128 + 127 x 128 div 255 = 191.
    EXPECT_EQ (mask->pixels[1 * 6 + 2], 191);
}

TEST (MaskBevel, StraightBevelFramesThePictureInTheBandColour)
{
    // A 40 x 30 square in a 60 x 50 mask; size 0 gives E = 6 at scale 1: the six
    // pixels inside the outline are band, the seventh is picture.
    AlphaRef mask = rectangleMask (60, 50, 10, 10, 49, 39);
    MaskBevelSpec spec;
    spec.style = MaskBevelStyle::straight;
    spec.size = 0.0f;
    spec.bandColour = argb (7, 200, 30, 60);
    const BevelRun run = runBevel (*mask, spec);
    RgbaRef picture = rampPicture (60, 50);

    const int y = 25;
    const std::uint32_t grey = argb (255, 128, 128, 128), band = argb (255, 200, 30, 60);
    const struct { int x; std::uint32_t expected; int bandMask; } cases[] = {
        { 9, grey, 0 }, { 10, band, 255 }, { 15, band, 255 }, { 16, picture->getPixel (16, y), 0 },
        { 30, picture->getPixel (30, y), 0 }, { 43, picture->getPixel (43, y), 0 }, { 44, band, 255 },
        { 49, band, 255 }, { 50, grey, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (run.destination->getPixel (c.x, y), c.expected) << c.x;
        EXPECT_EQ (run.bandMask->pixels[(std::size_t) y * 60 + (std::size_t) c.x], c.bandMask) << c.x;
    }
    // The same along a column; the inner shape lies inside the mask, so the mask is kept.
    EXPECT_EQ (run.destination->getPixel (30, 15), band);
    EXPECT_EQ (run.destination->getPixel (30, 16), picture->getPixel (30, 16));
    EXPECT_TRUE (samePixels (*run.mask, *mask));

    // At scale 2 the frame is twice as wide.
    spec.scale = 2.0f;
    const BevelRun wide = runBevel (*mask, spec);
    EXPECT_EQ (wide.destination->getPixel (21, y), band);
    EXPECT_EQ (wide.destination->getPixel (22, y), picture->getPixel (22, y));
}

TEST (MaskBevel, TornEdgesRepeatForASeedAndFrayTheOutline)
{
    AlphaRef mask = rectangleMask (120, 90, 20, 15, 99, 74);
    for (MaskBevelStyle style : { MaskBevelStyle::torn, MaskBevelStyle::tornWithRelief })
    {
        MaskBevelSpec spec;
        spec.style = style;
        spec.size = 0.4f;
        spec.roughness = 0.3f;
        spec.seed = 4;
        spec.bandColour = argb (255, 250, 245, 230);
        const BevelRun first = runBevel (*mask, spec), second = runBevel (*mask, spec);
        EXPECT_TRUE (samePixels (*first.destination, *second.destination));
        EXPECT_TRUE (samePixels (*first.mask, *second.mask));
        EXPECT_TRUE (samePixels (*first.bandMask, *second.bandMask));

        spec.seed = 5;
        const BevelRun reseeded = runBevel (*mask, spec);
        EXPECT_FALSE (samePixels (*first.destination, *reseeded.destination));

        // The band's inner edge is torn: along the rows the first picture column varies.
        std::vector<int> firstPictureColumn;
        RgbaRef picture = rampPicture (120, 90);
        for (int y = 30; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (first.destination->getPixel (x, y) == picture->getPixel (x, y))
                {
                    firstPictureColumn.push_back (x);
                    break;
                }
        ASSERT_EQ (firstPictureColumn.size(), 30u);
        const auto [lo, hi] = std::minmax_element (firstPictureColumn.begin(), firstPictureColumn.end());
        EXPECT_GT (*hi - *lo, 0) << (int) style;
        EXPECT_GT (*lo, 20) << (int) style;   // the picture stays inside the outline
        // Far from the outline the destination keeps its grey, deep inside it is the picture.
        EXPECT_EQ (first.destination->getPixel (2, 2), argb (255, 128, 128, 128));
        EXPECT_EQ (first.destination->getPixel (60, 45), picture->getPixel (60, 45));
    }
}

TEST (MaskBevel, ReliefOnlyForTheTornStyleAndLitOnlyWithAShading)
{
    AlphaRef mask = rectangleMask (80, 60, 15, 12, 64, 47);
    MaskBevelSpec spec;
    spec.style = MaskBevelStyle::tornWithRelief;
    spec.size = 0.2f;
    spec.relief = 2.5f;
    spec.seed = 9;

    SxImageAlphaFloat field (80, 60);
    std::fill_n (field.data, field.getValueCount(), 7.0f);   // cleared by the bevel
    const BevelRun withField = runBevel (*mask, spec, &field);
    const BevelRun withoutField = runBevel (*mask, spec);
    EXPECT_TRUE (samePixels (*withField.destination, *withoutField.destination));

    const auto range = field.valueRange();
    EXPECT_EQ (range[0], 0.0f);
    EXPECT_FLOAT_EQ (range[1], 2.5f);
    EXPECT_EQ (field.getRow (2)[2], 0.0f);          // far outside the band
    EXPECT_FLOAT_EQ (field.getRow (30)[40], 2.5f);  // the paper's plateau, relief x 255 / 255

    SxShading shading;
    SxImageAlphaFloat litField (80, 60);
    const BevelRun lit = runBevel (*mask, spec, &litField, &shading);
    EXPECT_FALSE (samePixels (*lit.destination, *withField.destination));
    EXPECT_TRUE (std::equal (field.data, field.data + field.getValueCount(), litField.data));
    EXPECT_FLOAT_EQ (shading.depth, 0.2f);

    // The other styles leave the caller's field alone.
    SxImageAlphaFloat untouched (80, 60);
    std::fill_n (untouched.data, untouched.getValueCount(), 7.0f);
    spec.style = MaskBevelStyle::torn;
    runBevel (*mask, spec, &untouched, &shading);
    EXPECT_EQ (untouched.valueRange()[0], 7.0f);
}

TEST (MaskBevel, ImagesOfAnotherSizeChangeNothing)
{
    AlphaRef mask = filledAlpha (10, 8, 255);
    RgbaRef picture = rampPicture (10, 8), destination = rgba (10, 9, argb (255, 1, 2, 3));
    RgbaRef before (destination->clone());
    MaskBevelSpec spec;
    spec.style = MaskBevelStyle::cutOut;
    applyMaskBevel (*destination, *picture, *mask, spec);
    EXPECT_TRUE (samePixels (*destination, *before));
    EXPECT_EQ (mask->pixels[0], 255);
}
