#pragma once

#include "core/system/SxSmartPtr.h"

#include <benchmark/benchmark.h>

class SxImageRgbaBytes;

/* Set-up several benchmark files share. */
namespace benchsupport
{
    /** Size of the 12 MP photo stand-ins the filter benchmarks run over. */
    constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
    /** Its pixel count in megapixels. */
    constexpr double kPhotoMegapixels = kPhotoWidth * (double) kPhotoHeight / 1.0e6;

    /** Reports the "MP/s" rate: one 12 MP photo per iteration. */
    inline void reportMegapixelsPerSecond (benchmark::State& state)
    {
        state.counters["MP/s"] = benchmark::Counter (kPhotoMegapixels * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }

    /** A 12 MP photo stand-in: gradients with soft waves and fine texture. */
    SxRef<SxImageRgbaBytes> makePhoto();
}
