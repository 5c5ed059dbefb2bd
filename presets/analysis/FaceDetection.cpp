/*
 * Finds faces in a reduced copy of the photo and gives them back as rectangles in the photo's own
 * pixels. detectFaces picks the model detector or, failing that, the cascade, converts the pixels
 * for it, then scales, filters and clips what it found. Both detectors live in one cache shared by
 * all calls. The helpers hand out plain pointers into it, which hold until the entry is replaced
 * or the cache is reset.
 */
#include "presets/analysis/FaceDetection.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "presets/analysis/AnalysisFailureLog.h"
#include "presets/analysis/HaarFaceDetector.h"
#include "presets/analysis/ModelFiles.h"
#include "presets/analysis/YuNetFaceDetector.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <memory>

namespace
{
    constexpr int kDetectionSide = 640;

    // Each path is stored together with its detector, and only after a successful creation. A
    // failed load therefore leaves the earlier pair in place, and the next call tries again.
    struct DetectorCache
    {
        juce::String path;
        std::shared_ptr<YuNetFaceDetector> detector;
        juce::String cascadePath;
        std::shared_ptr<HaarFaceDetector> cascade;
    };

    DetectorCache& cache()
    {
        static DetectorCache c;
        return c;
    }

    // Counts successful creations of both kinds; dropping the cache doesn't set it back.
    std::atomic<int> creations { 0 };

    /** A face in pixels of the scaled image, with its score. */
    struct ScaledFace
    {
        float x, y, w, h, score;
    };

    // The photo as a B, G, R matrix scaled by s (bilinear); scaling the packed pixels
    // before picking the channels gives the same values as picking them first.
    cv::Mat toScaledBgr (const SxImageRgbaBytes& image, double s)
    {
        // The matrix borrows the image's memory without a copy and expects rows of exactly width *
        // 4 bytes. At s = 1, scaled shares that memory too, so neither may be written to.
        const cv::Mat packed (image.height, image.width, CV_8UC4, image.pixels, (size_t) image.width * 4);
        cv::Mat scaled = packed;
        // The sides are truncated just as scaledSize is in detectFaces: 1280 x 960 at s = 0.5
        // gives 640 x 480.
        if (s < 1.0)
            cv::resize (packed, scaled, cv::Size ((int) (image.width * s), (int) (image.height * s)), 0, 0, cv::INTER_LINEAR);
        // mixChannels fills existing matrices and doesn't allocate, so the output gets its size
        // and type first.
        cv::Mat bgr (scaled.rows, scaled.cols, CV_8UC3);
        const int fromTo[] = { 3, 0, 2, 1, 1, 2 };   // bytes A, R, G, B -> B, G, R
        cv::mixChannels (&scaled, 1, &bgr, 1, fromTo, 3);
        return bgr;
    }

    // The cached model detector for the path, made when the cache holds another;
    // null when the model can't be read (its reason is in the log).
    YuNetFaceDetector* modelDetector (const juce::String& modelPath, cv::Size inputSize, float scoreThreshold)
    {
        auto& c = cache();
        // The path alone decides on reuse; the file's contents aren't compared. The threshold is
        // set anew because it may differ from call to call, and facesOfModel sets the input size.
        if (c.detector != nullptr && c.path == modelPath)
        {
            c.detector->setScoreThreshold (scoreThreshold);
            return c.detector.get();
        }
        auto created = YuNetFaceDetector::create (modelPath, inputSize, scoreThreshold, 0.3f, 5000);
        if (created == nullptr)
            return nullptr;
        c.detector = std::shared_ptr<YuNetFaceDetector> (std::move (created));
        c.path = modelPath;
        ++creations;
        return c.detector.get();
    }

    // The cached cascade, read again when its file is another; null without a
    // readable cascade.
    HaarFaceDetector* cascadeDetector (const juce::String& cascadePath)
    {
        if (cascadePath.isEmpty())
            return nullptr;
        auto& c = cache();
        if (c.cascade != nullptr && c.cascadePath == cascadePath)
            return c.cascade.get();
        auto created = HaarFaceDetector::create (cascadePath);
        if (created == nullptr)
            return nullptr;
        c.cascade = std::shared_ptr<HaarFaceDetector> (std::move (created));
        c.cascadePath = cascadePath;
        ++creations;
        return c.cascade.get();
    }

    // A row starts with x, y, width and height and has the score at index 14; the landmark values
    // between them are skipped. Without a face the matrix has no rows and the list stays empty.
    std::vector<ScaledFace> facesOfModel (YuNetFaceDetector& detector, const cv::Mat& bgr)
    {
        // The cached detector may last have served a photo of another shape, so its size must
        // follow the present image before detect.
        detector.setInputSize (bgr.size());
        cv::Mat rows;
        detector.detect (bgr, rows);
        std::vector<ScaledFace> found;
        for (int i = 0; i < rows.rows; ++i)
        {
            const float* row = rows.ptr<float> (i);
            found.push_back ({ row[0], row[1], row[2], row[3], row[14] });
        }
        return found;
    }

