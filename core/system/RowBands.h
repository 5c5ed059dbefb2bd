#pragma once

#include "core/system/RowBandPool.h"
#include "core/system/SystemHelpers.h"

#include <algorithm>
#include <type_traits>

/* Splits the rows 0 .. rows - 1 of an image into contiguous bands, one per
   processor (at most maxBands, and none with fewer than minPixelsPerBand pixels
   of rowLength per row, so small images stay on one thread), and runs
   work (firstRow, endRow) on each: the last band on the calling thread, the
   others on the process's band workers (RowBandPool), all ended before this
   returns (without any worker, every band runs on the calling thread).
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

    // Band b holds perBand rows, and one more for each of the first extra bands.
    struct Split
    {
        std::remove_reference_t<Work>* work;
        int perBand, extra;
    };
    Split split { &work, rows / bands, rows % bands };
    const auto band = [] (void* context, int b)
    {
        const auto& s = *static_cast<const Split*> (context);
        const int start = b * s.perBand + std::min (b, s.extra);
        (*s.work) (start, start + s.perBand + (b < s.extra ? 1 : 0));
    };
    if (! RowBandPool::run (bands, band, &split))
        for (int b = 0; b < bands; ++b)
            band (&split, b);   // no worker to be had: every band runs here
}
