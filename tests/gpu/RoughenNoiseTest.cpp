/*
 * Checks the roughen noise generator on the bytes it writes, without any GL. One helper makes a
 * whole image on the calling thread, and the tests compare such images with each other, with bands
 * filled on two threads, or with simple statistics of their pixels.
 */
#include "gpu/RoughenNoise.h"

#include "core/raster/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>

namespace
{
    SxRef<SxImageAlphaByte> roughen (int w, int h, float size, int32_t seed, float oy = 0.0f)
    {
        SxRef<SxImageAlphaByte> image (SxImageAlphaByte::createBlank (w, h));
        // The 77 marks bytes the generator fails to write, so the zeros expected for an unusable
        // size must really have been stored.
        image->fill (77);
        generateRoughenRows (*image, size, 1.0f, seed, 0.0f, oy);
        return image;
    }
}

TEST (RoughenNoise, BandsFilledOnTwoThreadsJoinWithoutASeam)
{
    const int w = 64, h = 50, split = 23;
    const auto whole = roughen (w, h, 40.0f, 7);

    SxRef<SxImageAlphaByte> top (SxImageAlphaByte::createBlank (w, split)), bottom (SxImageAlphaByte::createBlank (w, h - split));
    GenerateRoughenImageThread worker;
    worker.image = bottom.get();
    worker.noiseSize = 40.0f;
    worker.seed = 7;
    // Row 0 of the lower band is row 23 of the whole image, so the noise is shifted by 23 rows.
    // The fields are set before startThread, as the worker reads them once it runs.
    worker.offsetY = (float) split;
    worker.startThread();
    generateRoughenRows (*top, 40.0f, 1.0f, 7, 0.0f, 0.0f);
    // Waits without a time limit; the lower band may be read only after the worker has finished.
    worker.waitForThreadToExit (-1);

    EXPECT_EQ (std::memcmp (top->pixels, whole->pixels, (size_t) w * split), 0);
    EXPECT_EQ (std::memcmp (bottom->pixels, whole->pixels + (size_t) w * split, (size_t) w * (h - split)), 0);
}

TEST (RoughenNoise, SeedDecidesTheBytesAndTheNoiseIsSmooth)
{
    const auto a = roughen (48, 32, 30.0f, 3), b = roughen (48, 32, 30.0f, 3), c = roughen (48, 32, 30.0f, 4);
    EXPECT_EQ (std::memcmp (a->pixels, b->pixels, 48 * 32), 0);
    EXPECT_NE (std::memcmp (a->pixels, c->pixels, 48 * 32), 0);

    std::set<int> values;
    long stepSum = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
        {
            values.insert (a->pixels[y * 48 + x]);
            // The first column has no left neighbour, which leaves 47 steps in each of the 32
            // rows, the divisor used below.
            if (x > 0)
                stepSum += std::abs ((int) a->pixels[y * 48 + x] - (int) a->pixels[y * 48 + x - 1]);
        }
    EXPECT_GT (values.size(), 20u) << "the noise varies";
    EXPECT_LT ((double) stepSum / (47.0 * 32.0), 25.0) << "neighbours stay close (white noise would step about 85)";

    // A spacing that is no positive number fills with 0 instead of dividing by it.
    for (float size : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        // NaN makes every ordered comparison false, so a guard written as size <= 0 would let it
        // through.
        const auto flat = roughen (8, 8, size, 1);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (flat->pixels[i], 0);
    }
}
