#include "tests/imaging/EqualisationTestSettings.h"
#include "imaging/equalisation/AdaptiveEqualisation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

/* The equalisation's biased diffusion and its separate histogram reference, on 5 x 5
   fixtures worked out by hand: the diffusion sweeps themselves, runs whose local
   means are diffused or taken over another image, and the settings report. */

namespace
{
    using Grid = std::array<std::array<int, 5>, 5>;
    using Interior = std::array<std::array<int, 3>, 3>;   // rows 1..3, columns 1..3

    std::vector<std::uint8_t> constantPlane (int value)
    {
        return std::vector<std::uint8_t> (25, (std::uint8_t) value);
    }

    /** 5 x 5 greys: 100, with 180 in column 3 (a vertical edge) or in row 3 (horizontal). */
    std::vector<std::uint8_t> edgePlane (bool vertical)
    {
        std::vector<std::uint8_t> plane (25, 100);
        for (int i = 0; i < 5; ++i)
            plane[(std::size_t) (vertical ? i * 5 + 3 : 15 + i)] = 180;
        return plane;
    }

    /** One sweep in doubles, the weights as fractions of 2048: the definition the run's
        integer sweeps approximate. */
    std::vector<double> diffusedOnce (const std::vector<double>& v, const std::vector<std::uint8_t>& a,
                                      const std::vector<std::uint8_t>& b)
    {
        std::vector<double> out = v;
        for (int y = 1; y < 4; ++y)
            for (int x = 1; x < 4; ++x)
            {
                const std::size_t i = (std::size_t) (y * 5 + x);
                out[i] = (1024.0 * v[i] + (2 * a[i] + 1) * v[i + 1] + (511 - 2 * a[i]) * v[i - 1]
                          + (2 * b[i] + 1) * v[i + 5] + (511 - 2 * b[i]) * v[i - 5]) / 2048.0;
            }
        return out;
    }

    using equalisationtest::plainSettings;
    using equalisationtest::finalise;

    double greyOf (std::int32_t accumulator)
    {
        return 127.5 + accumulator / 128.0;
    }
}

TEST (EqualisationDiffusion, SweepsWeighTheNeighboursByTheBiasAtEachPixel)
{
    // An impulse at the centre of a 5 x 5 field, the biases uniform unless noted. One
    // sweep: the centre keeps 1024 x 2048 >> 11 = 1024; the pixel left of it reads the
    // impulse as its right neighbour, weighted 2a + 1 (a = 255: 511 x 2048 >> 11 = 511),
    // the pixel right of it as its left one, 511 - 2a (1); above and below likewise by
    // b (b = 128: 257 and 255). The second sweep, e.g. the centre for a = 255, b = 128:
    // (1024 x 1024 + 511 x 1 + 1 x 511 + 257 x 255 + 255 x 257) >> 11 = 1180668 >> 11 = 576;
    // the corner (1, 1): (511 x 257 + 257 x 511) >> 11 = 128.
    struct Case
    {
        const char* name;
        int impulse, first, second;
        Interior once, twice;
    };
    const Case cases[] = {
        { "first bias 255 takes the right neighbour", 2048, 255, 128,
          { { { 0, 257, 0 }, { 511, 1024, 1 }, { 0, 255, 0 } } },
          { { { 128, 257, 0 }, { 511, 576, 1 }, { 127, 255, 0 } } } },
        { "first bias 0 takes the left neighbour", 2048, 0, 128,
          { { { 0, 257, 0 }, { 1, 1024, 511 }, { 0, 255, 0 } } },
          { { { 0, 257, 128 }, { 1, 576, 511 }, { 0, 255, 127 } } } },
        { "second bias 255 takes the neighbour below", 2048, 128, 255,
          { { { 0, 511, 0 }, { 257, 1024, 255 }, { 0, 1, 0 } } },
          { { { 128, 511, 127 }, { 257, 576, 255 }, { 0, 1, 0 } } } },
        { "second bias 0 takes the neighbour above", 2048, 128, 0,
          { { { 0, 1, 0 }, { 257, 1024, 255 }, { 0, 511, 0 } } },
          { { { 0, 1, 0 }, { 257, 576, 255 }, { 128, 511, 127 } } } },
        // Negative values shift arithmetically (toward minus infinity): 511 x -1000 / 2048
        // = -249.5 gives -250, and 1 x -1000 / 2048 gives -1, not 0.
        { "negative values round down", -1000, 255, 0,
          { { { 0, -1, 0 }, { -250, -500, -1 }, { 0, -250, 0 } } },
          { { { -1, -1, -1 }, { -250, -251, -1 }, { -125, -250, -1 } } } },
        // First bias 255 only at (1, 2), 0 elsewhere: both side neighbours take 511 of the
        // impulse, so each pixel's own bias weighs its update.
        { "the bias of the updated pixel", 2048, -1, 128,
          { { { 0, 257, 0 }, { 511, 1024, 511 }, { 0, 255, 0 } } },
          { { { 64, 257, 128 }, { 511, 703, 511 }, { 63, 255, 127 } } } },
    };

    for (const auto& c : cases)
        for (int sweeps : { 1, 2 })
        {
            std::vector<std::int16_t> field (25, 0), scratch (25, 7);
            field[12] = (std::int16_t) c.impulse;
            std::vector<std::uint8_t> first = constantPlane (c.first < 0 ? 0 : c.first), second = constantPlane (c.second);
            if (c.first < 0)
                first[11] = 255;

            const std::int16_t* result = diffuseBiasedField (field.data(), scratch.data(), 5, 5, first.data(), second.data(), sweeps);
            ASSERT_TRUE (result == field.data() || result == scratch.data());
            const Interior& expected = sweeps == 1 ? c.once : c.twice;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                {
                    const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 3;
                    EXPECT_EQ (result[y * 5 + x], inside ? expected[(std::size_t) y - 1][(std::size_t) x - 1] : 0)
                        << c.name << ", " << sweeps << " sweeps at " << x << "," << y;
                }
        }

    // No sweep, or no interior, leaves the field alone.
    std::vector<std::int16_t> field (25, 3), scratch (25, 0);
    field[12] = 99;
    const auto bias = constantPlane (255);
    EXPECT_EQ (diffuseBiasedField (field.data(), scratch.data(), 5, 5, bias.data(), bias.data(), 0), field.data());
    EXPECT_EQ (field[12], 99);
    EXPECT_EQ (diffuseBiasedField (field.data(), scratch.data(), 2, 12, bias.data(), bias.data(), 3), field.data());
    EXPECT_EQ (field[12], 99);
}

