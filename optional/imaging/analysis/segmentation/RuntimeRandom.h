#pragma once

#include <cstdint>

/* The process-wide integer generator the segmentation tools seed and draw their
   random colours from (each drawn value's low byte). One generator for the whole
   process, not locked: callers on two threads at once share its sequence. */

/** Restarts the generator's sequence from the seed. */
void seedRuntimeRandom (std::uint32_t seed) noexcept;

/** The next value, 0 .. 2^31 - 1. */
std::int32_t nextRuntimeRandom() noexcept;
