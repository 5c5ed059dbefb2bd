/*
 * Builds the model folders that the analysis tests run against and switches between them. A Python
 * script writes the loadable models into a temporary folder, and C++ code then adds the sets with
 * unreadable, oversized and absent files. The folder is made on first use, shared by the whole
 * test process and deleted at exit. Selecting a set changes the program folder first and then
 * clears the caches, so that the next analysis loads from the new place.
 */
#include "tests/support/BuildPaths.h"
#include "AnalysisModelFixture.h"

#include "presets/analysis/AnalysisFailureLog.h"
#include "presets/analysis/FaceDetection.h"
#include "presets/analysis/ModelFiles.h"
#include "presets/analysis/PhotoClassifier.h"
#include "presets/analysis/SubjectModel.h"

#include <filesystem>

namespace analysistest
{
    namespace
    {
        const char* const kModelNames[] = { ModelFiles::kFaceDetectorName, ModelFiles::kClassifierName,
                                            ModelFiles::kSubjectModelName };

        juce::File makeModels()
        {
            // An unused name keeps leftovers of an earlier run out of the sets.
            const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                        .getNonexistentChildFile ("velmoria-analysis-models", "");
            root.createDirectory();

            // The system interpreter is preferred because a distribution's python3-onnx package
            // installs for that one; otherwise PATH decides.
            const juce::String python = juce::File ("/usr/bin/python3").existsAsFile() ? "/usr/bin/python3" : "python3";
            juce::ChildProcess process;
            const juce::StringArray args { python, VELMORIA_TEST_MODEL_SCRIPT, root.getFullPathName() };
            if (! process.start (args))
                return {};
            // Reading to the end waits for the script, so the exit code below is final.
            const juce::String output = process.readAllProcessOutput();
            if (process.getExitCode() != 0)
            {
                ADD_FAILURE() << "make_test_models.py failed:\n" << output;
                return {};
            }

            // Files that hold no network, and files past every size limit (sparse).
            const juce::File damaged = root.getChildFile ("damaged"), huge = root.getChildFile ("huge");
            damaged.createDirectory();
            huge.createDirectory();
            root.getChildFile ("empty").createDirectory();
            // The fixed seed gives the same damaged bytes on every run.
            juce::Random noise (49);
            for (const char* name : kModelNames)
            {
                juce::MemoryBlock bytes (4096);
                for (size_t i = 0; i < bytes.getSize(); ++i)
                    bytes[i] = (char) noise.nextInt (256);
                damaged.getChildFile (juce::String (name) + ".onnx").replaceWithData (bytes.getData(), bytes.getSize());

                const juce::File big = huge.getChildFile (juce::String (name) + ".onnx");
                // resize_file needs an existing file.
                big.create();
                std::filesystem::resize_file (big.getFullPathName().toStdString(),
                                              (std::uintmax_t) ModelFiles::kClassifierLimitBytes + 1);
            }
            return root;
        }
    }

    const juce::File& modelRoot()
    {
        struct Models
        {
            juce::File root = makeModels();
            ~Models() { root.deleteRecursively(); }
        };
        static const Models models;
        const juce::File& root = models.root;
        // A failed build is not retried: the static keeps the empty File, so each later call
        // reports the failure again.
        if (root == juce::File())
            ADD_FAILURE() << "the stand-in models could not be made (python3-onnx)";
        return root;
    }

    void useModelSet (const char* name)
    {
        const juce::File folder = modelRoot().getChildFile (name);
        ::setenv ("VELMORIA_PROGRAM_DIR", folder.getFullPathName().toRawUTF8(), 1);
        // Models already loaded from the previous folder would otherwise keep answering. Resetting
        // the log lets a test count its lines from zero.
        resetPhotoClassifierForTesting();
        resetFaceDetectionCacheForTesting();
        resetSubjectModelCacheForTesting();
        AnalysisFailureLog::resetForTesting();
    }
}
