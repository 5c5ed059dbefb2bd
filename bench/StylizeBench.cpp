/*
 * Times the stylize pipeline as a whole and in separate stages, all on one generated picture. The
 * shared inputs form a lazy chain of function-local statics: the statistics need the
 * simplification, which needs the photo, and each is built on its first call and then kept. A
 * benchmark therefore has to touch what it needs before its loop, through warmUp or a direct call,
 * or the first timed pass would pay for building it.
 */
#include "finishing/stylize/StylizedRenderer.h"

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <random>

// The stylize pipeline on a 1500 x 1500 photo stand-in, whole and stage by stage.
namespace
{
    constexpr int kSide = 1500;

    /** Built once, before any timed loop asks for it. Soft colour fields with hard-edged shapes and sensor-like noise, made repeatably. */
    const cv::Mat& photo()
    {
        static const cv::Mat image = [] {
            cv::Mat m (kSide, kSide, CV_8UC4);
            // The fixed seed makes the noise repeat between runs. The standard fixes the
            // generator's sequence but not the distribution's algorithm, so another standard
            // library may give slightly different pixels.
            std::mt19937 rng (7);
            std::normal_distribution<float> noise (0.0f, 6.0f);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                {
                    const float u = (float) x / kSide, v = (float) y / kSide;
                    float r = 120 + 90 * std::sin (u * 5.0f + v * 2.0f);
                    float g = 110 + 80 * std::cos (v * 4.0f - u * 3.0f);
                    float b = 100 + 70 * std::sin ((u + v) * 7.0f);
                    // Every fifth cell of 150 by 110 pixels along the diagonal count is yellow: x
                    // = 750, y = 0 gives (5 + 0) % 5 = 0.
                    if (((x / 150) + (y / 110)) % 5 == 0) { r = 230; g = 200; b = 40; }
                    // The disc is tested after the cells and so wins where they overlap. At (700,
                    // 700) the cell test gives (4 + 6) % 5 = 0, but the distance to the centre is
                    // 100, so the pixel ends up blue.
                    if (std::hypot (x - 700.0f, y - 800.0f) < 260.0f) { r = 40; g = 60; b = 170; }
                    // Braces evaluate their elements from left to right, so the three noise draws
                    // reach red, green and blue in a fixed order. The saturating cast clamps
                    // overshoots, for example 260 to 255, instead of wrapping them.
                    m.at<cv::Vec4b> (y, x) = { cv::saturate_cast<uchar> (r + noise (rng)), cv::saturate_cast<uchar> (g + noise (rng)),
                                               cv::saturate_cast<uchar> (b + noise (rng)), 255 };
                }
            return m;
        }();
        return image;
    }

    const StylizedRenderer::Simplification& simplified()
    {
        static const StylizedRenderer::Simplification s = StylizedRenderer::simplifyRegions (photo(), cv::Mat(), {});
        return s;
    }

    const RegionColorGrouping::Statistics& statistics()
    {
        // The labels and the region count must come from the same simplification, since the count
        // has to match the labels it is passed with.
        static const RegionColorGrouping::Statistics s = RegionColorGrouping::computeRegionStatistics (
            photo(), simplified().regionLabels, (int) simplified().regions.size(), {});
        return s;
    }

    /** Runs the pipeline once before a timed loop, so that the photo, OpenCV's own
        first-use set-up and the allocator's first growth are not timed. */
    void warmUp()
    {
        simplified();
    }

    void reportRegions (benchmark::State& state)
    {
        state.counters["regions"] = (double) simplified().regions.size();
    }
}

static void StylizeWorkingImage (benchmark::State& state)
{
    warmUp();
    for (auto _ : state)
        benchmark::DoNotOptimize (StylizedRenderer::prepareWorkingImage (photo(), false));
}
BENCHMARK (StylizeWorkingImage)->Unit (benchmark::kMillisecond);

