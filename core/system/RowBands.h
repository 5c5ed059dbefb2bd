#pragma once

#include "core/system/SystemHelpers.h"

#include <algorithm>
#include <thread>
#include <vector>

/* Splits the rows 0 .. rows - 1 of an image into contiguous bands, one per
   processor (at most maxBands, and none with fewer than minPixelsPerBand pixels
   of rowLength per row, so small images stay on one thread), and runs
   work (firstRow, endRow) on each: the last band on the calling thread, the
   others on short-lived worker threads that are all joined before this returns
   (a band whose thread can't be started runs on the calling thread).
   The work must write only its own rows, so the result equals one call over
   all rows. */
template <typename Work>
void runRowBands (int rows, int rowLength, Work&& work, int minPixelsPerBand = 65536, int maxBands = 8)
{
    if (rows <= 0)
        return;

    const long long pixels = (long long) rows * (long long) std::max (rowLength, 1);
    const long long bySize = pixels / std::max (minPixelsPerBand, 1);
    int bands = std::min (std::max (getCachedCpuCount(), 1), maxBands);
    bands = (int) std::max (1LL, std::min ({ (long long) bands, bySize, (long long) rows }));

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
        try
        {
            workers.emplace_back ([&work, start, end] { work (start, end); });
        }
        catch (...)
        {
            work (start, end);   // no thread to be had: this band runs here
        }
        start = end;
    }
    work (start, rows);

    for (auto& t : workers)
        t.join();
}
