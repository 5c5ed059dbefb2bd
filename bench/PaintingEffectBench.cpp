/*
 * Times the painting effect at two picture sizes, whole and split into stages, so that a change in
 * the total can be traced to one stage. Each benchmark builds a Document, returns early if it is
 * not ready and only then enters the timed loop. The three stage benchmarks call renderOnce first,
 * because PhasedEffect works on the colour source, brush sheet and stroke image the effect already
 * holds.
 */
#include "layers/effect/VelmoriaEffect.h"

#include "bench/BenchSupport.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"

#include <benchmark/benchmark.h>

/* The painting effect's full render of the 1500 x 1500 working image and of a
   12 MP photo, and its three phases: stroke generation (CPU), the dab pass (GPU
   draw and read-back) and the composite over the layers below. Needs the built
   content bundle (VelmoriaStudio.bin in the working folder, or the path in
   VELMORIA_CONTENT_BUNDLE) and Debian's mate-backgrounds. */

namespace
{
    using benchsupport::reportPeakMemory;

    /** The effect with its render phases reachable one by one. */
    class PhasedEffect : public VelmoriaEffect
    {
    public:
        // Returns the number of sprites in list afterwards. colorSource and brushSheet must
        // already be set, so callers render once before.
        size_t generate (const RenderRequest& request, SpriteList& list)
        {
            // Only the style's numbers are used below, so the image reference that comes with them
            // is given back at once instead of piling up over the iterations.
            auto style = loadStyleBrushSheet (request);
            if (style.image != nullptr)
                style.image->release();
            // The look scales the style's own values: this bench's thickness of 0.75 gives a
            // density factor of 0.75 * 0.9 + 0.4 = 1.075, and its bristle strength of 0.6 gives
            // 0.6 * 0.75 + 0.25 = 0.7.
            const float density = style.density * (look.brushThickness * 0.9f + 0.4f);
            const float bristle = (look.bristleStrength * 0.75f + 0.25f) * style.bristle;
            generateStrokes (list, *colorSource, *brushSheet, style.size, density, bristle, request);
            return list.sprites.size();
        }

        void drawDabs (SpriteList& list)
        {
            // The empty list is drawn with startingFresh so that the dabs land on a restarted
            // stroke image, not over those of the previous iteration. Both draws count towards the
            // timed pass.
            SpriteList none;
            spriteRenderer->render (strokeImage.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
            spriteRenderer->render (strokeImage.get(), &list, nullptr, SpriteRenderOptions());
        }
    };

    /** A document of the given size made from a nature photo, with its stroke fields. */
    struct Document : benchsupport::EffectDocument
    {
        Document (int width, int height) : EffectDocument (width, height)
        {
            effect = stackOverPhoto (std::make_unique<PhasedEffect>(), [] (PhasedEffect& e)
            {
                e.look.seed = 42.0f;
                e.look.mBrushSize = 0.4f;
                e.look.brushThickness = 0.75f;
                e.look.bristleStrength = 0.6f;
                e.look.bristleDepth = 0.5f;
                e.look.canvasDepth = 0.4f;
            });
        }

        // Runs before the base class's members are destroyed, so manager is still alive here.
        ~Document() override { manager.clearLayers (true, true); }

        /** Renders the composite once, so the effect's caches are warm, and gives the request of the photo. */
        RenderRequest renderOnce()
        {
            manager.renderComposite (nullptr, false, false);
            return request();
        }

        PhasedEffect* effect = nullptr;
    };

    void fullRender (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        benchsupport::renderEachIteration (state, doc, *doc.effect);
        reportPeakMemory (state);
    }

    void strokeGeneration (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        const auto request = doc.renderOnce();
        size_t dabs = 0;
        for (auto _ : state)
        {
            // A new list per iteration keeps strokes from adding up; building and freeing it is
            // part of the measured time.
            SpriteList list;
            dabs = doc.effect->generate (request, list);
        }
        state.counters["dabs"] = (double) dabs;
    }

    void dabPass (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        const auto request = doc.renderOnce();
        // Filled once outside the loop, so stroke generation stays untimed and each iteration
        // draws the same dabs.
        SpriteList list;
        doc.effect->generate (request, list);
        for (auto _ : state)
            doc.effect->drawDabs (list);
        state.counters["dabs"] = (double) list.size();
    }

    void composite (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        // Without this earlier render, the first iteration would also pay for strokes and dabs and
        // raise the mean.
        const auto request = doc.renderOnce();
        for (auto _ : state)
            benchmark::DoNotOptimize (doc.effect->getRenderedImage (request)); // clean: recomposites the region only
    }
}

// BENCHMARK registers functions that take only the state, hence one wrapper per size. The larger
// picture has 12 / 2.25 = 5.3 times the pixels of the smaller.
static void BM_AllaPrima_FullRender_1500x1500 (benchmark::State& s)      { fullRender (s, 1500, 1500); }
static void BM_AllaPrima_FullRender_4000x3000 (benchmark::State& s)      { fullRender (s, 4000, 3000); }
static void BM_AllaPrima_StrokeGeneration_1500x1500 (benchmark::State& s) { strokeGeneration (s, 1500, 1500); }
static void BM_AllaPrima_StrokeGeneration_4000x3000 (benchmark::State& s) { strokeGeneration (s, 4000, 3000); }
static void BM_AllaPrima_DabPass_1500x1500 (benchmark::State& s)         { dabPass (s, 1500, 1500); }
static void BM_AllaPrima_DabPass_4000x3000 (benchmark::State& s)         { dabPass (s, 4000, 3000); }
static void BM_AllaPrima_Composite_1500x1500 (benchmark::State& s)       { composite (s, 1500, 1500); }
static void BM_AllaPrima_Composite_4000x3000 (benchmark::State& s)       { composite (s, 4000, 3000); }

// Wall time is reported because time spent waiting for the GPU does not show up as processor time.
BENCHMARK (BM_AllaPrima_FullRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AllaPrima_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AllaPrima_StrokeGeneration_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_AllaPrima_StrokeGeneration_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_AllaPrima_DabPass_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AllaPrima_DabPass_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AllaPrima_Composite_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_AllaPrima_Composite_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
