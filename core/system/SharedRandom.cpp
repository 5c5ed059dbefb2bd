/*
 * Steps one 48-bit recurrence for two separate process-wide sequences. The system sequence lives
 * in an atomic that seeds itself on first use and is advanced by compare-and-swap. The shared one
 * is a plain object with a seeded flag and no locking, so its callers must not overlap; the hashed
 * draw reuses that object and so moves its sequence.
 */
#include "core/system/SharedRandom.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace
{
    int64_t nextState (int64_t state) noexcept
    {
        // Unsigned arithmetic wraps modulo 2^64, which leaves the low 48 bits exact. State 0 steps
        // to 11, whose draw (bits 16 to 47) is 0.
        return (int64_t) ((((uint64_t) state) * 0x5DEECE66Dull + 11ull) & 0xFFFFFFFFFFFFull);
    }

    float floatFromState (int64_t state) noexcept
    {
        const auto u = (uint32_t) (state >> 16);
        const float f = (float) u * (1.0f / 4294967296.0f);
        // The conversion rounds to 24 significant bits, so a draw of 0xFFFFFFFF scales to exactly
        // 1.0; the cap keeps the result below 1.
        const float largest = 0.99999988f;   // 1 - 2^-23
        return f < largest ? f : largest;
    }
}

int32_t SeededRandom::nextInt() noexcept
{
    state = nextState (state);
    return (int32_t) (state >> 16);
}

float SeededRandom::nextFloat() noexcept
{
    state = nextState (state);
    return floatFromState (state);
}

void SeededRandom::setSeedRandomly() noexcept
{
    auto mix = [this] (int64_t value)
    {
        const auto hi = (uint64_t) (uint32_t) nextInt();
        const auto lo = (uint64_t) (uint32_t) nextInt();
        // May set bits above the 48th; the next step masks them off.
        state ^= (int64_t) ((hi << 32) | lo) ^ value;
    };

    mix ((int64_t) (intptr_t) this);
    mix ((int64_t) juce::Time::getMillisecondCounter());
    mix (juce::Time::getHighResolutionTicks());
    mix (juce::Time::currentTimeMillis());
    mix (juce::Random::getSystemRandom().nextInt64());
}

namespace
{
    SeededRandom sharedGenerator { 0 };
    bool sharedRandomSeeded = false;
}

namespace
{
    /** The process-wide generator's state: seeded randomly on first use, advanced atomically so
        that any thread may draw from it (the state is never torn). */
    std::atomic<int64_t>& systemRandomState()
    {
        static std::atomic<int64_t> state { []
        {
            SeededRandom seeder;
            seeder.setSeedRandomly();
            return seeder.getState();
        }() };
        return state;
    }

    /** Advances the process-wide generator by one draw and returns the new state. */
    int64_t nextSystemState()
    {
        auto& state = systemRandomState();
        int64_t current = state.load (std::memory_order_relaxed);
        int64_t next = nextState (current);
        // A failed exchange reloads current with the state another thread stored, so next is
        // worked out again and no two draws share a step.
        while (! state.compare_exchange_weak (current, next, std::memory_order_relaxed))
            next = nextState (current);
        return next;
    }
}

float systemRandomFloat()
{
    return floatFromState (nextSystemState());
}

int32_t systemRandomInt (int32_t maxValue)
{
    const auto bits = (uint64_t) (uint32_t) (nextSystemState() >> 16);
    // For maxValue 6, bits 0x80000000 give 3 and 0xFFFFFFFF gives 5, so the limit itself is never
    // reached.
    return maxValue > 0 ? (int32_t) ((bits * (uint64_t) maxValue) >> 32) : 0;
}

void seedSystemRandom (int64_t seed)
{
    systemRandomState().store (seed & 0xFFFFFFFFFFFFll, std::memory_order_relaxed);
}

void seedSharedRandom (int32_t seed)
{
    sharedGenerator.setSeed ((int64_t) seed);
    sharedRandomSeeded = true;
}

float sharedRandomFloat()
{
    if (! sharedRandomSeeded)
    {
        sharedGenerator.setSeedRandomly();
        sharedRandomSeeded = true;
    }

    return sharedGenerator.nextFloat();
}

float hashedRandomFloat (int32_t x, int32_t y)
{
    // Products wrap in 32 bits; the key is zero-extended into the state.
    const uint32_t kx = ((uint32_t) x + 18862u) * ((uint32_t) x + 4660u);
    const uint32_t ky = ((uint32_t) y + 60138u) * ((uint32_t) y + 43981u);
    // Overwrites the shared sequence, but leaves sharedRandomSeeded alone: if it is still false,
    // the next sharedRandomFloat() seeds randomly.
    sharedGenerator.setSeed ((int64_t) (uint64_t) (kx ^ ky));
    return sharedGenerator.nextFloat();
}
