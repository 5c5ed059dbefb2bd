#pragma once

#include "core/system/RowBands.h"
#include "core/system/SharedRandom.h"

#include <algorithm>
#include <cstddef>
#include <vector>

/* The cells of a stroke grid made side by side with the result of making them one
   after another on one thread. Every cell takes the same number of draws of the
   shared generator (drawsPerCell) whatever it makes, in grid order: row after row,
   cell after cell. The rows go a run at a time: the run's draws are taken here, in
   that order; each row of the run is readied (readyRow, on this thread: the values
   a row gathers are put on the heap here, the program's one heap whose lock rows made
   side by side would wait on), its cells made by the row bands (makeCell (row, column,
   the cell's draws, the row's values)), and the rows handed over in order (takeRow). */
template <typename RowValues, typename ReadyRow, typename MakeCell, typename TakeRow>
void makeGridCellsSideBySide (int rowCount, int cellsPerRow, int drawsPerCell, ReadyRow&& readyRow, MakeCell&& makeCell,
                              TakeRow&& takeRow)
{
    if (rowCount < 1 || cellsPerRow < 1)
        return;
    const int runRows = std::max (1, (1 << 15) / cellsPerRow);
    const size_t perRow = (size_t) cellsPerRow * (size_t) std::max (drawsPerCell, 0);
    std::vector<float> draws;
    std::vector<RowValues> rows;
    for (int run = 0; run < rowCount; run += runRows)
    {
        const int runEnd = std::min (rowCount, run + runRows);
        draws.resize ((size_t) (runEnd - run) * perRow);
        for (auto& value : draws)
            value = sharedRandomFloat();
        rows.resize ((size_t) (runEnd - run));
        for (auto& row : rows)
            readyRow (row);
        runRowBands (runEnd - run, cellsPerRow, [&] (int from, int to)
        {
            for (int r = from; r < to; ++r)
                for (int column = 0; column < cellsPerRow; ++column)
                    makeCell (run + r, column, draws.data() + (size_t) r * perRow + (size_t) column * (size_t) drawsPerCell,
                              rows[(size_t) r]);
        }, 2048);
        for (auto& row : rows)
            takeRow (row);
    }
}