static void StylizeBilateralPass (benchmark::State& state)
{
    // Asking for the cached simplification here builds it before the loop, so no separate warm-up
    // is needed.
    const cv::Mat& working = simplified().workingImage;
    for (auto _ : state)
    {
        cv::Mat filtered;
        // A positive diameter of 5 fixes the neighbourhood, so the spatial sigma of 3.5 only
        // shapes the weights. OpenCV accepts one or three channels here, not four, and cannot
        // filter in place, hence the separate output, whose allocation is timed too.
        cv::bilateralFilter (working, filtered, 5, 31.5, 3.5, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize (filtered.data);
    }
}
BENCHMARK (StylizeBilateralPass)->Unit (benchmark::kMillisecond);

static void StylizeSimplifyRegions (benchmark::State& state)
{
    warmUp();
    for (auto _ : state)
        benchmark::DoNotOptimize (StylizedRenderer::simplifyRegions (photo(), cv::Mat(), {}));
    reportRegions (state);
}
BENCHMARK (StylizeSimplifyRegions)->Unit (benchmark::kMillisecond);

static void StylizeRegionStatistics (benchmark::State& state)
{
    warmUp();
    const auto& s = simplified();
    for (auto _ : state)
        benchmark::DoNotOptimize (RegionColorGrouping::computeRegionStatistics (photo(), s.regionLabels, (int) s.regions.size(), {}));
    reportRegions (state);
}
BENCHMARK (StylizeRegionStatistics)->Unit (benchmark::kMillisecond);

static void StylizeGrouping (benchmark::State& state)
{
    statistics();
    for (auto _ : state)
        benchmark::DoNotOptimize (RegionColorGrouping::group (statistics(), 32));
    reportRegions (state);
}
BENCHMARK (StylizeGrouping)->Unit (benchmark::kMillisecond);

static void StylizeColourModes (benchmark::State& state)
{
    const auto grouping = RegionColorGrouping::group (statistics(), 32);
    const int count = (int) simplified().regions.size();
    // One iteration builds the colours for all seven modes, 0 to 6, so the reported time is for
    // seven builds, not one.
    for (auto _ : state)
        for (int mode = 0; mode < 7; ++mode)
            benchmark::DoNotOptimize (StylizedRenderer::buildRegionColors ({}, mode, 1.0f, count, grouping, 5));
}
BENCHMARK (StylizeColourModes)->Unit (benchmark::kMillisecond);

static void StylizeWholeRegionPath (benchmark::State& state)
{
    warmUp();
    for (auto _ : state)
        benchmark::DoNotOptimize (StylizedRenderer::stylize (photo(), cv::Mat(), {}, nullptr));
}
BENCHMARK (StylizeWholeRegionPath)->Unit (benchmark::kMillisecond);

static void StylizeRepaintWithReuse (benchmark::State& state)
{
    StylizedRenderer::Settings settings;
    // This first result is the reuse source for each timed call. It is passed by address and never
    // replaced, so it must outlive the loop.
    const auto first = StylizedRenderer::stylize (photo(), cv::Mat(), settings, nullptr);
    int mode = 0;
    for (auto _ : state)
    {
        // The increment comes before the remainder, so the modes run 1, 2, up to 6, then 0 and 1
        // again, and successive passes always differ in mode.
        settings.colorMode = ++mode % 7;
        benchmark::DoNotOptimize (StylizedRenderer::stylize (photo(), cv::Mat(), settings, &first));
    }
}
BENCHMARK (StylizeRepaintWithReuse)->Unit (benchmark::kMillisecond);

static void StylizeDirectAnalysis (benchmark::State& state)
{
    warmUp();
    for (auto _ : state)
        benchmark::DoNotOptimize (StylizedRenderer::analyzeDirectColors (photo()));
}
BENCHMARK (StylizeDirectAnalysis)->Unit (benchmark::kMillisecond);

static void StylizeWholeDirectPath (benchmark::State& state)
{
    StylizedRenderer::Settings settings;
    settings.simplificationEnabled = false;
    warmUp();
    for (auto _ : state)
        benchmark::DoNotOptimize (StylizedRenderer::stylize (photo(), cv::Mat(), settings, nullptr));
}
BENCHMARK (StylizeWholeDirectPath)->Unit (benchmark::kMillisecond);
