/*
 * Turns images into screens of dots, lines or diamonds by comparing every colour channel with a
 * repeating table of thresholds. makeSpotThresholdMatrix evaluates one row of spotFunctionTable
 * over a square cell and converts the values to bytes. halftoneScreen builds that matrix once per
 * call, rotates each pixel position into it and averages the hits around that point.
 * thresholdAgainstMap needs no matrix and takes its threshold from a supplied map. Both filters
 * pass a channel only when the threshold is strictly below it, and both read a pixel before
 * writing the same position, so source and destination may be one image.
 */
#include "imaging/filters/HalftoneScreen.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
    using namespace PackedArgb;

    /** Matrix widths and oversampling beyond these only cost time and memory. */
    constexpr int kMaxScreenWidth = 1024;
    constexpr int kMaxOversample = 64;

    // The % operator keeps the sign of the dividend, so a negative remainder is moved up by w:
    // with w = 24, both -1 and -25 give 23. w must be positive.
    inline int wrap (long long v, int w) noexcept
    {
        const long long m = v % w;
        return (int) (m < 0 ? m + w : m);
    }
}

//==============================================================================
double spotRound (double x, double y) noexcept   { return 1.0 - (x * x + y * y); }

double spotLine (double, double y) noexcept       { return std::abs (y); }

// The two branches meet at s = 1 with 0.5, and the corner s = 2 gives (8 - 4) / 4 = 1. The result
// stays in 0..1 over the cell, which the direct mapping of balanced spots to bytes relies on.
double spotDiamond (double x, double y) noexcept
{
    const double s = std::abs (x) + std::abs (y);
    return (s <= 1.0 ? 2.0 * s * s : 2.0 * s * s - 4.0 * (s - 1.0) * (s - 1.0)) / 4.0;
}

double spotPsSquare (double x, double y) noexcept
{
    const double ax = std::abs (x), ay = std::abs (y);
    // Values beyond the diagonal are at most 0 and those inside it at least 0, so ranking gives
    // the inner region the higher thresholds. The centre yields 1 and the corner (1, 1) yields -1.
    if (ax + ay > 1.0)
        return (ax - 1.0) * (ax - 1.0) + (ay - 1.0) * (ay - 1.0) - 1.0;
    return 1.0 - (ax * ax + ay * ay);
}

double spotPsDiamond (double x, double y) noexcept
{
    const double ax = std::abs (x), ay = std::abs (y);
    if (ax + ay <= 0.75)
        return 1.0 - (ax * ax + ay * ay);
    // The factor 0.76 makes y count less than x, so the middle tones are not symmetric: (0.9, 0)
    // gives 0.1 but (0, 0.9) gives 0.316.
    if (ax + ay <= 1.23)
        return 1.0 - (0.76 * ay + ax);
    return (ax - 1.0) * (ax - 1.0) + (ay - 1.0) * (ay - 1.0) - 1.0;
}

const SpotFunctionEntry spotFunctionTable[kSpotFunctionCount] = {
    { "Round", spotRound, false },
    { "Line", spotLine, false },
    { "Diamond", spotDiamond, true },
    { "PS Square (Euclidean Dot)", spotPsSquare, false },
    { "PS Diamond", spotPsDiamond, false },
};

std::unique_ptr<std::uint8_t[]> makeSpotThresholdMatrix (int spotIndex, int width)
{
    const int w = std::clamp (width, 1, kMaxScreenWidth);
    const auto& spot = spotFunctionTable[(spotIndex >= 0 && spotIndex < kSpotFunctionCount) ? spotIndex : 0];
    const std::size_t count = (std::size_t) w * (std::size_t) w;
    auto matrix = std::make_unique<std::uint8_t[]> (count);

    // A one-sample cell has no extent: its only sample sits at the centre.
    const double toCell = w > 1 ? 1.0 / (double) (w - 1) : 0.0;
    const double centre = w > 1 ? 0.5 : 0.0;
    std::vector<std::pair<double, std::size_t>> values (count);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
        {
            const double sx = ((double) x * toCell - centre) * 2.0, sy = ((double) y * toCell - centre) * 2.0;
            const std::size_t i = (std::size_t) y * (std::size_t) w + (std::size_t) x;
            values[i] = { std::clamp (spot.function (sx, sy), -1.0, 1.0), i };
        }

    // Balanced values lie in 0..1, so the largest threshold is 254 and 0.5 becomes 127. A
    // threshold of 255 would stop even a full channel from passing the strict comparison.
    if (spot.balanced)
    {
        for (const auto& v : values)
            matrix[v.second] = (std::uint8_t) (int) (v.first * 254.0);
        return matrix;
    }

    // Ranking spreads the thresholds evenly whatever the curve of the spot function, so the share
    // of cells that pass grows in step with the channel value.
    std::stable_sort (values.begin(), values.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });
    // rank stays below count, which keeps the result at 254 or less: a 2 x 2 matrix gets 0, 63,
    // 127 and 191.
    for (std::size_t rank = 0; rank < count; ++rank)
        matrix[values[rank].second] = (std::uint8_t) (rank * 255 / count);
    return matrix;
}

