/*
 * Compares GPU filters with a CPU Gaussian on generated pictures of two sizes. The GPU filters
 * overwrite their image, so their loops restore it from an untouched source with the clock paused.
 * They also run the filter once before timing, then end the GPU work after the loop. The CPU case
 * writes to a separate target and needs neither step.
 */
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "imaging/GaussianUnsharp.h"

#include <benchmark/benchmark.h>

#include <cstdint>

/* GPU Gaussian blur and flow-guided smoothing beside the CPU Gaussian, on a
   1500 x 1500 and a 4000 x 3000 image (argument 0 and 1); rates in MP/s. */
namespace
{
    // Rows are width then height. The benchmark argument indexes the rows directly, so the
    // registrations may pass 0 or 1 and nothing else.
    const int sizes[2][2] = { { 1500, 1500 }, { 4000, 3000 } };

    // Opaque test picture: red rises with x, green with y, and blue repeats as a fine diagonal
    // pattern. At w = 1500, x = 750 gives red 750 * 255 / 1500 = 127, and the last column gives
    // 254. Blue wraps through the mask, so x = 40, y = 0 gives 280 & 0xff = 24.
    SxRef<SxImageRgbaBytes> makePicture (int w, int h)
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x] = PackedArgb::fromArgb (
                    255, (std::uint8_t) (x * 255 / w), (std::uint8_t) (y * 255 / h), (std::uint8_t) ((x * 7 + y * 13) & 0xff));
        return image;
    }

    // Call after the loop, when the iteration count is complete. The counter holds total
    // megapixels and kIsRate divides it by the elapsed time: ten passes over 4000 x 3000 are 120
    // MP, so two seconds give 60 MP/s.
    void reportRate (benchmark::State& state, int w, int h)
    {
        state.counters["MP/s"] = benchmark::Counter (w * (double) h / 1.0e6 * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }

    // Acquires the context before forcing its release. Run after the timing loop, so neither call
    // is measured.
    void endGpuWork()
    {
        GPUImageOpenGLESContext::acquire();
        GPUImageOpenGLESContext::forceRelease();
    }
}

static void BM_GpuGaussianSigma24 (benchmark::State& state)
{
    const int w = sizes[state.range (0)][0], h = sizes[state.range (0)][1];
    const auto source = makePicture (w, h);
    auto image = sxAdopt (source->clone());
    gpuGaussianBlurRgba (*image, 24.0f, false);   // programs compiled before timing
    for (auto _ : state)
    {
        state.PauseTiming();
        // Without this copy each pass would blur the result of the one before it, and the input
        // would drift away from the source.
        image->copyPixelsFrom (*source);
        state.ResumeTiming();
        gpuGaussianBlurRgba (*image, 24.0f, false);
        benchmark::DoNotOptimize (image->pixels);
    }
    endGpuWork();
    reportRate (state, w, h);
}
// Wall-clock time is used because CPU time would miss the time spent waiting for the GPU.
BENCHMARK (BM_GpuGaussianSigma24)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_CpuGaussianSigma24 (benchmark::State& state)
{
    // The Gaussian of the CPU unsharp mask (three box passes at this size), amount 0.
    const int w = sizes[state.range (0)][0], h = sizes[state.range (0)][1];
    const auto source = makePicture (w, h);
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
    for (auto _ : state)
    {
        gaussianUnsharpMaskRgba (*target, *source, 24.0, 0.0);
        benchmark::DoNotOptimize (target->pixels);
    }
    reportRate (state, w, h);
}
BENCHMARK (BM_CpuGaussianSigma24)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_GpuAnisotropicSmoothLength8 (benchmark::State& state)
{
    const int w = sizes[state.range (0)][0], h = sizes[state.range (0)][1];
    const auto source = makePicture (w, h);
    auto flow = sxAdopt (source->clone());
    // Turns the clone into the flow map in place, once. The loop reuses that map, so the time
    // covers the smoothing and not the tensor step, which has its own benchmark.
    gpuStructureTensorAngles (*flow, 2.0f, 6.0f, true);
    auto image = sxAdopt (source->clone());
    gpuAnisotropicSmooth (*image, *flow, 8.0f, 1.0f, 1);   // programs compiled before timing
    for (auto _ : state)
    {
        state.PauseTiming();
        image->copyPixelsFrom (*source);
        state.ResumeTiming();
        gpuAnisotropicSmooth (*image, *flow, 8.0f, 1.0f, 1);
        benchmark::DoNotOptimize (image->pixels);
    }
    endGpuWork();
    reportRate (state, w, h);
}
BENCHMARK (BM_GpuAnisotropicSmoothLength8)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_GpuStructureTensorAngles (benchmark::State& state)
{
    const int w = sizes[state.range (0)][0], h = sizes[state.range (0)][1];
    const auto source = makePicture (w, h);
    auto image = sxAdopt (source->clone());
    gpuStructureTensorAngles (*image, 2.0f, 6.0f, true);   // programs compiled before timing
    for (auto _ : state)
    {
        state.PauseTiming();
        // The call replaces the picture with its angles, so the next pass needs the picture back.
        image->copyPixelsFrom (*source);
        state.ResumeTiming();
        gpuStructureTensorAngles (*image, 2.0f, 6.0f, true);
        benchmark::DoNotOptimize (image->pixels);
    }
    endGpuWork();
    reportRate (state, w, h);
}
BENCHMARK (BM_GpuStructureTensorAngles)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
