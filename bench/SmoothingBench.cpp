/*
 * Times in-place smoothing, adaptive equalisation and biased diffusion on synthetic pictures
 * computed from pixel coordinates, so the input repeats from run to run. Each benchmark prepares
 * its picture, tensor field, bias planes or series settings before the loop. Where an operation
 * overwrites its picture or field, the loop restores it first, and that refill counts towards the
 * measured time. Input size and iteration count then give the megapixel rate.
 */
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/TensorFields.h"
#include "imaging/cimg/CImgBridge.h"
#include "imaging/equalisation/AdaptiveEqualisation.h"
#include "imaging/tensor/AnisotropicSmoothing.h"

#include <CImg.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
    /** The working size while the user edits. */
    constexpr int kEditSide = 1500;

    /** A 1500 x 1500 photo stand-in: gradients, a few hard edges and some texture. */
    SxRef<SxImageRgbaBytes> makeEditPhoto()
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (kEditSide, kEditSide));
        for (int y = 0; y < kEditSide; ++y)
            for (int x = 0; x < kEditSide; ++x)
            {
                // Cells of 97 by 131 pixels take the values 0, 40 and 80, which puts hard edges on
                // the ramps. At x = 100, y = 0 the band is 40, so red is 13 + 40 = 53, green 0 +
                // 20 = 20 and blue 700 % 64 + 96 = 156.
                const int band = ((x / 97) + (y / 131)) % 3 * 40;
                image->pixels[(std::size_t) y * kEditSide + (std::size_t) x] = PackedArgb::fromArgb (
                    255, (std::uint8_t) (x * 200 / kEditSide + band), (std::uint8_t) (y * 200 / kEditSide + band / 2),
                    (std::uint8_t) ((x * 7 + y * 13) % 64 + 96));
            }
        return image;
    }

    void reportEditMegapixels (benchmark::State& state)
    {
        // One pass covers 2.25 megapixels, and kIsRate divides the total by the measured time.
        // That is the main thread's CPU time unless the benchmark is registered with UseRealTime,
        // so rates from the two kinds of registration do not compare directly.
        state.counters["MP/s"] = benchmark::Counter (kEditSide * (double) kEditSide / 1.0e6 * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }
}

/** The soft-paint layer's smoothing at strength 1, with the field computed once. */
static void BM_SmoothAnisotropic_1500 (benchmark::State& state)
{
    const auto photo = makeEditPhoto();
    cimg_library::CImg<float> tensors;
    // The field depends only on the unchanged photo, so it is computed here and handed to the loop
    // by pointer, which keeps its cost out of the result.
    computeEdgeTensorsRgba (tensors, *photo, 1.75f, 0.0f, true, true);
    auto work = sxAdopt (SxImageRgbaBytes::createBlank (kEditSide, kEditSide));
    for (auto _ : state)
    {
        // Smoothing writes into its input, so a pass must start from the photo again; otherwise
        // the second one would smooth an already smoothed picture.
        work->copyPixelsFrom (*photo);
        smoothAnisotropic (*work, 2.25f, 1.1f, 60.0f, (float) kEditSide / 1024.0f, &tensors);
        benchmark::DoNotOptimize (work->pixels);
    }
    reportEditMegapixels (state);
}
BENCHMARK (BM_SmoothAnisotropic_1500)->Unit (benchmark::kMillisecond);

static void BM_AdaptiveEqualisation_1500 (benchmark::State& state)
{
    const auto photo = makeEditPhoto();
    auto work = sxAdopt (SxImageRgbaBytes::createBlank (kEditSide, kEditSide));
    for (auto _ : state)
    {
        work->copyPixelsFrom (*photo);
        equalizeHistogramAdaptiveWithDefaults (*work);
        benchmark::DoNotOptimize (work->pixels);
    }
    reportEditMegapixels (state);
}
BENCHMARK (BM_AdaptiveEqualisation_1500)->Unit (benchmark::kMillisecond);

/** Bias images of the edit size: a slow left-right and top-bottom ramp with some texture. */
static std::vector<std::uint8_t> makeBiasPlane (bool across)
{
    // The largest sample is 1499 * 200 / 1500 + 55 = 199 + 55 = 254, so it fits a byte without
    // wrapping. A steeper ramp or stronger texture would break that.
    std::vector<std::uint8_t> plane ((std::size_t) kEditSide * kEditSide);
    for (int y = 0; y < kEditSide; ++y)
        for (int x = 0; x < kEditSide; ++x)
            plane[(std::size_t) y * kEditSide + (std::size_t) x] = (std::uint8_t) ((across ? x : y) * 200 / kEditSide + (x * 3 + y * 5) % 56);
    return plane;
}

