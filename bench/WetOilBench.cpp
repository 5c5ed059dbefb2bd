/*
 * Builds one repeatable list of brush dabs, then times how fast the renderer draws the whole list
 * into a target. List, renderer and target are set up before the loop and reused, so only drawing
 * is measured. The benchmark argument picks the target size.
 */
#include "bench/BenchSupport.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRendererWetOilBrush.h"
#include "gpu/SpriteSheetList.h"

#include <benchmark/benchmark.h>

#include <cmath>

/* The wet-oil renderer drawing 50,000 dabs (wetness 0.5, wet canvas refreshed every
   16 dabs) into a 1500 x 1500 (argument 0) and a 4000 x 3000 (argument 1) target.
   The dabs follow strokes of 64 (each 8 pixels on from the one before), as painted
   strokes do, so a refresh copies the neighbourhood of the stroke. */
namespace
{
    const int sizes[2][2] = { { 1500, 1500 }, { 4000, 3000 } };
    constexpr int kDabCount = 50000;
    constexpr float kDabSize = 48.0f;
}

static void BM_WetOilRender50kDabs (benchmark::State& state)
{
    const int w = sizes[state.range (0)][0], h = sizes[state.range (0)][1];
    // The sheet list receives only a raw pointer, so the atlas is declared first and is destroyed
    // last.
    auto atlas = benchsupport::makeSoftRoundAtlas();
    SpriteSheetList sheets;
    sheets.add (atlas.get());
    SpriteList list;
    juce::Random random (4321);
    float x = 0.0f, y = 0.0f, heading = 0.0f;
    for (int i = 0; i < kDabCount; ++i)
    {
        // 50,000 dabs make 781 full strokes and a last one of 16 dabs.
        if (i % 64 == 0)
        {
            x = random.nextFloat() * ((float) w - kDabSize);
            y = random.nextFloat() * ((float) h - kDabSize);
            heading = random.nextFloat() * 6.2831853f;
        }
        // The heading turns by at most 0.15 radians per dab, so strokes curve gently.
        heading += (random.nextFloat() - 0.5f) * 0.3f;
        // Clamping keeps the unrotated dab box inside the target, up to x = 1452 at width 1500. At
        // a border the step can be shorter than 8 pixels.
        x = juce::jlimit (0.0f, (float) w - kDabSize, x + 8.0f * std::cos (heading));
        y = juce::jlimit (0.0f, (float) h - kDabSize, y + 8.0f * std::sin (heading));
        auto dab = std::make_unique<Sprite>();
        dab->setPosition (x, y);
        dab->setSize (kDabSize, kDabSize);
        dab->setRotation (random.nextFloat() * 6.2831853f);
        dab->colour1 = PackedArgb::fromArgb (255, (uint8_t) random.nextInt (256), (uint8_t) random.nextInt (256), 90);
        dab->colour2 = dab->colour1;
        // Frames 0 to 15 are drawn, so the atlas must provide at least 16.
        dab->setSheetFrame (*atlas, random.nextInt (16));
        list.add (std::move (dab));
    }

    SpriteRendererWetOilBrush renderer (sheets, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, 0xffffffffu);
    renderer.wetness = 0.5f;
    renderer.wetCanvasRefreshInterval = 16;
    auto target = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
    for (auto _ : state)
    {
        renderer.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        benchmark::DoNotOptimize (target->pixels);
    }
    GPUImageOpenGLESContext::acquire();
    GPUImageOpenGLESContext::forceRelease();
    state.counters["dabs/s"] = benchmark::Counter ((double) kDabCount * (double) state.iterations(), benchmark::Counter::kIsRate);
}
// The arguments index the sizes table, so only 0 and 1 are valid.
BENCHMARK (BM_WetOilRender50kDabs)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
