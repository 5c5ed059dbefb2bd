#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/GaussianUnsharp.h"
#include "imaging/MedianFilter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace
{
    constexpr int photoWidth = 4000, photoHeight = 3000;   // 12 MP
    constexpr double photoMegapixels = photoWidth * (double) photoHeight / 1.0e6;

    /** A 12 MP photo stand-in: gradients with noise, so histograms are not trivial. */
    SxRef<SxImageRgbaBytes> makeNoisyPhoto()
    {
        std::mt19937 rng (12);
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (photoWidth, photoHeight));
        for (int y = 0; y < photoHeight; ++y)
            for (int x = 0; x < photoWidth; ++x)
            {
                const int n = (int) (rng() & 31) - 16;
                const auto c = [n] (int v) { return (std::uint8_t) (v + n < 0 ? 0 : (v + n > 255 ? 255 : v + n)); };
                image->pixels[(std::size_t) y * photoWidth + (std::size_t) x] = PackedArgb::fromArgb (
                    255, c (x * 255 / photoWidth), c (y * 255 / photoHeight), c ((x + y) * 255 / (photoWidth + photoHeight)));
            }
        return image;
    }

    void megapixelsPerSecond (benchmark::State& state)
    {
        state.counters["MP/s"] = benchmark::Counter (photoMegapixels * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }
}

static void BM_MedianAlphaRadius5_12MP (benchmark::State& state)
{
    const auto photo = makeNoisyPhoto();
    const auto source = sxAdopt (SxImageAlphaByte::createFromRgbaImage (*photo));
    auto target = sxAdopt (SxImageAlphaByte::createBlank (photoWidth, photoHeight));
    for (auto _ : state)
    {
        medianFilterAlpha (*source, *target, 5);
        benchmark::DoNotOptimize (target->pixels);
    }
    megapixelsPerSecond (state);
}
BENCHMARK (BM_MedianAlphaRadius5_12MP)->Unit (benchmark::kMillisecond);

static void BM_MedianRgbaRadius5_12MP (benchmark::State& state)
{
    const auto source = makeNoisyPhoto();
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (photoWidth, photoHeight));
    for (auto _ : state)
    {
        medianFilterRgba (*source, *target, 5);
        benchmark::DoNotOptimize (target->pixels);
    }
    megapixelsPerSecond (state);
}
BENCHMARK (BM_MedianRgbaRadius5_12MP)->Unit (benchmark::kMillisecond);

static void BM_MedianRgbaThreadedRadius5_12MP (benchmark::State& state)
{
    const auto source = makeNoisyPhoto();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto image = sxAdopt (source->clone());
        state.ResumeTiming();
        medianFilterThreaded (*image, 5);
        benchmark::DoNotOptimize (image->pixels);
    }
    megapixelsPerSecond (state);
}
BENCHMARK (BM_MedianRgbaThreadedRadius5_12MP)->Unit (benchmark::kMillisecond);

static void BM_GaussianUnsharpSigma10_12MP (benchmark::State& state)
{
    // Radius 10 is the first radius of the three-box path (box width 19).
    const auto source = makeNoisyPhoto();
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (photoWidth, photoHeight));
    for (auto _ : state)
    {
        gaussianUnsharpMaskRgba (*target, *source, 10.0, 0.65);
        benchmark::DoNotOptimize (target->pixels);
    }
    megapixelsPerSecond (state);
}
BENCHMARK (BM_GaussianUnsharpSigma10_12MP)->Unit (benchmark::kMillisecond);

static void BM_GaussianUnsharpKernelRadius9_12MP (benchmark::State& state)
{
    // Radius 9.99, the widest kernel of the sampled-Gaussian path (45 taps).
    const auto source = makeNoisyPhoto();
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (photoWidth, photoHeight));
    for (auto _ : state)
    {
        gaussianUnsharpMaskRgba (*target, *source, 9.99, 0.65);
        benchmark::DoNotOptimize (target->pixels);
    }
    megapixelsPerSecond (state);
}
BENCHMARK (BM_GaussianUnsharpKernelRadius9_12MP)->Unit (benchmark::kMillisecond);
