/*
 * Tests the phase timer: a ScopedPhase records from its construction to the end of its scope, and
 * the totals are read through snapshot or report. The records are global, so each test begins and
 * ends with them cleared and recording switched off afterwards.
 */
#include "core/system/PhaseTimes.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    struct PhaseTimesTest : ::testing::Test
    {
        void SetUp() override    { PhaseTimes::reset(); PhaseTimes::setEnabled (true); }
        void TearDown() override { PhaseTimes::setEnabled (false); PhaseTimes::reset(); }
    };

    // Returns a pointer into the given list, valid only as long as that list lives, or null if the
    // name isn't there.
    const PhaseTimes::Phase* find (const std::vector<PhaseTimes::Phase>& phases, const std::string& name)
    {
        for (const auto& p : phases)
            if (p.name == name)
                return &p;
        return nullptr;
    }
}

TEST_F (PhaseTimesTest, NestedScopesKeepTheirDepthOrderAndCounts)
{
    {
        const ScopedPhase outer ("render");
        for (int i = 0; i < 3; ++i)
        {
            // The name is a fresh temporary in each round, so the three scopes can only be merged
            // by their text.
            const ScopedPhase inner (std::string ("pass ") + "a");
        }
        // Declared after outer, so it closes first and stays inside "render".
        const ScopedPhase second ("pass b");
    }
    { const ScopedPhase again ("render"); }

    const auto phases = PhaseTimes::snapshot();
    ASSERT_EQ (phases.size(), 3u);
    // Listed where the first scope began: the enclosing phase before those inside it.
    EXPECT_EQ (phases[0].name, "render");
    EXPECT_EQ (phases[1].name, "pass a");
    EXPECT_EQ (phases[2].name, "pass b");
    EXPECT_EQ (phases[0].depth, 0);
    EXPECT_EQ (phases[1].depth, 1);
    EXPECT_EQ (phases[2].depth, 1);
    // Two, because "render" is opened again after the block.
    EXPECT_EQ (phases[0].count, 2);
    EXPECT_EQ (phases[1].count, 3);
    EXPECT_EQ (phases[2].count, 1);
    // An enclosing phase takes at least the time of what it encloses.
    EXPECT_GE (phases[0].wallSeconds, phases[1].wallSeconds + phases[2].wallSeconds);

    const std::string text = PhaseTimes::report();
    // The two leading spaces are the indent for depth 1.
    EXPECT_NE (text.find ("  pass a (x3)"), std::string::npos) << text;
    EXPECT_NE (text.find ("total (top-level phases)"), std::string::npos) << text;
}

TEST_F (PhaseTimesTest, OffRecordsNothingAndThreadsNestOnTheirOwn)
{
    PhaseTimes::setEnabled (false);
    { const ScopedPhase quiet ("quiet"); }
    EXPECT_TRUE (PhaseTimes::snapshot().empty());

    PhaseTimes::setEnabled (true);
    // Stays open until the test ends, so the snapshot catches a running phase.
    const ScopedPhase outer ("main thread");
    std::thread worker ([] { const ScopedPhase p ("worker"); });
    // Joined before the snapshot, so the worker's phase is complete by then.
    worker.join();
    const auto phases = PhaseTimes::snapshot();
    const auto* w = find (phases, "worker");
    ASSERT_NE (w, nullptr);
    EXPECT_EQ (w->depth, 0);   // another thread's scope is not inside this thread's
    const auto* open = find (phases, "main thread");
    ASSERT_NE (open, nullptr);   // listed where it began, not yet counted
    EXPECT_EQ (open->count, 0);
    EXPECT_EQ (open->wallSeconds, 0.0);
}
