/*
 * Supplies random floats from 0 up to but not including 1. One file-wide generator serves both the
 * running sequence and the position hash, so a hashed call also moves the sequence. The sequence
 * seeds itself on first use unless seedSharedRandom came earlier; systemRandomFloat stays apart
 * and ignores that seed.
 */
#include "core/SharedRandom.h"

#include <juce_core/juce_core.h>

int32_t SeededRandom::nextInt() noexcept
{
    state = (int64_t) ((((uint64_t) state) * 0x5DEECE66Dull + 11ull) & 0xFFFFFFFFFFFFull);
    return (int32_t) (state >> 16);
}

float SeededRandom::nextFloat() noexcept
{
    const auto u = (uint32_t) nextInt();
    const float f = (float) u * (1.0f / 4294967296.0f);
    const float largest = 0.99999988f;   // 1 - 2^-23
    // Values of u near 2^32 round up to 2^32 as a float, which would give exactly 1.0; the cap
    // prevents that.
    return f < largest ? f : largest;
}

void SeededRandom::setSeedRandomly() noexcept
{
    auto mix = [this] (int64_t value)
    {
        const auto hi = (uint64_t) (uint32_t) nextInt();
        const auto lo = (uint64_t) (uint32_t) nextInt();
        // Each source is folded into what the earlier ones left. Bits above the 48th may be set
        // here; nextInt masks them off.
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

float systemRandomFloat()
{
    return juce::Random::getSystemRandom().nextFloat();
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
    // Reseeding on every call makes the result depend on x and y alone.
    sharedGenerator.setSeed ((int64_t) (uint64_t) (kx ^ ky));
    return sharedGenerator.nextFloat();
}