TEST (EqualisationDiffusion, SweepsOverRowBandsMatchThePlainLoop)
{
    // Large enough for several row bands; three sweeps, so the result ends in scratch.
    const int W = 700, H = 400;
    std::mt19937 rng (9);
    std::vector<std::int16_t> field ((std::size_t) (W * H)), scratch (field.size());
    std::vector<std::uint8_t> first (field.size()), second (field.size());
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        field[i] = (std::int16_t) ((int) (rng() % 65281) - 32640);
        first[i] = (std::uint8_t) (rng() & 255);
        second[i] = (std::uint8_t) (rng() & 255);
    }
    std::vector<std::int32_t> expected (field.begin(), field.end());
    for (int sweep = 0; sweep < 3; ++sweep)
    {
        std::vector<std::int32_t> next = expected;
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1; ++x)
            {
                const std::size_t i = (std::size_t) (y * W + x);
                const int a = first[i], b = second[i];
                const int sum = 1024 * expected[i] + (2 * a + 1) * expected[i + 1] + (511 - 2 * a) * expected[i - 1]
                              + (2 * b + 1) * expected[i + W] + (511 - 2 * b) * expected[i - W];
                next[i] = (int) std::floor (sum / 2048.0);
            }
        expected = next;
    }

    const std::int16_t* result = diffuseBiasedField (field.data(), scratch.data(), W, H, first.data(), second.data(), 3);
    ASSERT_EQ (result, scratch.data());
    for (std::size_t i = 0; i < field.size(); ++i)
        ASSERT_EQ (result[i], expected[i]) << i % W << "," << i / W;
}

