/*
 * Sums octaves of repeatable lattice noise, each corner value coming from byte tables through
 * latticeHash, so a point gives the same result on each call. A change of extent, persistence,
 * cell size or octave count runs rebuildOctaves, which derives the per-octave scales, weights and
 * lattice sizes that the multi-octave samplers then only read. The fields are open, so code that
 * writes one directly must call rebuildOctaves itself before sampling. sample and sampleTurbulence
 * share latticeValue, sampleWarped feeds sample back into itself, and sampleWrappedY and sample1D
 * key their corners in their own ways. The seed enters at sampling time and needs no rebuild.
 */
#include "imaging/FractalNoise.h"

#include <cmath>

// The header's extern declarations must come before these definitions: a const array at namespace
// scope otherwise has internal linkage, and latticeHash in other sources would fail to link.
// latticeHash indexes this table with the second byte of its key, then XORs the entry with the low
// byte.
const uint8_t noisePerm1[256] =
{
    211,  49,  87, 153, 162, 229,  50, 233,  76,  21, 178, 205, 224,  11,   1, 133,
    142, 195, 215, 189,  40, 115, 148, 187, 181, 210, 206, 250, 247, 192, 140, 125,
    213,  89, 197, 207,  38, 183, 169, 149, 203, 171,  47,  80, 216,  39, 228,   9,
    137, 121, 235, 253,  24, 179, 225, 159, 146,  65, 237, 252,  57, 214,  60, 126,
    156, 227,  54, 230, 219,  44, 176, 103,  34, 113, 163,  81, 161, 243, 112, 200,
    175,  53, 185,  19,  93, 120, 248, 106, 107, 177, 249, 108,  68, 119,  62, 188,
     10,  84, 198, 242, 136, 143, 245,  66, 212,  99, 201,  25,  61, 218,  70, 132,
     27, 101,  86, 127,  72, 231, 165,  16, 141,  67, 109,  73, 138,   6, 154, 244,
     41, 157,  78, 139,  22, 221, 234, 145,  64, 128, 151,  56, 150,  28, 255, 241,
    204, 174,  52, 182, 105,   8,   2, 232, 172, 194,  29, 116, 193,  17,  98, 239,
    134,  42,  96,   0,   7, 158,  51,  37,  48,  30, 124,  79, 122,  58,  15,  35,
    202, 117,  97, 129, 173, 246,  20, 111, 184,  77,  46,   4, 199, 223, 104,  59,
     18, 254, 100,  55, 130, 155, 114, 208,  94, 164,  13, 147,  90, 118,  88,  63,
    144,  36, 217,  83,  91,  14,  85, 170,  31,  74, 209, 226,  12, 196, 236, 110,
     82,  43,  75, 152, 160, 220, 240, 167,  92, 186, 166,  95, 238, 102, 131, 180,
      3,  71,  33, 168,  32,   5,  69,  45, 251, 190, 191,  26, 222, 123, 135,  23,
};

// Yields the low byte of the hash. Its index is the XOR of two bytes, which cannot exceed 255, so
// no bounds check is needed.
const uint8_t noisePerm2[256] =
{
    142,  36, 229, 236,  51, 185,  89, 116,   4, 125, 176, 183, 225, 231,  13, 129,
     22,  59, 120, 147, 208, 130,  80, 134, 148, 205, 182,  17, 174,  79, 238,  38,
     14, 132,  95, 111, 195,  32,  99, 201,  97, 103,  34, 248,  83,  39,   6,  10,
    138,  75,  85, 217, 143, 219, 122,  60, 152,  64, 158, 212,  56, 166, 105, 220,
    243,  62, 168,   0, 235,   8,  65, 170,  63,  48,  74, 175, 249,  40,  73,  68,
    184, 199,   2,  69, 114, 102, 137, 144, 247, 196, 131, 171,  44, 200, 254,  57,
    255,  78, 252, 146, 126, 223, 211,  70,  31, 233,  33,  25, 161,   7,  19, 221,
    240, 113,  50, 226,  72, 198, 154,   1, 230,  76,  53,  28, 216, 242, 133, 167,
    140, 232,  16,  49, 202, 206, 187, 227, 104, 173,  94, 237, 157,  12,  92,  45,
    234,   3, 246,  84, 241, 245,  11,  91, 109, 127, 204,  54,  27, 110, 165, 218,
    169,  52,  77, 215, 172, 177, 117, 164, 149,  29,  21, 162,  20, 118, 179,   9,
     87, 209, 194, 101,  41,  55,  98, 239, 124, 119,  37,  47, 123, 253, 150, 203,
    156,  93,  26,  43, 178, 190, 244, 100, 155, 139, 107,  88, 160,  81, 213,  96,
    197, 210,  71, 121,  82, 250,  23, 191, 189, 145, 153, 106,  67,  86, 180, 181,
     61,  35, 222,  46, 251, 128,  90, 228,  66,  30,  42, 186, 193, 188,   5, 163,
    136, 192, 108, 207,  18,  58, 214, 135,  15, 151, 224, 159,  24, 141, 112, 115,
};

