/*
 * Times a whole Impressionism render and its separate phases at two picture sizes. A benchmark
 * builds a Document, which stacks the effect over a photo, and leaves early when skipUnlessReady
 * says no. The phase benchmarks then run one untimed composite, because the phase methods read the
 * colour source, brush sheet, sprite renderer and stroke image that the effect holds as members.
 * Stroke generation fills two sprite lists and the dab pass draws them, base first, so that
 * benchmark generates them once before its timed loop.
 */
#include "effects/impressionism/Impressionism.h"

#include "bench/BenchSupport.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"

#include <benchmark/benchmark.h>

/* Impressionism's full render of the 1500 x 1500 working image and of a 12 MP
   photo, and its three phases: stroke generation (base, main, paint-detail and
   extra-detail runs on the CPU), the dab pass (GPU draw and read-back) and the
   composite over the layers below. Run it beside the base effect's figures:
   velmoria_bench --benchmark_filter='AllaPrima|Impressionism'. Needs the built
   content bundle (VelmoriaStudio.bin in the working folder, or the path in
   VELMORIA_CONTENT_BUNDLE) and Debian's mate-backgrounds. */

namespace
{
    using benchsupport::reportPeakMemory;

    /** Impressionism with its render phases reachable one by one (after one full render). */
    class PhasedImpressionism : public Impressionism
    {
    public:
        // Returns the dab count of both lists together. Callers pass empty lists, or older dabs
        // would be counted too.
        size_t generate (const RenderRequest& request, SpriteList& base, SpriteList& list)
        {
            // The strokes below read the brushSheet member; from the style just its size, density
            // and bristle are used, so its image reference is dropped at once.
            auto style = loadStyleBrushSheet (request);
            if (style.image != nullptr)
                style.image->release();
            // With a style density of 1 and brushThickness 0.5, d is 1.25, mainDensity (0.225 +
            // 0.35) * 1.25 = 0.72 and baseDensity (0.2 + 0.35) * 1.375 = 0.76.
            const double d = (double) style.density * 1.25;
            const float mainDensity = (float) ((look.brushThickness * 0.45f + 0.35f) * d);
            const float baseDensity = (float) ((look.brushThickness * 0.4f + 0.35f) * (d * 1.1));
            // The 0.5 keeps half the style's bristle even at bristleStrength 0; 0.4 gives 0.8 of
            // it.
            const float strength = (look.bristleStrength * 0.75f + 0.5f) * style.bristle;
            paintBasePass (base, *colorSource, *brushSheet, style.size, baseDensity, strength, request);
            generateStrokes (list, *colorSource, *brushSheet, style.size, mainDensity, strength, request);
            // Finer dabs at 0.6 of the size go into the same list after the main run. Their
            // density follows mainDensity: paintDetail 0.5 gives 0.75 of it.
            generateStrokes (list, *colorSource, *brushSheet, style.size * 0.6f, impressionism.paintDetail * 1.5f * mainDensity, strength, request);
            // Unlike the runs above, this density leaves out d: brushThickness 0.5 and
            // extraPaintDetail 0.25 give 0.75 * 0.5 = 0.375.
            paintExtraDetailPass (list, *colorSource, *brushSheet, style.size,
                                  (look.brushThickness * 0.5f + 0.5f) * (impressionism.extraPaintDetail * 2.0f), strength, request);
            return base.sprites.size() + list.sprites.size();
        }

        void drawDabs (SpriteList& base, SpriteList& list)
        {
            SpriteList none;
            // The empty list adds no dabs and is there to carry startingFresh. The next two
            // renders must not have that option, as they add to the same stroke image.
            spriteRenderer->render (strokeImage.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
            spriteRenderer->render (strokeImage.get(), &base, nullptr, SpriteRenderOptions());
            spriteRenderer->render (strokeImage.get(), &list, nullptr, SpriteRenderOptions());
        }
    };

    struct Document : benchsupport::EffectDocument
    {
        Document (int width, int height) : EffectDocument (width, height)
        {
            // The unique_ptr gives the effect away; the plain pointer that comes back is kept to
            // reach the phase methods.
            effect = stackOverPhoto (std::make_unique<PhasedImpressionism>(),
                                     benchsupport::impressionistLook<PhasedImpressionism>);
        }

        // A derived destructor runs before the base class is torn down, so the layers leave while
        // manager still exists. The effect pointer must not be used after this.
        ~Document() override { manager.clearLayers (true, true); }

        PhasedImpressionism* effect = nullptr;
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
        // Fills the members that generate() reads, outside the timing.
        doc.manager.renderComposite (nullptr, false, false);
        const auto request = doc.request();
        size_t dabs = 0;
        for (auto _ : state)
        {
            // New lists in each iteration keep the dabs from piling up; building and freeing them
            // is part of the measured time.
            SpriteList base, list;
            dabs = doc.effect->generate (request, base, list);
        }
        // The count of the last iteration, not a sum over all of them.
        state.counters["dabs"] = (double) dabs;
    }

    void dabPass (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        doc.manager.renderComposite (nullptr, false, false);
        const auto request = doc.request();
        SpriteList base, list;
        // Generated once and untimed, so that the loop measures drawing the same dabs again and
        // again.
        const auto dabs = doc.effect->generate (request, base, list);
        for (auto _ : state)
            doc.effect->drawDabs (base, list);
        state.counters["dabs"] = (double) dabs;
    }

    void composite (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        // Gets the strokes painted beforehand, so that the loop is left with the composite.
        doc.manager.renderComposite (nullptr, false, false);
        const auto request = doc.request();
        for (auto _ : state)
            benchmark::DoNotOptimize (doc.effect->getRenderedImage (request)); // clean: recomposites the region only
    }
}

static void BM_Impressionism_FullRender_1500x1500 (benchmark::State& s)      { fullRender (s, 1500, 1500); }
static void BM_Impressionism_FullRender_4000x3000 (benchmark::State& s)      { fullRender (s, 4000, 3000); }
static void BM_Impressionism_StrokeGeneration_1500x1500 (benchmark::State& s) { strokeGeneration (s, 1500, 1500); }
static void BM_Impressionism_StrokeGeneration_4000x3000 (benchmark::State& s) { strokeGeneration (s, 4000, 3000); }
static void BM_Impressionism_DabPass_1500x1500 (benchmark::State& s)         { dabPass (s, 1500, 1500); }
static void BM_Impressionism_DabPass_4000x3000 (benchmark::State& s)         { dabPass (s, 4000, 3000); }
static void BM_Impressionism_Composite_1500x1500 (benchmark::State& s)       { composite (s, 1500, 1500); }
static void BM_Impressionism_Composite_4000x3000 (benchmark::State& s)       { composite (s, 4000, 3000); }

// The iteration count is fixed instead of being chosen by the library. Real time is reported
// because CPU time would miss the waits for the GPU.
BENCHMARK (BM_Impressionism_FullRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_Impressionism_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_Impressionism_StrokeGeneration_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_Impressionism_StrokeGeneration_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_Impressionism_DabPass_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_Impressionism_DabPass_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_Impressionism_Composite_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_Impressionism_Composite_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
