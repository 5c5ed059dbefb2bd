/*
 * Checks three mask helpers: testing whether a line stays on pixels that reach a threshold,
 * finding long segments inside a masked region, and filling a mask with seeded noise. The segment
 * test reuses the line test to confirm that its results stay inside the region.
 */
#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/MaskGeometry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    StrokePoint pt (float x, float y) { StrokePoint p; p.x = x; p.y = y; return p; }

    // Owns one image and releases it in the destructor, so a Mask must not be copied: two copies
    // would release the same image.
    struct Mask
    {
        SxImageAlphaByte* image;
        Mask (int w, int h, std::uint8_t v = 0) : image (SxImageAlphaByte::createBlank (w, h)) { image->fill (v); }
        ~Mask() { image->release(); }
        std::uint8_t& at (int x, int y) { return image->pixels[y * image->width + x]; }
    };
}

TEST (MaskGeometry, LineInsideMask)
{
    Mask m (20, 10, 200);
    // One low pixel in an even mask: a line fails at threshold 100 exactly when it touches this
    // pixel.
    m.at (10, 5) = 50;
    struct Case { StrokePoint a, b; int threshold; bool inside; };
    // The threshold is inclusive, as 50 passes at 50. Coordinates are truncated: (10.7, 5.2) and
    // (10.1, 5.9) both land on pixel (10, 5). A line leaving the mask fails too.
    const Case cases[] = { { pt (0, 5), pt (19, 5), 100, false }, { pt (0, 4), pt (19, 4), 100, true },
                           { pt (0, 5), pt (19, 5), 50, true }, { pt (10.7f, 5.2f), pt (10.1f, 5.9f), 100, false },
                           { pt (3, 3), pt (3, 3), 100, true }, { pt (0, 0), pt (25, 0), 100, false },
                           { pt (0, 9), pt (19, 6), 100, true }, { pt (0, 0), pt (19, 9), 100, false }, { pt (19, 9), pt (0, 0), 201, false } };
    for (const auto& c : cases)
        EXPECT_EQ (isLineInsideMask (c.a, c.b, c.threshold, *m.image), c.inside)
            << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
}

TEST (MaskGeometry, ReachSegmentsStayInsideTheirRegion)
{
    Mask m (64, 12);
    for (int y = 2; y <= 5; ++y)
        for (int x = 0; x < 64; ++x)
            m.at (x, y) = 255;

    std::vector<SxSegment> segments;
    findReachSegments (*m.image, segments, 10.0f, 60.0f, 4.0f, 1.0f);
    ASSERT_FALSE (segments.empty());
    for (const auto& s : segments)
    {
        EXPECT_TRUE (isLineInsideMask (s.mPt1, s.mPt2, 100, *m.image));
        // The longer of the two axis distances. The bar is four rows high, so a reach above 7 has
        // to come from x.
        const float reach = std::max (std::abs (s.mPt2.x - s.mPt1.x), std::abs (s.mPt2.y - s.mPt1.y));
        // The limits are 0.7 times the 10 and the 60 passed in.
        EXPECT_GT (reach, 7.0f);
        EXPECT_LT (reach, 42.0f);
        EXPECT_EQ (s.mPt1.pressure, 1.0f);
    }
    // seeds on an already drawn segment are skipped, so a bar gives few segments
    EXPECT_LT (segments.size(), 16u);

    std::vector<SxSegment> none;
    Mask empty (30, 30);
    findReachSegments (*empty.image, none, 2.0f, 10.0f, 1.0f, 1.0f);
    findReachSegments (*m.image, none, 2.0f, 1.0f, 1.0f, 1.0f);   // reach below one pixel: the walk ends at once
    findReachSegments (*m.image, none, 10.0f, 1.0e6f, 8.0f, 2.0f);  // huge reach: the queue stays within the mask
    EXPECT_TRUE (none.size() < 64u);
}

TEST (MaskGeometry, FractalNoiseIsSeeded)
{
    Mask a (32, 16), b (32, 16), c (32, 16);
    fillFractalNoise (*a.image, 30.0f, 1.0f, 7);
    fillFractalNoise (*b.image, 30.0f, 1.0f, 7);
    fillFractalNoise (*c.image, 30.0f, 1.0f, 8);
    EXPECT_EQ (std::memcmp (a.image->pixels, b.image->pixels, 32 * 16), 0);
    EXPECT_NE (std::memcmp (a.image->pixels, c.image->pixels, 32 * 16), 0);
    int lo = 255, hi = 0;
    for (int i = 0; i < 32 * 16; ++i)
    {
        lo = std::min (lo, (int) a.image->pixels[i]);
        hi = std::max (hi, (int) a.image->pixels[i]);
    }
    // Rules out an even fill, which the seed comparisons alone could let through.
    EXPECT_LT (lo, hi);
}