const uint8_t noisePerm3[256] =
{
     14, 189, 160, 196, 252, 105,  25, 192, 210, 248, 142,  81,  40, 251, 140, 161,
     11, 124, 151,  87,  26, 202,  37,   0,   1,  50, 200,  56,  63, 154, 119, 165,
    212, 233, 234, 204, 111,  99,  29, 116,  92,  39, 179, 205,   4,  82,  86,  75,
    254, 163, 138,  21,  70,  88, 120,  20, 162,  52,  10,  54, 238, 113, 125, 186,
     78,  60, 190, 201,  67, 136,  13,  38,  97, 155,  15, 206, 188,   9, 174,  58,
    129, 235, 121,  27, 127, 255,  74, 243, 216, 178, 193, 141, 211, 182, 131,  61,
    173, 230, 229, 217,  89,  36, 198,  79, 158,  44, 246, 241, 220,  30, 172,  96,
    135,  16, 180, 132, 150, 225,  12, 114, 110, 123,  64,  48, 109,  76,  24, 218,
    157, 139,   8, 117, 236,  47, 197,  72,   3, 153, 242, 223, 143, 112, 194, 209,
     33,  32, 106,  45, 231, 168,  95, 228,  35, 249, 227, 134, 181, 137, 177,  55,
    147, 144,  43, 146, 145,  66,  65, 203, 118, 240, 130,  19,  46,  59, 207, 101,
    253,  49, 107,  94, 152, 126, 108,   2, 100, 175,  98, 149,  31,   7,  22, 104,
    133,   6, 122, 244, 226, 171,  18, 128, 183, 215, 245,  57, 148,  34,  51, 219,
    115, 167, 213, 199, 159, 221,  85,  91, 214, 185,  41,  90, 169, 176, 156,  68,
    103,  84, 239, 232,  28,  73, 237, 187,  53,  77, 102,  80, 166, 170,   5,  62,
    195, 222,  17, 250,  83, 191,  93, 164, 224,  42, 208,  23, 184,  69, 247,  71,
};

// Yields the high byte of the hash, indexed by the key's second byte XORed with a noisePerm3
// entry. Changing an entry in one of the tables changes the patterns of existing seeds.
const uint8_t noisePerm4[256] =
{
     88,  18,  93,  91, 242, 140,   3,  66, 119, 172, 228, 247, 139, 252, 202, 157,
     13, 206, 183,  14, 232, 153, 234,   7, 222,  45,  79, 239,  80, 135, 178, 254,
     40, 180,  30, 148, 154, 115, 101,  34, 100,   6, 210, 217, 147,  65,  29, 160,
     53, 213, 216, 223, 215, 161,  12, 245,  82, 163, 238,  54, 108,  47, 249, 233,
    155, 103, 102,  48,  95, 170,  83,  36, 219,  58, 203, 158, 251,  42,  85, 231,
    214,  41, 205,  46, 189, 145, 185,  50,  52,  44, 227,   5, 201,  99,  92,   1,
    218, 128,  57, 240, 159, 143,  74,  51, 171,  11, 105, 212, 114,  73,  62,  32,
     94, 165,  60,  37, 130, 225,  97, 195, 181,  16,  43, 129,  17, 122,  76, 200,
    198,  31, 187, 208,  75, 121, 168, 127, 182,  55, 144, 248, 142,  49, 166, 226,
      0, 141,  69, 220, 104, 230, 116,  86, 196,  20,  39, 113,  63, 126, 137,  33,
    125,  89, 123,  98, 162, 106, 243, 246, 173,  81,  38,  15, 109, 237,  19, 156,
     10,  61,  27,  35,  67, 236, 152, 186, 136, 110,  59, 131, 190,  22, 117, 184,
    176, 194,  70, 192, 134, 209, 107,  78, 221,  68, 124,  72, 164, 112,  90,  25,
    224, 132, 204, 197, 211,  56, 244, 177, 169,  71, 146, 111,   8, 118, 229, 241,
     77,  96,  28, 250, 235, 149, 207, 167, 175,   4,  26,   2,  87, 191,  23, 150,
     21, 193, 120,   9, 133,  64, 179, 174, 253,  24, 255, 199,  84, 151, 138, 188,
};

