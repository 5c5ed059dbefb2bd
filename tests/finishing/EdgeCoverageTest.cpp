/*
 * Checks the coverage masks that shape the edge of a painting, and the one-dimensional noise
 * tested with them. The noise is compared with a hash written out separately here, so a change to
 * its constants or its wrapping shows up. The square edge is checked at pixels on both sides of
 * its border; the ragged oil study edge is checked only for its limits and for changing with seed
 * and stroke size.
 */
#include "finishing/canvas/EdgeCoverage.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** The lattice hash written out from its definition. */
    float referenceLattice (std::int64_t k, std::int64_t seed)
    {
        // Works in 64 bits and masks to 32 after each product, which gives 32-bit wraparound. The
        // conversion to unsigned also defines the result for negative k and seed.
        std::uint64_t v = (std::uint64_t) (seed + k * 0x9E3779B9LL) & 0xFFFFFFFFu;
        v ^= v >> 16; v = (v * 0x7FEB352Du) & 0xFFFFFFFFu;
        v ^= v >> 15; v = (v * 0x846CA68Bu) & 0xFFFFFFFFu;
        v ^= v >> 16;
        // Keeps 24 bits and divides by the largest 24-bit value, so the result runs from 0 to 1
        // with both ends included, and a float holds the integer exactly. With k = 0 and seed 0
        // every step stays 0.
        return (float) (v & 0xFFFFFFu) / 16777215.0f;
    }
}

TEST (EdgeCoverage, ValueNoiseMeetsTheLatticeAtIntegersAndStaysInRange)
{
    struct Case { float x; std::int32_t seed; };
    const Case cases[] = { { 0.0f, 0 }, { 3.0f, 7 }, { -5.0f, 601 }, { 12345.0f, 99999 }, { -1.0f, -3 } };
    for (const auto& c : cases)
        EXPECT_NEAR (hashValueNoise1D (c.x, c.seed), referenceLattice ((std::int64_t) c.x, c.seed), 1e-6f) << c.x;

    // Halfway the two lattice values mix equally; the noise is continuous across integers.
    const float h2 = referenceLattice (2, 11), h3 = referenceLattice (3, 11);
    // Any fade symmetric about the middle gives equal weights at 2.5, so this does not fix the
    // exact curve.
    EXPECT_NEAR (hashValueNoise1D (2.5f, 11), 0.5f * (h2 + h3), 1e-5f);
    EXPECT_NEAR (hashValueNoise1D (2.9999f, 11), hashValueNoise1D (3.0f, 11), 1e-3f);

    // Covers -74 to about 73.6, so cells on both sides of zero are tried.
    for (int i = -200; i < 200; ++i)
    {
        const float v = hashValueNoise1D ((float) i * 0.37f, 42);
        ASSERT_GE (v, 0.0f);
        ASSERT_LE (v, 1.0f);
    }
    EXPECT_NE (hashValueNoise1D (0.5f, 1), hashValueNoise1D (0.5f, 2));
}

TEST (EdgeCoverage, SquareEdgeMaskOfALandscapeImageHasAHardBorder)
{
    // 1000 x 500: the border is 2.5 % of the shorter side, 12.5 pixels.
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (1000, 500));
    drawEdgeCoverageMask (*mask, CanvasEdgeStyle::squareEdge, 0.5f, 0);
    const auto at = [&] (int x, int y) { return (int) mask->pixels[(size_t) y * 1000 + (size_t) x]; };

    struct Case { int x, y, expected; };
    // Judged at pixel centres, 11.5 lies outside the 12.5 border and 13.5 inside. On the far sides
    // the limits are 1000 - 12.5 = 987.5 and 500 - 12.5 = 487.5. Pixels 12 and 987, with centres
    // exactly on the limit, are left out.
    const Case cases[] = {
        { 0, 250, 0 }, { 11, 250, 0 }, { 13, 250, 255 }, { 500, 250, 255 },
        { 986, 250, 255 }, { 988, 250, 0 }, { 999, 250, 0 },
        { 500, 0, 0 }, { 500, 11, 0 }, { 500, 13, 255 }, { 500, 486, 255 }, { 500, 488, 0 }, { 500, 499, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (at (c.x, c.y), c.expected) << c.x << ", " << c.y;

    // The first twelve columns must be empty in every row, so the square border has no raggedness
    // at all.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ (at (x, y), 0);
}

TEST (EdgeCoverage, OilStudyFrameIsZeroOutsideFullInsideAndRaggedBetween)
{
    const float aspect = 1.5f;
    EXPECT_EQ (oilStudyEdgeCoverage (0.0f, 0.5f, aspect, 0.0f, 0.75f, 5), 0.0f);
    EXPECT_EQ (oilStudyEdgeCoverage (0.5f, 1.0f, aspect, 0.0f, 0.75f, 5), 0.0f);
    EXPECT_EQ (oilStudyEdgeCoverage (-0.1f, 0.5f, aspect, 0.0f, 0.75f, 5), 0.0f);
    EXPECT_EQ (oilStudyEdgeCoverage (0.5f, 0.5f, aspect, 0.0f, 0.75f, 5), 1.0f);

    // Along the left side the boundary wanders with the seed and the stroke size.
    int differs = 0, partial = 0;
    // Walks down the left side at 3 % of the width, where the ragged boundary is expected, and
    // compares two seeds at the same points.
    for (int i = 1; i < 200; ++i)
    {
        const float v = (float) i / 200.0f, u = 0.03f;
        const float a = oilStudyEdgeCoverage (u, v, aspect, 0.0f, 0.75f, 5);
        const float b = oilStudyEdgeCoverage (u, v, aspect, 0.0f, 0.75f, 90000);
        ASSERT_GE (a, 0.0f);
        ASSERT_LE (a, 1.0f);
        differs += std::abs (a - b) > 0.01f ? 1 : 0;
        partial += (a > 0.0f && a < 1.0f) ? 1 : 0;
    }
    EXPECT_GT (differs, 10);
    EXPECT_GT (partial, 0);

    SxRef<SxImageAlphaByte> small (SxImageAlphaByte::createBlank (300, 200));
    SxRef<SxImageAlphaByte> large (SxImageAlphaByte::createBlank (300, 200));
    drawEdgeCoverageMask (*small, CanvasEdgeStyle::oilStudy, 0.0f, 5);
    drawEdgeCoverageMask (*large, CanvasEdgeStyle::oilStudy, 1.0f, 5);
    // Both masks use seed 5, so only the stroke size can make them differ.
    EXPECT_NE (0, std::memcmp (small->pixels, large->pixels, 300 * 200));
    EXPECT_EQ (small->pixels[0], 0);
    EXPECT_EQ (small->pixels[100 * 300 + 150], 255);
}
