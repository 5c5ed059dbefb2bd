/*
 * Sums the grid into a table in one pass, then reads a window's total from four table entries, so
 * the cost of a cell does not grow with the radius.
 */
#include "layers/BoxMeanGrid.h"

#include <algorithm>
#include <cstddef>

std::vector<float> boxMeanGrid (const std::vector<float>& grid, int columns, int rows, int radius)
{
    // Dividing the size instead of multiplying columns by rows cannot overflow. The remainder test
    // catches what the division rounds away: 7 values for 3 x 2 give 7 / 3 = 2, but 7 % 3 = 1.
    if (columns <= 0 || rows <= 0 || grid.size() / (std::size_t) columns != (std::size_t) rows
         || grid.size() % (std::size_t) columns != 0)
        return {};

    radius = std::max (0, radius);
    const std::size_t stride = (std::size_t) columns + 1;

    // table[(y + 1) * stride + (x + 1)] = sum of cells [0..x] x [0..y]; row 0 and column 0 are 0.
    // Double sums: a mean at a threshold (a subject of 0.5 %) must not drift below it.
    std::vector<double> table (stride * ((std::size_t) rows + 1), 0.0);
    for (int y = 0; y < rows; ++y)
    {
        double rowSum = 0.0;
        for (int x = 0; x < columns; ++x)
        {
            rowSum += grid[(std::size_t) y * (std::size_t) columns + (std::size_t) x];
            table[(std::size_t) (y + 1) * stride + (std::size_t) (x + 1)] = table[(std::size_t) y * stride + (std::size_t) (x + 1)] + rowSum;
        }
    }

    std::vector<float> result (grid.size());
    for (int y = 0; y < rows; ++y)
    {
        const int y0 = std::max (0, y - radius), y1 = std::min (rows - 1, y + radius);
        for (int x = 0; x < columns; ++x)
        {
            const int x0 = std::max (0, x - radius), x1 = std::min (columns - 1, x + radius);
            const auto at = [&] (int tx, int ty) { return table[(std::size_t) ty * stride + (std::size_t) tx]; };
            // With radius 1 on a 3 x 3 grid, cell (0, 0) has corners 0 and 1, so the sum is at (2,
            // 2) minus zero borders and the count is 4.
            const double sum = at (x1 + 1, y1 + 1) - at (x0, y1 + 1) - at (x1 + 1, y0) + at (x0, y0);
            const double count = (double) ((x1 - x0 + 1) * (y1 - y0 + 1));
            result[(std::size_t) y * (std::size_t) columns + (std::size_t) x] = std::clamp ((float) (sum / count), 0.0f, 1.0f);
        }
    }
    return result;
}