namespace
{
    // Close to 1 / 65535, so the largest hash, 65535, maps to about 1.
    constexpr float inv65535 = 0.000015259022f;

    // Cubic ease from a to b with weight f * f * (3 - 2f). The slope is zero at f = 0 and f = 1,
    // so neighbouring cells join without a crease. For f = 0.25 the weight is 0.0625 * 2.5 =
    // 0.15625.
    inline float smoothStep (float a, float b, float f) noexcept
    {
        return ((b - a) * (f * f)) * (3.0f - (f + f)) + a;
    }

    // The cast lets negative keys through: they wrap modulo 2^32 and latticeHash keeps the low 16
    // bits, so -1 hashes like 65535.
    inline int hashInt (int v) noexcept    { return latticeHash ((uint32_t) v); }

    /** One octave's value at (x, y): the lattice cell holding the scaled point (floored,
        also below zero), its corners keyed by row hash and column, and the smooth
        blend of the four corner values across and then down. */
    template <typename CornerValue>
    inline float latticeValue (float scale, float x, float y, int S, float seed, CornerValue corner) noexcept
    {
        const float X = scale * x, Y = scale * y;
        int ix = (int) X, iy = (int) Y;
        // The int cast rounds towards zero, so negative coordinates step down one cell: X = -0.3
        // gives ix = -1 and fx = 0.7. An exact X = -2 gives ix = -3 and fx = 1, which still lands
        // on corner -2. The test uses x, whose sign matches X while the scale is positive.
        if (x < 0.0f) --ix;
        if (y < 0.0f) --iy;
        const float fx = X - (float) ix, fy = Y - (float) iy;

        // Hashing the row before the column is mixed in keeps corners with equal ix ^ iy from
        // sharing a value. The seed acts twice, inside the hash key and as an offset on its
        // result.
        const int r0 = (int) ((float) hashInt (S ^ iy) + seed);
        const int r1 = (int) ((float) hashInt (S ^ (iy + 1)) + seed);

        const float top = smoothStep (corner (r0 ^ ix), corner (r0 ^ (ix + 1)), fx);
        const float bottom = smoothStep (corner (r1 ^ ix), corner (r1 ^ (ix + 1)), fx);
        return smoothStep (top, bottom, fy);
    }
}

// The other fields take their defaults from the header before the body runs, so the tables are
// built from a complete set of values.
FractalNoise::FractalNoise (int32_t newSeed)
    : seed ((float) newSeed)
{
    rebuildOctaves();
}

void FractalNoise::setSeed (int32_t newSeed) noexcept           { seed = (float) newSeed; }
void FractalNoise::setExtent (float newExtent) noexcept         { extent = newExtent; rebuildOctaves(); }
void FractalNoise::setPersistence (float newPersistence) noexcept { persistence = newPersistence; rebuildOctaves(); }
void FractalNoise::setCellSize (float newCellSize) noexcept     { cellSize = newCellSize; rebuildOctaves(); }

void FractalNoise::setOctaveCount (int32_t newCount) noexcept
{
    octaveCount = newCount > maxOctaves ? maxOctaves : newCount;
    rebuildOctaves();
}

// Clamps again on reading, because octaveCount can be written without its setter and a larger
// count would run past the maxOctaves entries of the tables.
int FractalNoise::usedOctaves() const noexcept
{
    return octaveCount > maxOctaves ? maxOctaves : octaveCount;
}

void FractalNoise::rebuildOctaves() noexcept
{
    // The number of first-octave cells across the extent, cut to a whole number and at least 2 so
    // that a wrapped lattice has two distinct rows.
    const float r = extent / cellSize;
    int n = (int) r;
    if (n < 2)
        n = 2;

    // Below 1 only when the minimum of 2 raised n above r. With extent 3 and cell size 2, r = 1.5,
    // n = 2 and s = 0.75, so the first scale is 2 / 3 * 0.75 = 0.5, still one cell per 2 units.
    const float s = (float) n > r ? r / (float) n : 1.0f;

    const int count = usedOctaves();
    if (count <= 0)
        return;

    float w = 1.0f, total = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        total += w;
        latticeSizes[i] = n;
        weights[i] = w;
        scales[i] = ((float) n / extent) * s;
        // Each octave has a little less than twice the cells of the one before, cut to a whole
        // number: 10, 19, 37, 72 for the default settings.
        n = (int) ((float) n * 1.97f);
        // Equals persistence apart from float rounding.
        w = w * ((persistence - 0.5f) + 0.5f);
    }

    // Needs the full total, hence a second loop. The default weights 1, 0.5, 0.25, 0.125 add up to
    // 1.875 and become about 0.533, 0.267, 0.133, 0.067.
    for (int i = 0; i < count; ++i)
        weights[i] /= total;
}