TEST (EqualisationDiffusion, RunsTakeTheirLocalMeansByDiffusion)
{
    // Local contrast (alpha 1, beta 0): the output grey is 127.5 + u - D[v], D the
    // diffusion of the reference greys v (weights summing to 1 at every pixel).
    // One sweep over the vertical edge (100, 180 in column 3) with a = 255, b = 128,
    // at (2, 2): D = (1024 x 100 + 511 x 180 + 1 x 100 + 257 x 100 + 255 x 100) / 2048
    // = 119.96, so 107.54; at (3, 2): (1024 x 180 + 511 x 100 + 1 x 100 + 512 x 180)
    // / 2048 = 160, so 147.5 (both its neighbours are 100, whatever a). With a = 0 the
    // pixel left of the edge barely sees it: 127.46. The border keeps its greys: 127.5.
    // The same on the horizontal edge by b.
    struct Case
    {
        const char* name;
        bool verticalEdge;
        int first, second, sweeps;
        bool uniformInput;   // input 150 everywhere, the edge only in the separate reference
        double atEdgeLeft, atEdge;   // hand values at (2, 2) and (3, 2), or (2, 2) and (2, 3); < 0: not given
    };
    const Case cases[] = {
        { "first bias 255", true, 255, 128, 1, false, 107.54, 147.5 },
        { "first bias 0", true, 0, 128, 1, false, 127.46, 147.5 },
        { "second bias 255", false, 128, 255, 1, false, 107.54, 147.5 },
        { "second bias 0", false, 128, 0, 1, false, 127.46, 147.5 },
        { "first bias 255, two sweeps", true, 255, 128, 2, false, -1.0, -1.0 },
        { "first bias 0, two sweeps", true, 0, 128, 2, false, -1.0, -1.0 },
        { "second bias 255, two sweeps", false, 128, 255, 2, false, -1.0, -1.0 },
        { "second bias 0, two sweeps", false, 128, 0, 2, false, -1.0, -1.0 },
        // 127.5 + 150 - D[edge]: 157.54 and 117.5 at the two pixels.
        { "separate reference", true, 255, 128, 1, true, 157.54, 117.5 },
    };

    for (const auto& c : cases)
    {
        const auto edge = edgePlane (c.verticalEdge);
        const auto input = c.uniformInput ? constantPlane (150) : edge;
        const auto first = constantPlane (c.first), second = constantPlane (c.second);

        EqualisationSettings s = plainSettings (60, 1.0f, 0.0f, c.sweeps);
        s.biasedDiffusion = true;
        s.separateReference = c.uniformInput;
        finalise (s);
        ASSERT_EQ (s.cosineHalfWidth[1], c.sweeps);   // the width is the sweep count
        ASSERT_EQ (s.sineHalfWidth[60], c.sweeps);

        EqualisationInput in { input.data(), nullptr, 5, 5 };
        in.referenceHigh = edge.data();
        in.firstBias = first.data();
        in.secondBias = second.data();
        std::vector<std::int32_t> acc;
        ASSERT_TRUE (runEqualisation (s, in, acc)) << c.name;

        std::vector<double> mean (edge.begin(), edge.end());
        for (int i = 0; i < c.sweeps; ++i)
            mean = diffusedOnce (mean, first, second);
        for (std::size_t i = 0; i < 25; ++i)
            EXPECT_NEAR (greyOf (acc[i]), 127.5 + input[i] - mean[i], 0.3) << c.name << " at " << i;

        if (c.atEdgeLeft >= 0.0)
        {
            const std::size_t left = 12, at = c.verticalEdge ? 13 : 17;
            EXPECT_NEAR (mean[left], 127.5 + input[left] - c.atEdgeLeft, 0.01) << c.name;
            EXPECT_NEAR (greyOf (acc[left]), c.atEdgeLeft, 0.5) << c.name;
            EXPECT_NEAR (greyOf (acc[at]), c.atEdge, 0.5) << c.name;
        }
    }

    // Classical equalisation (alpha 0, beta 0) with one sweep, a = 255, b = 128: at (2, 2)
    // (u = 100) the right neighbour (511 / 2048) is brighter and the rest equal, counting
    // half: 255 x 0.5 x 1537 / 2048 = 95.7; at (1, 2) every neighbour is equal: 127.5.
    const auto edge = edgePlane (true);
    const auto first = constantPlane (255), second = constantPlane (128);
    EqualisationSettings classical = plainSettings (60, 0.0f, 0.0f, 1);
    classical.biasedDiffusion = true;
    finalise (classical);
    EqualisationInput in { edge.data(), nullptr, 5, 5 };
    in.firstBias = first.data();
    in.secondBias = second.data();
    std::vector<std::int32_t> acc;
    ASSERT_TRUE (runEqualisation (classical, in, acc));
    EXPECT_NEAR (greyOf (acc[12]), 95.7, 4.0);
    EXPECT_NEAR (greyOf (acc[11]), 127.5, 1.0);

    // The filtered-field diagnostic shows the diffused field of term N (in accumulator
    // units 16320 x D[cos]); the raw one the field itself.
    EqualisationSettings diagnostic = plainSettings (3, 0.5f, 0.0f, 2);
    diagnostic.biasedDiffusion = true;
    diagnostic.diagnosticOutput = 2;
    finalise (diagnostic);
    ASSERT_TRUE (runEqualisation (diagnostic, in, acc));
    const double omega = (double) (5.0f * 3.1415927f / 255.0f * 0.5f);
    std::vector<double> field;
    for (auto v : edge)
        field.push_back (16320.0 * std::cos (omega * (v - 127.5)));
    field = diffusedOnce (diffusedOnce (field, first, second), first, second);
    for (std::size_t i = 0; i < 25; ++i)
        EXPECT_NEAR (acc[i], field[i], 2.0) << i;

    // Without both bias images a diffusion run fails, leaving no output; the window
    // check does not apply (a width of 1 is one sweep).
    in.secondBias = nullptr;
    EXPECT_FALSE (runEqualisation (classical, in, acc));
    EXPECT_TRUE (acc.empty());
    EXPECT_FALSE (runEqualisation (classical, edge.data(), 5, 5, acc));
}

