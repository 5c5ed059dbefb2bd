#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** Face detection with the 2023 YuNet detector over a plain network.

    The detector's outputs are, for each of the strides 8, 16 and 32, a score map
    cls_s and an objectness map obj_s (one value per cell), box offsets bbox_s
    (four per cell: centre offset in cells, log width and log height in strides)
    and landmarks kps_s (ten per cell: five points, offsets in cells). The input is
    the BGR image padded at the right and bottom to a multiple of 32, unscaled.

    detect() gives one row of 15 floats per face, best first: x, y, w, h, the ten
    landmark coordinates and the score, in pixels of the image passed in. */
class YuNetFaceDetector
{
public:
    /** The padding of the input: a multiple of the largest stride. */
    static constexpr int kInputDivisor = 32;

    /** Reads the model file (under the face detector's size limit) and returns a
        detector, or null after writing the reason once to the analysis log. */
    static std::unique_ptr<YuNetFaceDetector> create (const juce::String& modelPath, cv::Size inputSize,
                                                      float scoreThreshold, float nmsThreshold, int topK);

    /** The size of the images detect() accepts. */
    void setInputSize (cv::Size size);
    /** The size of the images detect() accepts. */
    cv::Size getInputSize() const noexcept { return inputSize; }
    /** Faces scoring below this are dropped. */
    void setScoreThreshold (float threshold) noexcept { scoreThreshold = threshold; }
    /** Faces scoring below this are dropped. */
    float getScoreThreshold() const noexcept { return scoreThreshold; }

    /** Runs the detector on an 8-bit BGR image of the input size into faces (N x 15
        floats, possibly 0 rows). Throws cv::Exception or std::runtime_error when
        the image does not match, the network fails or its outputs have the wrong
        shape. */
    void detect (const cv::Mat& bgrImage, cv::Mat& faces);

    YuNetFaceDetector (const YuNetFaceDetector&) = delete;
    YuNetFaceDetector& operator= (const YuNetFaceDetector&) = delete;

private:
    YuNetFaceDetector() = default;

    cv::dnn::Net network;
    cv::Size inputSize { 320, 320 };
    float scoreThreshold = 0.5f;
    float nmsThreshold = 0.3f;
    int topK = 5000;
};

/** The output names of the detector in the order decodeYuNetOutputs reads them:
    cls_8, cls_16, cls_32, obj_8 ... kps_32. */
const std::vector<cv::String>& yuNetOutputNames();

/** Decodes the twelve outputs (in yuNetOutputNames order) of a padW x padH input:
    per cell score = sqrt(clamp01(cls) x clamp01(obj)); cells scoring at least the
    threshold give a box centred at ((col + dx) s, (row + dy) s) of size
    (exp(dw) s, exp(dh) s) and landmarks ((col + kx) s, (row + ky) s); overlapping
    boxes are thinned by non-maximum suppression (topK best kept). Throws
    std::runtime_error when an output does not hold the values its stride needs. */
cv::Mat decodeYuNetOutputs (const std::vector<cv::Mat>& outputs, int padW, int padH,
                            float scoreThreshold, float nmsThreshold, int topK);
