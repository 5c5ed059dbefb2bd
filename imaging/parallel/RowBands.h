#pragma once

#include "core/system/SystemHelpers.h"

#include <algorithm>
#include <thread>
#include <vector>

/* Splits the rows 0 .. rows - 1 of an image into contiguous bands, one per
   processor (at most maxBands, and none smaller than minRows), and runs
   work (firstRow, endRow) on each: the last band on the calling thread, the
   others on short-lived worker threads that are all joined before this returns.
   The work must write only its own rows, so the result equals one call over
   all rows. */
template <typename Work>
void runRowBands (int rows, Work&& work, int minRows = 16, int maxBands = 8)
{
    if (rows <= 0)
        return;

    int bands = std::min (std::max (getCachedCpuCount(), 1), maxBands);
    bands = std::max (1, std::min (bands, rows / std::max (minRows, 1)));

    if (bands == 1)
    {
        work (0, rows);
        return;
    }

    std::vector<std::thread> workers;
    workers.reserve ((std::size_t) bands - 1);
    const int perBand = rows / bands, extra = rows % bands;
    int start = 0;
    for (int b = 0; b < bands - 1; ++b)
    {
        const int end = start + perBand + (b < extra ? 1 : 0);
        workers.emplace_back ([&work, start, end] { work (start, end); });
        start = end;
    }
    work (start, rows);

    for (auto& t : workers)
        t.join();
}