TEST (EqualisationDiffusion, SeparateReferenceGivesTheLocalHistograms)
{
    // A 5 x 5 window covers the whole 5 x 5 image. The input is 150 everywhere; the
    // reference holds 100 in 20 pixels and 200 in the 5 of row 1, mean 120.
    const auto input = constantPlane (150);
    auto reference = constantPlane (100);
    for (int x = 0; x < 5; ++x)
        reference[(std::size_t) (5 + x)] = 200;

    struct Case
    {
        const char* name;
        float alpha;
        bool separate;
        double expected, tolerance;
    };
    const Case cases[] = {
        { "local contrast: 127.5 + 150 - 120", 1.0f, true, 157.5, 1.0 },
        { "classical: 20 of 25 darker, 255 x 0.8", 0.0f, true, 204.0, 8.0 },
        { "the input as its own reference is flat", 1.0f, false, 127.5, 1.0 },
        { "classical on a flat input: all equal", 0.0f, false, 127.5, 1.0 },
    };
    for (const auto& c : cases)
    {
        EqualisationSettings s = plainSettings (60, c.alpha, 0.0f, 5);
        s.separateReference = c.separate;
        finalise (s);
        EqualisationInput in { input.data(), nullptr, 5, 5 };
        in.referenceHigh = reference.data();
        std::vector<std::int32_t> acc;
        ASSERT_TRUE (runEqualisation (s, in, acc)) << c.name;
        for (auto a : acc)
            ASSERT_NEAR (greyOf (a), c.expected, c.tolerance) << c.name;
    }

    // The pass-through reads the input, not the reference: alpha 1, beta 1 is the identity.
    EqualisationSettings identity = plainSettings (20, 1.0f, 1.0f, 5);
    identity.separateReference = true;
    finalise (identity);
    EqualisationInput in { input.data(), nullptr, 5, 5 };
    in.referenceHigh = reference.data();
    std::vector<std::int32_t> acc;
    ASSERT_TRUE (runEqualisation (identity, in, acc));
    for (auto a : acc)
        ASSERT_NEAR (greyOf (a), 150.0, 1.0);

    // Wide precision: the reference's fractions count too (low bytes 128: mean 120.5).
    EqualisationSettings wide = plainSettings (60, 1.0f, 0.0f, 5);
    wide.separateReference = true;
    wide.wideInput = true;
    finalise (wide);
    const auto zero = constantPlane (0), half = constantPlane (128);
    EqualisationInput wideIn { input.data(), zero.data(), 5, 5 };
    wideIn.referenceHigh = reference.data();
    EXPECT_FALSE (runEqualisation (wide, wideIn, acc));   // no low reference plane
    wideIn.referenceLow = half.data();
    ASSERT_TRUE (runEqualisation (wide, wideIn, acc));
    for (auto a : acc)
        ASSERT_NEAR (greyOf (a), 157.0, 0.5);

    // A separate reference that is not there fails the run.
    in.referenceHigh = nullptr;
    EXPECT_FALSE (runEqualisation (identity, in, acc));
    EXPECT_TRUE (acc.empty());
    EXPECT_FALSE (runEqualisation (identity, input.data(), 5, 5, acc));
}

