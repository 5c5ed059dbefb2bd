#pragma once

#include <cstdint>

/** The four fixed byte permutations behind the lattice hash (constant data). */
extern const uint8_t noisePerm1[256];
extern const uint8_t noisePerm2[256];
extern const uint8_t noisePerm3[256];
extern const uint8_t noisePerm4[256];

/** The lattice hash of the low 16 bits of v: a repeatable value in 0 ... 65535. */
inline int latticeHash (uint32_t v) noexcept
{
    const uint32_t c = v & 0xFFu;
    const uint32_t d = (v >> 8) & 0xFFu;
    const int high = noisePerm4[d ^ noisePerm3[c]];
    const int low  = noisePerm2[noisePerm1[d] ^ c];
    return high * 256 + low;
}

/** A keyed random value in 0 ... 65535: the lattice hash of (a XOR b). */
inline int hashNoise16 (uint32_t a, uint32_t b) noexcept    { return latticeHash (a ^ b); }

/**
    Smooth multi-octave value noise over the plane.

    A plain value: every field is open, and the generators that run their own loops read the
    seed, scales, weights and octave count directly. The derived tables are rebuilt whenever the
    extent, persistence, cell size or octave count changes through its setter.
*/
struct FractalNoise
{
    static constexpr int maxOctaves = 8;

    float seed = 0.0f;             /**< The seed, stored as a float. */
    float persistence = 0.5f;      /**< Weight ratio from one octave to the next. */
    float extent = 10.0f;          /**< Size of the base period in input units. */
    float cellSize = 1.0f;         /**< Size of one lattice cell of the first octave. */
    int32_t latticeSizes[maxOctaves] = {};  /**< Lattice size of each octave. */
    float weights[maxOctaves] = {};         /**< Weight of each octave; they sum to 1. */
    float scales[maxOctaves] = {};          /**< Input-to-lattice factor of each octave. */
    int32_t octaveCount = 4;       /**< Number of octaves, 1 to 8. */

    /** Seed as given, persistence 0.5, extent 10, cell size 1, 4 octaves; builds the tables. */
    explicit FractalNoise (int32_t seed);

    /** Stores the seed; the tables do not depend on it. */
    void setSeed (int32_t newSeed) noexcept;
    /** Sets the base period and rebuilds the tables. */
    void setExtent (float newExtent) noexcept;
    /** Sets the octave weight ratio and rebuilds the tables. */
    void setPersistence (float newPersistence) noexcept;
    /** Sets the first octave's cell size and rebuilds the tables. */
    void setCellSize (float newCellSize) noexcept;
    /** Sets the octave count (at most 8 are kept) and rebuilds the tables. */
    void setOctaveCount (int32_t newCount) noexcept;

    /** Recomputes lattice sizes, weights and scales; leaves them alone when the count is 0 or less. */
    void rebuildOctaves() noexcept;

    /** The multi-octave value noise at (x, y), in [0, 1]. */
    float sample (float x, float y) const noexcept;

    /** The octave sum with rows that wrap at each octave's lattice size. */
    float sampleWrappedY (float x, float y) const noexcept;

    /** Sum over octaves of |2 (value - 0.5)| times the octave weight, in [0, 1]. */
    float sampleTurbulence (float x, float y) const noexcept;

    /** Domain-warped noise: mode 1 or 5 warps both axes, mode 2 warps y by 6y; other modes give 0. */
    float sampleWarped (float x, float y, int32_t mode) const noexcept;

    /** One octave of smooth noise along a line; meant for x >= 0. */
    float sample1D (float x) const noexcept;

private:
    int usedOctaves() const noexcept;
};
