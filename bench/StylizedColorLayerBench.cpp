/*
 * Times two layers through their public render call on a document of a given size. Both functions
 * follow the same path: build the document, leave early if it is not ready, attach the layer to
 * its owner, configure it and make one request that all passes share. Inside the loop the layer is
 * invalidated before rendering, since an unchanged layer could otherwise answer from its cache.
 * Counters read after the loop tell how much work the layer did.
 */
#include "finishing/signature/SignatureMask.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

/* The stylized colour layer over a photo of the working size and of 12 MP: a full
   render with a fresh region analysis, the repaint after a colour-mode change (the
   cached analysis reused), and the custom-palette mode; and the signature layer's
   render at 12 MP. Needs the built content bundle and Debian's mate-backgrounds. */

namespace
{
    using Document = benchsupport::EffectDocument;

    // Chooses what is invalidated between renders, and thereby how much of the earlier work may be
    // reused.
    enum class Pass { analysis, colourRepaint, customPalette };

    void stylizedColor (benchmark::State& state, int width, int height, Pass pass)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        StylizedColorEffect layer;
        layer.visitOwner (&doc);
        layer.settings.simplificationEnabled = true;
        layer.chooseColorModeItem (pass == Pass::customPalette ? 8 : 4);
        const auto request = doc.request (false);
        // This untimed render gives the repaint passes an analysis to reuse and takes first-use
        // work out of the timing. Any analysis it makes is included in the counter read after the
        // loop.
        benchmark::DoNotOptimize (layer.getRenderedImage (request));

        int mode = 4;
        for (auto _ : state)
        {
            if (pass == Pass::analysis)
                layer.invalidate (true);
            else
            {
                // The item alternates between 6 and 4, starting from the 4 chosen above, so each
                // pass really changes the mode: five iterations give 6, 4, 6, 4, 6. The custom
                // palette keeps item 8 and is only invalidated.
                if (pass == Pass::colourRepaint)
                    layer.chooseColorModeItem (mode = (mode == 4 ? 6 : 4));
                layer.invalidate (false);
            }
            benchmark::DoNotOptimize (layer.getRenderedImage (request));
        }
        state.counters["analyses"] = (double) layer.getAnalysisCount();
        benchsupport::reportPeakMemory (state);
    }

    // Unlike stylizedColor, this renders nothing before the loop, so the first timed pass also
    // carries any first-use cost.
    void signatureRender (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        VelmoriaSignatureLayer layer;
        layer.visitOwner (&doc);
        layer.settings.text = "Velmoria";
        layer.settings.currentSelectedFont = signatureFontItemId (kDefaultSignatureFont);
        // The placement scales with the document: at 4000 x 3000 the centre is (3000, 2550) and
        // the second pair is (1400, 360).
        layer.settings.edgePlacement.createFromCentreScale ({ width * 0.75f, height * 0.85f }, { width * 0.35f, height * 0.12f }, 0.0);
        layer.settings.seed = 5.0f;
        const auto request = doc.request (false);
        for (auto _ : state)
        {
            layer.markDirty();
            benchmark::DoNotOptimize (layer.getRenderedImage (request));
        }
        state.counters["dabs"] = (double) layer.getLastDabCount();
    }
}

// The registration macro needs functions that take only the state, so these wrappers bind size and
// pass.
static void BM_StylizedColor_Analysis_1500x1500 (benchmark::State& s)       { stylizedColor (s, 1500, 1500, Pass::analysis); }
static void BM_StylizedColor_Analysis_4000x3000 (benchmark::State& s)       { stylizedColor (s, 4000, 3000, Pass::analysis); }
static void BM_StylizedColor_ColourRepaint_1500x1500 (benchmark::State& s)  { stylizedColor (s, 1500, 1500, Pass::colourRepaint); }
static void BM_StylizedColor_ColourRepaint_4000x3000 (benchmark::State& s)  { stylizedColor (s, 4000, 3000, Pass::colourRepaint); }
static void BM_StylizedColor_CustomPalette_1500x1500 (benchmark::State& s)  { stylizedColor (s, 1500, 1500, Pass::customPalette); }
static void BM_StylizedColor_CustomPalette_4000x3000 (benchmark::State& s)  { stylizedColor (s, 4000, 3000, Pass::customPalette); }
static void BM_Signature_Render_4000x3000 (benchmark::State& s)             { signatureRender (s, 4000, 3000); }

// A fixed iteration count replaces the library's own choice, which keeps slow renders bounded; the
// reported time is the mean over these few passes.
BENCHMARK (BM_StylizedColor_Analysis_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_StylizedColor_Analysis_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_StylizedColor_ColourRepaint_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_StylizedColor_ColourRepaint_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_StylizedColor_CustomPalette_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_StylizedColor_CustomPalette_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Signature_Render_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (3);