/** 25 biased diffusion sweeps of one 16-bit field. */
static void BM_BiasedDiffusionSweeps_1500 (benchmark::State& state)
{
    const auto first = makeBiasPlane (true), second = makeBiasPlane (false);
    // scratch takes its size from field, so field must stay first in this declaration.
    std::vector<std::int16_t> field ((std::size_t) kEditSide * kEditSide), scratch (field.size());
    for (auto _ : state)
    {
        // The field is diffused in place, so it is refilled for each pass. The multiplication
        // scatters the index over both signs: with a 64-bit size_t, i = 1 gives 20251, and i = 2
        // gives 40503, which the cast turns into -25033.
        for (std::size_t i = 0; i < field.size(); ++i)
            field[i] = (std::int16_t) ((i * 2654435761u) >> 17);
        benchmark::DoNotOptimize (diffuseBiasedField (field.data(), scratch.data(), kEditSide, kEditSide, first.data(),
                                                      second.data(), 25));
    }
    reportEditMegapixels (state);
}
BENCHMARK (BM_BiasedDiffusionSweeps_1500)->Unit (benchmark::kMillisecond)->UseRealTime();

/** A whole equalisation run with biased diffusion: 15 terms as the entry's defaults
    give them, 10 sweeps per component, the photo's luminance as input and reference. */
static void BM_BiasedDiffusionRun_1500 (benchmark::State& state)
{
    const auto photo = makeEditPhoto();
    const auto luminance = prepareLuminancePlane (*photo);
    const auto first = makeBiasPlane (true), second = makeBiasPlane (false);
    // The fields are set before the three preparation calls, which work in turn on this one
    // object. The loop only reuses the outcome, so preparing the series is not timed.
    EqualisationSettings settings;
    settings.termCount = 15;
    settings.windowWidth = settings.windowHeight = 10;
    settings.biasedDiffusion = true;
    computeSeriesCoefficients (settings);
    applyAddbackAndWindows (settings);
    finaliseSeries (settings);
    // The input holds raw pointers, so the luminance and both bias planes must stay alive and
    // unresized until the loop ends.
    EqualisationInput input { luminance.data(), nullptr, kEditSide, kEditSide };
    input.firstBias = first.data();
    input.secondBias = second.data();
    std::vector<std::int32_t> accumulator;
    for (auto _ : state)
    {
        runEqualisation (settings, input, accumulator);
        benchmark::DoNotOptimize (accumulator.data());
    }
    state.counters["terms"] = settings.activeTerms;
    reportEditMegapixels (state);
}
BENCHMARK (BM_BiasedDiffusionRun_1500)->Unit (benchmark::kMillisecond)->UseRealTime();

/** The soft-paint layer's smoothing of a full-size 12 MP render: the field stays at its
    working size (long side 1000) and is read by the resize rule, the walk length scaled
    from the 1500-pixel working image. */
static void BM_SoftPaintSmoothing_12MP (benchmark::State& state)
{
    constexpr int W = 4000, H = 3000;
    auto photo = sxAdopt (SxImageRgbaBytes::createBlank (W, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            // Same formula as makeEditPhoto, but the ramps stretch over W and H while the cells
            // keep their pixel size, giving 42 columns of cells instead of 16.
            const int band = ((x / 97) + (y / 131)) % 3 * 40;
            photo->pixels[(std::size_t) y * W + (std::size_t) x] = PackedArgb::fromArgb (
                255, (std::uint8_t) (x * 200 / W + band), (std::uint8_t) (y * 200 / H + band / 2),
                (std::uint8_t) ((x * 7 + y * 13) % 64 + 96));
        }
    cimg_library::CImg<float> tensors;
    computeEdgeTensorsRgba (tensors, *photo, 1.75f, 0.0f, false, false);
    auto work = sxAdopt (SxImageRgbaBytes::createBlank (W, H));
    for (auto _ : state)
    {
        work->copyPixelsFrom (*photo);
        smoothAnisotropic (*work, 0.85f * 2.25f, 1.1f, 60.0f, (float) W / (float) kEditSide, &tensors, nullptr,
                           TensorGridRule::nearestResize);
        benchmark::DoNotOptimize (work->pixels);
    }
    state.counters["MP/s"] = benchmark::Counter (W * (double) H / 1.0e6 * (double) state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK (BM_SoftPaintSmoothing_12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
