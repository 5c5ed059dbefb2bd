/*
 * Checks the lattice hash, the octave tables and the samplers built on them. The hash turns a
 * lattice position into a value from 0 to 65535; each octave blends the hashes at its cell
 * corners, and the weighted octaves are added up. Cell size, extent, persistence and octave count
 * shape the tables, while the seed enters only during sampling. Many expectations are exact,
 * because a sample is a whole number of steps times a fixed unit.
 */
#include "imaging/FractalNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST (NoiseHash, PermutationsAndKnownValues)
{
    for (const uint8_t* table : { noisePerm1, noisePerm2, noisePerm3, noisePerm4 })
    {
        // A sorted copy that equals 0..255 proves that every byte value occurs once, so the table
        // is a permutation.
        std::vector<uint8_t> sorted (table, table + 256);
        std::sort (sorted.begin(), sorted.end());
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (sorted[(size_t) i], i);
    }

    struct { uint32_t v; int expected; } cases[] =
    {
        { 0, 51833 }, { 1, 5703 }, { 256, 40267 }, { 65535, 34882 },
        { 0x10000, 51833 },        // only the low 16 bits count
        { 0xFFFFFFFFu, 34882 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (latticeHash (c.v), c.expected) << c.v;

    // The two arguments are joined by XOR, so equal ones give the hash of 0, which is 51833 in the
    // table above.
    EXPECT_EQ (hashNoise16 (0x1234, 0x1234), 51833);
    EXPECT_EQ (hashNoise16 (100, 7), latticeHash (100 ^ 7));
}

TEST (FractalNoise, OctaveTables)
{
    struct Case
    {
        float extent, cellSize, persistence;
        int octaves;
        std::vector<int> sizes;
        std::vector<float> scales, weights;
    };

    // In the first two cases a scale is the lattice size divided by the extent, such as 19 / 10 =
    // 1.9. The weights fall by the persistence and are normalised: 1, 0.5, 0.25, 0.125 over their
    // sum 1.875 start with 0.5333.
    const Case cases[] =
    {
        { 10.0f, 1.0f, 0.5f, 4, { 10, 19, 37, 72 }, { 1.0f, 1.9f, 3.7f, 7.2f },
          { 0.5333334f, 0.2666667f, 0.1333333f, 0.06666667f } },
        { 20.0f, 5.0f, 0.75f, 7, { 4, 7, 13, 25, 49, 96, 189 },
          { 0.2f, 0.35f, 0.65f, 1.25f, 2.45f, 4.8f, 9.45f },
          { 0.2885117f, 0.2163837f, 0.1622878f, 0.1217159f, 0.09128689f, 0.06846517f, 0.05134888f } },
        // Extent below two cells: lattice 2, first scale still 1 / cell size.
        { 1.5f, 1.0f, 0.5f, 2, { 2, 3 }, { 1.0f, 1.5f }, { 2.0f / 3.0f, 1.0f / 3.0f } },
    };

    for (const auto& c : cases)
    {
        FractalNoise n (0);
        n.setCellSize (c.cellSize);
        n.setExtent (c.extent);
        n.setPersistence (c.persistence);
        n.setOctaveCount (c.octaves);

        for (int i = 0; i < c.octaves; ++i)
        {
            EXPECT_EQ (n.latticeSizes[i], c.sizes[(size_t) i]) << c.extent << " octave " << i;
            EXPECT_FLOAT_EQ (n.scales[i], c.scales[(size_t) i]) << c.extent << " octave " << i;
            EXPECT_NEAR (n.weights[i], c.weights[(size_t) i], 2e-7f) << c.extent << " octave " << i;
        }
    }
}

TEST (FractalNoise, ZeroOctavesKeepTablesAndSampleZero)
{
    FractalNoise n (3);
    // A copy by value, so the tables can be compared after the count has been set to 0.
    const FractalNoise before = n;
    n.setOctaveCount (0);
    EXPECT_EQ (n.sample (1.5f, 2.5f), 0.0f);
    EXPECT_EQ (n.sampleTurbulence (1.5f, 2.5f), 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (n.latticeSizes[i], before.latticeSizes[i]);
        EXPECT_EQ (n.weights[i], before.weights[i]);
    }

    // Counts above the table size are held at eight octaves.
    n.setOctaveCount (12);
    EXPECT_EQ (n.octaveCount, 8);
    EXPECT_GE (n.sample (3.3f, 4.4f), 0.0f);
}

TEST (FractalNoise, KnownSamples)
{
    // The unit is 1 / 65535. The steps are whole numbers because the sum is truncated before it is
    // scaled, which allows exact comparison.
    const float unit = 0.000015259022f;
    struct { int seed; float x, y; int steps; } cases[] =
    {
        { 0, 0.0f, 0.0f, 15685 },
        { 0, 0.5f, 0.5f, 43348 },
        { 0, -0.25f, 3.75f, 23881 },
        { 7, 12.3f, 4.56f, 25438 },
    };

    for (const auto& c : cases)
    {
        FractalNoise n (c.seed);
        EXPECT_EQ (n.sample (c.x, c.y), (float) c.steps * unit) << c.seed << " " << c.x << "," << c.y;
    }

    FractalNoise seeded (0);
    seeded.setSeed (7);   // no rebuild needed: tables do not depend on the seed
    EXPECT_EQ (seeded.sample (12.3f, 4.56f), 25438.0f * unit);
}

TEST (FractalNoise, NegativeCoordinatesUseTheCellToTheLeft)
{
    // x = -0.25 at scale 1: ix = -1 and fx = 0.75. One octave with weight 1 shows the lattice directly.
    FractalNoise n (0);
    n.setOctaveCount (1);
    // The expected value below is worked out for scale 1, so any other scale ends the test here.
    ASSERT_EQ (n.scales[0], 1.0f);

    auto H = [] (int v) { return (float) latticeHash ((uint32_t) v); };
    // Row keys for rows 0 and 1 with seed 0; the column is mixed in by XOR afterwards.
    const int r0 = (int) (H (0 ^ 0) + 0.0f), r1 = (int) (H (0 ^ 1) + 0.0f);
    // Smoothstep blend f^2 * (3 - 2f). At f = 0.75 this is 0.5625 * 1.5 = 0.84375, so the right
    // corner dominates. Truncating -0.25 to column 0 would pick other corners.
    auto lerp = [] (float a, float b, float f) { return ((b - a) * (f * f)) * (3.0f - (f + f)) + a; };
    const float top = lerp (H (r0 ^ -1), H (r0 ^ 0), 0.75f);
    const float bottom = lerp (H (r1 ^ -1), H (r1 ^ 0), 0.75f);
    // y is 0, so the blend between the rows returns top unchanged.
    const int expected = (int) lerp (top, bottom, 0.0f);
    EXPECT_EQ (n.sample (-0.25f, 0.0f), (float) expected * 0.000015259022f);
}

TEST (FractalNoise, FurtherSamplers)
{
    FractalNoise n (11);

    // Modes without a warp return 0.
    for (int mode : { 0, 3, 4, -1 })
        EXPECT_EQ (n.sampleWarped (2.0f, 3.0f, mode), 0.0f) << mode;

    // The warp offset is a noise sample scaled by the cell size. Mode 1 adds it to both
    // coordinates, mode 2 only to the second one, which is first multiplied by 6.
    const float c = n.sample (2.0f, 3.0f) * n.cellSize;
    EXPECT_EQ (n.sampleWarped (2.0f, 3.0f, 1), n.sample (2.0f + c, 3.0f + c));
    EXPECT_EQ (n.sampleWarped (2.0f, 3.0f, 5), n.sampleWarped (2.0f, 3.0f, 1));
    EXPECT_EQ (n.sampleWarped (2.0f, 3.0f, 2), n.sample (2.0f, 6.0f * 3.0f + c));

    // Wrapped rows repeat after one lattice period of the single octave.
    FractalNoise w (5);
    w.setOctaveCount (1);
    // Lattice cells divided by cells per unit give the period in sample coordinates. The
    // comparison needs a tolerance, since adding the period to 1.25 rounds.
    const float period = (float) w.latticeSizes[0] / w.scales[0];
    for (float x : { 0.3f, 4.7f, 9.1f })
        EXPECT_NEAR (w.sampleWrappedY (x, 1.25f), w.sampleWrappedY (x, 1.25f + period), 1e-4f) << x;

    // Turbulence and line noise stay in [0, 1]; line noise meets lattice values at integers.
    for (float x = 0.0f; x < 30.0f; x += 0.37f)
    {
        const float t = n.sampleTurbulence (x, x * 0.5f);
        EXPECT_GE (t, 0.0f);
        EXPECT_LE (t, 1.0f);
        const float s = n.sample1D (x);
        EXPECT_GE (s, 0.0f);
        EXPECT_LE (s, 1.0f);
    }
    // At an integer position the fraction is 0, so one lattice value remains: the hash of 11 ^ 3 =
    // 8.
    EXPECT_EQ (n.sample1D (3.0f), (float) latticeHash (11 ^ 3) * 0.000015259022f);
}
