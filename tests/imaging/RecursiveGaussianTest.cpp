/*
 * Tests the recursive Gaussian through its coefficients, the response they produce and the final
 * store to bytes. The coefficients drive a plain double-precision reference filter written here,
 * one pass forward and one backward over the same input, whose sum is compared with the true
 * Gaussian curve. The store step is checked on its own with chosen sums.
 */
#include "imaging/RecursiveGaussian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    struct Coefficients
    {
        double n[5], m[5], d[5], dCopy[5], ce[5], ae[5];
        explicit Coefficients (double sigma) { recursiveGaussianCoefficients (n, m, d, dCopy, ce, ae, sigma); }
    };

    /** Causal plus anticausal response of the recursions to a unit impulse at the
        centre of a line padded with zeros. */
    std::vector<double> impulseResponse (const Coefficients& k, int length)
    {
        std::vector<double> x ((std::size_t) length, 0.0), yp (x.size(), 0.0), ym (x.size(), 0.0), out (x.size());
        x[(std::size_t) length / 2] = 1.0;
        for (int i = 0; i < length; ++i)
        {
            double s = 0;
            // d[0] is left out because it would refer to the output still being computed; terms
            // before the line count as zero.
            for (int t = 0; t < 5; ++t)
                if (i - t >= 0)
                    s += k.n[t] * x[(std::size_t) (i - t)] - (t > 0 ? k.d[t] * yp[(std::size_t) (i - t)] : 0.0);
            yp[(std::size_t) i] = s;
        }
        // Runs from the far end because ym[i] needs ym[i + 1] to ym[i + 4]. Starting at t = 1
        // leaves out the centre sample, which the forward pass already counted through n[0].
        for (int i = length - 1; i >= 0; --i)
        {
            double s = 0;
            for (int t = 1; t < 5; ++t)
                if (i + t < length)
                    s += k.m[t] * x[(std::size_t) (i + t)] - k.d[t] * ym[(std::size_t) (i + t)];
            ym[(std::size_t) i] = s;
        }
        for (int i = 0; i < length; ++i)
            out[(std::size_t) i] = yp[(std::size_t) i] + ym[(std::size_t) i];
        return out;
    }
}

TEST (RecursiveGaussian, CoefficientStructure)
{
    const Coefficients k (1.0);
    EXPECT_NEAR (k.n[0], (1.6803 - 0.6803) / std::sqrt (2.0 * M_PI), 1e-12);
    EXPECT_NEAR (k.n[0], 0.3989422804, 1e-9);

    for (double sigma : { 0.3003, 1.0, 2.5, 17.0 })
    {
        const Coefficients c (sigma);
        EXPECT_EQ (c.n[4], 0.0);
        EXPECT_EQ (c.d[0], 0.0);
        EXPECT_EQ (c.m[0], 0.0);
        const double s = 1.0 + c.d[1] + c.d[2] + c.d[3] + c.d[4];
        // x and y are the gains of the two passes for a constant input, so ce and ae are the
        // feedback terms of a pass that has settled on a constant 1.
        const double x = (c.n[0] + c.n[1] + c.n[2] + c.n[3]) / s;
        const double y = (c.m[1] + c.m[2] + c.m[3] + c.m[4]) / s;
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ (c.dCopy[i], c.d[i]);
            EXPECT_NEAR (c.ce[i], c.d[i] * x, 1e-15);
            EXPECT_NEAR (c.ae[i], c.d[i] * y, 1e-15);
        }
        // This relation makes the backward pass mirror the forward one without its centre sample.
        // As n[4] is 0, the last term reduces to -d[4] * n[0].
        for (int i = 1; i < 5; ++i)
            EXPECT_NEAR (c.m[i], c.n[i] - c.d[i] * c.n[0], 1e-15);
        EXPECT_NEAR (c.m[4], -c.d[4] * c.n[0], 1e-15);

        // The two passes together keep a constant to the approximation's accuracy from
        // sigma 0.6 on; the numerators are not rescaled, so the smallest sigma gains more.
        EXPECT_NEAR (x + y, sigma < 0.5 ? 1.3387 : 1.0, 2e-3) << sigma;
    }
}

TEST (RecursiveGaussian, ImpulseResponseIsGaussian)
{
    for (double sigma : { 1.5, 3.0, 8.0 })
    {
        const auto response = impulseResponse (Coefficients (sigma), 201);
        for (int i = 0; i < 201; ++i)
        {
            const double d = i - 100;
            const double g = std::exp (-d * d / (2 * sigma * sigma)) / (std::sqrt (2 * M_PI) * sigma);
            // The peak is about 0.4 / sigma, so dividing the tolerance by sigma keeps it near half
            // a percent of the peak at each width.
            ASSERT_NEAR (response[(std::size_t) i], g, 2e-3 / sigma) << sigma << " at " << d;
        }
    }
}

TEST (RecursiveGaussian, StoreClampedSum)
{
    // sum -> byte: clamped to 0..255, truncated toward zero.
    const struct { double causal, anticausal; int expected; } cases[] = {
        { -0.5, 0.0, 0 }, { -100.0, 50.0, 0 }, { 0.0, 0.0, 0 }, { 0.4, 0.5, 0 }, { 12.3, 0.4, 12 },
        { 254.0, 0.99, 254 }, { 127.5, 127.5, 255 }, { 300.0, 0.0, 255 }, { 200.0, -0.001, 199 },
        { std::nan (""), 1.0, 0 },
    };
    const int n = (int) (sizeof (cases) / sizeof (cases[0]));
    std::vector<double> a, b;
    for (const auto& c : cases)
    {
        a.push_back (c.causal);
        b.push_back (c.anticausal);
    }

    for (int count = 0; count <= n; ++count)   // four at a time, then the rest
    {
        // Results land at bytes 0, 3, 6 and so on; the filler 77, which no case expects, exposes a
        // write between them or past count.
        std::vector<std::uint8_t> out ((std::size_t) n * 3, 77);
        storeClampedSum (a.data(), b.data(), out.data(), 3, count);
        for (int i = 0; i < n * 3; ++i)
        {
            const bool written = i % 3 == 0 && i / 3 < count;
            ASSERT_EQ (out[(std::size_t) i], written ? cases[i / 3].expected : 77) << "count " << count << " byte " << i;
        }
    }
}
