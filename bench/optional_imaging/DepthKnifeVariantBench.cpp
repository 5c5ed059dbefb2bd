#include "optional/imaging/variants/ImpressionismWithDepth.h"
#include "optional/imaging/variants/PaletteKnife2Effect.h"

#include "bench/BenchSupport.h"
#include "imaging/fields/StrokeFields.h"

#include <benchmark/benchmark.h>

/* The depth variant of Impressionism and the second palette knife: the full render of
   the 12 MP nature photo (4000 x 3000) beside their parents on the same document.
   Compare with `convert photo -paint 4 out` on the same photo, measured in the same
   session. Needs the built content bundle and Debian's mate-backgrounds. */

namespace
{
    using benchsupport::PhotoLayer;

    template <typename Effect>
    struct VariantDocument : benchsupport::EffectDocument
    {
        VariantDocument (int width, int height) : EffectDocument (width, height)
        {
            if (photo == nullptr)
                return;
            rebuildStrokeFields (*photo);
            manager.setCallback (this);
            manager.addLayer (new PhotoLayer (photo.get()));
            effect = new Effect();
            effect->visitOwner (this);
            effect->seed = 42.0f;
            effect->brushStyle = 1;
            effect->mBrushSize = 0.4f;
            effect->brushThickness = 0.75f;
            effect->mVariation = 0.3f;
            effect->bristleStrength = 0.6f;
            effect->bristleDepth = 0.5f;
            effect->paintDetail = 0.6f;
            effect->extraPaintDetail = 0.6f;
            manager.addLayer (effect);
        }

        ~VariantDocument() override { manager.clearLayers (true, true); }

        Effect* effect = nullptr;
    };

    template <typename Effect>
    void fullRender (benchmark::State& state)
    {
        VariantDocument<Effect> doc (benchsupport::kPhotoWidth, benchsupport::kPhotoHeight);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        for (auto _ : state)
        {
            doc.effect->markDirty();
            benchmark::DoNotOptimize (doc.manager.renderComposite (nullptr, false, false));
        }
        benchsupport::reportMegapixelsPerSecond (state);
        benchsupport::reportPeakMemory (state);
    }
}

static void BM_ImpressionismWithDepth_FullRender_4000x3000 (benchmark::State& s) { fullRender<ImpressionismWithDepth> (s); }
static void BM_Impressionism_FullRender_4000x3000 (benchmark::State& s)          { fullRender<Impressionism> (s); }
static void BM_PaletteKnife2Effect_FullRender_4000x3000 (benchmark::State& s)    { fullRender<PaletteKnife2Effect> (s); }
static void BM_PaletteKnifeEffect_FullRender_4000x3000 (benchmark::State& s)     { fullRender<PaletteKnifeEffect> (s); }
BENCHMARK (BM_ImpressionismWithDepth_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_Impressionism_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_PaletteKnife2Effect_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_PaletteKnifeEffect_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
