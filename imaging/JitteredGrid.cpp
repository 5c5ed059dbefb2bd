/*
 * Covers an area with a grid of square cells and returns one randomly displaced point per cell,
 * row by row.
 */
#include "imaging/JitteredGrid.h"

#include "core/system/SharedRandom.h"

#include <algorithm>

std::vector<StrokePoint> jitteredGridPoints (int width, int height, int cell, int seed)
{
    // Seeding comes before the cell check, so even an empty result restarts the shared sequence.
    seedSharedRandom (seed);

    std::vector<StrokePoint> points;
    if (cell < 1)
        return points;

    const float c = (float) cell;
    const int rows = (int) std::clamp ((float) height / c + 2.0f, 0.0f, 1.0e8f);
    const int columns = (int) std::clamp ((float) width / c + 2.0f, 0.0f, 1.0e8f);
    points.reserve ((std::size_t) std::min ((long long) rows * columns, 1LL << 24));

    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
        {
            // Separate statements fix the order of the two draws, which keeps x and y repeatable
            // for a seed.
            const float r1 = sharedRandomFloat();
            const float r2 = sharedRandomFloat();
            StrokePoint p;
            p.x = (float) (int) (r1 * c - c * 0.5f + c * (float) j);
            p.y = (float) (int) (r2 * c - c * 0.5f + c * (float) i);
            points.push_back (p);
        }
    return points;
}
