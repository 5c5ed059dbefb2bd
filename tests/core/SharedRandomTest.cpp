#include "core/system/SharedRandom.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
    struct SequenceCase
    {
        const char* name;
        int64_t state;
        std::vector<float> expected;
    };
}

TEST (SeededRandom, SequencesFromGivenStates)
{
    const SequenceCase cases[] =
    {
        { "seed 0",        0,           { 0.0f, 0.000985394465f, 0.041631002f } },
        { "seed 1000",     1000,        { 0.0895813331f, 0.968767822f, 0.497234732f } },
        { "all ones",      -1,          { 0.999910414f } },
        { "32 bits only",  4294967295LL, { 0.900011122f } },
    };

    for (const auto& c : cases)
    {
        SeededRandom r (c.state);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ (r.nextFloat(), c.expected[i]) << c.name << " draw " << i;
    }
}

TEST (SeededRandom, FloatsStayBelowOne)
{
    // The largest integer draws round up to 2^32 as floats; they must be held just below 1.
    SeededRandom r;
    for (int i = 0; i < 1000; ++i)
    {
        const float f = r.nextFloat();
        ASSERT_GE (f, 0.0f);
        ASSERT_LE (f, 0.99999988f);
    }

    // A state whose next integer is 0xFFFFFFFF: bits 16..47 all set after the step.
    // Solve backwards: state' = (s * a + 11) mod 2^48 with s chosen so state' = 0xFFFFFFFFFFFF.
    // a^-1 mod 2^48 = 0xDFE05BCB1365 (the inverse of 0x5DEECE66D).
    const uint64_t mask = 0xFFFFFFFFFFFFull;
    const uint64_t s = ((0xFFFFFFFFFFFFull - 11) * 0xDFE05BCB1365ull) & mask;
    SeededRandom top ((int64_t) s);
    EXPECT_EQ (top.nextFloat(), 0.99999988f);
}

TEST (SharedRandom, SeedingMakesSequencesRepeat)
{
    seedSharedRandom (0);
    EXPECT_EQ (sharedRandomFloat(), 0.0f);
    EXPECT_EQ (sharedRandomFloat(), 0.000985394465f);
    EXPECT_EQ (sharedRandomFloat(), 0.041631002f);

    seedSharedRandom (1000);
    EXPECT_EQ (sharedRandomFloat(), 0.0895813331f);

    // A negative seed is sign-extended to all ones.
    seedSharedRandom (-1);
    EXPECT_EQ (sharedRandomFloat(), 0.999910414f);
}

TEST (SharedRandom, SeedingTheSystemGeneratorMakesItsSequenceRepeat)
{
    // Batch runs seed the process-wide generator so that layers built with a random look
    // come out the same on every run.
    seedSystemRandom (12345);
    const float a = systemRandomFloat(), b = systemRandomFloat();
    seedSystemRandom (12345);
    EXPECT_EQ (systemRandomFloat(), a);
    EXPECT_EQ (systemRandomFloat(), b);
    SeededRandom reference (12345);
    EXPECT_EQ (reference.nextFloat(), a);

    // Only the low 48 bits are state.
    seedSystemRandom (((int64_t) 1 << 50) + 12345);
    EXPECT_EQ (systemRandomFloat(), a);

    // Integer draws continue the same sequence and scale as the framework's Random::nextInt.
    seedSystemRandom (12345);
    juce::Random framework (12345);
    for (const int32_t range : { 7, 1, 0x7ffffffe, 1000, 7 })
        EXPECT_EQ (systemRandomInt (range), framework.nextInt (range)) << range;
    EXPECT_EQ (systemRandomInt (0), 0);   // no range: 0, the draw still taken
    framework.nextInt();
    EXPECT_EQ (systemRandomInt (1000), framework.nextInt (1000));
}

TEST (SharedRandom, HashedDrawSeedsTheSharedGenerator)
{
    seedSharedRandom (0);   // once seeded, a hashed draw leaves the generator where the next draw continues
    EXPECT_EQ (hashedRandomFloat (0, 0), 0.657076657f);

    // The shared generator continues from the hashed state.
    const uint32_t k = (18862u * 4660u) ^ (60138u * 43981u);
    SeededRandom reference ((int64_t) k);
    reference.nextFloat();
    EXPECT_EQ (sharedRandomFloat(), reference.nextFloat());

    // Same keys, same value; negative keys wrap in 32 bits and are zero-extended.
    EXPECT_EQ (hashedRandomFloat (-7, 123456), hashedRandomFloat (-7, 123456));
    const uint32_t kn = (uint32_t) ((uint32_t) (-7 + 18862) * (uint32_t) (-7 + 4660))
                      ^ (uint32_t) ((123456u + 60138u) * (123456u + 43981u));
    EXPECT_EQ (hashedRandomFloat (-7, 123456), SeededRandom ((int64_t) kn).nextFloat());
}

TEST (SharedRandom, UnseededAndSystemDrawsLieInRange)
{
    // Whether or not an earlier test seeded it, a draw is a valid value and seeding afterwards repeats.
    const float f = sharedRandomFloat();
    EXPECT_GE (f, 0.0f);
    EXPECT_LT (f, 1.0f);
    seedSharedRandom (1000);
    EXPECT_EQ (sharedRandomFloat(), 0.0895813331f);

    for (int i = 0; i < 100; ++i)
    {
        const float s = systemRandomFloat();
        ASSERT_GE (s, 0.0f);
        ASSERT_LT (s, 1.0f);
    }
}

TEST (SeededRandom, RandomSeedingChangesTheState)
{
    SeededRandom a (5), b (5);
    a.setSeedRandomly();
    EXPECT_NE (a.getState(), b.getState());
}

TEST (SharedRandom, SystemDrawsFromManyThreads)
{
    std::vector<std::thread> threads;
    std::vector<int> outOfRange (4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([t, &outOfRange]
        {
            for (int i = 0; i < 2000; ++i)
            {
                const float f = systemRandomFloat();
                outOfRange[(size_t) t] += (f < 0.0f || f >= 1.0f) ? 1 : 0;
            }
        });
    for (auto& th : threads)
        th.join();
    for (int n : outOfRange)
        EXPECT_EQ (n, 0);
}
