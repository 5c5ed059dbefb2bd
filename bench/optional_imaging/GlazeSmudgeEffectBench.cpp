// Glaze D and Background Paint: the whole render of a 12 MP nature photo (strokes,
// GPU passes and composite), the effect marked dirty before each run.

#include "bench/BenchSupport.h"

#include "optional/imaging/glazed/GlazeDEffect.h"
#include "optional/imaging/smudge/SmudgeEffect.h"

#include "imaging/fields/StrokeFields.h"

#include <functional>

namespace
{
    using namespace benchsupport;

    /** The photo under one effect with a fixed look. */
    struct Document : EffectDocument
    {
        Document (int width, int height, std::unique_ptr<VelmoriaEffect> layer) : EffectDocument (width, height)
        {
            if (photo == nullptr)
                return;
            rebuildStrokeFields (*photo);
            manager.setCallback (this);
            manager.addLayer (new PhotoLayer (photo.get()));
            effect = layer.release();
            effect->visitOwner (this);
            effect->seed = 42.0f;
            effect->mBrushSize = 0.4f;
            effect->brushThickness = 0.75f;
            effect->mVariation = 0.3f;
            effect->bristleStrength = 0.6f;
            effect->bristleDepth = 0.3f;
            effect->canvasDepth = 0.4f;
            effect->overlayStrength = 0.0f;
            manager.addLayer (effect);
        }

        ~Document() override { manager.clearLayers (true, true); }

        VelmoriaEffect* effect = nullptr;
    };

    void fullRender (benchmark::State& state, const std::function<std::unique_ptr<VelmoriaEffect>()>& make)
    {
        Document doc (kPhotoWidth, kPhotoHeight, make());
        if (! skipUnlessReady (state, doc))
            return;
        for (auto _ : state)
        {
            doc.effect->markDirty();
            benchmark::DoNotOptimize (doc.manager.renderComposite (nullptr, false, false));
        }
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
