#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BoxBlur.h"
#include "imaging/TensorFields.h"

#include <CImg.h>
#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
    constexpr int benchWidth = 4000, benchHeight = 3000;   // 12 MP
    constexpr double benchMegapixels = benchWidth * (double) benchHeight / 1.0e6;

    /** A 12 MP photo stand-in: smooth gradients with some texture. */
    SxRef<SxImageRgbaBytes> makePhoto()
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (benchWidth, benchHeight));
        for (int y = 0; y < benchHeight; ++y)
            for (int x = 0; x < benchWidth; ++x)
                image->pixels[(std::size_t) y * benchWidth + (std::size_t) x] = PackedArgb::fromArgb (
                    255, (std::uint8_t) (x * 255 / benchWidth), (std::uint8_t) (y * 255 / benchHeight),
                    (std::uint8_t) ((x * 7 + y * 13) & 0xff));
        return image;
    }

    void reportThroughput (benchmark::State& state)
    {
        state.counters["MP/s"] = benchmark::Counter (benchMegapixels * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }
}

static void BM_BoxBlurRgbaRadius10_12MP (benchmark::State& state)
{
    const auto source = makePhoto();
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (benchWidth, benchHeight));
    for (auto _ : state)
    {
        boxBlurRgba (*source, *target, 10.0f);
        benchmark::DoNotOptimize (target->pixels);
    }
    reportThroughput (state);
}
BENCHMARK (BM_BoxBlurRgbaRadius10_12MP)->Unit (benchmark::kMillisecond);

static void BM_BoxBlurAlphaRadius10_12MP (benchmark::State& state)
{
    const auto photo = makePhoto();
    const auto source = sxAdopt (SxImageAlphaByte::createFromRgbaImage (*photo));
    auto target = sxAdopt (SxImageAlphaByte::createBlank (benchWidth, benchHeight));
    for (auto _ : state)
    {
        boxBlurInto (*source, *target, 10.0f);
        benchmark::DoNotOptimize (target->pixels);
    }
    reportThroughput (state);
}
BENCHMARK (BM_BoxBlurAlphaRadius10_12MP)->Unit (benchmark::kMillisecond);

static void BM_StructureTensors_12MP (benchmark::State& state)
{
    const auto photo = makePhoto();
    cimg_library::CImg<float> field;
    for (auto _ : state)
    {
        computeStructureTensorsRgba (field, *photo, 1.75f, 1.0f);
        benchmark::DoNotOptimize (field.data());
    }
    reportThroughput (state);
}
BENCHMARK (BM_StructureTensors_12MP)->Unit (benchmark::kMillisecond);
