#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/BoxBlur.h"
#include "imaging/TensorFields.h"

#include "bench/BenchSupport.h"

#include <CImg.h>
#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
    using benchsupport::kPhotoHeight;
    using benchsupport::kPhotoWidth;
    using benchsupport::reportMegapixelsPerSecond;

    /** A 12 MP photo stand-in: smooth gradients with some texture. */
    SxRef<SxImageRgbaBytes> makePhoto()
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x)
                image->pixels[(std::size_t) y * kPhotoWidth + (std::size_t) x] = PackedArgb::fromArgb (
                    255, (std::uint8_t) (x * 255 / kPhotoWidth), (std::uint8_t) (y * 255 / kPhotoHeight),
                    (std::uint8_t) ((x * 7 + y * 13) & 0xff));
        return image;
    }
}

static void BM_BoxBlurRgbaRadius10_12MP (benchmark::State& state)
{
    const auto source = makePhoto();
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
    for (auto _ : state)
    {
        boxBlurRgba (*source, *target, 10.0f);
        benchmark::DoNotOptimize (target->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_BoxBlurRgbaRadius10_12MP)->Unit (benchmark::kMillisecond);

static void BM_BoxBlurAlphaRadius10_12MP (benchmark::State& state)
{
    const auto photo = makePhoto();
    const auto source = sxAdopt (SxImageAlphaByte::createFromRgbaImage (*photo));
    auto target = sxAdopt (SxImageAlphaByte::createBlank (kPhotoWidth, kPhotoHeight));
    for (auto _ : state)
    {
        boxBlurInto (*source, *target, 10.0f);
        benchmark::DoNotOptimize (target->pixels);
    }
    reportMegapixelsPerSecond (state);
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
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_StructureTensors_12MP)->Unit (benchmark::kMillisecond);
