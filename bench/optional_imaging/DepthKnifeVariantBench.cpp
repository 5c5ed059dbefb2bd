#include "optional/imaging/brushvariants/ImpressionismWithDepth.h"
#include "optional/imaging/brushvariants/PaletteKnife2Effect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

/* The depth variant of Impressionism and the second palette knife: the full render of
   the 12 MP nature photo (4000 x 3000) beside their parents on the same document.
   Compare with `convert photo -paint 4 out` on the same photo, measured in the same
   session. Needs the built content bundle and Debian's mate-backgrounds. */

namespace
{
    template <typename Effect>
    struct VariantDocument : benchsupport::EffectDocument
    {
        VariantDocument (int width, int height) : EffectDocument (width, height)
        {
            effect = stackOverPhoto (std::make_unique<Effect>(), benchsupport::impressionistLook<Effect>);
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
        benchsupport::renderEachIteration (state, doc, *doc.effect);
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
