#include "presets/analysis/FaceDetection.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "presets/analysis/AnalysisFailureLog.h"
#include "presets/analysis/ModelFiles.h"
#include "presets/analysis/YuNetFaceDetector.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>

namespace
{
    constexpr int kDetectionSide = 640;

    struct DetectorCache
    {
        juce::String path;
        std::shared_ptr<YuNetFaceDetector> detector;
    };

    DetectorCache& cache()
    {
        static DetectorCache c;
        return c;
    }

    std::atomic<int> creations { 0 };

    // The photo as a B, G, R matrix scaled by s (bilinear); scaling the packed pixels
    // before picking the channels gives the same values as picking them first.
    cv::Mat toScaledBgr (const SxImageRgbaBytes& image, double s)
    {
        const cv::Mat packed (image.height, image.width, CV_8UC4, image.pixels, (size_t) image.width * 4);
        cv::Mat scaled = packed;
        if (s < 1.0)
            cv::resize (packed, scaled, cv::Size ((int) (image.width * s), (int) (image.height * s)), 0, 0, cv::INTER_LINEAR);
        cv::Mat bgr (scaled.rows, scaled.cols, CV_8UC3);
        const int fromTo[] = { 3, 0, 2, 1, 1, 2 };   // bytes A, R, G, B -> B, G, R
        cv::mixChannels (&scaled, 1, &bgr, 1, fromTo, 3);
        return bgr;
    }
}

bool detectFaces (const SxImageRgbaBytes* image, std::vector<PixelRect>& faces, float scoreThreshold,
                  float minimumWidthFraction, const juce::String& modelName)
{
    faces.clear();
    if (image == nullptr || image->pixels == nullptr || image->width <= 0 || image->height <= 0)
        return false;
    const juce::String modelPath = ModelFiles::onnxModelPath (modelName);
    if (modelPath.isEmpty())
    {
        AnalysisFailureLog::report ("model file \"" + modelName + ".onnx\" not found beside the program; "
                                    "paintings are planned without faces");
        return false;
    }

    try
    {
        const int W = image->width, H = image->height;
        double s = 1.0;
        if (std::max (W, H) > kDetectionSide)
            s = (double) kDetectionSide / (double) std::max (W, H);
        const cv::Mat bgr = toScaledBgr (*image, s);

        auto& c = cache();
        if (c.detector != nullptr && c.path == modelPath)
        {
            c.detector->setScoreThreshold (scoreThreshold);
        }
        else
        {
            auto created = YuNetFaceDetector::create (modelPath, bgr.size(), scoreThreshold, 0.3f, 5000);
            c.detector = std::shared_ptr<YuNetFaceDetector> (std::move (created));
            if (c.detector == nullptr)
                return false;
            ++creations;
            c.path = modelPath;
        }

        c.detector->setInputSize (bgr.size());
        cv::Mat rows;
        c.detector->detect (bgr, rows);

        const float sf = (float) s;
        for (int i = 0; i < rows.rows; ++i)
        {
            const float* row = rows.ptr<float> (i);
            if (row[14] < scoreThreshold)
                continue;
            const float w = row[2] / sf;
            if (w < minimumWidthFraction * (float) W)
                continue;
            PixelRect r;
            r.left = row[0] / sf;
            r.top = row[1] / sf;
            r.right = r.left + w;
            r.bottom = r.top + row[3] / sf;
            if (r.isUnset())
            {
                r = PixelRect::ofSize (W, H);
            }
            else
            {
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
