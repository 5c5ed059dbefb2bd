#pragma once

#include "presets/analysis/PhotoAnalysis.h"
#include "presets/analysis/YuNetFaceDetector.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/** The photo classifier: the classifier network and its own face detector, loaded
    once per process from the files beside the program. Every use happens with
    getPhotoClassifierMutex() held. */
class PhotoClassifier
{
public:
    PhotoClassifier() = default;

    /** Loads the models whose paths are not empty and that are not loaded yet: the
        classifier network (default back end and target) and the face detector
        (input 320 x 320, score 0.5, overlap 0.3, top 5000, CPU). A model that fails
        to load stays unavailable; the other is still tried. */
    void loadModels (const juce::String& classifierPath, const juce::String& detectorPath);

    /** The two-pass classification of an RGB image. */
    void analyse (PhotoAnalysis& result, const cv::Mat& rgbImage);

    /** One pass at no more than maximumSide pixels on the longer side; a refinement
        pass letterboxes the classifier input, a first pass centre-crops it. */
    void runPass (PhotoAnalysisPass& pass, const cv::Mat& rgbImage, int maximumSide, bool isRefinement);

    /** Face boxes of a BGR image, merged with the overlap rule; false when the
        detector is not loaded, the image is empty or the detector failed. */
    bool detectFaceBoxes (const cv::Mat& bgrImage, std::vector<UnitBox>& boxes);

    /** The 1000 class scores of an RGB image; false when the classifier is not
        loaded, the image is empty, or the network failed or gave another count (a
        network whose output has the wrong size is refused for the rest of the run). */
    bool classify (const cv::Mat& rgbImage, bool centreCrop, std::vector<float>& scores);

    /** The 224 x 224 RGB input the classifier sees: the centre crop of the image
        scaled to 256 on its shorter side, or the whole image letterboxed in grey 127. */
    static cv::Mat prepareClassifierInput (const cv::Mat& rgbImage, bool centreCrop);

    bool isClassifierLoaded() const noexcept { return classifierLoaded; }
    bool isDetectorLoaded() const noexcept { return detectorLoaded; }

    PhotoClassifier (const PhotoClassifier&) = delete;
    PhotoClassifier& operator= (const PhotoClassifier&) = delete;

private:
    cv::dnn::Net network;
    std::unique_ptr<YuNetFaceDetector> detector;
    bool classifierLoaded = false;
    bool detectorLoaded = false;
};

/** The process-wide mutex held for every use of the photo classifier. */
std::mutex& getPhotoClassifierMutex();

/** The one classifier; its models are loaded on the first call (never retried).
    Call only with getPhotoClassifierMutex() held. */
PhotoClassifier& getPhotoClassifier();

/** Forgets the loaded classifier so that the next call loads the models again
    (tests only; takes the mutex itself). */
void resetPhotoClassifierForTesting();

/** An 8-bit three-channel matrix of the buffer's pixels holding, per pixel, its
    bytes at the three positions (0..3) in that order. The buffer must be valid. */
cv::Mat packedPixelsToMat (const std::uint8_t* pixels, int width, int height, std::int64_t rowStride,
                           const int (&bytePositions)[3]);

/** Classifies a buffer of A, R, G, B pixels: an invalid buffer (no pixels, a
    size or stride not positive, a stride short of the width, a size that
    overflows) gives category 0 "unavailable" without touching a model. Without any
    loaded model the photo is not copied; otherwise the passes work on a copy of at
    most 1024 pixels on the longer side, area-averaged from the buffer. */
void analysePhoto (PhotoAnalysis& result, const std::uint8_t* pixels, int width, int height, std::int64_t rowStride);

/** One pass over a buffer of R, G, B, A pixels at full size. */
void analysePhotoPass (PhotoAnalysisPass& pass, const std::uint8_t* pixels, int width, int height,
                       std::int64_t rowStride, bool isRefinement);

/** The category name of an image file ("" for a missing or unreadable file). */
const char* photoCategoryNameForFile (const juce::String& path);
