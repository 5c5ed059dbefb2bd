// Glaze D and Background Paint: the whole render of a nature photo (strokes, GPU passes
// and composite), the effect marked dirty before each run. Glaze D at the working size
// (1500 x 1500) and at 12 MP reports the wall time of each of its passes per render as
// counters ("<phase> ms": colour source, manual mask, brush sheet, stroke generation,
// renderer set-up, height pass, lighting, release, glaze composite), and the hash of its
// composite (see reportCompositeHash).

#include "bench/BenchSupport.h"

#include "optional/imaging/glazed/GlazeDEffect.h"
#include "optional/imaging/smudge/SmudgeEffect.h"

#include <cstdint>
#include <cstdio>
#include <functional>

namespace
{
    using namespace benchsupport;

    /** The photo under one effect with a fixed look. */
    struct Document : EffectDocument
    {
        Document (int width, int height, std::unique_ptr<VelmoriaEffect> layer) : EffectDocument (width, height)
        {
            effect = stackOverPhoto (std::move (layer), [] (VelmoriaEffect& e)
            {
                e.look.seed = 42.0f;
                e.look.mBrushSize = 0.4f;
                e.look.brushThickness = 0.75f;
                e.look.mVariation = 0.3f;
                e.look.bristleStrength = 0.6f;
                e.look.bristleDepth = 0.3f;
                e.look.canvasDepth = 0.4f;
                e.look.overlayStrength = 0.0f;
            });
        }

        ~Document() override { manager.clearLayers (true, true); }

        VelmoriaEffect* effect = nullptr;
    };

    /** The last render's composite, hashed (FNV-1a over its pixels), on the error stream
        in full and as the counter "composite hash" (its top 52 bits): builds that should
        paint the same bytes are compared by it. Composited again, untimed, without a
        render (the effect is clean). */
    void reportCompositeHash (benchmark::State& state, EffectDocument& doc)
    {
        const auto* composite = doc.manager.renderComposite (nullptr, false, false);
        if (composite == nullptr || composite->pixels == nullptr)
            return;
        std::uint64_t hash = 14695981039346656037ull;
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (composite->pixels);
        const size_t count = (size_t) composite->width * (size_t) composite->height * 4;
        for (size_t i = 0; i < count; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        std::fprintf (stderr, "composite %dx%d hash %llu\n", composite->width, composite->height, (unsigned long long) hash);
        state.counters["composite hash"] = (double) (hash >> 12);
    }

    void fullRender (benchmark::State& state, const std::function<std::unique_ptr<VelmoriaEffect>()>& make)
    {
        Document doc (kPhotoWidth, kPhotoHeight, make());
        if (! skipUnlessReady (state, doc))
            return;
        renderEachIteration (state, doc, *doc.effect);
        reportMegapixelsPerSecond (state);
        reportPeakMemory (state);
    }

    void renderByPass (benchmark::State& state, int width, int height, std::unique_ptr<VelmoriaEffect> effect)
    {
        Document doc (width, height, std::move (effect));
        if (! skipUnlessReady (state, doc))
            return;
        renderEachIterationWithPhaseTimes (state, doc, *doc.effect);
        reportPeakMemory (state);
        reportCompositeHash (state, doc);
    }

    std::unique_ptr<VelmoriaEffect> glazeD (int style)
    {
        auto e = std::make_unique<GlazeDEffect>();
        e->glaze.glazeStyle = style;
        return e;
    }
}

static void BM_GlazeD_Knife_FullRender_1500x1500 (benchmark::State& s)     { renderByPass (s, 1500, 1500, glazeD (0)); }
static void BM_GlazeD_Knife_FullRender_4000x3000 (benchmark::State& s)     { renderByPass (s, 4000, 3000, glazeD (0)); }
static void BM_GlazeD_Original_FullRender_1500x1500 (benchmark::State& s)  { renderByPass (s, 1500, 1500, glazeD (4)); }
static void BM_GlazeD_Original_FullRender_4000x3000 (benchmark::State& s)  { renderByPass (s, 4000, 3000, glazeD (4)); }
static void BM_BackgroundPaint_FullRender_4000x3000 (benchmark::State& s)
{
    fullRender (s, [] { return std::unique_ptr<VelmoriaEffect> (std::make_unique<SmudgeEffect>()); });
}

BENCHMARK (BM_GlazeD_Knife_FullRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_GlazeD_Knife_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_GlazeD_Original_FullRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_GlazeD_Original_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_BackgroundPaint_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
