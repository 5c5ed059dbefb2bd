/*
 * Holds one generator for the whole process; seeding restarts its sequence, and each draw has its
 * sign bit cleared to stay non-negative.
 */
#include "optional/imaging/analysis/segmentation/RuntimeRandom.h"

#include "core/system/SharedRandom.h"

namespace
{
    SeededRandom& runtimeGenerator() noexcept
    {
        static SeededRandom generator (1);
        return generator;
    }
}

void seedRuntimeRandom (std::uint32_t seed) noexcept
{
    runtimeGenerator().setSeed ((int64_t) seed);
}

std::int32_t nextRuntimeRandom() noexcept
{
    return runtimeGenerator().nextInt() & 0x7fffffff;
}