float FractalNoise::sample (float x, float y) const noexcept
{
    const int count = usedOctaves();
    if (count <= 0)
        return 0.0f;

    const int S = (int) seed;
    int acc = 0;

    auto corner = [] (int key) noexcept { return (float) hashInt (key); };

    for (int i = 0; i < count; ++i)
    {
        const float value = latticeValue (scales[i], x, y, S, seed, corner);
        // The running sum is cut to an integer after every octave, so the result is a whole step
        // of 1 / 65535. A sum of 21333.3 is kept as 21333 before the next octave is added; a float
        // accumulator would give slightly different output.
        acc = (int) (value * weights[i] + (float) acc);
    }

    return (float) acc * inv65535;
}

// Wraps rows by reducing the row index modulo the octave's lattice size. Coordinates are truncated
// without the step down used in latticeValue, so x and y are expected to be 0 or more.
float FractalNoise::sampleWrappedY (float x, float y) const noexcept
{
    const int count = usedOctaves();
    float sum = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        const int n = latticeSizes[i];
        const float X = scales[i] * x, Y = scales[i] * y;
        const int ix = (int) X, ty = (int) Y;
        // A table that was never built has lattice size 0: do not wrap rather than divide by zero.
        const int iy0 = n != 0 ? ty % n : ty;
        // The row after the last is row 0, which closes the seam. With extent 10 and cell size 1
        // the second octave has 19 rows and scale 1.9, so y = 10 reaches row 19 and reads row 0
        // again.
        const int iy1 = n != 0 ? (iy0 + 1) % n : iy0 + 1;
        const float fx = X - (float) ix, fy = Y - (float) ty;

        // The column is offset by the seed and XORed with the row in a single hash, so the values
        // differ from those of sample for the same seed.
        const int c0 = (int) ((float) ix + seed);
        const int c1 = (int) ((float) (ix + 1) + seed);

        const float a0 = (float) hashInt (c0 ^ iy0), a1 = (float) hashInt (c0 ^ iy1);
        const float b0 = (float) hashInt (c1 ^ iy0), b1 = (float) hashInt (c1 ^ iy1);

        const float A = smoothStep (a0, a1, fy) * weights[i];
        const float B = smoothStep (b0, b1, fy) * weights[i];
        sum += smoothStep (A, B, fx);
    }

    return sum * inv65535;
}

// Follows the same lattice as sample but keeps the sum in float, with corners already scaled to 0
// ... 1. With no octaves the loop is skipped and the result is 0.
float FractalNoise::sampleTurbulence (float x, float y) const noexcept
{
    const int count = usedOctaves();
    const int S = (int) seed;
    float sum = 0.0f;

    auto corner = [] (int key) noexcept { return (float) ((double) hashInt (key) / 65535.0); };

    for (int i = 0; i < count; ++i)
    {
        const float value = latticeValue (scales[i], x, y, S, seed, corner);
        // Folds the value around its middle: 0.5 gives 0 and 0.2 gives 0.6, so creases form where
        // the noise crosses 0.5.
        const float t = (value - 0.5f) * 2.0f;
        sum += std::fabs (t) * weights[i];
    }

    return sum;
}

float FractalNoise::sampleWarped (float x, float y, int32_t mode) const noexcept
{
    if (mode == 1 || mode == 5)
    {
        // The same offset moves both axes, so the lookup slides along the diagonal by at most
        // about one cell size. A first sample of 0.5 with cell size 2 shifts x and y by 1.
        const float c = sample (x, y) * cellSize;
        return sample (x + c, y + c);
    }

    if (mode == 2)
    {
        // Only y is displaced, and its factor of 6 squeezes features along y to a sixth of their
        // length.
        const float c = sample (x, y) * cellSize;
        return sample (x, 6.0f * y + c);
    }

    return 0.0f;
}

float FractalNoise::sample1D (float x) const noexcept
{
    const int S = (int) seed;
    // The mask limits u to 16 bits while f below still uses the full x, so f lies in 0 ... 1 only
    // for x from 0 up to, but not including, 65536. Cells are one unit wide; scales and octaves
    // play no part.
    const int u = ((int) x) & 0xFFFF;
    const float a = (float) hashInt (S ^ u) * inv65535;
    const float b = (float) hashInt (S ^ (u + 1)) * inv65535;
    const float f = x - (float) u;
    return smoothStep (a, b, f);
}
