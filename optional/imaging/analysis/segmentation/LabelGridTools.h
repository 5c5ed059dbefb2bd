#pragma once

#include "core/system/SxSmartPtr.h"

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/* Tools over a label grid: rows x columns int32 labels, one per pixel, row after
   row (row i, column j is pixel (j, i)); a negative label marks a pixel without a
   region. Tables are indexed by label, so each tool costs one pass over the grid
   plus the largest label. Grids given with an image have the image's size. */

/** The number of distinct labels of 0 or more (negative labels are not counted). */
int countDistinctLabels (const std::int32_t* grid, int rows, int columns);

/** Renumbers the labels of 0 or more to 0 .. n - 1 in the order of their first
    appearance (row by row); negative labels stay as they are. */
void renumberLabels (std::int32_t* grid, int rows, int columns);

/** Boundary colour: three values in the order blue, green, red (low byte used). */
struct BoundaryColour
{
    int blue = 0, green = 0, red = 0;
};

/** A clone of the image in which every cell whose label differs from one of its
    four neighbours (a neighbour beyond the grid counts as equal) becomes the
    boundary colour with alpha 0. */
SxRef<SxImageRgbaBytes> drawLabelBoundaries (const std::int32_t* grid, const SxImageRgbaBytes& image,
                                             BoundaryColour colour);

/** Paints every label in a colour drawn from the runtime generator (three draws per
    label, in label order, for labels 0 .. largest + 1: red the third, green the
    second, blue the first, each modulo 256); negative labels become black. Alpha kept. */
void fillLabelsWithRandomColours (const std::int32_t* grid, SxImageRgbaBytes& image);

/** Paints every label with the mean red, green and blue of its pixels (integer
    division); negative labels become black. Alpha kept. */
void fillLabelsWithMeanColours (const std::int32_t* grid, SxImageRgbaBytes& image);

/** Perceived brightness sqrt(0.241 R'^2 + 0.691 G'^2 + 0.068 B'^2) of channels / 255:
    the squares in single precision, sum and root in double, the result as a float
    (the order palettes and regions are sorted by). */
float perceivedColourBrightness (float red, float green, float blue) noexcept;

/** True when colour word a is perceived brighter than b. */
bool isBrighterColour (std::uint32_t a, std::uint32_t b) noexcept;

/** out[0] = in[0], out[i] = in[i] - in[i - 1]. */
std::vector<float> successiveDifferences (const std::vector<float>& values);

/** A point packed as x in the low 16 bits and y in the high 16 bits. */
constexpr std::uint32_t packPoint (unsigned x, unsigned y) noexcept { return (x & 0xffffu) | ((y & 0xffffu) << 16); }

/** The in-image neighbours of the packed point, offsets tried in the order (1, 0),
    (0, -1), (-1, 0), (0, 1), (1, -1), (-1, -1), (-1, 1), (1, 1). */
std::vector<std::uint32_t> imageNeighbours (std::uint32_t point, int width, int height);

/** The centroid (unsigned integer means) of the mask's non-zero positions; a mask
    without any leaves x and y at 0. */
void maskCentroid (const std::uint8_t* mask, unsigned width, unsigned height, unsigned& x, unsigned& y);

/** Sorts ascending, or descending when descending is set. */
void sortIntegers (std::vector<std::int32_t>& values, bool descending);

/** The running checksum of RFC 1950 continued from running over length bytes; a
    null pointer gives 1; with nonZero a result of 0 becomes 0xFFFFFFFF. */
std::uint32_t streamChecksum32 (std::uint32_t running, const std::uint8_t* bytes, unsigned length, bool nonZero);
