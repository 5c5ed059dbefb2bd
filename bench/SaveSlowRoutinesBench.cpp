#include "effects/macchia/Macchia.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "gpu/tiled/LineArt.h"

#include "bench/BenchSupport.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/PhaseTimes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

/* The routines a 12 MP save spends its time in after Randomize Painting, one by one:
   Oil Contours' outline (line art over the whole photo, its flow smoothing tiled on
   the GPU) and Macchia's full-size render (dab pass and lit paint), each with the
   wall and processor time of its phases as counters ("<phase> ms", "<phase> cpu ms";
   the processor time tells more on a shared machine). The whole stack after
   Randomize is saveRenderAfterRandomize in ShellRenderBench.cpp. Needs the built
   content bundle and Debian's mate-backgrounds. */

namespace
{
    /** Runs body once per iteration with phase timing on, and reports every phase per iteration. */
    template <typename Body>
    void timePhases (benchmark::State& state, Body&& body)
    {
        const bool wasTiming = PhaseTimes::isEnabled();
        PhaseTimes::setEnabled (true);
        PhaseTimes::reset();
        for (auto _ : state)
            body();
        PhaseTimes::setEnabled (wasTiming);
        const double runs = (double) std::max<benchmark::IterationCount> (state.iterations(), 1);
        for (const auto& phase : PhaseTimes::snapshot())
        {
            state.counters[phase.name + " ms"] = phase.wallSeconds * 1000.0 / runs;
            state.counters[phase.name + " cpu ms"] = phase.cpuSeconds * 1000.0 / runs;
        }
        PhaseTimes::reset();
    }

    /** The outline Oil Contours traces with its default detail and width (0.65 each). */
    void lineArt (benchmark::State& state, int width, int height)
    {
        benchsupport::EffectDocument doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        SxRef<SxImageAlphaByte> grey (SxImageAlphaByte::createBlank (width, height));
        grey->assignFromRgbaImage (*doc.photo);
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (width, height));
        timePhases (state, [&]
        {
            std::memcpy (mask->pixels, grey->pixels, (size_t) width * (size_t) height);
            const ScopedPhase phase ("line art");
            makeLineArt (*mask, 1.0f - 0.65f, 0.65f * 4.0f, 0.3f * 3.0f + 3.0f, false);
        });
        benchsupport::reportPeakMemory (state);
    }

    /** Macchia rendered at full size with cast shadows and gloss, as Randomize often sets it. */
    void macchiaFullSize (benchmark::State& state, int width, int height)
    {
        benchsupport::EffectDocument doc (width, height);
        auto* effect = doc.stackOverPhoto (std::make_unique<Macchia>(), [] (Macchia& e)
        {
            benchsupport::impressionistLook (e);
            e.look.spill = 0.3f;
            e.macchia.wetness = 0.0f;
            e.macchia.paintGloss = 0.3f;
            e.macchia.castShadowStrength = 0.4f;
        });
        if (effect == nullptr || ! benchsupport::skipUnlessReady (state, doc))
            return;
        const auto request = doc.request (true);
        timePhases (state, [&]
        {
            effect->markDirty();
            benchmark::DoNotOptimize (effect->getRenderedImage (request));
        });
        benchsupport::reportPeakMemory (state);
        doc.manager.clearLayers (true, true);
    }
}

static void BM_SaveRoutines_LineArt_4000x3000 (benchmark::State& s)         { lineArt (s, 4000, 3000); }
static void BM_SaveRoutines_MacchiaFullSize_4000x3000 (benchmark::State& s) { macchiaFullSize (s, 4000, 3000); }

BENCHMARK (BM_SaveRoutines_LineArt_4000x3000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
BENCHMARK (BM_SaveRoutines_MacchiaFullSize_4000x3000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
