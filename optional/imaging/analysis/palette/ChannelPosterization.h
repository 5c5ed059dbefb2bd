#pragma once

#include <array>
#include <cstdint>

class SxImageRgbaBytes;

/* Posterization to a few channel levels shared by red, green, blue and alpha: the
   levels come from a median cut of one level histogram in linear light
   (lin(v) = (v / 255)^2.2), refined by Voronoi (Lloyd) steps, and are applied with
   or without a 2 x 2 ordered dither. Levels 0 and 255 are always kept. */

/** 256 weights, one per byte value, shared by the four channels. */
using LevelHistogram = std::array<double, 256>;

/** Level v belongs to the palette exactly when entry v equals v; entries 0 and 255
    always hold 0 and 255. */
using LevelPalette = std::array<unsigned, 256>;

/** Reduces the image in place to at most levels channel levels (2 or fewer give
    {0, 255}; above 256 acts as 256); dither alternates a downward- and an
    upward-leaning choice of level in a 2 x 2 checkerboard. */
void posterizeImage (SxImageRgbaBytes& image, int levels, bool dither);

/** The histogram of pixel words in A, R, G, B order: a pixel of alpha 0 adds 4 to
    bin 0; any other adds alpha / 255 to the bins of its red, green and blue and 1 to
    the bin of its alpha. */
LevelHistogram levelHistogram (const std::uint32_t* pixels, std::size_t count) noexcept;

/** Mean linear value of the levels start .. end - 1 weighted by the histogram (0 for
    no weight or an empty range). */
double rangeMean (int start, int end, const LevelHistogram& histogram) noexcept;

/** Weighted squared deviation of the range's levels from rangeMean. */
double rangeVariance (int start, int end, const LevelHistogram& histogram) noexcept;

/** Median cut of the levels 1 .. 254 into at most maxRanges ranges (the widest
    variance split first, at the point of least summed variance); with targetError
    above 0 the cut stops as soon as one refined palette's error is below it. The
    palette holds the level of each range's mean, 0 and 255. */
void medianCutLevels (int maxRanges, double targetError, const LevelHistogram& histogram, LevelPalette& palette) noexcept;

/** One Lloyd step: every palette level other than 0 and 255 moves to the weighted
    mean level of the levels nearest to it; a level that no weight reaches leaves. */
void voronoiRefineLevels (const LevelHistogram& histogram, LevelPalette& palette) noexcept;

/** Weighted squared linear-light error of mapping every level to its nearest palette level. */
double levelPaletteError (const LevelHistogram& histogram, const LevelPalette& palette) noexcept;

/** The palette level nearest to v in linear light (the lower one unless the upper is
    strictly nearer). */
int nearestPaletteLevel (int v, const LevelPalette& palette) noexcept;

/** Rewrites the width x height pixel words (rows back to back): each byte becomes its
    mapped level, a pixel whose alpha maps to 0 becomes 0. With dither the upward
    table serves where x + y is even and the downward one where it is odd. */
void remapLevels (std::uint32_t* pixels, int width, int height, const LevelPalette& palette, bool dither);
