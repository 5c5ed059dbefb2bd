#pragma once

#include "core/geometry/StrokePoint.h"

#include <vector>

/** A jittered grid of points drawn from the shared random generator seeded with the
    seed: for row i < trunc(height / cell + 2) and, inside it, column
    j < trunc(width / cell + 2), the point (trunc(r1 cell - cell / 2 + cell j),
    trunc(r2 cell - cell / 2 + cell i)) with r1, r2 the next two shared draws, pressure
    1 and 0 in the pen values. The points reach up to two cells beyond the right and
    bottom edges. A cell below 1 gives no points. */
std::vector<StrokePoint> jitteredGridPoints (int width, int height, int cell, int seed);
