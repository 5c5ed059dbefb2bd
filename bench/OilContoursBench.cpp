/*
 * Compares two ways of rendering oil contours again. Document builds a stack of a photo layer with
 * the effect above it, using fixed settings. One benchmark drops the effect's cached images before
 * each render, while the other renders once untimed, keeps the caches and changes just the
 * variation seed. Both mark the effect dirty before each timed composite.
 */
#include "effects/oilcontours/OilContoursEffect.h"
#include "finishing/contours/TrattoMask.h"

#include "bench/BenchSupport.h"
#include "imaging/fields/StrokeFields.h"

#include <benchmark/benchmark.h>

/* The oil-contour effect over a nature photo of mate-backgrounds, at the 1500 x 1500
   working size and at 12 MP: a first render (the outline traced, then the strokes
   along it) and a render after Vary Brush Strokes (the outline reused, new strokes).
   Needs the built content bundle and Debian's mate-backgrounds. */

namespace
{
    struct Document : benchsupport::EffectDocument
    {
        Document (int width, int height) : EffectDocument (width, height)
        {
            // Without a photo the stack stays empty and effect stays null, so skipUnlessReady has
            // to be asked before effect is used.
            if (photo == nullptr)
                return;
            // The guide and the stroke fields are put in place before any layer exists, so they
            // are ready for the first render.
            installOilContourGuide();
            rebuildStrokeFields (*photo);
            manager.setCallback (this);
            // The photo goes in first and so lies below the effect.
            manager.addLayer (new benchsupport::PhotoLayer (photo.get()));
            effect = new OilContoursEffect();
            effect->visitOwner (this);
            // Constant seed and settings keep the amount of work alike from run to run.
            effect->look.seed = 42.0f;
            effect->look.mBrushSize = 0.1f;
            effect->look.mVariation = 0.3f;
            effect->look.bristleStrength = 0.4f;
            effect->look.bristleDepth = 0.3f;
            effect->opacity = 1.0f;
            manager.addLayer (effect);
        }

        // Also runs after the early return above, when no layers were added.
        ~Document() override { manager.clearLayers (true, true); }

        OilContoursEffect* effect = nullptr;
    };

    void tracedRender (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        for (auto _ : state)
        {
            doc.effect->freeCachedImages();   // the outline is traced again
            // Dropping the caches and marking the effect dirty go together: the first forces the
            // tracing, the second asks for a new render.
            doc.effect->markDirty();
            benchmark::DoNotOptimize (doc.manager.renderComposite (nullptr, false, false));
        }
        benchsupport::reportPeakMemory (state);
    }

    void variedRender (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        // Traces the outline before timing starts, so the loop can reuse it.
        doc.manager.renderComposite (nullptr, false, false);
        for (auto _ : state)
        {
            // Consecutive renders get different seeds; the value stays within 0 to 999, and 999 is
            // followed by 0.
            doc.effect->contours.strokeVariationSeed = (doc.effect->contours.strokeVariationSeed + 1) % 1000;
            doc.effect->markDirty();
            benchmark::DoNotOptimize (doc.manager.renderComposite (nullptr, false, false));
        }
    }
}

static void BM_OilContours_TracedRender_1500x1500 (benchmark::State& s)   { tracedRender (s, 1500, 1500); }
static void BM_OilContours_TracedRender_4000x3000 (benchmark::State& s)   { tracedRender (s, 4000, 3000); }
static void BM_OilContours_VariedRender_1500x1500 (benchmark::State& s)   { variedRender (s, 1500, 1500); }
static void BM_OilContours_VariedRender_4000x3000 (benchmark::State& s)   { variedRender (s, 4000, 3000); }

// The counts are fixed and small, so a figure rests on one to three renders.
BENCHMARK (BM_OilContours_TracedRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_OilContours_TracedRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_OilContours_VariedRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OilContours_VariedRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (2);