TEST (EqualisationDiffusion, SettingsReportNamesDiffusionAndTheReference)
{
    EqualisationSettings s = plainSettings (2, 0.5f, 0.25f, 3);
    s.windowHeight = 8;
    s.biasedDiffusion = true;
    s.separateReference = true;
    s.hammingWindow = true;
    finalise (s);
    // The sweep counts are the width undivided, the half-heights the height.
    EXPECT_EQ (s.cosineHalfWidth[2], 3);
    EXPECT_EQ (s.sineHalfWidth[2], 3);
    EXPECT_EQ (s.cosineHalfHeight[2], 8);

    const std::string report =
        "HE factor: 0.500000.\n"
        "Colour input; colour output.\n"
        "Standard precision process.\n"
        "Hamming windowing of HE series.\n"
        "Using separate histogram reference image.\n"
        "Prescale: 1.000000\tInput offset: 127.500000.\n"
        "Pass-thru, factor 0.250000.\n"
        "Coefficient tolerance 0.002500; active terms " + std::to_string (s.activeTerms) + ".\n"
        "Biased diffusion filtering.\nTerm:  cos-d sin-d; series; addback.\n";
    EXPECT_EQ (equalisationSettingsReport (s), report);

    char listing[160];
    std::snprintf (listing, sizeof (listing), "%5u: %5d %5d  %12.6g %12.6g\n%5u: %5d %5d  %12.6g %12.6g\n", 1u, 3, 3,
                   s.seriesCoefficients[1], s.addbackCoefficients[1], 2u, 3, 3, s.seriesCoefficients[2],
                   s.addbackCoefficients[2]);
    EXPECT_EQ (equalisationTermListing (s), listing);
    EXPECT_EQ (equalisationTermListing (s).substr (0, 20), "    1:     3     3  ");

    // Finalising with the report on writes the report and the listing to stderr.
    EqualisationSettings reported = plainSettings (2, 0.5f, 0.25f, 3);
    reported.windowHeight = 8;
    reported.biasedDiffusion = true;
    reported.separateReference = true;
    reported.hammingWindow = true;
    reported.reportSettings = true;
    computeSeriesCoefficients (reported);
    applyAddbackAndWindows (reported);
    testing::internal::CaptureStderr();
    finaliseSeries (reported);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), report + listing);

    // Window filtering keeps its heading, and no reference line without the reference.
    s.biasedDiffusion = s.separateReference = false;
    const std::string windowed = equalisationSettingsReport (s);
    EXPECT_EQ (windowed.find ("Using separate"), std::string::npos);
    EXPECT_NE (windowed.find ("Window filtering.\nTerm:  cos-w cos-h sin-w sin-h; series; addback.\n"), std::string::npos);
}

TEST (EqualisationDiffusion, WindowSizesSetByTheCallerAreKeptAndReported)
{
    // Per-term half-sizes supplied by the caller: each term keeps its own, and the
    // report says where they came from; uniform sizes overwrite nothing supplied.
    EqualisationSettings s = plainSettings (3, 0.5f, 0.25f, 9);
    s.windowSource = 1;
    s.cosineHalfWidth = { 0, 2, 3, 4 };
    s.cosineHalfHeight = { 0, 5, 6, 7 };
    s.sineHalfWidth = { 0, 8, 9, 10 };
    s.sineHalfHeight = { 0, 11, 12, 13 };
    finalise (s);
    for (int k = 1; k <= 3; ++k)
    {
        const auto i = (std::size_t) k;
        EXPECT_EQ (s.cosineHalfWidth[i], k + 1);
        EXPECT_EQ (s.cosineHalfHeight[i], k + 4);
        EXPECT_EQ (s.sineHalfWidth[i], k + 7);
        EXPECT_EQ (s.sineHalfHeight[i], k + 10);
    }
    EXPECT_NE (equalisationSettingsReport (s).find ("Standard precision process.\nFilter dimensions from listfile.\nPrescale"),
               std::string::npos);

    EqualisationSettings uniform = plainSettings (3, 0.5f, 0.25f, 9);
    uniform.cosineHalfWidth = { 0, 2, 3, 4 };
    finalise (uniform);
    EXPECT_EQ (uniform.cosineHalfWidth[2], 4);   // 9 / 2
    EXPECT_EQ (equalisationSettingsReport (uniform).find ("listfile"), std::string::npos);
}

TEST (EqualisationDiffusion, CoefficientsSetByTheCallerAreKeptLessThePassThroughLine)
{
    // A supplied series stays as the caller set it; only the pass-through line's
    // own series is taken off, as from the built-in series.
    EqualisationSettings s = plainSettings (2, 0.0f, 0.5f, 9);
    s.seriesKind = 1;
    s.seriesCoefficients = { 0.0, 0.75, -0.25 };
    computeSeriesCoefficients (s);
    const double pi = 3.14159265f;
    EXPECT_NEAR (s.seriesCoefficients[1], 0.75 - 0.5 * 16.0 / (pi * pi), 1e-6);
    EXPECT_NEAR (s.seriesCoefficients[2], -0.25 + 0.5 * 16.0 / (pi * pi * 9.0), 1e-6);
    EXPECT_NE (equalisationSettingsReport (s).find ("HE series coefficients from listfile.\n"), std::string::npos);
}
