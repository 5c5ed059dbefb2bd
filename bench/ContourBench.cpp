#include "finishing/contours/Tratto.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

/* Pen contours on a nature photo of mate-backgrounds: the extraction of the contour
   mask (line art, the new layer's edge type, and the Sobel extraction), and a whole
   render with the lost-edge fade and the composite (contours cached, as a colour or
   opacity change renders them), at the 1500 x 1500 working size and at 12 MP. */

namespace
{
    using Document = benchsupport::EffectDocument;

    void look (Tratto& layer, int edgeType)
    {
        auto& s = layer.settings;
        s.edgeType = edgeType;
        s.smoothing = 0.6f;
        s.outlineSize = 0.6f;
        s.tensorSmoothing = 0.3f;
        s.lostEdges = 0.3f;
    }

    void extraction (benchmark::State& state, int width, int height, int edgeType)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        Tratto layer;
        layer.visitOwner (&doc);
        look (layer, edgeType);
        const auto request = doc.request (false);
        for (auto _ : state)
        {
            layer.freeCachedImages();
            layer.updateContourMask (request);
        }
        benchsupport::reportPeakMemory (state);
    }

    void cachedRender (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        Tratto layer;
        layer.visitOwner (&doc);
        look (layer, 6);
        const auto request = doc.request (false);
        layer.getRenderedImage (request);
        float fade = 0.5f;
        for (auto _ : state)
        {
            layer.settings.lostEdges = (fade = 1.5f - fade) * 0.4f;   // a new fade each time
            layer.markDirty();
            benchmark::DoNotOptimize (layer.getRenderedImage (request));
        }
    }
}

static void BM_Contours_LineArt_1500x1500 (benchmark::State& s)     { extraction (s, 1500, 1500, 6); }
static void BM_Contours_LineArt_4000x3000 (benchmark::State& s)     { extraction (s, 4000, 3000, 6); }
static void BM_Contours_Sobel_1500x1500 (benchmark::State& s)       { extraction (s, 1500, 1500, 0); }
static void BM_Contours_Sobel_4000x3000 (benchmark::State& s)       { extraction (s, 4000, 3000, 0); }
static void BM_Contours_Render_1500x1500 (benchmark::State& s)      { cachedRender (s, 1500, 1500); }
static void BM_Contours_Render_4000x3000 (benchmark::State& s)      { cachedRender (s, 4000, 3000); }

BENCHMARK (BM_Contours_LineArt_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Contours_LineArt_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_Contours_Sobel_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_Contours_Sobel_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Contours_Render_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_Contours_Render_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3);
