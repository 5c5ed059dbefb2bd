/*
 * Times two preparation steps of pencil shading on a generated photo: turning it into a
 * one-channel tone, and building the sketch outline. Photo, buffers and settings are made before
 * each loop, so their cost stays out of the figures.
 */
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "shading/pencil/PencilTone.h"
#include "shading/pencil/SketchBase.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
    using benchsupport::kPhotoHeight;
    using benchsupport::kPhotoWidth;
    using benchsupport::makePhoto;
    using benchsupport::reportMegapixelsPerSecond;
}

static void BM_PencilToneToAlpha_12MP (benchmark::State& state)
{
    const auto photo = makePhoto();
    auto tone = sxAdopt (SxImageAlphaByte::createBlank (kPhotoWidth, kPhotoHeight));
    PencilToneSettings settings;
    settings.radius = 20.0f;
    settings.blurRadius = 2.0f;
    for (auto _ : state)
    {
        pencilToneToAlpha (*photo, *tone, nullptr, settings);
        benchmark::DoNotOptimize (tone->pixels);
    }
    reportMegapixelsPerSecond (state);
}
// With no fixed count, the library picks the number of iterations itself.
BENCHMARK (BM_PencilToneToAlpha_12MP)->Unit (benchmark::kMillisecond);

/** The sketch base of a 12 MP photo, filtered at the 1500-pixel working size. */
static void BM_PrepareSketchBase_12MP (benchmark::State& state)
{
    const auto photo = makePhoto();
    auto image = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (9, 9));
    mask->fill (255);
    SketchBaseSettings settings;
    settings.scatter = 3.0f;
    for (auto _ : state)
    {
        // prepareSketchBase takes the image as non-const, so the photo is copied in again to give
        // each iteration the same input. The copy is included in the time.
        image->copyPixelsFrom (*photo);
        auto outline = prepareSketchBase (*image, *mask, settings);
        benchmark::DoNotOptimize (outline->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_PrepareSketchBase_12MP)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