//==============================================================================
void halftoneScreen (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float cellSize, int oversample,
                     int screenType, int spotIndex, int angleDegrees)
{
    const int width = std::min (source.width, destination.width), height = std::min (source.height, destination.height);
    if (source.pixels == nullptr || destination.pixels == nullptr || width <= 0 || height <= 0)
        return;

    const int over = std::clamp (oversample, 1, kMaxOversample);
    const float cell = std::isfinite (cellSize) ? std::max (1.0f, std::abs (cellSize)) : 1.0f;
    // The matrix holds one screen cell measured in sub-samples: a cell of 8 with oversampling 3 is
    // 24 wide.
    const int w = (int) std::clamp (std::round ((double) cell * over), 1.0, (double) kMaxScreenWidth);
    const auto matrix = makeSpotThresholdMatrix (spotIndex, w);

    float angles[3];
    bool shared = true;
    if (screenType == 0)
        angles[0] = angles[1] = angles[2] = (float) angleDegrees;
    else if (screenType == 3)
        angles[0] = angles[1] = angles[2] = 45.0f;
    else
    {
        angles[0] = 15.0f; angles[1] = 75.0f; angles[2] = 0.0f;
        shared = false;
    }
    float cosines[3], sines[3];
    for (int c = 0; c < 3; ++c)
    {
        const float radians = angles[c] * 3.14159265f / 180.0f;
        cosines[c] = std::cos (radians);
        sines[c] = std::sin (radians);
    }

    // The tent weights along one axis add up to (e + 1)^2, so total is the weight of the whole
    // window. Oversampling 4 gives e = 2, weights 1 2 3 2 1 with sum 9, and total 81. If every
    // sample passes, the sum divided by total is 255 again.
    const int e = over / 2;
    const int total = (e + 1) * (e + 1) * (e + 1) * (e + 1);

    for (int i = 0; i < height; ++i)
    {
        const std::uint32_t* in = getImageRow (source, i);
        std::uint32_t* out = getImageRow (destination, i);
        for (int j = 0; j < width; ++j)
        {
            const float X = (float) j * (float) over, Y = (float) i * (float) over;
            const std::uint32_t p = in[j];
            const int value[3] = { getRed (p), getGreen (p), getBlue (p) };
            int sums[3] = {};
            int u = 0, v = 0;

            for (int c = 0; c < 3; ++c)
            {
                // With a shared angle the position found for red is kept for green and blue.
                // Separate angles need a new position for each channel.
                if (c == 0 || ! shared)
                {
                    u = wrap ((long long) std::floor (X * cosines[c] + Y * sines[c] + 0.5f), w);
                    v = wrap ((long long) std::floor (Y * cosines[c] - X * sines[c] + 0.5f), w);
                }
                // The window may cross the edge of the matrix, so both indices wrap and the cell
                // repeats without a seam.
                for (int k = -e; k <= e; ++k)
                {
                    const std::uint8_t* matrixRow = matrix.get() + (std::size_t) wrap (v + k, w) * (std::size_t) w;
                    for (int l = -e; l <= e; ++l)
                        if (matrixRow[wrap (u + l, w)] < value[c])
                            sums[c] += 255 * (e - std::abs (l) + 1) * (e - std::abs (k) + 1);
                }
            }
            out[j] = fromArgb (getAlpha (p), (std::uint8_t) (sums[0] / total), (std::uint8_t) (sums[1] / total),
                               (std::uint8_t) (sums[2] / total));
        }
    }
}

void thresholdAgainstMap (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                          const SxImageAlphaByte& thresholdMap)
{
    const int width = std::min (source.width, destination.width), height = std::min (source.height, destination.height);
    if (source.pixels == nullptr || destination.pixels == nullptr)
        return;

    for (int y = 0; y < height; ++y)
    {
        const std::uint32_t* in = getImageRow (source, y);
        std::uint32_t* out = getImageRow (destination, y);
        for (int x = 0; x < width; ++x)
        {
            // One threshold serves all three channels of the pixel, so a grey pixel turns fully
            // black or fully white.
            const int t = thresholdMap.sampleAt ((float) x, (float) y, 3);
            const std::uint32_t p = in[x];
            auto cut = [t] (int c) { return (std::uint8_t) (t < c ? 255 : 0); };
            out[x] = fromArgb (getAlpha (p), cut (getRed (p)), cut (getGreen (p)), cut (getBlue (p)));
        }
    }
}
