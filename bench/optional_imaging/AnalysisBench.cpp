/*
 * Times palette extraction, colour reduction and several segmentations on one 12-megapixel
 * picture. The picture is created on first use and shared read-only by the benchmarks, each of
 * which asks for it before its loop. Operations that modify their image get a fresh clone per
 * pass, made while the timer is paused; the others read the shared picture directly. Label or
 * region counts are reported beside the rate where a benchmark has them, so a speed change can be
 * weighed against a changed result.
 */
#include "core/formats/ImageFileLoading.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "optional/imaging/analysis/palette/ChannelPosterization.h"
#include "optional/imaging/analysis/palette/PaletteExtraction.h"
#include "optional/imaging/analysis/segmentation/GraphSegmentation.h"
#include "optional/imaging/analysis/segmentation/RegionMap.h"
#include "optional/imaging/analysis/segmentation/SLIC.h"
#include "optional/imaging/analysis/segmentation/SuperpixelDrivers.h"

#include <benchmark/benchmark.h>

#include <vector>

/* The palette, posterization and segmentation analyses over a 12 MP photo: a nature
   photo of mate-backgrounds stretched to 4000 x 3000 (a synthetic picture when the
   package is missing). */
namespace
{
    constexpr int kWidth = 4000, kHeight = 3000;

    SxRef<SxImageRgbaBytes> makePhoto()
    {
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (kWidth, kHeight));
        const juce::File file ("/usr/share/backgrounds/mate/nature/Garden.jpg");
        // A missing file gives a null source, and the size test below also rejects an empty image;
        // both cases fall through to the generated picture. Figures from the two pictures should
        // not be compared, because the content differs.
        SxRef<SxImageRgbaBytes> source (file.existsAsFile() ? loadImageFile (file) : nullptr);
        if (source != nullptr && source->width > 0 && source->height > 0)
        {
            // The whole source is mapped onto the whole target, so its aspect ratio is not kept.
            photo->drawScaled (*source, source->getPixelRect(), photo->getPixelRect(), 1);
            return photo;
        }
        // Red and blue are ramps, and green is the low byte of x xor y, which adds fine detail. At
        // x = 1000, y = 1500 the pixel has red 63, green 52 and blue 127.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                photo->setPixel (PackedArgb::fromArgb (255, (std::uint8_t) (x * 255 / kWidth), (std::uint8_t) ((x ^ y) & 0xff),
                                                       (std::uint8_t) (y * 255 / kHeight)), x, y);
        return photo;
    }

    const SxImageRgbaBytes& photo()
    {
        // The static reference keeps the picture alive for the rest of the run, so the returned
        // reference stays valid between benchmarks.
        static const SxRef<SxImageRgbaBytes> picture = makePhoto();
        return *picture;
    }

    void reportRate (benchmark::State& state)
    {
        state.counters["MP/s"] = benchmark::Counter (kWidth * (double) kHeight / 1.0e6 * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    }
}

