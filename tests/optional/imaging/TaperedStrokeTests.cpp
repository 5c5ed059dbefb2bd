#include "optional/imaging/strokes/TaperedStrokes.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"

#include "tests/imaging/BlendTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>

/* Tapered segments: coverage recomputed by hand on small targets (alpha of a stroke
   over a transparent target is its coverage), the taper below the minimum radius,
   and scattered strokes that repeat and follow their placement rule. */
namespace taperedtest
{
    using RgbaRef = SxRef<SxImageRgbaBytes>;
    using blendtest::argb;
    using blendtest::rgba;
    using blendtest::samePixels;

    TaperedSegment segment (float x0, float y0, float r0, float o0, float x1, float y1, float r1, float o1)
    {
        TaperedSegment s;
        s.x0 = x0; s.y0 = y0; s.radius0 = r0; s.opacity0 = o0;
        s.x1 = x1; s.y1 = y1; s.radius1 = r1; s.opacity1 = o1;
        return s;
    }

    int alphaAt (const SxImageRgbaBytes& image, int x, int y) { return PackedArgb::getAlpha (image.getPixel (x, y)); }
}

using namespace taperedtest;

TEST (TaperedSegment, CoverageFallsFromTheAxisToTheRimAndRoundsTheEnds)
{
    // (2, 5) to (12, 5), radius 4, opaque red over transparent: alpha = coverage.
    RgbaRef image = rgba (20, 12, 0);
    drawTaperedSegment (*image, argb (255, 255, 0, 0), segment (2, 5, 4, 1, 12, 5, 4, 1), 0.0f);
    const struct { int x, y, coverage; } cases[] = {
        { 7, 5, 255 },   // on the axis
        { 7, 7, 127 },   // s = 0.5: trunc(0.5 x 255)
        { 7, 8, 63 },    // s = 0.75
        { 7, 9, 0 },     // s = 1: outside
        { 0, 5, 127 },   // half a radius before the start
        { 14, 5, 127 },  // half a radius past the end
        { 16, 5, 0 },    // a whole radius past the end
        { 0, 7, 74 },    // c = s = 0.5: trunc((1 - sqrt 0.5) x 255)
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (alphaAt (*image, c.x, c.y), c.coverage) << c.x << "," << c.y;
        if (c.coverage > 0)
            EXPECT_EQ (image->getPixel (c.x, c.y) & 0xFFFFFF00u, argb (0, 255, 0, 0)) << c.x << "," << c.y;
    }

    // Over opaque white a black stroke of coverage Z leaves 255 - Z; half-transparent
    // black (alpha 128) lays trunc(Z x 128 / 255).
    RgbaRef white = rgba (20, 12, argb (255, 255, 255, 255));
    drawTaperedSegment (*white, argb (128, 0, 0, 0), segment (2, 5, 4, 1, 12, 5, 4, 1), 0.0f);
    EXPECT_EQ (white->getPixel (7, 5), argb (255, 127, 127, 127));   // Z = 128
    EXPECT_EQ (white->getPixel (7, 8), argb (255, 224, 224, 224));   // Z = trunc(63 x 128 / 255) = 31
    EXPECT_EQ (white->getPixel (7, 9), argb (255, 255, 255, 255));
}

TEST (TaperedSegment, TaperBelowTheMinimumRadiusFadesInstead)
{
    // Radius 4 down to 0 over (0, 5)..(8, 5), minimum radius 2: from x = 4 on the
    // stroke stays 2 wide and its opacity falls with R / 2.
    RgbaRef image = rgba (16, 12, 0);
    drawTaperedSegment (*image, argb (255, 0, 0, 255), segment (0, 5, 4, 1, 8, 5, 0, 1), 2.0f);
    const struct { int x, y, coverage; } cases[] = {
        { 2, 5, 255 }, { 2, 8, 0 },    // R = 3
        { 4, 5, 255 }, { 4, 6, 127 },  // R = 2, O = 1: s = 0.5
        { 6, 5, 127 },                 // R = 1 -> 2 at O = 0.5
        { 6, 6, 63 },                  // s = 0.5 at O = 0.5
        { 7, 5, 63 },                  // R = 0.5 -> 2 at O = 0.25
        { 6, 7, 0 },                   // s = 1
        { 8, 5, 0 },                   // R = 0: O = 0
    };
    for (const auto& c : cases)
        EXPECT_EQ (alphaAt (*image, c.x, c.y), c.coverage) << c.x << "," << c.y;
}

