/*
 * Locates the analysis files and loads them into memory within a size limit. The lookups answer
 * with empty text and log nothing, leaving the message to the caller. readWholeFile checks the
 * kind of file, then its length, then reads; readOnnxNetwork builds on it and parses the bytes.
 * Both clear their output first and report their own failures, so a caller only has to test the
 * result.
 */
#include "presets/analysis/ModelFiles.h"

#include "platform/AppEnvironment.h"
#include "platform/StoredFileReading.h"
#include "presets/analysis/AnalysisFailureLog.h"

#include <exception>
#include <vector>

#include <unistd.h>

namespace
{
    // The full path of a plain file of that name beside the program, or empty text.
    juce::String fileBesideProgram (const juce::String& fileName)
    {
        const juce::File folders[] = {
            AppEnvironment::getProgramFolder(),
            juce::File::getSpecialLocation (juce::File::currentApplicationFile).getParentDirectory(),
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory(),
        };
        // The order is the precedence: the first folder that holds the file wins, and later ones
        // aren't looked at.
        for (const auto& folder : folders)
        {
            // An unset folder gives no place to look in, so it is passed over.
            if (folder == juce::File())
                continue;
            const juce::File candidate = folder.getChildFile (fileName);
            if (candidate.existsAsFile())
                return candidate.getFullPathName();
        }
        return {};
    }

    // A default File means that no override is set; faceCascadePath then uses the system folder.
    juce::File& systemCascadeFolderOverride()
    {
        static juce::File folder;
        return folder;
    }
}

namespace ModelFiles
{
    juce::String onnxModelPath (const juce::String& modelName)
    {
        const juce::String fileName = modelName + ".onnx";
        // Checked before any folder is touched, so a name can't lead out of the searched folders.
        // The empty name needs its own test, because it would otherwise look for a file called
        // ".onnx".
        if (! AppEnvironment::isPlainFileName (fileName) || modelName.isEmpty())
            return {};
        return fileBesideProgram (fileName);
    }

    juce::String faceCascadePath()
    {
        const juce::String beside = fileBesideProgram (kFaceCascadeFileName);
        if (beside.isNotEmpty())
            return beside;
        const juce::File& overridden = systemCascadeFolderOverride();
        const juce::File system = overridden != juce::File() ? overridden : juce::File (kSystemCascadeFolder);
        const juce::File candidate = system.getChildFile (kFaceCascadeFileName);
        return candidate.existsAsFile() ? candidate.getFullPathName() : juce::String();
    }

    void setSystemCascadeFolderForTesting (const juce::File& folder)
    {
        systemCascadeFolderOverride() = folder;
    }

    std::int64_t sizeLimitFor (const juce::String& modelName)
    {
        if (modelName == kFaceDetectorName)
            return kFaceDetectorLimitBytes;
        if (modelName == kSubjectModelName)
            return kSubjectModelLimitBytes;
        // The classifier has no case of its own: it shares this limit of 134217728 bytes with
        // every unknown name.
        return kClassifierLimitBytes;
    }

    bool readWholeFile (const juce::String& path, std::int64_t limitBytes, std::vector<uchar>& bytes)
    {
        // Emptied first, so the early returns below already leave it empty as promised.
        bytes.clear();
        const juce::File file (path);
        const juce::String shownName = file.getFileName();

        // Only a regular file: a named pipe would block the opening, a device
        // reports no length.
        const int regular = StoredFileReading::openRegular (file);
        // The descriptor served only to prove that the file is regular. The stream opens the file
        // itself, so this one is closed at once or it would leak.
        if (regular >= 0)
            ::close (regular);
        std::unique_ptr<juce::FileInputStream> stream (regular >= 0 ? file.createInputStream() : nullptr);
        if (stream == nullptr || ! stream->openedOk())
        {
            AnalysisFailureLog::report ("model file \"" + shownName + "\" can't be opened; the analysis falls back");
            return false;
        }
        const std::int64_t length = stream->getTotalLength();
        // The upper limit also protects the casts to int at the read below: a caller's limit must
        // stay under 2^31, as the limits of ModelFiles do. An empty file is refused here too.
        if (length <= 0 || length > limitBytes)
        {
            AnalysisFailureLog::report ("model file \"" + shownName + "\" refused: " + juce::String (length)
                                        + " bytes (allowed 1 to " + juce::String (limitBytes) + "); the analysis falls back");
            return false;
        }

        try
        {
            // The length comes from the file, so the allocation may fail; the vector then stays
            // empty and the file is refused like any other.
            bytes.resize ((size_t) length);
        }
        catch (const std::bad_alloc&)
        {
            AnalysisFailureLog::report ("model file \"" + shownName + "\" refused: no memory to read it; the analysis falls back");
            return false;
        }
        // Read it whole: the checked length is the one parsed.
        if (stream->read (bytes.data(), (int) length) != (int) length)
        {
            // The buffer already has its full size and may be partly filled, so it must be emptied
            // before failing.
            bytes.clear();
            AnalysisFailureLog::report ("model file \"" + shownName + "\" could not be read whole; the analysis falls back");
            return false;
        }
        return true;
    }

    bool readOnnxNetwork (const juce::String& path, std::int64_t limitBytes, cv::dnn::Net& network)
    {
        // Without this reset, a network from an earlier call would survive a failed read.
        network = cv::dnn::Net();
        const juce::String shownName = juce::File (path).getFileName();
        std::vector<uchar> bytes;
        // The reason has already been logged by readWholeFile, so no second message is added.
        if (! readWholeFile (path, limitBytes, bytes))
            return false;

        try
        {
            // OpenCV reports a malformed network by throwing; the handler below turns that into a
            // refusal, which keeps exceptions from the caller.
            network = cv::dnn::readNetFromONNX (bytes);
        }
        catch (const std::exception& e)
        {
            network = cv::dnn::Net();
            AnalysisFailureLog::report ("model file \"" + shownName + "\" refused: not a readable network ("
                                        + juce::String (e.what()).upToFirstOccurrenceOf ("\n", false, false).trim()
                                        + "); the analysis falls back");
            return false;
        }
        // Parsing without an exception doesn't yet prove that there are layers to run.
        if (network.empty())
        {
            AnalysisFailureLog::report ("model file \"" + shownName + "\" refused: the network is empty; the analysis falls back");
            return false;
        }
        return true;
    }
}
