#pragma once

#include <cstdint>

/**
    The 48-bit linear congruential generator behind every random number of the program.

    state = (state * 0x5DEECE66D + 11) mod 2^48; an integer draw is bits 16 to 47 of the new
    state. Given the same seed it produces the same numbers as the framework's Random class.
*/
class SeededRandom
{
public:
    /** Creates a generator whose state is the given value. */
    explicit SeededRandom (int64_t initialState = 0) noexcept : state (initialState) {}

    /** Makes the state exactly the given 64-bit value. */
    void setSeed (int64_t newState) noexcept { state = newState; }

    /** Returns the current state. */
    int64_t getState() const noexcept { return state; }

    /** Advances the state and returns bits 16 to 47 of it. */
    int32_t nextInt() noexcept;

    /** Returns the next draw as a float in [0, 0.99999988]. */
    float nextFloat() noexcept;

    /** Mixes the clock and other changing values into the state (not reproducible). */
    void setSeedRandomly() noexcept;

private:
    int64_t state;
};

/** A float in [0, 1) from the process-wide generator, for values that need not repeat; safe on any thread. */
float systemRandomFloat();

/** An integer in [0, maxValue) from the process-wide generator, as the framework's
    Random::nextInt (maxValue) gives it: one draw's 32 bits scaled to the range. 0 when
    maxValue is below 1 (the draw is still taken). For values that need not repeat. */
int32_t systemRandomInt (int32_t maxValue);

/** Makes the process-wide generator's sequence repeat from here on: its state becomes the
    seed (low 48 bits). For runs that must give the same result every time (the batch form). */
void seedSystemRandom (int64_t seed);

/** Sets the shared generator's state to the seed (sign-extended to 64 bits) and marks it seeded. */
void seedSharedRandom (int32_t seed);

/** The shared generator's next float; seeds it randomly first if nothing has seeded it yet. */
float sharedRandomFloat();

/**
    A repeatable float keyed by (x, y): sets the shared generator's state from a hash of the two
    values and returns its next float. Leaves the generator in the state after that draw.
*/
float hashedRandomFloat (int32_t x, int32_t y);
