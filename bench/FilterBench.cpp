/*
 * Times two box blurs and a structure tensor computation on the shared benchmark photo. Input and
 * output objects are built before the loop, so the measured time covers the filter call and not
 * the set-up. Source and output are separate objects, which lets the passes repeat without
 * restoring the input. The megapixel rate is reported after the loop, once the iteration count is
 * final.
 */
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
    using benchsupport::makePhoto;
    using benchsupport::reportMegapixelsPerSecond;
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
    // The conversion from the RGBA photo stays outside the loop, so the time is that of the alpha
    // blur.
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
    // Starts empty and lives outside the loop, so storage left by one pass is still there for the
    // next.
    cimg_library::CImg<float> field;
    for (auto _ : state)
    {
        computeStructureTensorsRgba (field, *photo, 1.75f, 1.0f);
        benchmark::DoNotOptimize (field.data());
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_StructureTensors_12MP)->Unit (benchmark::kMillisecond);
