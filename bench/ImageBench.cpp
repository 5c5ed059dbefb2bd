// Resizing and compositing a 12-megapixel RGBA image.

#include "core/raster/ImageCompositing.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int kWidth = 4000, kHeight = 3000;

    /** A 12 MP image with varied colours and alphas (a third transparent, a third
        opaque, the rest in between), made once. */
    const SxImageRgbaBytes& photo (std::uint32_t seed)
    {
        // Two slots chosen by the lowest seed bit: 0 and 1 get their own images, while a seed of 2
        // would share slot 0. The static array keeps ownership, so callers that change pixels work
        // on a clone.
        static SxRef<SxImageRgbaBytes> images[2];
        auto& image = images[seed & 1];
        if (image == nullptr)
        {
            image = sxAdopt (SxImageRgbaBytes::createBlank (kWidth, kHeight));
            // The added 1 keeps seed 0 from starting at zero; it starts at 1. The fixed start
            // makes the pixels the same on every run.
            std::uint32_t s = seed * 2654435761u + 1u;
            for (std::size_t i = 0; i < image->getPixelCount(); ++i)
            {
                s = s * 1664525u + 1013904223u;
                // The top two bits pick the band: 0 and 3 both give band 0, 1 gives band 1 and 2
                // gives band 2.
                const std::uint32_t band = (s >> 30) % 3;
                const std::uint32_t alpha = band == 0 ? 0u : (band == 1 ? 255u : (s >> 8) & 0xffu);
                // The generator's upper three bytes become the colours and the low byte is
                // replaced by the alpha chosen above.
                image->pixels[i] = (s & 0xffffff00u) | alpha;
            }
        }
        return *image;
    }

    // Resizes a fresh clone on each pass, because resize changes the image itself and a second
    // call would start from the new size. The clone is made with the clock paused, which also
    // covers building the photo on first use.
    void resizeBench (benchmark::State& state, int newWidth, int newHeight)
    {
        const int mode = (int) state.range (0);
        for (auto _ : state)
        {
            state.PauseTiming();
            auto image = sxAdopt (photo (1).clone());
            state.ResumeTiming();
            image->resize (newWidth, newHeight, mode);
            benchmark::DoNotOptimize (image->pixels);
        }
        // Counts source pixels whatever the output size, so rates for different targets share one
        // base. The product needs 64 bits: 200 passes of 12,000,000 pixels are 2.4 billion.
        state.SetItemsProcessed (state.iterations() * (int64_t) kWidth * kHeight);
    }

    void BM_ResizeHalf (benchmark::State& state)    { resizeBench (state, kWidth / 2, kHeight / 2); }
    void BM_ResizeQuarter (benchmark::State& state) { resizeBench (state, kWidth / 4, kHeight / 4); }
    // Multiplying before dividing gives 5000 x 3750; 5 / 4 on its own would be 1 in integer
    // arithmetic.
    void BM_ResizeUp (benchmark::State& state)      { resizeBench (state, kWidth * 5 / 4, kHeight * 5 / 4); }

    void BM_CompositeOver (benchmark::State& state)
    {
        // A clone, since compositing writes to the destination and the cached photo is shared. It
        // is not restored between passes, so later passes composite over earlier output.
        auto destination = sxAdopt (photo (0).clone());
        const auto& source = photo (1);
        for (auto _ : state)
        {
            compositeOver (*destination, source);
            // Makes the compiler treat the written pixels as observed, so the compositing cannot
            // be dropped as unused work.
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed (state.iterations() * (int64_t) kWidth * kHeight);
    }

    void BM_CompositeOverWithOpacity (benchmark::State& state)
    {
        auto destination = sxAdopt (photo (0).clone());
        const auto& source = photo (1);
        for (auto _ : state)
        {
            compositeOverWithOpacity (*destination, source, 0.7f);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed (state.iterations() * (int64_t) kWidth * kHeight);
    }

    void BM_FlattenOntoColour (benchmark::State& state)
    {
        for (auto _ : state)
        {
            state.PauseTiming();
            // Flattening works in place, so a reused image would already be flat on the second
            // pass.
            auto image = sxAdopt (photo (1).clone());
            state.ResumeTiming();
            image->flattenOntoColour (0xffffffffu);
            benchmark::DoNotOptimize (image->pixels);
        }
        state.SetItemsProcessed (state.iterations() * (int64_t) kWidth * kHeight);
    }
}

// Modes: 0 nearest, 1 bilinear, 3 area average, 4 chosen by the widths.
BENCHMARK (BM_ResizeHalf)->Arg (0)->Arg (1)->Arg (3)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ResizeQuarter)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ResizeUp)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CompositeOver)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CompositeOverWithOpacity)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FlattenOntoColour)->Unit (benchmark::kMillisecond);