static void BM_ExtractImagePalette_12MP (benchmark::State& state)
{
    photo();   // made before timing
    for (auto _ : state)
        benchmark::DoNotOptimize (extractImagePalette (photo(), 16, true));
    reportRate (state);
}
BENCHMARK (BM_ExtractImagePalette_12MP)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_QuantizeImageColors_12MP (benchmark::State& state)
{
    photo();   // made before timing
    for (auto _ : state)
    {
        // Quantizing changes the image, so each pass needs an untouched clone. Copying 12
        // megapixels is kept out of the time, but the clone is released at the end of the pass,
        // with the timer running again.
        state.PauseTiming();
        SxRef<SxImageRgbaBytes> image (photo().clone());
        state.ResumeTiming();
        // The registered arguments 0 and 1 become the boolean option here, giving one result for
        // each setting.
        benchmark::DoNotOptimize (quantizeImageColors (*image, 16, state.range (0) != 0, nullptr));
    }
    reportRate (state);
}
BENCHMARK (BM_QuantizeImageColors_12MP)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_PosterizeImage_12MP (benchmark::State& state)
{
    photo();   // made before timing
    for (auto _ : state)
    {
        state.PauseTiming();
        SxRef<SxImageRgbaBytes> image (photo().clone());
        state.ResumeTiming();
        posterizeImage (*image, 6, state.range (0) != 0);
    }
    reportRate (state);
}
BENCHMARK (BM_PosterizeImage_12MP)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_SeedsSuperpixelLabels_12MP (benchmark::State& state)
{
    photo();   // made before timing
    // Acquiring the context before the loop keeps its set-up out of the first timed pass.
    GPUImageOpenGLESContext::acquire();
    for (auto _ : state)
        benchmark::DoNotOptimize (superpixelLabels (photo(), (int) state.range (0)));
    // The context is acquired again before the forced release, so that this benchmark leaves none
    // behind for the next one.
    GPUImageOpenGLESContext::acquire();
    GPUImageOpenGLESContext::forceRelease();
    reportRate (state);
}
BENCHMARK (BM_SeedsSuperpixelLabels_12MP)->Arg (400)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_GraphSegmentMeanColors_12MP (benchmark::State& state)
{
    photo();   // made before timing
    for (auto _ : state)
    {
        state.PauseTiming();
        SxRef<SxImageRgbaBytes> image (photo().clone());
        state.ResumeTiming();
        graphSegmentImageMeanColors (*image, 0.8f, 300.0f, 100.0f);
    }
    reportRate (state);
}
BENCHMARK (BM_GraphSegmentMeanColors_12MP)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_SlicStepSize_12MP (benchmark::State& state)
{
    photo();   // made before timing
    // One label per pixel is needed, 12 million in all. Allocating the vector here keeps that cost
    // out of the loop, and the passes overwrite the same storage.
    std::vector<int> labels ((std::size_t) kWidth * kHeight);
    int numLabels = 0;
    for (auto _ : state)
    {
        // A new object per pass keeps state from carrying over, so its construction and
        // destruction are part of the measured time.
        SLIC slic;
        slic.segmentForStepSize (photo().pixels, kWidth, kHeight, labels.data(), numLabels, (int) state.range (0));
    }
    state.counters["labels"] = numLabels;
    reportRate (state);
}
BENCHMARK (BM_SlicStepSize_12MP)->Arg (100)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_SlicSuperpixelCount_12MP (benchmark::State& state)
{
    photo();   // made before timing
    std::vector<int> labels ((std::size_t) kWidth * kHeight);
    int numLabels = 0;
    for (auto _ : state)
    {
        SLIC slic;
        slic.segmentForSuperpixelCount (photo().pixels, kWidth, kHeight, labels.data(), numLabels, (int) state.range (0));
    }
    // The count comes from the last pass and may be compared with the number requested through the
    // argument.
    state.counters["labels"] = numLabels;
    reportRate (state);
}
BENCHMARK (BM_SlicSuperpixelCount_12MP)->Arg (1000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_BuildRegionMap_12MP (benchmark::State& state)
{
    photo();   // made before timing
    SxRef<SxImageRgbaBytes> quantized (photo().clone());
    // Reducing the photo to 16 colours first is preparation, done once and untimed; the passes
    // clone this result, not the photo.
    quantizeImageColors (*quantized, 16, false, nullptr);
    std::size_t regions = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        SxRef<SxImageRgbaBytes> labels (quantized->clone());
        RegionMap map;
        state.ResumeTiming();
        buildRegionMap (*labels, map);
        // The size is copied out because the map lives only for one pass.
        regions = map.keys.size();
        // Clearing the regions under a paused timer leaves the cost of freeing them out of the
        // build time.
        state.PauseTiming();
        map.regions.clear();
        state.ResumeTiming();
    }
    state.counters["regions"] = (double) regions;
    reportRate (state);
}
BENCHMARK (BM_BuildRegionMap_12MP)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();
