#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
    constexpr int kTargetWidth = 4000, kTargetHeight = 3000;
    constexpr int kDabCount = 100000;
    constexpr float kDabSize = 64.0f;

    /** 100,000 dabs of 64 px spread over the target, seeded. */
    template <typename DabType>
    void fillDabs (SpriteList& list, const SpriteSheet& sheet)
    {
        juce::Random random (1234);
        for (int i = 0; i < kDabCount; ++i)
        {
            auto dab = std::make_unique<DabType>();
            dab->setPosition (random.nextFloat() * (kTargetWidth - kDabSize), random.nextFloat() * (kTargetHeight - kDabSize));
            dab->setSize (kDabSize, kDabSize);
            dab->setRotation (random.nextFloat() * 6.2831853f);
            dab->setOpacity (0.5f + 0.5f * random.nextFloat());
            dab->colour1 = PackedArgb::fromArgb (255, (uint8_t) random.nextInt (256), (uint8_t) random.nextInt (256),
                                                 (uint8_t) random.nextInt (256));
            dab->colour2 = PackedArgb::fromArgb (255, 40, 40, 40);
            dab->setCanvasStrength (0.3f);
            dab->setSheetFrame (sheet, i % 16);
            list.add (std::move (dab));
        }
    }

    /** The atlas in a sheet list, 100,000 dabs of DabType on it and a blank target. */
    template <typename DabType>
    struct DabScene
    {
        DabScene()
        {
            sheets.add (atlas.get());
            fillDabs<DabType> (list, *atlas);
        }

        std::unique_ptr<SpriteSheet> atlas = benchsupport::makeSoftRoundAtlas();
        SpriteSheetList sheets;
        SpriteList list;
        SxRef<SxImageRgbaBytes> target = sxAdopt (SxImageRgbaBytes::createBlank (kTargetWidth, kTargetHeight));
    };

    /** False, with the benchmark skipped, when there is no GL context; otherwise the
        GL limits the renderers read are known. */
    bool glReady (benchmark::State& state)
    {
        if (! GPUImageOpenGLESContext::isGpuAvailable())
        {
            state.SkipWithError ("no GL context");
            return false;
        }
        if (maxTextureSize <= 0)
            storeMaxTextureSize();
        return true;
    }

    void reportDabs (benchmark::State& state)
    {
        state.counters["dabs/s"] = benchmark::Counter ((double) kDabCount * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
    }
}

/** The plain dab pass: 100,000 atlas dabs into a 4000 x 3000 framebuffer, dirty-rectangle read-back. */
static void BM_SpriteRenderer_100kDabs_4000x3000 (benchmark::State& state)
{
    if (! glReady (state))
        return;
    DabScene<Sprite> scene;
    SpriteRenderer renderer (scene.sheets);
    for (auto _ : state)
    {
        PixelRect dirty;
        renderer.renderTile (scene.target.get(), &scene.list, true, nullptr, dirty, true, false, false, StrokePoint());
    }
    reportDabs (state);
}
BENCHMARK (BM_SpriteRenderer_100kDabs_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

/** The effects' colour-stroke renderer: two colours through fade frames, canvas grain. */
static void BM_SpriteRenderer2Color_100kDabs_4000x3000 (benchmark::State& state)
{
    if (! glReady (state))
        return;
    DabScene<Sprite3Color> scene;
    for (size_t i = 0; i < scene.list.sprites.size(); ++i)
    {
        auto* d = static_cast<Sprite3Color*> (scene.list.sprites[i].get());
        d->setFadeFrame1 ((int) (i % 16));
        d->setFadeFrame2 ((int) ((i + 5) % 16));
    }
    SxRef<SxImageAlphaByte> canvas (SxImageAlphaByte::createBlank (128, 128));
    for (int i = 0; i < 128 * 128; ++i)
        canvas->pixels[i] = (uint8_t) ((i * 37) & 0xff);
    auto fade = benchsupport::makeSoftRoundAtlas();
    SpriteRenderer2ColorBrush renderer (scene.sheets, canvas.get(), 1.0f, nullptr, fade.release(), 0.0f, -45.0f, 55.0f, 0.0f,
                                        0xffffffffu);
    for (auto _ : state)
    {
        PixelRect dirty;
        renderer.renderTile (scene.target.get(), &scene.list, true, nullptr, dirty, true, false, false, StrokePoint());
    }
    reportDabs (state);
}
BENCHMARK (BM_SpriteRenderer2Color_100kDabs_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
