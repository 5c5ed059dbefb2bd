#pragma once

#include <cstdint>
#include <memory>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Halftone screens: a threshold matrix made from a spot function, laid over the
   image at a screen angle per channel and sampled with a small tent filter, and
   the plain threshold of an image against a per-pixel threshold map. */

/** A spot function: a value for a position in -1..1 x -1..1 of one screen cell. */
using SpotFunction = double (*) (double x, double y);

/** One row of the spot-function table. */
struct SpotFunctionEntry
{
    const char* name;        /**< The name shown for the spot shape. */
    SpotFunction function;   /**< The spot function. */
    bool balanced;           /**< Balanced spots map values directly; others by rank. */
};

/** Number of rows of spotFunctionTable. */
constexpr int kSpotFunctionCount = 5;

/** The spot shapes, in the order their indices select them: "Round", "Line",
    "Diamond", "PS Square (Euclidean Dot)", "PS Diamond". */
extern const SpotFunctionEntry spotFunctionTable[kSpotFunctionCount];

/** 1 - (x^2 + y^2). */
double spotRound (double x, double y) noexcept;
/** |y|. */
double spotLine (double x, double y) noexcept;
/** With s = |x| + |y|: (2 s^2 when s <= 1, else 2 s^2 - 4 (s - 1)^2) / 4. */
double spotDiamond (double x, double y) noexcept;
/** The Euclidean dot: a round dot that turns into a square hole past the middle. */
double spotPsSquare (double x, double y) noexcept;
/** A round dot, a diamond in the middle tones, then a round hole. */
double spotPsDiamond (double x, double y) noexcept;

/** A new width x width threshold matrix of the spot (index 0..4, others count as
    0): balanced spots store trunc(value * 254), the others the rank of the value
    (equal values keep their row-major order) scaled to 0..254. A width of 1 gives
    the single threshold 0. */
std::unique_ptr<std::uint8_t[]> makeSpotThresholdMatrix (int spotIndex, int width);

/** The screen settings of halftoneScreen. */
enum class HalftoneScreenType
{
    singleAngle = 0,   /**< All channels at the given angle, one screen position. */
    separate = 1,      /**< R 15, G 75, B 0 degrees, each its own position (also 2 and unknown values). */
    fortyFive = 3      /**< All channels at 45 degrees, one screen position. */
};

/** Halftones the source into the destination (equal sizes; otherwise their overlap):
    each channel is compared with the threshold matrix of cell |cellSize| (at least
    1) times the oversampling, sampled over (oversample + 1)^2 weighted sub-samples.
    Alpha is copied. */
void halftoneScreen (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float cellSize, int oversample,
                     int screenType, int spotIndex, int angleDegrees);

/** Each of R, G, B of the destination becomes 255 where the threshold map (sampled
    at the same position, mode 3) is below the source byte, else 0; alpha copied.
    Works over the overlap of source and destination. */
void thresholdAgainstMap (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                          const SxImageAlphaByte& thresholdMap);
