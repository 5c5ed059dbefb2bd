/*
 * Times median filters and a Gaussian unsharp mask on a generated 12-megapixel picture and reports
 * megapixels per second. The input is made before the timed loop. Filters that write to a separate
 * target reuse one target throughout, so its allocation is not measured, while the threaded median
 * works in place and gets a fresh copy in each iteration with the clock stopped.
 */
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/GaussianUnsharp.h"
#include "imaging/MedianFilter.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace
{
    using benchsupport::kPhotoHeight;
    using benchsupport::kPhotoWidth;
    using benchsupport::reportMegapixelsPerSecond;

    /** A 12 MP photo stand-in: gradients with noise, so histograms are not trivial. */
    SxRef<SxImageRgbaBytes> makeNoisyPhoto()
    {
        // The fixed seed gives the same noise in each run, so timings that depend on the content
        // stay comparable.
        std::mt19937 rng (12);
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x)
            {
                // One value from -16 to 15, shared by the three colour channels of the pixel.
                const int n = (int) (rng() & 31) - 16;
                // Clamps before narrowing to a byte: 250 + 10 becomes 255, where a bare cast would
                // wrap it to 4.
                const auto c = [n] (int v) { return (std::uint8_t) (v + n < 0 ? 0 : (v + n > 255 ? 255 : v + n)); };
                // Red rises to the right, green downwards and blue along the diagonal; halfway
                // across, red is 127 before noise.
                image->pixels[(std::size_t) y * kPhotoWidth + (std::size_t) x] = PackedArgb::fromArgb (
                    255, c (x * 255 / kPhotoWidth), c (y * 255 / kPhotoHeight), c ((x + y) * 255 / (kPhotoWidth + kPhotoHeight)));
            }
        return image;
    }
}

static void BM_MedianAlphaRadius5_12MP (benchmark::State& state)
{
    const auto photo = makeNoisyPhoto();
    const auto source = sxAdopt (SxImageAlphaByte::createFromRgbaImage (*photo));
    auto target = sxAdopt (SxImageAlphaByte::createBlank (kPhotoWidth, kPhotoHeight));
    for (auto _ : state)
    {
        // The source comes first here, while the unsharp mask calls below take the target first.
        medianFilterAlpha (*source, *target, 5);
        benchmark::DoNotOptimize (target->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_MedianAlphaRadius5_12MP)->Unit (benchmark::kMillisecond);

static void BM_MedianRgbaRadius5_12MP (benchmark::State& state)
{
    const auto source = makeNoisyPhoto();
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
    for (auto _ : state)
    {
        medianFilterRgba (*source, *target, 5);
        benchmark::DoNotOptimize (target->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_MedianRgbaRadius5_12MP)->Unit (benchmark::kMillisecond);

static void BM_MedianRgbaThreadedRadius5_12MP (benchmark::State& state)
{
    const auto source = makeNoisyPhoto();
    for (auto _ : state)
    {
        // The filter overwrites its input. Without a new clone, later iterations would smooth an
        // already smoothed picture, and without the pause the copy would be timed as well.
        state.PauseTiming();
        auto image = sxAdopt (source->clone());
        state.ResumeTiming();
        medianFilterThreaded (*image, 5);
        benchmark::DoNotOptimize (image->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_MedianRgbaThreadedRadius5_12MP)->Unit (benchmark::kMillisecond);

static void BM_GaussianUnsharpSigma10_12MP (benchmark::State& state)
{
    // Radius 10 is the first radius of the three-box path (box width 19).
    const auto source = makeNoisyPhoto();
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
    for (auto _ : state)
    {
        // The other arguments match the kernel benchmark below, so the two differ just in the
        // radius, 10.0 against 9.99, which falls on either side of the switch between the paths.
        gaussianUnsharpMaskRgba (*target, *source, 10.0, 0.65);
        benchmark::DoNotOptimize (target->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_GaussianUnsharpSigma10_12MP)->Unit (benchmark::kMillisecond);

static void BM_GaussianUnsharpKernelRadius9_12MP (benchmark::State& state)
{
    // Radius 9.99, the widest kernel of the sampled-Gaussian path (45 taps).
    const auto source = makeNoisyPhoto();
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
    for (auto _ : state)
    {
        gaussianUnsharpMaskRgba (*target, *source, 9.99, 0.65);
        benchmark::DoNotOptimize (target->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_GaussianUnsharpKernelRadius9_12MP)->Unit (benchmark::kMillisecond);
