// Moving a 12-megapixel image between our RGBA images and framework images.

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <benchmark/benchmark.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
    constexpr int kWidth = 4000, kHeight = 3000;

    /** A 12 MP image with varied colours and alphas, made once. */
    const SxImageRgbaBytes& bridgePhoto()
    {
        // Built on the first call and kept until the program ends, so the benchmarks share one
        // picture and get it as a const reference.
        static SxRef<SxImageRgbaBytes> image;
        if (image == nullptr)
        {
            image = sxAdopt (SxImageRgbaBytes::createBlank (kWidth, kHeight));
            // A constant start gives the same picture on every run. Whole generator words are
            // stored, so alpha varies along with the colours.
            std::uint32_t s = 12345u;
            for (std::size_t i = 0; i < image->getPixelCount(); ++i)
            {
                s = s * 1664525u + 1013904223u;
                image->pixels[i] = s;
            }
        }
        return *image;
    }

    void BM_CopyToJuceImage (benchmark::State& state)
    {
        // Created without clearing, as the copy is what fills it.
        juce::Image target (juce::Image::ARGB, kWidth, kHeight, false);
        for (auto _ : state)
        {
            bridgePhoto().copyToJuceImage (target, PixelRect::unset(), false);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed (state.iterations() * (int64_t) kWidth * kHeight);
    }

    void BM_CopyFromJuceImage (benchmark::State& state)
    {
        juce::Image source (juce::Image::ARGB, kWidth, kHeight, false);
        // Fills the uncleared source before timing, so the measured copy reads defined pixels.
        bridgePhoto().copyToJuceImage (source, PixelRect::unset(), false);
        // One destination serves all passes, so its allocation is not timed, unlike in
        // BM_CreateFromJuceImage.
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (kWidth, kHeight));
        for (auto _ : state)
        {
            image->copyFromJuceImage (source, PixelRect::unset());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed (state.iterations() * (int64_t) kWidth * kHeight);
    }

    /** Arg 0: RGB source, 1: ARGB source. */
    void BM_CreateFromJuceImage (benchmark::State& state)
    {
        // Cleared on creation, because the copy below leaves an RGB image as it was and its pixels
        // would otherwise be undefined.
        juce::Image source (state.range (0) == 0 ? juce::Image::RGB : juce::Image::ARGB, kWidth, kHeight, true);
        bridgePhoto().copyToJuceImage (source, PixelRect::unset(), false);   // RGB stays black
        for (auto _ : state)
        {
            // Creation hands over a raw pointer whose reference belongs to this loop. Without the
            // release below, each pass would leave behind 4000 * 3000 * 4 bytes, or 48 MB.
            // Allocation and release are both part of the measured time.
            auto* image = SxImageRgbaBytes::createFromJuceImage (source);
            benchmark::DoNotOptimize (image->pixels);
            image->release();
        }
        state.SetItemsProcessed (state.iterations() * (int64_t) kWidth * kHeight);
    }
}

BENCHMARK (BM_CopyToJuceImage)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CopyFromJuceImage)->Unit (benchmark::kMillisecond);
// The two arguments time the same conversion from a source without alpha and from one with it.
BENCHMARK (BM_CreateFromJuceImage)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
