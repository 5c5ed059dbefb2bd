/*
 * Builds repeating noise from the header's integer hash: valueNoise blends the hashed values at
 * the four corners of a lattice cell, the octave sums layer it at doubling cell counts, and
 * tiledCells measures distances to hashed points. Tiling rests on wrapping lattice indices before
 * they are hashed, so opposite edges read the same values. Random stands apart and advances its
 * own state with each draw.
 */
#include "content/ProceduralNoise.h"

#include <cmath>

namespace ProceduralNoise
{
    namespace
    {
        inline int wrap (int i, int period) noexcept
        {
            // The unsigned compare catches negative and too large indices in one test. With a
            // period of 8, -1 becomes 7 and 8 becomes 0.
            if (period <= 0 || (unsigned) i < (unsigned) period)
                return i;
            if (i == period)
                return 0;
            const int m = i % period;
            return m < 0 ? m + period : m;
        }

        // Slope and curvature are zero at 0 and 1, so neighbouring cells join without a visible
        // crease.
        inline float quintic (float t) noexcept   { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
    }

    float valueNoise (float x, float y, int periodX, int periodY, std::uint32_t seed) noexcept
    {
        const float fx = std::floor (x), fy = std::floor (y);
        const int ix = (int) fx, iy = (int) fy;
        const float tx = quintic (x - fx), ty = quintic (y - fy);
        const int x0 = wrap (ix, periodX), x1 = wrap (ix + 1, periodX);
        const int y0 = wrap (iy, periodY), y1 = wrap (iy + 1, periodY);
        const float a = hashFloat (x0, y0, 0, seed), b = hashFloat (x1, y0, 0, seed);
        const float c = hashFloat (x0, y1, 0, seed), d = hashFloat (x1, y1, 0, seed);
        const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        return top + (bottom - top) * ty;
    }

    float tiledFbm2 (float u, float v, int cellsX, int cellsY, int octaves, float gain, std::uint32_t seed) noexcept
    {
        float sum = 0.0f, weight = 1.0f, total = 0.0f;
        for (int o = 0; o < octaves; ++o)
        {
            // Coordinates and periods double together, so each octave still closes after a whole
            // number of cells.
            sum += weight * valueNoise (u * (float) cellsX, v * (float) cellsY, cellsX, cellsY, seed + (std::uint32_t) o * 1013u);
            total += weight;
            weight *= gain;
            cellsX *= 2;
            cellsY *= 2;
        }
        return total > 0.0f ? sum / total : 0.0f;
    }

    float tiledFbm (float u, float v, int cells, int octaves, float gain, std::uint32_t seed) noexcept
    {
        return tiledFbm2 (u, v, cells, cells, octaves, gain, seed);
    }

    void tiledCells (float u, float v, int cells, std::uint32_t seed, float& nearest, float& second) noexcept
    {
        const float x = u * (float) cells, y = v * (float) cells;
        const int ix = (int) std::floor (x), iy = (int) std::floor (y);
        nearest = second = 1.0e9f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int cx = ix + dx, cy = iy + dy;
                const int wx = wrap (cx, cells), wy = wrap (cy, cells);
                // The hash takes the wrapped cell but the position keeps the unwrapped one, so
                // distances across the seam stay right.
                const float px = (float) cx + hashFloat (wx, wy, 1, seed);
                const float py = (float) cy + hashFloat (wx, wy, 2, seed);
                const float d = std::sqrt ((px - x) * (px - x) + (py - y) * (py - y));
                if (d < nearest)
                {
                    second = nearest;
                    nearest = d;
                }
                else if (d < second)
                    second = d;
            }
    }

    float Random::next() noexcept
    {
        // splitmix64
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // A float holds 24 bits exactly, so the result cannot round up to 1.
        return (float) (z >> 40) * (1.0f / 16777216.0f);
    }

    int Random::below (int n) noexcept
    {
        const int i = (int) (next() * (float) n);
        // For large n the product can round up to n. n must be at least 1.
        return i < n ? i : n - 1;
    }
}
