/*
 * Times four related paint effects with one set of templates, so that their figures can be
 * compared phase by phase. Phased<Effect> opens up an effect's stroke generation and drawing,
 * Document<Effect> stacks it over a photo with a common look, and the function templates time one
 * phase each. The phase benchmarks run an untimed composite first, since the phase methods work on
 * members that the effect holds from a render. A macro at the end turns each effect into named,
 * registered benchmarks for both picture sizes.
 */
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"

#include "bench/BenchSupport.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"

#include <benchmark/benchmark.h>

/* The Macchia family's full render of the 1500 x 1500 working image and of a 12 MP
   photo, and its three phases: stroke generation (foundation and, in Macchia, the
   paint-detail runs on the CPU), the dab pass (colour, height and relief passes on
   the GPU with read-back) and the composite (the lit-paint finishing passes over the
   layers below). Run it in one table with Impressionism's figures:
   velmoria_bench --benchmark_filter='Impressionism|Macchia|PetalStroke|Pointillism|BokehImpasto'.
   Needs the built content bundle and Debian's mate-backgrounds. */

namespace
{
    using benchsupport::reportPeakMemory;

    /** An effect of the family with its render phases reachable one by one (after one full render). */
    template <typename Effect>
    class Phased : public Effect
    {
    public:
        // Fills one list in painting order and returns its size, so the caller has to pass an
        // empty list for a true count.
        size_t generate (const RenderRequest& request, SpriteList& list)
        {
            // The this-> here and below is required: the base class is a template parameter, and
            // its members are not found by plain name.
            auto brush = this->loadMacchiaBrush (request);
            // Just the numbers of the sheet are used from here on, as the strokes take their image
            // from the brushSheet member. The reference that came with it is dropped, and a null
            // image is accepted.
            if (brush.sheet.image != nullptr)
                brush.sheet.image->release();
            // The foundation stroke size, from which the detail sizes follow: a sheet size of 10
            // gives 30 here, 18 for paint detail and 15 for extra detail.
            const float F = 3.0f * brush.sheet.size;
            // With brushThickness 0.5 and a sheet density of 1 this is (0.225 + 0.35) * 1.25 =
            // 0.72.
            const float D = (this->look.brushThickness * 0.45f + 0.35f) * brush.sheet.density * 1.25f;
            // There is no constant part, so a bristleStrength of 0 gives 0; 0.4 gives 0.3 of the
            // sheet's bristle.
            const float B = this->look.bristleStrength * 0.75f * brush.sheet.bristle;
            auto& source = *this->colorSource;
            auto& sheet = *this->brushSheet;
            this->generateStrokes (list, source, sheet, F, this->getFoundationDensity() * D, B, request);
            // An effect that answers false here has a list of foundation strokes alone, and its
            // dab count is not comparable with one that adds detail.
            if (this->usesPaintDetailPasses())
            {
                // The density grows with D: paintDetail 0.5 gives 1.125 * D, or about 0.81 for the
                // D of 0.72 above.
                this->generateStrokes (list, source, sheet, F * 0.6f, this->impressionism.paintDetail * 2.25f * D, B, request);
                // D plays no part here: brushThickness 0.5 and extraPaintDetail 0.25 give 0.75 *
                // 0.25 * 4 = 0.75, whatever the sheet's density.
                this->paintExtraDetailPass (list, source, sheet, F * 0.5f,
                                            (this->look.brushThickness * 0.5f + 0.5f) * this->impressionism.extraPaintDetail * 4.0f, B, request);
            }
            return list.sprites.size();
        }

        void drawDabs (SpriteList& list)
        {
            SpriteList none;
            // The startingFresh option goes with an empty list, so the real dabs are drawn by a
            // plain render that adds to the stroke image.
            this->spriteRenderer->render (this->strokeImage.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
            this->spriteRenderer->render (this->strokeImage.get(), &list, nullptr, SpriteRenderOptions());
        }
    };

    template <typename Effect>
    struct Document : benchsupport::EffectDocument
    {
        Document (int width, int height) : EffectDocument (width, height)
        {
            effect = this->stackOverPhoto (std::make_unique<Phased<Effect>>(), [] (Phased<Effect>& e)
            {
                // The shared look comes first, so that it cannot replace the values set after it.
                // All effects of the family get the same values, which keeps their timings
                // comparable.
                benchsupport::impressionistLook (e);
                e.look.spill = 0.3f;
                e.macchia.wetness = 0.0f;
                e.macchia.paintGloss = 0.3f;
                e.macchia.castShadowStrength = 0.4f;
            });
        }

