#include "optional/imaging/formflow/FormFlowEffect.h"

#include "bench/BenchSupport.h"

#include "core/raster/PackedArgb.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <sys/resource.h>

#include <vector>

/* The form-flow effect's full render of the 1500 x 1500 working image and of a 12 MP
   photo, split by pass through the render's phase times (wall milliseconds per render
   as counters): the colour source with the form field built from it, the stroke
   generation, the dab pass (colour with wet pickup, height and relief on the GPU) and
   the covering of its pinholes, the
   lit paint with its steps inside it (copies, colour upload, the settle passes with
   their guides and targets apart, shadow, shading, read-back), and the composite. A
   timed GL step waits for its drawing, so each holds its own. The CPU column is the
   whole process's (the GL's worker threads included).
   Beside them, in the same run, `convert photo -paint 4 null:` on the same pixels (the
   photo written once as a PPM file; "cpu s" is the child's CPU time per run).
   optional_imaging_bench --benchmark_filter=FormFlow. Needs the built content bundle
   (VelmoriaStudio.bin in the working folder), Debian's mate-backgrounds and, for the
   comparison, ImageMagick's convert. */

namespace
{
    struct Document : benchsupport::EffectDocument
    {
        Document (int width, int height) : EffectDocument (width, height)
        {
            effect = stackOverPhoto (std::make_unique<FormFlowEffect>(), [] (FormFlowEffect& e)
            {
                e.resetToDefaults();
                e.look.seed = 42.0f;
                e.look.mBrushSize = 0.4f;
                e.look.mVariation = 0.3f;
                e.look.bristleStrength = 0.6f;
                e.look.bristleDepth = 0.5f;
                e.look.spill = 0.3f;
                e.macchia.castShadowStrength = 0.4f;
            });
        }

        ~Document() override { manager.clearLayers (true, true); }

        FormFlowEffect* effect = nullptr;
    };

    void fullRender (benchmark::State& state, int width, int height)
    {
        Document doc (width, height);
        if (! benchsupport::skipUnlessReady (state, doc))
            return;
        benchsupport::renderEachIterationWithPhaseTimes (state, doc, *doc.effect,
                                                         { "colour source", "form field", "stroke generation",
                                                           "dab pass: colour set-up", "dab pass: colour", "pinholes",
                                                           "lit paint", "lit paint: copies", "lit paint: colour upload",
                                                           "settle passes", "settle guides and targets", "shadow step", "shading step", "lit read-back",
                                                           "paint composite" });
        benchsupport::reportPeakMemory (state);
    }
}

namespace
{
    double childCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_CHILDREN, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
             + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) / 1.0e6;
    }

    /** ImageMagick's painterly filter over the document's photo, one run a iteration. */
    void convertPaint4 (benchmark::State& state, int width, int height)
    {
        benchsupport::EffectDocument doc (width, height);
        if (doc.photo == nullptr)
        {
            state.SkipWithError ("no photo");
            return;
        }
        juce::TemporaryFile file (".ppm");
        {
            const auto& photo = *doc.photo;
            std::vector<char> bytes;
            const juce::String header = "P6\n" + juce::String (photo.width) + " " + juce::String (photo.height) + "\n255\n";
            bytes.insert (bytes.end(), header.toRawUTF8(), header.toRawUTF8() + header.getNumBytesAsUTF8());
            for (size_t i = 0; i < photo.getPixelCount(); ++i)
            {
                const auto p = photo.pixels[i];
                bytes.push_back ((char) PackedArgb::getRed (p));
                bytes.push_back ((char) PackedArgb::getGreen (p));
                bytes.push_back ((char) PackedArgb::getBlue (p));
            }
            if (! file.getFile().replaceWithData (bytes.data(), bytes.size()))
            {
                state.SkipWithError ("the photo could not be written");
                return;
            }
        }
        const juce::StringArray command { "convert", file.getFile().getFullPathName(), "-paint", "4", "null:" };
        const double cpuBefore = childCpuSeconds();
        for (auto _ : state)
        {
            juce::ChildProcess convert;
            if (! convert.start (command, 0) || ! convert.waitForProcessToFinish (-1) || convert.getExitCode() != 0)
            {
                state.SkipWithError ("convert did not run (install imagemagick)");
                return;
            }
        }
        state.counters["cpu s"] = (childCpuSeconds() - cpuBefore) / (double) std::max<benchmark::IterationCount> (state.iterations(), 1);
    }
}

static void BM_FormFlow_FullRender_1500x1500 (benchmark::State& s) { fullRender (s, 1500, 1500); }
static void BM_FormFlow_FullRender_4000x3000 (benchmark::State& s) { fullRender (s, 4000, 3000); }
static void BM_FormFlow_ConvertPaint4_1500x1500 (benchmark::State& s) { convertPaint4 (s, 1500, 1500); }
static void BM_FormFlow_ConvertPaint4_4000x3000 (benchmark::State& s) { convertPaint4 (s, 4000, 3000); }
BENCHMARK (BM_FormFlow_ConvertPaint4_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_FormFlow_FullRender_1500x1500)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (BM_FormFlow_ConvertPaint4_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_FormFlow_FullRender_4000x3000)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime()->MeasureProcessCPUTime();
