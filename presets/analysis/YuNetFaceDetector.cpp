/*
 * Finds faces by running a network on a zero-padded image and decoding its twelve raw outputs into
 * boxes, landmarks and scores. Creation refuses a model that lacks one of the expected output
 * names, so decoding can address outputs by position. Each detection pads the image, runs the
 * network, turns sufficiently scored grid cells into rows of 15 floats and thins overlapping ones.
 * The image must have the size set beforehand, because the padding and the grid dimensions are
 * derived from it.
 */
#include "presets/analysis/YuNetFaceDetector.h"

#include "presets/analysis/AnalysisFailureLog.h"
#include "presets/analysis/ModelFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace
{
    constexpr int kStrides[] = { 8, 16, 32 };

    // Rounds up to the next multiple of 32; subtracting 1 first leaves exact multiples alone: 320
    // stays 320, while 321 becomes 352.
    int padUp (int v) noexcept
    {
        return ((v - 1) / YuNetFaceDetector::kInputDivisor + 1) * YuNetFaceDetector::kInputDivisor;
    }

    // Guards the raw pointer reads of the decoder: type, contiguity and the exact number of floats
    // are confirmed before the pointer is handed out. It points into the matrix, which must stay
    // alive while it is used.
    const float* checkedValues (const cv::Mat& m, size_t expected, const char* what, int stride)
    {
        if (m.empty() || m.depth() != CV_32F || ! m.isContinuous() || m.total() * (size_t) m.channels() != expected)
            throw std::runtime_error (std::string ("face detector output ") + what + "_" + std::to_string (stride)
                                      + " does not hold " + std::to_string (expected) + " values");
        return m.ptr<float>();
    }

    // NaN and both infinities become 0, so a broken score rejects its cell instead of spreading
    // through the square root.
    float clamp01 (float v) noexcept
    {
        return std::isfinite (v) ? std::min (std::max (v, 0.0f), 1.0f) : 0.0f;
    }
}

// Names are grouped by kind, then by rising stride. The decoder depends on this: outputs i, i + 3,
// i + 6 and i + 9 describe the same stride, so the order here and the indices there must change
// together.
const std::vector<cv::String>& yuNetOutputNames()
{
    static const std::vector<cv::String> names = { "cls_8", "cls_16", "cls_32", "obj_8", "obj_16", "obj_32",
                                                   "bbox_8", "bbox_16", "bbox_32", "kps_8", "kps_16", "kps_32" };
    return names;
}

