/*
 * Counts, renumbers, outlines and colours regions given as a grid of integer labels, one per pixel
 * in row order, and adds small helpers for brightness, differences, neighbours, centroids, sorting
 * and checksums. The label functions first find the largest label and size a lookup table from it,
 * so their memory grows with the label values rather than with the number of regions; calling
 * renumberLabels first keeps the tables small. Negative labels mean no region: they are not
 * counted or renumbered, and the fill functions paint them black. The helpers are independent of
 * each other apart from the brightness comparison.
 */
#include "optional/imaging/analysis/segmentation/LabelGridTools.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "optional/imaging/analysis/segmentation/RuntimeRandom.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
    // Dimensions of zero or less give 0 cells, so the loops that use the result do not run.
    // Widening before the multiplication keeps large grids from overflowing int.
    std::size_t cellCount (int rows, int columns) noexcept
    {
        return rows > 0 && columns > 0 ? (std::size_t) rows * (std::size_t) columns : 0;
    }

    /** The largest label of the grid, at least 0. */
    std::int32_t largestLabel (const std::int32_t* grid, std::size_t n) noexcept
    {
        // Starting at 0 means an empty or wholly negative grid still gives its callers a table
        // with at least one entry.
        std::int32_t largest = 0;
        for (std::size_t i = 0; i < n; ++i)
            largest = std::max (largest, grid[i]);
        return largest;
    }

    // Missing pixels count as an empty image, so callers need no null test of their own.
    std::size_t pixelCount (const SxImageRgbaBytes& image) noexcept
    {
        return image.pixels != nullptr ? cellCount (image.height, image.width) : 0;
    }
}

int countDistinctLabels (const std::int32_t* grid, int rows, int columns)
{
    const std::size_t n = cellCount (rows, columns);
    std::vector<bool> seen ((std::size_t) largestLabel (grid, n) + 1, false);
    int count = 0;
    // For the grid 5, 5, -1, 2 the table has 6 entries and the count is 2.
    for (std::size_t i = 0; i < n; ++i)
        if (grid[i] >= 0 && ! seen[(std::size_t) grid[i]])
        {
            seen[(std::size_t) grid[i]] = true;
            ++count;
        }
    return count;
}

void renumberLabels (std::int32_t* grid, int rows, int columns)
{
    const std::size_t n = cellCount (rows, columns);
    // An entry of -1 means the label has not been met yet. Numbers are given in order of first
    // appearance, so 7, 3, 7, -1, 9 becomes 0, 1, 0, -1, 2.
    std::vector<std::int32_t> numbers ((std::size_t) largestLabel (grid, n) + 1, -1);
    std::int32_t next = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        if (grid[i] < 0)
            continue;
        auto& number = numbers[(std::size_t) grid[i]];
        if (number < 0)
            number = next++;
        grid[i] = number;
    }
}

SxRef<SxImageRgbaBytes> drawLabelBoundaries (const std::int32_t* grid, const SxImageRgbaBytes& image, BoundaryColour colour)
{
    SxRef<SxImageRgbaBytes> result (image.clone());
    if (pixelCount (image) == 0)
        return result;
    const int w = image.width, h = image.height;
    // The word replaces the whole pixel, so boundary pixels end with alpha 0, while the fill
    // functions below keep alpha.
    const std::uint32_t word = PackedArgb::fromArgb (0, (std::uint8_t) colour.red, (std::uint8_t) colour.green,
                                                     (std::uint8_t) colour.blue);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::int32_t* cell = grid + (std::size_t) y * (std::size_t) w + (std::size_t) x;
            // Each position test comes before its read, so short-circuiting keeps the reads inside
            // the grid. Both sides of a border qualify: in the row 1, 1, 2, 2 the two middle
            // pixels are marked, making lines two pixels wide.
            const bool boundary = (x > 0 && cell[-1] != *cell) || (x < w - 1 && cell[1] != *cell)
                               || (y > 0 && cell[-w] != *cell) || (y < h - 1 && cell[w] != *cell);
            if (boundary)
                getImageRow (*result, y)[x] = word;
        }
    return result;
}

void fillLabelsWithRandomColours (const std::int32_t* grid, SxImageRgbaBytes& image)
{
    const std::size_t n = pixelCount (image);
    // Label n uses entry n + 1, so the largest label needs largest + 2 entries. Every entry draws
    // three values, used or not: a largest label of 4 costs 18 draws.
    const std::size_t entries = (std::size_t) largestLabel (grid, n) + 2;
    std::vector<std::uint32_t> colours (entries);
    for (auto& c : colours)
    {
        const auto first = (std::uint8_t) (nextRuntimeRandom() % 256);
        const auto second = (std::uint8_t) (nextRuntimeRandom() % 256);
        const auto third = (std::uint8_t) (nextRuntimeRandom() % 256);
        // The first draw becomes blue and the last red; changing this order would change the
        // colours a given seed produces.
        c = PackedArgb::fromArgb (0, third, second, first);
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::uint32_t rgb = grid[i] >= 0 ? colours[(std::size_t) grid[i] + 1] : 0u;
        // Alpha is the low byte and the table's words have 0 there, so the OR leaves the pixel's
        // own alpha intact.
        image.pixels[i] = (image.pixels[i] & 0xffu) | rgb;
    }
}

