#pragma once

#include <cstdint>

/* Process-wide blend tables, built once on first use and kept for the life of the
   process (the build is guarded, so a first use on two threads at once is safe):

   - mulTable[v + 256 w]    = trunc(v * (w / 255))
   - invMulTable[v + 256 w] = trunc((1 - w / 255) * v)       (v, w in 0..255)
   - rampUpTable[s]   = s / 765 * 2 * 255                     (s = 0..765, 0 .. 510)
   - rampDownTable[s] = (1 - (s / 765 - 0.5) * 2) * 255       (510 .. 0)

   The pointers are null until the tables are built. */

/** The multiplication table (65536 entries), or null before buildMultiplyTables(). */
extern const std::int32_t* mulTable;

/** The inverse multiplication table (65536 entries), or null before buildMultiplyTables(). */
extern const std::int32_t* invMulTable;

/** The rising ramp (766 entries), or null before ensureBlendTables(). */
extern const float* rampUpTable;

/** The falling ramp (766 entries), or null before ensureBlendTables(). */
extern const float* rampDownTable;

/** Builds mulTable and invMulTable unless they exist. */
void buildMultiplyTables();

/** Builds the multiplication tables and then the ramps unless they exist. */
void ensureBlendTables();

/** Lays the source pixel over the target through the source's alpha a: each of red,
    green and blue becomes mulTable[source + 256 a] + invMulTable[target + 256 a];
    the target's alpha is kept. Pixels are colour words (alpha, red, green, blue). */
void blendPixelByTables (std::uint32_t& target, std::uint32_t source);

/** As blendPixelByTables with the table row (opacity * source alpha) with its low 8
    bits cleared; opacity 256 equals blendPixelByTables. The opacity is kept to 0..256. */
void blendPixelByTablesWithOpacity (std::uint32_t& target, std::uint32_t source, int opacity);
