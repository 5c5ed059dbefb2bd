// The whole photo analysis of a 12 MP photo, as the program runs it for a new
// photo and for a painting recipe: classification, faces for the recipe engine,
// the subject mask, the grid analysis and the recipe plan. Run without model files
// (every analysis falls back) and with the tiny stand-in models the tests use
// (the preparation, scaling and decoding around the networks; the published
// networks themselves cost more).

#include "BenchSupport.h"

#include "core/raster/SxImageAlphaByte.h"
#include "presets/analysis/FaceDetection.h"
#include "presets/analysis/ModelFiles.h"
#include "presets/analysis/PhotoClassifier.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/analysis/SelectiveMaskBuilder.h"
#include "presets/analysis/SubjectModel.h"
#include "presets/recipes/RecipePlan.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
    const SxImageRgbaBytes& photo()
    {
        static const auto p = benchsupport::makePhoto();
        return *p;
    }

    // A folder with the stand-in models (made once by the tests' script), or an
    // empty folder.
    juce::File modelFolder (bool withModels)
    {
        struct Folder
        {
            juce::File dir;
            ~Folder() { dir.deleteRecursively(); }
        };
        static const Folder folder { [] {
            const juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                       .getNonexistentChildFile ("velmoria-analysis-bench", "");
            dir.createDirectory();
            dir.getChildFile ("empty").createDirectory();
            const juce::String python = juce::File ("/usr/bin/python3").existsAsFile() ? "/usr/bin/python3" : "python3";
            juce::ChildProcess process;
            if (process.start (juce::StringArray { python, VELMORIA_TEST_MODEL_SCRIPT, dir.getFullPathName() }))
                process.waitForProcessToFinish (60000);
            return dir;
        }() };
        return folder.dir.getChildFile (withModels ? "good" : "empty");
    }

    void useModels (bool withModels)
    {
        ::setenv ("VELMORIA_PROGRAM_DIR", modelFolder (withModels).getFullPathName().toRawUTF8(), 1);
        resetPhotoClassifierForTesting();
        resetFaceDetectionCacheForTesting();
        resetSubjectModelCacheForTesting();
    }

    void analyseWholePhoto (const SxImageRgbaBytes& image, benchmark::State& state)
    {
        PhotoAnalysis analysis;
        analysePhoto (analysis, reinterpret_cast<const std::uint8_t*> (image.pixels), image.width, image.height,
                      (std::int64_t) image.width * 4);

        std::vector<PixelRect> faces;
        detectFaces (&image, faces, kRecipeFaceScoreThreshold, kRecipeFaceMinimumWidth, ModelFiles::kFaceDetectorName);
        mergeFaceBoxes (analysis, &image, faces);

        const auto mask = sxAdopt (SxImageAlphaByte::createBlank (image.width, image.height));
        const bool hasMask = runSalientObjectModel (&image, mask.get(), ModelFiles::kSubjectModelName);

        const auto structure = analysePhotoStructure (&image, hasMask ? mask.get() : nullptr, faces);
        const auto plan = computeRecipePlan (&image, -1, &structure, analysis.category);
        benchmark::DoNotOptimize (plan.complexity);
        state.counters["modelsRan"] = (double) ((analysis.classifierStatus == analysisStatusRan ? 1 : 0)
                                                + (analysis.faceStatus == analysisStatusRan ? 1 : 0) + (hasMask ? 1 : 0));
    }
}

static void BM_WholePhotoAnalysis (benchmark::State& state)
{
    const bool withModels = state.range (0) != 0;
    const auto& image = photo();
    useModels (withModels);
    for (auto _ : state)
        analyseWholePhoto (image, state);
    state.SetLabel (withModels ? "stand-in models" : "no model files");
    benchsupport::reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_WholePhotoAnalysis)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_PhotoStructureAndPlan (benchmark::State& state)
{
    const auto& image = photo();
    for (auto _ : state)
    {
        const auto structure = analysePhotoStructure (&image, nullptr, {});
        const auto plan = computeRecipePlan (&image, -1, &structure, 0);
        benchmark::DoNotOptimize (plan.complexity);
    }
    benchsupport::reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_PhotoStructureAndPlan)->Unit (benchmark::kMillisecond)->UseRealTime();

// "Auto Select Subject" on a 12 MP photo: the subject model (stand-in), the trimap,
// GrabCut on its bounded working size, the tracing of the result into outlines and
// the tinted preview.
static void BM_SubjectSelectionWithGrabCut (benchmark::State& state)
{
    auto& image = const_cast<SxImageRgbaBytes&> (photo());
    useModels (true);
    for (auto _ : state)
    {
        SelectiveMaskBuilder builder;
        builder.setPhoto (&image);
        builder.requestAutoSelect();
        builder.rebuildMask();
        benchmark::DoNotOptimize (builder.getMaskImage());
        state.counters["grabCutSide"] = (double) builder.getGrabCutSize().width;
    }
    benchsupport::reportMegapixelsPerSecond (state);
}
BENCHMARK (BM_SubjectSelectionWithGrabCut)->Unit (benchmark::kMillisecond)->UseRealTime();
