/*
 * Times the canvas effect's final pass, its render, and the soft paint layer's render through
 * three shared bodies, with thin wrappers choosing the variant. A body first builds a document and
 * returns before the timing loop if that document is not ready. It then ties the effect or layer
 * to the document, sets its values and marks it dirty where work must be redone. What happens
 * before the loop or inside it decides which cached results the timing includes.
 */
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/softpaint/OriginalLayer.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

/* The canvas layer's final pass over a finished 12 MP painting (oil-study edge with
   underpainting), its render (edge mask, edge strokes and lit canvas), and the soft
   paint render of the 1500 x 1500 working image. Needs the built content bundle
   (VelmoriaStudio.bin in the working folder, or the path in VELMORIA_CONTENT_BUNDLE)
   and Debian's mate-backgrounds. */

namespace
{
    using Document = benchsupport::EffectDocument;

    // Returns a canvas tied to the document and its manager by address. The callers declare the
    // document first, so the canvas, destroyed in reverse order, goes before it.
    std::unique_ptr<CanvasEffectV2> makeCanvas (Document& doc)
    {
        auto canvas = std::make_unique<CanvasEffectV2>();
        canvas->visitOwner (&doc);
        canvas->visitManager (&doc.manager);
        auto& s = canvas->settings;
        s.edgeStyle = 3;
        s.edgeVariation = 0.3f;
        s.underpaintStrength = 0.8f;
        s.canvasDepth = 0.5f;
        placeOverImage (s.edgePlacement, doc.photo->width, doc.photo->height);
        // Comes after the settings and placement, so the edge is marked stale with its final
        // values in place.
        canvas->markEdgeDirty();
        return canvas;
    }

    void canvasFinalPass (benchmark::State& state, bool highResolution)
    {
        Document doc (4000, 3000);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        auto canvas = makeCanvas (doc);
        auto request = doc.request (highResolution);
        // One render before the loop, so the first timed final pass does not also pay for
        // producing the layer's image.
        canvas->getRenderedImage (request);
        for (auto _ : state)
            benchmark::DoNotOptimize (canvas->applyFinalPass (request));
    }

    void canvasRender (benchmark::State& state)
    {
        Document doc (4000, 3000);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        auto canvas = makeCanvas (doc);
        const auto request = doc.request (false);
        for (auto _ : state)
        {
            // Marked again on each pass; otherwise later passes could reuse the edge made by the
            // first one.
            canvas->markEdgeDirty();
            canvas->render (request);
        }
    }

    // With keepTensor false the cached images are dropped before each render, so the time includes
    // rebuilding them. With true they survive from pass to pass, and the first pass still has to
    // fill them.
    void softPaintRender (benchmark::State& state, bool keepTensor)
    {
        Document doc (1500, 1500);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        OriginalLayer layer;
        layer.visitOwner (&doc);
        layer.saturation = 0.5f;
        layer.softPaintStrength = 0.85f;
        layer.resetMaskToFull();
        const auto request = doc.request (false);
        for (auto _ : state)
        {
            if (! keepTensor)
                layer.freeCachedImages();
            // Needed in both variants, since getRenderedImage is asked for the same request every
            // time and a layer that is not dirty could hand back its earlier result.
            layer.markDirty();
            benchmark::DoNotOptimize (layer.getRenderedImage (request));
        }
    }
}

static void BM_Canvas_FinalPass_Preview_4000x3000 (benchmark::State& s)  { canvasFinalPass (s, false); }
static void BM_Canvas_FinalPass_HighRes_4000x3000 (benchmark::State& s)  { canvasFinalPass (s, true); }
static void BM_Canvas_RenderWithOilStudyEdge_4000x3000 (benchmark::State& s) { canvasRender (s); }
static void BM_SoftPaint_Render_1500x1500 (benchmark::State& s)           { softPaintRender (s, false); }
static void BM_SoftPaint_RenderCachedTensor_1500x1500 (benchmark::State& s) { softPaintRender (s, true); }

// A fixed iteration count replaces the library's own search for one, which keeps these slow cases
// short.
BENCHMARK (BM_Canvas_FinalPass_Preview_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Canvas_FinalPass_HighRes_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Canvas_RenderWithOilStudyEdge_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_SoftPaint_Render_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_SoftPaint_RenderCachedTensor_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3);
