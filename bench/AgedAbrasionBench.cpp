/*
 * Times single layers by calling getRenderedImage over and over with one fixed request. agedRender
 * and abrasionRender hold the work, and the BM_ functions choose the size and the mode. Each run
 * builds its document and its layer as locals, checks that the document is usable, sets the look
 * and then enters the timed loop. Calling markDirty inside the loop is what asks the layer for
 * fresh work in each pass. The peak memory added at the end belongs to the process, so it includes
 * whatever ran before in the same run.
 */
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedPaint.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

/* Aged paint and abrasion on a nature photo of mate-backgrounds, at the 1500 x 1500
   working size and at 12 MP: the crack render (growth, lighting) with its composite,
   the composite alone (cracks cached, as a mask stroke or an opacity change renders
   it), and the abrasion render in both styles. */

namespace
{
    using Document = benchsupport::EffectDocument;

    // Keeps the look in one place, so the four aged benchmarks differ in size and caching and not
    // in settings.
    void crackLook (AgedPaint& layer)
    {
        auto& s = layer.settings;
        s.crackStyle = 0;
        s.spacing = 0.45f;
        s.branching = 0.5f;
        s.irregularity = 0.5f;
        s.alignment = 0.5f;
        s.paintSensitivity = 0.4f;
        s.depth = 0.6f;
        s.shadowColorStrength = 0.6f;
        s.variation = 0.37f;
        layer.opacity = 0.6f;
        layer.maskEdits.initialFill = true;
    }

    void agedRender (benchmark::State& state, int width, int height, bool cached)
    {
        Document doc (width, height);
        // Has to come before doc.request, which reads the photo's size and would dereference null
        // without one.
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        // Declared after doc, so it is destroyed first, while its owner still exists.
        AgedPaint layer;
        layer.visitOwner (&doc);
        crackLook (layer);
        const auto request = doc.request (false);
        // An untimed render: one-off set-up stays out of the figures, and the cached runs have a
        // result to build on.
        layer.getRenderedImage (request);
        for (auto _ : state)
        {
            if (! cached)
                layer.markDirty();
            benchmark::DoNotOptimize (layer.getRenderedImage (request));
        }
        benchsupport::reportPeakMemory (state);
    }

    // The style goes straight into styleMode, 0 for the Wear benchmarks and 1 for Relief. Unlike
    // agedRender there is no render before the loop, so first-time set-up counts in the mean.
    void abrasionRender (benchmark::State& state, int width, int height, int style)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        AbrasionEffect layer;
        layer.visitOwner (&doc);
        layer.opacity = 1.0f;
        auto& s = layer.settings;
        s.styleMode = style;
        s.threshold = 0.6f;
        s.wearSeed = 77;
        s.textureStyle = 2;
        s.textureDepth = 0.6f;
        s.wearDepth = 0.6f;
        s.textureVariation = 0.4f;
        const auto request = doc.request (false);
        for (auto _ : state)
        {
            layer.markDirty();
            benchmark::DoNotOptimize (layer.getRenderedImage (request));
        }
        benchsupport::reportPeakMemory (state);
    }
}

static void BM_Aged_Render_1500x1500 (benchmark::State& s)          { agedRender (s, 1500, 1500, false); }
static void BM_Aged_Render_4000x3000 (benchmark::State& s)          { agedRender (s, 4000, 3000, false); }
static void BM_Aged_Composite_1500x1500 (benchmark::State& s)       { agedRender (s, 1500, 1500, true); }
static void BM_Aged_Composite_4000x3000 (benchmark::State& s)       { agedRender (s, 4000, 3000, true); }
static void BM_Abrasion_Wear_1500x1500 (benchmark::State& s)        { abrasionRender (s, 1500, 1500, 0); }
static void BM_Abrasion_Wear_4000x3000 (benchmark::State& s)        { abrasionRender (s, 4000, 3000, 0); }
static void BM_Abrasion_Relief_1500x1500 (benchmark::State& s)      { abrasionRender (s, 1500, 1500, 1); }
static void BM_Abrasion_Relief_4000x3000 (benchmark::State& s)      { abrasionRender (s, 4000, 3000, 1); }

BENCHMARK (BM_Aged_Render_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Aged_Render_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_Aged_Composite_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_Aged_Composite_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Abrasion_Wear_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Abrasion_Wear_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_Abrasion_Relief_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Abrasion_Relief_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (2);