void fillLabelsWithMeanColours (const std::int32_t* grid, SxImageRgbaBytes& image)
{
    const std::size_t n = pixelCount (image);
    const std::size_t entries = (std::size_t) largestLabel (grid, n) + 2;
    struct Sum { std::int32_t red = 0, green = 0, blue = 0, count = 0; };
    std::vector<Sum> sums (entries);
    // The sums must be complete before any pixel is overwritten, hence a separate pass for
    // writing. Here a label indexes its entry directly, without the offset used for random
    // colours.
    for (std::size_t i = 0; i < n; ++i)
        if (grid[i] >= 0)
        {
            auto& s = sums[(std::size_t) grid[i]];
            const std::uint32_t p = image.pixels[i];
            s.red += PackedArgb::getRed (p);
            s.green += PackedArgb::getGreen (p);
            s.blue += PackedArgb::getBlue (p);
            ++s.count;
        }
    std::vector<std::uint32_t> means (entries, 0u);
    // Labels that no pixel carries are skipped, which avoids dividing by zero. Means are rounded
    // down.
    for (std::size_t k = 0; k < entries; ++k)
        if (sums[k].count > 0)
            means[k] = PackedArgb::fromArgb (0, (std::uint8_t) (sums[k].red / sums[k].count),
                                             (std::uint8_t) (sums[k].green / sums[k].count),
                                             (std::uint8_t) (sums[k].blue / sums[k].count));
    for (std::size_t i = 0; i < n; ++i)
        image.pixels[i] = (image.pixels[i] & 0xffu) | (grid[i] >= 0 ? means[(std::size_t) grid[i]] : 0u);
}

float perceivedColourBrightness (float red, float green, float blue) noexcept
{
    const float r = red / 255.0f, g = green / 255.0f, b = blue / 255.0f;
    const float r2 = r * r, g2 = g * g, b2 = b * b;
    // The weights add up to 1, so channels of 0 to 255 give 0 for black and 1 for white. Pure
    // green gives about 0.83, red 0.49 and blue 0.26.
    return (float) std::sqrt (0.241 * (double) r2 + 0.691 * (double) g2 + 0.068 * (double) b2);
}

// The comparison is strict, so equally bright colours give false both ways, as a sort comparator
// requires; sorting with it puts the brightest first.
bool isBrighterColour (std::uint32_t a, std::uint32_t b) noexcept
{
    return perceivedColourBrightness (PackedArgb::getRed (a), PackedArgb::getGreen (a), PackedArgb::getBlue (a))
         > perceivedColourBrightness (PackedArgb::getRed (b), PackedArgb::getGreen (b), PackedArgb::getBlue (b));
}

std::vector<float> successiveDifferences (const std::vector<float>& values)
{
    std::vector<float> out (values.size());
    // The first value is kept as it is, so a running sum restores the input: 3, 5, 4 becomes 3, 2,
    // -1.
    for (std::size_t i = 0; i < values.size(); ++i)
        out[i] = i == 0 ? values[0] : values[i] - values[i - 1];
    return out;
}

std::vector<std::uint32_t> imageNeighbours (std::uint32_t point, int width, int height)
{
    // The order of the result is right, up, left, down, then the diagonals, with y growing
    // downwards.
    static constexpr int offsets[8][2] = { { 1, 0 }, { 0, -1 }, { -1, 0 }, { 0, 1 }, { 1, -1 }, { -1, -1 }, { -1, 1 }, { 1, 1 } };
    // x sits in the low 16 bits and y in the high 16. Signed copies let a step to -1 fail the
    // range test below instead of wrapping; point (0, 0) in a larger image yields 3 neighbours.
    const int x = (int) (point & 0xffffu), y = (int) (point >> 16);
    std::vector<std::uint32_t> out;
    for (const auto& o : offsets)
    {
        const int nx = x + o[0], ny = y + o[1];
        if (nx >= 0 && nx < width && ny >= 0 && ny < height)
            out.push_back (packPoint ((unsigned) nx, (unsigned) ny));
    }
    return out;
}

void maskCentroid (const std::uint8_t* mask, unsigned width, unsigned height, unsigned& x, unsigned& y)
{
    unsigned long long sumX = 0, sumY = 0, n = 0;
    for (unsigned row = 0; row < height; ++row)
        for (unsigned col = 0; col < width; ++col)
            if (mask[(std::size_t) row * width + col] != 0)
            {
                sumX += col;
                sumY += row;
                ++n;
            }
    // The mean is rounded down, so columns 2 and 5 give 3. A mask with no set pixel gives (0, 0),
    // which a caller cannot tell from a real centroid there.
    x = n > 0 ? (unsigned) (sumX / n) : 0u;
    y = n > 0 ? (unsigned) (sumY / n) : 0u;
}

void sortIntegers (std::vector<std::int32_t>& values, bool descending)
{
    if (descending)
        std::sort (values.begin(), values.end(), std::greater<std::int32_t>());
    else
        std::sort (values.begin(), values.end());
}

// Adler-32: the low half is the sum of the bytes and the high half the sum of those running sums.
// Starting from 1, the single byte 97 gives 98 in both halves, 0x00620062. Passing a result back
// as running continues the sum over the next piece.
std::uint32_t streamChecksum32 (std::uint32_t running, const std::uint8_t* bytes, unsigned length, bool nonZero)
{
    if (bytes == nullptr)
        return 1;
    constexpr std::uint32_t kBase = 65521;
    constexpr unsigned kRun = 5552;   // the most bytes before the sums can overflow 32 bits
    std::uint32_t s1 = running & 0xffffu, s2 = running >> 16;
    while (length > 0)
    {
        const unsigned run = std::min (length, kRun);
        for (unsigned i = 0; i < run; ++i)
        {
            s1 += bytes[i];
            s2 += s1;
        }
        // Reducing once per run rather than per byte gives the same remainder with far fewer
        // divisions.
        s1 %= kBase;
        s2 %= kBase;
        bytes += run;
        length -= run;
    }
    const std::uint32_t result = (s2 << 16) | s1;
    // The substitute for 0 does not continue the same sum, so a checksum built in pieces may ask
    // for nonZero on its last piece only.
    return nonZero && result == 0 ? 0xffffffffu : result;
}
