/*
 * Loads a cascade from a file held in memory and runs it on a grey copy of the picture. Instances
 * come only from create, which hands one out after the cascade has loaded, so detect needs no
 * check of its own. Reading failures are reported by ModelFiles, parsing failures here.
 */
#include "presets/analysis/HaarFaceDetector.h"

#include "presets/analysis/AnalysisFailureLog.h"
#include "presets/analysis/ModelFiles.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <exception>
#include <string>
#include <tuple>

std::unique_ptr<HaarFaceDetector> HaarFaceDetector::create (const juce::String& cascadePath)
{
    std::vector<uchar> bytes;
    if (! ModelFiles::readWholeFile (cascadePath, ModelFiles::kFaceCascadeLimitBytes, bytes))
        return nullptr;

    const juce::String shownName = juce::File (cascadePath).getFileName();
    // The constructor is private, so std::make_unique couldn't call it.
    std::unique_ptr<HaarFaceDetector> detector (new HaarFaceDetector());
    try
    {
        // With the MEMORY flag the first argument is the text to parse, not a file name.
        const cv::FileStorage storage (std::string (bytes.begin(), bytes.end()),
                                       cv::FileStorage::READ | cv::FileStorage::MEMORY);
        // Text can parse well and still hold no cascade, so opening, reading and the loaded result
        // are each checked.
        if (storage.isOpened() && detector->cascade.read (storage.getFirstTopLevelNode()) && ! detector->cascade.empty())
            return detector;
        AnalysisFailureLog::report ("cascade file \"" + shownName + "\" refused: not a readable cascade; "
                                    "the analysis falls back");
    }
    catch (const std::exception& e)
    {
        AnalysisFailureLog::report ("cascade file \"" + shownName + "\" refused: not a readable cascade ("
                                    + juce::String (e.what()).upToFirstOccurrenceOf ("\n", false, false).trim()
                                    + "); the analysis falls back");
    }
    return nullptr;
}

std::vector<cv::Rect> HaarFaceDetector::detect (const cv::Mat& bgrImage, int minimumWidth)
{
    cv::Mat grey;
    cv::cvtColor (bgrImage, grey, cv::COLOR_BGR2GRAY);
    // Equalising in place is fine: grey is a separate matrix, and the caller's image stays
    // unchanged.
    cv::equalizeHist (grey, grey);

    // The floored width can be 0 for a small photo: 20 pixels * 0.03 is 0.6.
    const int side = std::max (minimumWidth, 1);
    std::vector<cv::Rect> faces;
    cascade.detectMultiScale (grey, faces, kScaleStep, kMinimumNeighbours, cv::CASCADE_SCALE_IMAGE, cv::Size (side, side));
    // The cascade's worker threads gather their windows in the order they finish:
    // the faces are the same on every run, their order not.
    std::sort (faces.begin(), faces.end(), [] (const cv::Rect& a, const cv::Rect& b)
               { return std::tie (a.y, a.x, a.width, a.height) < std::tie (b.y, b.x, b.width, b.height); });
    return faces;
}
