#include "optional/imaging/formflow/FormFlowEffect.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

/* The form-flow effect's full render of the 1500 x 1500 working image and of a 12 MP
   photo, split by pass through the render's phase times (wall milliseconds per render
   as counters): the colour source with the form field built from it, the stroke
   generation, the dab pass (colour with wet pickup, height and relief on the GPU), the
   lit paint with the settle passes inside it, and the composite.
   optional_imaging_bench --benchmark_filter=FormFlow. Needs the built content bundle
   (VelmoriaStudio.bin in the working folder) and Debian's mate-backgrounds. */

namespace
{
    struct Document : benchsupport::EffectDocument
    {
        Document (int width, int height) : EffectDocument (width, height)
        {
            effect = stackOverPhoto (std::make_unique<FormFlowEffect>(), [] (FormFlowEffect& e)
            {
                e.resetToDefaults();
                e.seed = 42.0f;
                e.mBrushSize = 0.4f;
                e.mVariation = 0.3f;
                e.bristleStrength = 0.6f;
                e.bristleDepth = 0.5f;
                e.spill = 0.3f;
                e.castShadowStrength = 0.4f;
            });
        }

        ~Document() override { manager.clearLayers (true, true); }

        FormFlowEffect* effect = nullptr;
    };

    void fullRender (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        benchsupport::renderEachIterationWithPhaseTimes (state, doc, *doc.effect,
                                                         { "colour source", "form field", "stroke generation", "dab pass",
                                                           "lit paint", "settle passes", "paint composite" });
        benchsupport::reportPeakMemory (state);
    }
}

static void BM_FormFlow_FullRender_1500x1500 (benchmark::State& s) { fullRender (s, 1500, 1500); }
static void BM_FormFlow_FullRender_4000x3000 (benchmark::State& s) { fullRender (s, 4000, 3000); }
BENCHMARK (BM_FormFlow_FullRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_FormFlow_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
