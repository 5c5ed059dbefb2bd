// Glaze D and Background Paint: the whole render of a 12 MP nature photo (strokes,
// GPU passes and composite), the effect marked dirty before each run.

#include "bench/BenchSupport.h"

#include "optional/imaging/glazed/GlazeDEffect.h"
#include "optional/imaging/smudge/SmudgeEffect.h"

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
                e.seed = 42.0f;
                e.mBrushSize = 0.4f;
                e.brushThickness = 0.75f;
                e.mVariation = 0.3f;
                e.bristleStrength = 0.6f;
                e.bristleDepth = 0.3f;
                e.canvasDepth = 0.4f;
                e.overlayStrength = 0.0f;
            });
        }

        ~Document() override { manager.clearLayers (true, true); }

        VelmoriaEffect* effect = nullptr;
    };

    void fullRender (benchmark::State& state, const std::function<std::unique_ptr<VelmoriaEffect>()>& make)
    {
        Document doc (kPhotoWidth, kPhotoHeight, make());
        if (! skipUnlessReady (state, doc))
            return;
        renderEachIteration (state, doc, *doc.effect);
        reportMegapixelsPerSecond (state);
        reportPeakMemory (state);
    }

    std::unique_ptr<VelmoriaEffect> glazeD (int style)
    {
        auto e = std::make_unique<GlazeDEffect>();
        e->glazeStyle = style;
        return e;
    }
}

static void BM_GlazeD_Knife_FullRender_4000x3000 (benchmark::State& s)     { fullRender (s, [] { return glazeD (0); }); }
static void BM_GlazeD_Original_FullRender_4000x3000 (benchmark::State& s)  { fullRender (s, [] { return glazeD (4); }); }
static void BM_BackgroundPaint_FullRender_4000x3000 (benchmark::State& s)
{
    fullRender (s, [] { return std::unique_ptr<VelmoriaEffect> (std::make_unique<SmudgeEffect>()); });
}

BENCHMARK (BM_GlazeD_Knife_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_GlazeD_Original_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_BackgroundPaint_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
