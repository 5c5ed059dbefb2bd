#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"

#include "bench/BenchSupport.h"
#include "core/system/PhaseTimes.h"
#include "imaging/fields/StrokeFields.h"

#include <benchmark/benchmark.h>

/* Adaptive Oil's full render of the 1500 x 1500 working image and of a 12 MP photo,
   with the time of each of its passes as counters ("<phase> ms", per render): colour
   source, stroke generation, flow image, dab pass (colour, height and relief on the
   GPU with read-back), lit paint (the finishing) with the relief guide and the
   adaptive settling inside it, and the paint composite. The same render without
   settling (no bleed, no relief blend: no flow image, no settling passes) shows what
   the settling costs. Needs the built content bundle and Debian's mate-backgrounds:
   optional_imaging_bench --benchmark_filter=AdaptiveOil */

namespace
{
    using benchsupport::PhotoLayer;

    struct Document : benchsupport::EffectDocument
    {
        Document (int width, int height, bool settles) : EffectDocument (width, height)
        {
            if (photo == nullptr)
                return;
            rebuildStrokeFields (*photo);
            manager.setCallback (this);
            manager.addLayer (new PhotoLayer (photo.get()));
            effect = new AdaptiveOilEffect();
            effect->visitOwner (this);
            effect->seed = 42.0f;
            effect->mBrushSize = 0.4f;
            effect->brushThickness = 0.75f;
            effect->mVariation = 0.3f;
            effect->bristleStrength = 0.45f;
            effect->bristleDepth = 0.5f;
            effect->paintGloss = 0.4f;
            effect->castShadowStrength = 0.45f;
            effect->followContours = 0.4f;
            effect->setAdaptiveDefaults();
            if (! settles)
                effect->alongBleed = effect->reliefBlend = 0.0f;
            manager.addLayer (effect);
        }

        ~Document() override { manager.clearLayers (true, true); }

        AdaptiveOilEffect* effect = nullptr;
    };

    void fullRender (benchmark::State& state, int width, int height, bool settles)
    {
        Document doc (width, height, settles);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        const bool wasTiming = PhaseTimes::isEnabled();
        PhaseTimes::setEnabled (true);
        PhaseTimes::reset();
        for (auto _ : state)
        {
            doc.effect->markDirty();
            benchmark::DoNotOptimize (doc.manager.renderComposite (nullptr, false, false));
        }
        const double renders = (double) state.iterations();
        for (const auto& phase : PhaseTimes::snapshot())
            state.counters[phase.name + " ms"] = phase.wallSeconds * 1000.0 / renders;
        PhaseTimes::setEnabled (wasTiming);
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
