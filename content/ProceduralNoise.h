#pragma once

#include <cstdint>

/** Seeded noise for the content drawings. Everything is a pure function of its
    arguments (no tables, no state), so every build draws the same bytes. The
    periodic forms repeat with a whole number of lattice cells, which is what
    makes the textures tile without seams. */
namespace ProceduralNoise
{
    /** A mixed 32-bit hash of three integers and a seed. */
    inline std::uint32_t hash (std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) noexcept
    {
        std::uint32_t h = seed * 0x27d4eb2du + (std::uint32_t) x * 374761393u + (std::uint32_t) y * 668265263u
                        + (std::uint32_t) z * 2246822519u;
        h = (h ^ (h >> 15)) * 0x2c1b3c6du;
        h = (h ^ (h >> 12)) * 0x297a2d39u;
        return h ^ (h >> 15);
    }

    /** The hash as a float in [0, 1). */
    inline float hashFloat (std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) noexcept
    {
        return (float) (hash (x, y, z, seed) >> 8) * (1.0f / 16777216.0f);
    }

    /** Value noise in [0, 1] over the plane, smooth (quintic) between lattice
        points; the lattice repeats every periodX by periodY cells (periods of 0
        or less do not repeat). */
    float valueNoise (float x, float y, int periodX, int periodY, std::uint32_t seed) noexcept;

    /** Sum of octaves of value noise normalised to [0, 1]: the first octave has
        cells of `cells` across a period of 1 in x and y (so the result repeats
        every 1.0 in both), each further octave doubles the cells and multiplies
        the weight by `gain`. */
    float tiledFbm (float u, float v, int cells, int octaves, float gain, std::uint32_t seed) noexcept;

    /** As tiledFbm with separate cell counts across and down (for stretched
        grain: fibres, streaks). */
    float tiledFbm2 (float u, float v, int cellsX, int cellsY, int octaves, float gain, std::uint32_t seed) noexcept;

    /** Distance to the nearest and second-nearest feature point of a jittered
        grid of cells x cells points repeating every 1.0 (cellular noise); both
        in cell units. */
    void tiledCells (float u, float v, int cells, std::uint32_t seed, float& nearest, float& second) noexcept;

    /** A small seeded generator for drawing random parameters. */
    class Random
    {
    public:
        /** A generator started from the seed. */
        explicit Random (std::uint32_t seed) noexcept : state (seed * 2654435761u + 0x9E3779B9u) {}
        /** The next value in [0, 1). */
        float next() noexcept;
        /** The next value in [low, high). */
        float range (float low, float high) noexcept     { return low + (high - low) * next(); }
        /** The next integer in [0, n). */
        int below (int n) noexcept;
    private:
        std::uint64_t state;
    };

    /** Hermite smoothstep of x between edges a and b (clamped). */
    inline float smoothstep (float a, float b, float x) noexcept
    {
        float t = (x - a) / (b - a);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return t * t * (3.0f - 2.0f * t);
    }

    /** x limited to [lo, hi]. */
    inline float clampf (float x, float lo, float hi) noexcept    { return x < lo ? lo : (x > hi ? hi : x); }
}