TEST (TaperedSegment, DegenerateSegmentsAndBorders)
{
    RgbaRef image = rgba (12, 10, argb (255, 10, 20, 30));
    RgbaRef before (image->clone());

    // Zero length, a transparent colour, a segment wholly beside the image: nothing.
    drawTaperedSegment (*image, argb (255, 0, 0, 0), segment (5, 5, 3, 1, 5, 5, 3, 1), 0.0f);
    drawTaperedSegment (*image, argb (0, 0, 0, 0), segment (1, 1, 3, 1, 9, 8, 3, 1), 0.0f);
    drawTaperedSegment (*image, argb (255, 0, 0, 0), segment (30, 5, 3, 1, 40, 5, 3, 1), 0.0f);
    drawTaperedSegment (*image, argb (255, 0, 0, 0), segment (-30, -5, 3, 1, -20, -5, 3, 1), 1.0f);
    EXPECT_TRUE (samePixels (*image, *before));

    // Across the border: clipped, the inside part drawn as if the image went on.
    RgbaRef clipped = rgba (12, 10, 0), wide = rgba (40, 10, 0);
    drawTaperedSegment (*clipped, argb (255, 9, 9, 9), segment (-8, 4, 3, 1, 6, 6, 2, 0.5f), 0.0f);
    drawTaperedSegment (*wide, argb (255, 9, 9, 9), segment (20, 4, 3, 1, 34, 6, 2, 0.5f), 0.0f);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ (clipped->getPixel (x, y), wide->getPixel (x + 28, y)) << x << "," << y;

    // Both radii below 0.01: the end caps use the factor 100, so nothing reaches past
    // the ends; with minimum radius 1 the line is 1 wide at opacity r / 1.
    RgbaRef thin = rgba (12, 10, 0);
    drawTaperedSegment (*thin, argb (255, 0, 0, 0), segment (2, 3, 0.005f, 1, 9, 3, 0.005f, 1), 1.0f);
    EXPECT_EQ (alphaAt (*thin, 1, 3), 0);
    EXPECT_EQ (alphaAt (*thin, 5, 3), 1);   // trunc(255 x 0.005)
    EXPECT_EQ (alphaAt (*thin, 5, 4), 0);
    EXPECT_EQ (alphaAt (*thin, 10, 3), 0);

    // An opacity above 1 strengthens the stroke up to full coverage (not round past 255).
    RgbaRef strong = rgba (12, 10, 0);
    drawTaperedSegment (*strong, argb (255, 0, 0, 0), segment (2, 5, 4, 1.5f, 9, 5, 4, 1.5f), 0.0f);
    EXPECT_EQ (alphaAt (*strong, 5, 5), 255);   // 382 held at 255
    EXPECT_EQ (alphaAt (*strong, 5, 7), 191);   // trunc(0.5 x 255 x 1.5)
}