        // Empties the stack while the base class's manager is still alive; effect is not to be
        // touched afterwards.
        ~Document() override { manager.clearLayers (true, true); }

        Phased<Effect>* effect = nullptr;
    };

    template <typename Effect>
    void fullRender (benchmark::State& state, int width, int height)
    {
        Document<Effect> doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        // Here the whole render is timed, so no warming composite comes before it.
        benchsupport::renderEachIteration (state, doc, *doc.effect);
        reportPeakMemory (state);
    }

    template <typename Effect>
    void strokeGeneration (benchmark::State& state, int width, int height)
    {
        Document<Effect> doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        // The first render prepares the colour source and brush sheet for generate(), and its cost
        // stays out of the figures.
        doc.manager.renderComposite (nullptr, false, false);
        const auto request = doc.request();
        size_t dabs = 0;
        for (auto _ : state)
        {
            // A list kept across iterations would go on growing; this one starts empty, and its
            // allocations are timed with the strokes.
            SpriteList list;
            dabs = doc.effect->generate (request, list);
        }
        state.counters["dabs"] = (double) dabs;
    }

    template <typename Effect>
    void dabPass (benchmark::State& state, int width, int height)
    {
        Document<Effect> doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        doc.manager.renderComposite (nullptr, false, false);
        const auto request = doc.request();
        SpriteList list;
        // The strokes are made before the loop, which then draws one unchanging list. The count is
        // reported so that draw time can be set against the number of dabs.
        const auto dabs = doc.effect->generate (request, list);
        for (auto _ : state)
            doc.effect->drawDabs (list);
        state.counters["dabs"] = (double) dabs;
    }

    template <typename Effect>
    void composite (benchmark::State& state, int width, int height)
    {
        Document<Effect> doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        doc.manager.renderComposite (nullptr, false, false);
        const auto request = doc.request();
        // The result must count as used, or the compiler could drop work whose value nobody reads.
        for (auto _ : state)
            benchmark::DoNotOptimize (doc.effect->getRenderedImage (request)); // clean: the lit paint of the region only
    }
}

// Name is pasted into the function names and Effect becomes the template argument. Four phases at
// two sizes make eight functions, and a new phase needs both a function line and a BENCHMARK line
// here. The last line carries no backslash, as it ends the macro.
#define VELMORIA_FAMILY_BENCH(Name, Effect) \
    static void BM_##Name##_FullRender_1500x1500 (benchmark::State& s)       { fullRender<Effect> (s, 1500, 1500); } \
    static void BM_##Name##_FullRender_4000x3000 (benchmark::State& s)       { fullRender<Effect> (s, 4000, 3000); } \
    static void BM_##Name##_StrokeGeneration_1500x1500 (benchmark::State& s) { strokeGeneration<Effect> (s, 1500, 1500); } \
    static void BM_##Name##_StrokeGeneration_4000x3000 (benchmark::State& s) { strokeGeneration<Effect> (s, 4000, 3000); } \
    static void BM_##Name##_DabPass_1500x1500 (benchmark::State& s)          { dabPass<Effect> (s, 1500, 1500); } \
    static void BM_##Name##_DabPass_4000x3000 (benchmark::State& s)          { dabPass<Effect> (s, 4000, 3000); } \
    static void BM_##Name##_Composite_1500x1500 (benchmark::State& s)        { composite<Effect> (s, 1500, 1500); } \
    static void BM_##Name##_Composite_4000x3000 (benchmark::State& s)        { composite<Effect> (s, 4000, 3000); } \
    BENCHMARK (BM_##Name##_FullRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime(); \
    BENCHMARK (BM_##Name##_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime(); \
    BENCHMARK (BM_##Name##_StrokeGeneration_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime(); \
    BENCHMARK (BM_##Name##_StrokeGeneration_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime(); \
    BENCHMARK (BM_##Name##_DabPass_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime(); \
    BENCHMARK (BM_##Name##_DabPass_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime(); \
    BENCHMARK (BM_##Name##_Composite_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime(); \
    BENCHMARK (BM_##Name##_Composite_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();

// The first argument decides the reported name, such as BM_Macchia_FullRender_1500x1500, so
// changing it changes which filters match.
VELMORIA_FAMILY_BENCH (Macchia, Macchia)
VELMORIA_FAMILY_BENCH (PetalStroke, PetalStrokeEffect)
VELMORIA_FAMILY_BENCH (Pointillism, PointillismD)
VELMORIA_FAMILY_BENCH (BokehImpasto, BokehImpastoEffect)
