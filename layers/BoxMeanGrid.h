#pragma once

#include <vector>

/** The box mean of a float grid (columns x rows, row-major): each cell becomes the
    mean of the (2 radius + 1)^2 window around it, clipped to the grid and divided
    by the clipped window's cell count, then limited to [0, 1]. The sums come from
    a summed-area table of doubles. A negative radius counts as 0; an empty result when the
    sizes are not positive or the grid does not hold columns x rows values. */
std::vector<float> boxMeanGrid (const std::vector<float>& grid, int columns, int rows, int radius);