cv::Mat decodeYuNetOutputs (const std::vector<cv::Mat>& outputs, int padW, int padH,
                            float scoreThreshold, float nmsThreshold, int topK)
{
    if (outputs.size() != 12)
        throw std::runtime_error ("face detector gave " + std::to_string (outputs.size()) + " outputs instead of 12");
    if (padW <= 0 || padH <= 0)
        return cv::Mat (0, 15, CV_32F);

    std::vector<std::array<float, 15>> rows;
    for (int i = 0; i < 3; ++i)
    {
        const int s = kStrides[i];
        // A 320 x 320 input at stride 8 has 40 x 40 = 1600 cells, hence 1600 scores, 6400 box
        // values and 16000 landmark values.
        const int cols = padW / s, rowsCount = padH / s;
        const size_t cells = (size_t) cols * (size_t) rowsCount;
        const float* cls = checkedValues (outputs[(size_t) i], cells, "cls", s);
        const float* obj = checkedValues (outputs[(size_t) i + 3], cells, "obj", s);
        const float* box = checkedValues (outputs[(size_t) i + 6], cells * 4, "bbox", s);
        const float* kps = checkedValues (outputs[(size_t) i + 9], cells * 10, "kps", s);

        for (int r = 0; r < rowsCount; ++r)
            for (int c = 0; c < cols; ++c)
            {
                // Cells are stored row by row; the same index, times 4 or 10, finds the box and
                // the landmarks.
                const size_t idx = (size_t) r * (size_t) cols + (size_t) c;
                const float score = std::sqrt (clamp01 (cls[idx]) * clamp01 (obj[idx]));
                if (! (score >= scoreThreshold))
                    continue;
                const float* b = box + idx * 4;
                // At stride 16, column 5 with an offset of 0.5 puts the centre at x = 88; a log
                // width of 0 means one stride, 16 pixels, so the left edge is 80.
                const float cx = ((float) c + b[0]) * (float) s;
                const float cy = ((float) r + b[1]) * (float) s;
                const float w = std::exp (b[2]) * (float) s;
                const float h = std::exp (b[3]) * (float) s;
                // The exponential can overflow to infinity; such a cell is dropped before it
                // reaches the suppression.
                if (! std::isfinite (cx) || ! std::isfinite (cy) || ! std::isfinite (w) || ! std::isfinite (h))
                    continue;
                std::array<float, 15> row {};
                // From centre to top left corner, the form the rectangles below expect.
                row[0] = cx - w * 0.5f;
                row[1] = cy - h * 0.5f;
                row[2] = w;
                row[3] = h;
                const float* k = kps + idx * 10;
                // Landmark pairs fill columns 4 to 13, x before y; column 14 is left for the
                // score.
                for (int n = 0; n < 5; ++n)
                {
                    row[(size_t) (4 + 2 * n)] = (k[2 * n] + (float) c) * (float) s;
                    row[(size_t) (5 + 2 * n)] = (k[2 * n + 1] + (float) r) * (float) s;
                }
                row[14] = score;
                rows.push_back (row);
            }
    }

    // Holds indices into the rows, not the rows themselves. A single candidate has nothing to
    // overlap with and skips the suppression.
    std::vector<int> keep;
    if (rows.size() > 1)
    {
        std::vector<cv::Rect2d> boxes;
        std::vector<float> scores;
        boxes.reserve (rows.size());
        scores.reserve (rows.size());
        for (const auto& row : rows)
        {
            boxes.emplace_back (row[0], row[1], row[2], row[3]);
            scores.push_back (row[14]);
        }
        // Indices come back in falling order of score, which gives the result its best-first
        // order. The factor 1 keeps the overlap threshold constant, and a limit of 0 means no
        // limit.
        cv::dnn::NMSBoxes (boxes, scores, scoreThreshold, nmsThreshold, keep, 1.0f, std::max (topK, 0));
    }
    else if (rows.size() == 1)
    {
        keep.push_back (0);
    }

    cv::Mat faces ((int) keep.size(), 15, CV_32F);
    for (int i = 0; i < (int) keep.size(); ++i)
        std::copy (rows[(size_t) keep[(size_t) i]].begin(), rows[(size_t) keep[(size_t) i]].end(), faces.ptr<float> (i));
    return faces;
}

std::unique_ptr<YuNetFaceDetector> YuNetFaceDetector::create (const juce::String& modelPath, cv::Size size,
                                                              float score, float nms, int k)
{
    std::unique_ptr<YuNetFaceDetector> detector (new YuNetFaceDetector());
    if (! ModelFiles::readOnnxNetwork (modelPath, ModelFiles::kFaceDetectorLimitBytes, detector->network))
        return nullptr;
    // Checked once at load time, so an unsuitable model is reported here by name instead of
    // failing at each detection.
    for (const auto& name : yuNetOutputNames())
        if (detector->network.getLayerId (name) < 0)
        {
            AnalysisFailureLog::report ("model file \"" + juce::File (modelPath).getFileName()
                                        + "\" refused: it has no output " + juce::String (name.c_str())
                                        + " of the 2023 face detector; faces are not detected");
            return nullptr;
        }
    detector->network.setPreferableBackend (cv::dnn::DNN_BACKEND_DEFAULT);
    detector->network.setPreferableTarget (cv::dnn::DNN_TARGET_CPU);
    detector->setInputSize (size);
    detector->scoreThreshold = score;
    detector->nmsThreshold = nms;
    detector->topK = k;
    return detector;
}

void YuNetFaceDetector::setInputSize (cv::Size size)
{
    inputSize = size;
}

void YuNetFaceDetector::detect (const cv::Mat& image, cv::Mat& faces)
{
    // Cleared before anything can throw, so a caller never sees faces of an earlier image.
    faces = cv::Mat (0, 15, CV_32F);
    if (image.empty())
        return;
    if (image.size() != inputSize || image.type() != CV_8UC3)
        throw std::runtime_error ("face detector image does not match its input size");

    // Padding goes only to the right and bottom, so the origin stays put and decoded coordinates
    // need no shift back to the image.
    const int padW = padUp (inputSize.width), padH = padUp (inputSize.height);
    cv::Mat padded;
    cv::copyMakeBorder (image, padded, 0, padH - inputSize.height, 0, padW - inputSize.width,
                        cv::BORDER_CONSTANT, cv::Scalar::all (0));
    const cv::Mat blob = cv::dnn::blobFromImage (padded);

    std::vector<cv::Mat> outputs;
    network.setInput (blob);
    network.forward (outputs, yuNetOutputNames());
    faces = decodeYuNetOutputs (outputs, padW, padH, scoreThreshold, nmsThreshold, topK);
}