namespace taperedtest
{
    SxRef<SxImageAlphaByte> densityOf (int w, int h, int value)
    {
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (w, h));
        mask->fill ((std::uint8_t) value);
        return mask;
    }

    /** The scatter from its definition: start test, end points, colour sample. */
    RgbaRef referenceScatter (const SxImageRgbaBytes& start, const SxImageRgbaBytes* source, const SxImageAlphaByte& density,
                              const TaperedScatterSpec& spec)
    {
        RgbaRef image (start.clone());
        const int W = image->width;
        const double e = 1.0 / ((double) spec.spacing * spec.spacing) / spec.scale;
        const float f = spec.length * spec.scale;
        auto r = [] (int k) { return hashedRandomFloat (k, 0); };
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < W; ++x)
            {
                const int v = density.pixels[y * W + x], i = y * W + x;
                if (v == 0 || ! (r (i) < (float) (v * e / 255.0)))
                    continue;
                std::uint32_t colour = spec.colour;
                if (spec.colourFromSource && source != nullptr)
                    colour = source->getPixel (std::min (x * source->width / W, source->width - 1),
                                               std::min (y * source->height / image->height, source->height - 1));
                drawTaperedSegment (*image, colour,
                                    segment (x + (r (i + 1) - 0.5f) * f, y + (r (i + 3) - 0.5f) * f, spec.radius, 1.0f,
                                             x + (r (i + 2) - 0.5f) * f, y + (r (i + 4) - 0.5f) * f, spec.radius, 1.0f),
                                    spec.scale);
            }
        return image;
    }
}

TEST (TaperedScatter, FollowsItsPlacementRuleAndRepeats)
{
    const int W = 48, H = 32;
    auto density = densityOf (W, H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            density->pixels[y * W + x] = (std::uint8_t) (x < 8 ? 0 : std::min (255, x * 6));
    RgbaRef source = rgba (24, 16, 0);   // half the size: sampled at (x / 2, y / 2)
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            source->setPixel (argb (255, x * 10, y * 15, 100), x, y);
    RgbaRef canvas = rgba (W, H, argb (255, 250, 250, 240));

    struct Case { float spacing, length, radius, scale; bool fromSource; };
    for (const Case& c : { Case { 3.0f, 8.0f, 1.5f, 1.0f, true }, Case { 2.0f, 5.0f, 1.0f, 1.5f, false },
                           Case { 5.0f, 12.0f, 2.0f, 0.5f, true } })
    {
        TaperedScatterSpec spec;
        spec.spacing = c.spacing;
        spec.length = c.length;
        spec.radius = c.radius;
        spec.scale = c.scale;
        spec.colourFromSource = c.fromSource;
        spec.colour = argb (200, 30, 60, 90);

        RgbaRef first (canvas->clone()), second (canvas->clone());
        scatterTaperedStrokes (*first, source.get(), *density, spec);
        seedSharedRandom (12345);   // the placement does not depend on the generator's state
        scatterTaperedStrokes (*second, source.get(), *density, spec);
        EXPECT_TRUE (samePixels (*first, *second)) << c.spacing;
        EXPECT_FALSE (samePixels (*first, *canvas)) << c.spacing;
        EXPECT_TRUE (samePixels (*first, *referenceScatter (*canvas, source.get(), *density, spec))) << c.spacing;
    }
}

TEST (TaperedScatter, DensityDecidesWhereStrokesStart)
{
    const int W = 40, H = 30;
    RgbaRef canvas = rgba (W, H, 0);
    TaperedScatterSpec spec;
    spec.spacing = 1.0f;
    spec.length = 0.0f;   // zero-length strokes draw nothing...
    spec.radius = 1.0f;

    RgbaRef untouched (canvas->clone());
    scatterTaperedStrokes (*untouched, nullptr, *densityOf (W, H, 0), spec);
    EXPECT_TRUE (samePixels (*untouched, *canvas));

    // ...so count starts through a one-pixel length instead: a mask of 255 with spacing 1
    // and scale 1 starts a stroke at every pixel (probability 1), and every pixel is covered.
    spec.length = 1.0f;
    spec.radius = 2.0f;
    RgbaRef full (canvas->clone());
    scatterTaperedStrokes (*full, nullptr, *densityOf (W, H, 255), spec);
    for (std::size_t i = 0; i < full->getPixelCount(); ++i)
        ASSERT_GT (PackedArgb::getAlpha (full->pixels[i]), 0) << i;

    // A mask of another size draws nothing.
    RgbaRef mismatched (canvas->clone());
    scatterTaperedStrokes (*mismatched, nullptr, *densityOf (W, H + 1, 255), spec);
    EXPECT_TRUE (samePixels (*mismatched, *canvas));
}
