#pragma once

#include "bench/BenchSupport.h"

#include "gpu/GPUImageOpenGLESContext.h"

#include "core/raster/SxImageAlphaByte.h"

#include <functional>

/* What the benchmarks of the one-call GPU operations share: the 12 MP photo stand-in,
   its grey values, and the run that times one operation over a fresh copy of it. */
namespace gpuoperationruns
{
    /** One operation over the image, in place. */
    using Operation = std::function<void (SxImageRgbaBytes&)>;

    /** The 12 MP photo stand-in, made once. */
    inline const SxImageRgbaBytes& photo()
    {
        static const auto image = benchsupport::makePhoto();
        return *image;
    }

    /** The photo's grey values (an edge map or noise map of its size), made once. */
    inline const SxImageAlphaByte& greyMap()
    {
        static const SxRef<SxImageAlphaByte> map (SxImageAlphaByte::createFromRgbaImage (photo()));
        return *map;
    }

    /** Times the operation over a fresh copy of the photo each iteration (the copy is
        not timed), then lets go of the GL context and reports the MP/s rate. With
        shouldWarmUp, one untimed run first compiles the operation's programs. */
    inline void runOperation (benchmark::State& state, const Operation& operation, bool shouldWarmUp)
    {
        SxRef<SxImageRgbaBytes> image (photo().clone());
        if (shouldWarmUp)
            operation (*image);
        for (auto _ : state)
        {
            state.PauseTiming();
            image = sxAdopt (photo().clone());
            state.ResumeTiming();
            operation (*image);
            benchmark::DoNotOptimize (image->pixels);
        }
        GPUImageOpenGLESContext::acquire();
        GPUImageOpenGLESContext::forceRelease();
        benchsupport::reportMegapixelsPerSecond (state);
    }
}