    // The minimum width is in scaled pixels and rounded down, so this search is slightly too
    // generous and detectFaces makes the exact test. For a photo 4000 wide at s = 0.16, a fraction
    // of 0.03 gives 19.2, so 19 is searched; a face of 19 is 118.75 photo pixels wide and fails
    // the limit of 120.
    std::vector<ScaledFace> facesOfCascade (HaarFaceDetector& cascade, const cv::Mat& bgr, float minimumWidth)
    {
        std::vector<ScaledFace> found;
        for (const cv::Rect& r : cascade.detect (bgr, (int) std::floor (minimumWidth)))
            found.push_back ({ (float) r.x, (float) r.y, (float) r.width, (float) r.height, kCascadeFaceScore });
        return found;
    }
}

bool detectFaces (const SxImageRgbaBytes* image, std::vector<PixelRect>& faces, float scoreThreshold,
                  float minimumWidthFraction, const juce::String& modelName)
{
    faces.clear();
    if (image == nullptr || image->pixels == nullptr || image->width <= 0 || image->height <= 0)
        return false;
    const juce::String modelPath = ModelFiles::onnxModelPath (modelName);

    try
    {
        const int W = image->width, H = image->height;
        double s = 1.0;
        // The photo is only ever reduced: 4000 x 3000 gives s = 0.16 and 640 x 480, while 500 x
        // 400 keeps s = 1.
        if (std::max (W, H) > kDetectionSide)
            s = (double) kDetectionSide / (double) std::max (W, H);
        const cv::Size scaledSize = s < 1.0 ? cv::Size ((int) (W * s), (int) (H * s)) : cv::Size (W, H);
        const float sf = (float) s;

        // The model when it is there and reads, else the cascade.
        YuNetFaceDetector* detector = modelPath.isNotEmpty() ? modelDetector (modelPath, scaledSize, scoreThreshold) : nullptr;
        HaarFaceDetector* cascade = nullptr;
        if (detector == nullptr)
        {
            const juce::String model = "model file \"" + modelName + ".onnx\""
                                       + (modelPath.isEmpty() ? " not found beside the program" : " unusable");
            const juce::String cascadePath = ModelFiles::faceCascadePath();
            cascade = cascadeDetector (cascadePath);
            if (cascade == nullptr)
            {
                AnalysisFailureLog::report (model + " and no readable face cascade (" + ModelFiles::kFaceCascadeFileName
                                            + " beside the program or in " + ModelFiles::kSystemCascadeFolder
                                            + "); paintings are planned without faces");
                return false;
            }
            AnalysisFailureLog::report (model + "; faces are found with the cascade " + cascadePath);
        }

        // The cascade's faces can't pass a threshold above their score.
        if (detector == nullptr && kCascadeFaceScore < scoreThreshold)
            return true;

        // Converted only here, since the returns above need no pixels.
        const cv::Mat bgr = toScaledBgr (*image, s);
        const std::vector<ScaledFace> found = detector != nullptr
                                                  ? facesOfModel (*detector, bgr)
                                                  : facesOfCascade (*cascade, bgr, minimumWidthFraction * (float) W * sf);

        for (const ScaledFace& face : found)
        {
            // A score equal to the threshold passes, which the cascade's faces depend on at the
            // recipe engine's 0.8.
            if (face.score < scoreThreshold)
                continue;
            // The width is tested before clipping, so a face cut off by the photo's edge is judged
            // by its full width.
            const float w = face.w / sf;
            if (w < minimumWidthFraction * (float) W)
                continue;
            // Dividing by the scale leads back to photo pixels: at 0.16, x = 100 and width 48
            // become left 625 and right 925.
            PixelRect r;
            r.left = face.x / sf;
            r.top = face.y / sf;
            r.right = r.left + w;
            r.bottom = r.top + face.h / sf;
            if (r.isUnset())
            {
                r = PixelRect::ofSize (W, H);
            }
            else
            {
                // Each side is clamped by itself to the last valid pixel: in a photo 4000 wide, a
                // right side of 4010 becomes 3999. A box wholly outside isn't dropped but
                // collapses onto the edge.
                r.left = std::min (std::max (r.left, 0.0f), (float) (W - 1));
                r.top = std::min (std::max (r.top, 0.0f), (float) (H - 1));
                r.right = std::max (std::min (r.right, (float) (W - 1)), 0.0f);
                r.bottom = std::max (std::min (r.bottom, (float) (H - 1)), 0.0f);
            }
            faces.push_back (r);
        }
        return true;
    }
    catch (const std::exception& e)
    {
        std::cout << "DetectFaces exception: " << e.what() << std::endl;
        AnalysisFailureLog::report ("face detection failed ("
                                    + juce::String (e.what()).upToFirstOccurrenceOf ("\n", false, false).trim()
                                    + "); paintings are planned without faces");
        // The exception may come after some faces were added, so the list is emptied to keep a
        // failure from leaving a partial result.
        faces.clear();
        return false;
    }
}

void resetFaceDetectionCacheForTesting()
{
    cache() = DetectorCache();
}

int getFaceDetectorCreationCount()
{
    return creations.load();
}
