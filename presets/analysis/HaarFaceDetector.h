#pragma once

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** Frontal faces found by a boosted Haar cascade (OpenCV's cascade classifier), the
    face detection's fallback where its model file is missing or unusable.

    The cascade file is read whole under ModelFiles::kFaceCascadeLimitBytes and
    parsed from memory. detect() works on the grey, histogram-equalised image with
    a scale step of kScaleStep, keeps a face where at least kMinimumNeighbours
    overlapping windows agree and gives square rectangles in the image's pixels.
    The cascade gives no score. */
class HaarFaceDetector
{
public:
    /** The factor between two window sizes the cascade tries. */
    static constexpr double kScaleStep = 1.1;
    /** The overlapping detections a face needs: fewer are taken for texture. */
    static constexpr int kMinimumNeighbours = 5;

    /** Reads the cascade file and returns a detector, or null after writing the
        reason once to the analysis log. */
    static std::unique_ptr<HaarFaceDetector> create (const juce::String& cascadePath);

    /** The faces of an 8-bit BGR image that are at least minimumWidth pixels wide
        (never smaller than the cascade's window), from the top down and, on one
        row, from the left. Throws
        cv::Exception when OpenCV fails. */
    std::vector<cv::Rect> detect (const cv::Mat& bgrImage, int minimumWidth);

    HaarFaceDetector (const HaarFaceDetector&) = delete;
    HaarFaceDetector& operator= (const HaarFaceDetector&) = delete;

private:
    HaarFaceDetector() = default;

    cv::CascadeClassifier cascade;
};
