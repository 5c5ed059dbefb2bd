/*
 * Times film grain, oil-paint filters and region fills on 12-megapixel images and reports
 * megapixels per second. Photos, masks and outlines are generated before the loops. Where a call
 * changes its image in place or builds on earlier marks, the loop first restores or clears that
 * state, and this is part of the measured time.
 */
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/geometry/StrokePoint.h"
#include "imaging/filters/OilPaintFilter.h"
#include "imaging/grain/FilmGrain.h"
#include "imaging/regions/BlobAnalysis.h"
#include "imaging/regions/RegionFill.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    using benchsupport::kPhotoHeight;
    using benchsupport::kPhotoWidth;
    using benchsupport::reportMegapixelsPerSecond;

    /** A 12 MP photo stand-in with soft shapes and fine texture. */
    SxRef<SxImageRgbaBytes> makePhoto()
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x)
            {
                // Lies between -60 and 60. It is added to red and taken from green, so the two
                // move in opposite directions.
                const int wave = (int) (60.0 * std::sin (x * 0.01) * std::cos (y * 0.013));
                // The ramps end at 199, so a full wave could give 259 and the clamp is needed
                // before the cast. Blue is kept to 0 to 63 by the mask: x = 10, y = 0 gives 70 &
                // 63 = 6.
                image->pixels[(std::size_t) y * kPhotoWidth + (std::size_t) x] = PackedArgb::fromArgb (
                    255, (std::uint8_t) std::clamp (x * 200 / kPhotoWidth + wave, 0, 255),
                    (std::uint8_t) std::clamp (y * 200 / kPhotoHeight - wave, 0, 255), (std::uint8_t) ((x * 7 + y * 13) & 0x3f));
            }
        return image;
    }
}

static void BM_FilmGrain_12MP (benchmark::State& state)
{
    auto grain = sxAdopt (SxImageAlphaByte::createBlank (kPhotoWidth, kPhotoHeight));
    for (auto _ : state)
    {
        generateGrain (*grain, 15.0f, 1.0f, 7);
        benchmark::DoNotOptimize (grain->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_FilmGrain_12MP)->Unit (benchmark::kMillisecond);

static void BM_OilPaintCircleSize6_12MP (benchmark::State& state)
{
    const auto photo = makePhoto();
    auto image = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
    for (auto _ : state)
    {
        // The filter paints over its input, so the photo is copied back first; otherwise a second
        // iteration would filter a filtered picture.
        image->copyPixelsFrom (*photo);
        oilPaintCircle (*image, 6.0f);
        benchmark::DoNotOptimize (image->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_OilPaintCircleSize6_12MP)->Unit (benchmark::kMillisecond)->Iterations (1);

static void BM_OilPaintWeightedMaskSize6_12MP (benchmark::State& state)
{
    const auto photo = makePhoto();
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (16, 16));
    // Sets a diagonal band: 6 pixels in the first row, 11 in row 8 and 146 of the 256 in all.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            mask->pixels[y * 16 + x] = std::abs (x - y) < 6 ? 255 : 0;   // a slanted brush
    auto image = sxAdopt (SxImageRgbaBytes::createBlank (kPhotoWidth, kPhotoHeight));
    for (auto _ : state)
    {
        image->copyPixelsFrom (*photo);
        applyWeightedMask (*image, *mask, 6.0f);
        benchmark::DoNotOptimize (image->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_OilPaintWeightedMaskSize6_12MP)->Unit (benchmark::kMillisecond)->Iterations (1);

static void BM_RegionFillPolygon_12MP (benchmark::State& state)
{
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (kPhotoWidth, kPhotoHeight));
    std::vector<StrokePoint> star;
    // Even points lie at 0.2 and odd ones at 0.45 of the height, which makes 200 spikes, 1.8
    // degrees apart. As 0.45 is below one half, the tips stay clear of the top and bottom edges.
    for (int i = 0; i < 400; ++i)
    {
        const double a = i * 2.0 * 3.14159265358979 / 400.0, r = (i % 2 ? 0.45 : 0.2) * kPhotoHeight;
        StrokePoint p;
        p.x = (float) (kPhotoWidth / 2 + r * std::cos (a));
        p.y = (float) (kPhotoHeight / 2 + r * std::sin (a));
        star.push_back (p);
    }
    for (auto _ : state)
    {
        // A fresh copy leaves star as it was built, whatever the fill does to its points.
        auto points = star;
        fillPolygon (*mask, points, 1.0f);
        benchmark::DoNotOptimize (mask->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_RegionFillPolygon_12MP)->Unit (benchmark::kMillisecond);

static void BM_RegionFloodLabel_12MP (benchmark::State& state)
{
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (kPhotoWidth, kPhotoHeight));
    mask->fill (255);
    // Walls stand 40 rows apart with a 200-pixel gap, at the left for even walls and at the right
    // for odd ones. From (10, 10) the way down passes row 40 at the right, row 80 at the left and
    // so on.
    for (int y = 0; y < kPhotoHeight; y += 40)   // walls with gaps: a winding region
        for (int x = (y / 40) % 2 ? 0 : 200; x < kPhotoWidth - ((y / 40) % 2 ? 200 : 0); ++x)
            mask->pixels[(std::size_t) y * kPhotoWidth + (std::size_t) x] = 0;
    BlobLabelMap labels (kPhotoWidth, kPhotoHeight);
    for (auto _ : state)
    {
        // Labels from the previous iteration would change what the flood finds, so the map is
        // emptied first.
        labels.clear();
        PixelRect bounds;
        floodLabel (*mask, labels, 128, bounds, 10, 10, 1);
        benchmark::DoNotOptimize (bounds);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_RegionFloodLabel_12MP)->Unit (benchmark::kMillisecond);

static void BM_RegionSimilarityFill_12MP (benchmark::State& state)
{
    const auto photo = makePhoto();
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (kPhotoWidth, kPhotoHeight));
    StrokePoint seed;
    // Fixed coordinates, not derived from the photo's size, so they must be kept inside it if that
    // size changes.
    seed.x = 2000;
    seed.y = 1500;
    for (auto _ : state)
    {
        // Each fill starts from an empty mask and so does the same work as the one before.
        mask->clear();
        floodFillSimilarity (*photo, *mask, seed, 60, 60, 60, 60);
        benchmark::DoNotOptimize (mask->pixels);
    }
    reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_RegionSimilarityFill_12MP)->Unit (benchmark::kMillisecond);
