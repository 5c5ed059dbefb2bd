#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/TensorFields.h"
#include "imaging/cimg/CImgBridge.h"
#include "imaging/tensor/AnisotropicSmoothing.h"

#include <CImg.h>
#include <benchmark/benchmark.h>

#include <cstdint>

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
                const int band = ((x / 97) + (y / 131)) % 3 * 40;
                image->pixels[(std::size_t) y * kEditSide + (std::size_t) x] = PackedArgb::fromArgb (
                    255, (std::uint8_t) (x * 200 / kEditSide + band), (std::uint8_t) (y * 200 / kEditSide + band / 2),
                    (std::uint8_t) ((x * 7 + y * 13) % 64 + 96));
            }
        return image;
    }

    void reportEditMegapixels (benchmark::State& state)
    {
        state.counters["MP/s"] = benchmark::Counter (kEditSide * (double) kEditSide / 1.0e6 * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }
}

/** The soft-paint layer's smoothing at strength 1, with the field computed once. */
static void BM_SmoothAnisotropic_1500 (benchmark::State& state)
{
    const auto photo = makeEditPhoto();
    cimg_library::CImg<float> tensors;
    computeEdgeTensorsRgba (tensors, *photo, 1.75f, 0.0f, true, true);
    auto work = sxAdopt (SxImageRgbaBytes::createBlank (kEditSide, kEditSide));
    for (auto _ : state)
    {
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
