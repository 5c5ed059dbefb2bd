#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

/* Adaptive Oil's full render of the 1500 x 1500 working image and of a 12 MP photo,
   with the time of each of its passes as counters ("<phase> ms", per render): colour
   source, stroke generation, flow image, dab pass (colour, height and relief on the
   GPU with read-back), lit paint (the finishing) with the relief guide, the
   adaptive settling and the copies, colour upload, shadow, shading and read-back
   inside it, and the paint composite. The same render without
   settling (no bleed, no relief blend: no flow image, no settling passes) shows what
   the settling costs. Needs the built content bundle and Debian's mate-backgrounds:
   optional_imaging_bench --benchmark_filter=AdaptiveOil */

namespace
{
    struct Document : benchsupport::EffectDocument
    {
        Document (int width, int height, bool settles) : EffectDocument (width, height)
        {
            effect = stackOverPhoto (std::make_unique<AdaptiveOilEffect>(), [settles] (AdaptiveOilEffect& e)
            {
                e.look.seed = 42.0f;
                e.look.mBrushSize = 0.4f;
                e.look.brushThickness = 0.75f;
                e.look.mVariation = 0.3f;
                e.look.bristleStrength = 0.45f;
                e.look.bristleDepth = 0.5f;
                e.macchia.paintGloss = 0.4f;
                e.macchia.castShadowStrength = 0.45f;
                e.macchia.followContours = 0.4f;
                e.setAdaptiveDefaults();
                if (! settles)
                    e.adaptiveOil.alongBleed = e.adaptiveOil.reliefBlend = 0.0f;
            });
        }

        ~Document() override { manager.clearLayers (true, true); }

        AdaptiveOilEffect* effect = nullptr;
    };

    void fullRender (benchmark::State& state, int width, int height, bool settles)
    {
        Document doc (width, height, settles);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        benchsupport::renderEachIterationWithPhaseTimes (state, doc, *doc.effect);
        benchsupport::reportPeakMemory (state);
    }
}

static void BM_AdaptiveOil_FullRender_1500x1500 (benchmark::State& s)           { fullRender (s, 1500, 1500, true); }
static void BM_AdaptiveOil_FullRender_4000x3000 (benchmark::State& s)           { fullRender (s, 4000, 3000, true); }
static void BM_AdaptiveOil_WithoutSettling_1500x1500 (benchmark::State& s)      { fullRender (s, 1500, 1500, false); }
static void BM_AdaptiveOil_WithoutSettling_4000x3000 (benchmark::State& s)      { fullRender (s, 4000, 3000, false); }
BENCHMARK (BM_AdaptiveOil_FullRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AdaptiveOil_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AdaptiveOil_WithoutSettling_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AdaptiveOil_WithoutSettling_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
