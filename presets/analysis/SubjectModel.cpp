/*
 * Turns a photo into a map of how strongly each pixel belongs to the subject, then cuts such a map
 * into a trimap. One network is kept between calls in a process-wide cache, whose lock is held
 * from the path check to the last copied row. The photo is squeezed to a fixed square, normalised
 * and run; the resulting plane is stretched to 0..255 and resized back to the photo's size. The
 * mask is written last, so whatever fails earlier leaves it untouched.
 */
#include "presets/analysis/SubjectModel.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "presets/analysis/AnalysisFailureLog.h"
#include "presets/analysis/ModelFiles.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>

namespace
{
    constexpr int kModelSide = 320;
    // A plane smaller or larger than this is not a subject map.
    constexpr int kSmallestPlane = 8;
    constexpr int kLargestPlane = 4096;

    // The network and the path it was read from belong together: a run compares the path to decide
    // whether the network still fits. The other three fields are only touched with the lock held.
    struct SubjectCache
    {
        std::mutex lock;
        juce::String path;
        cv::dnn::Net network;
        bool loaded = false;
    };

    // A function-local static is built on the first call, and C++ guarantees that this happens
    // once even when several threads arrive together.
    SubjectCache& cache()
    {
        static SubjectCache c;
        return c;
    }

    // OpenCV exception texts can span several lines; the log entry takes only the first, while
    // standard output gets the whole text.
    juce::String firstLine (const char* text)
    {
        return juce::String (text).upToFirstOccurrenceOf ("\n", false, false).trim();
    }
}

bool runSalientObjectModel (const SxImageRgbaBytes* image, SxImageAlphaByte* mask, const juce::String& modelName)
{
    if (image == nullptr || mask == nullptr || image->pixels == nullptr || image->width <= 0 || image->height <= 0)
        return false;
    if (mask->pixels == nullptr || mask->width != image->width || mask->height != image->height)
        return false;
    const juce::String modelPath = ModelFiles::onnxModelPath (modelName);
    if (modelPath.isEmpty())
    {
        AnalysisFailureLog::report ("model file \"" + modelName + ".onnx\" not found beside the program; "
                                    "no subject mask is made");
        return false;
    }

    auto& c = cache();
    const std::lock_guard<std::mutex> guard (c.lock);
    try
    {
        // Asking for another model name changes the path and so forces a reload.
        if (! c.loaded || c.path != modelPath)
        {
            cv::dnn::Net network;
            if (! ModelFiles::readOnnxNetwork (modelPath, ModelFiles::sizeLimitFor (modelName), network))
                return false;
            network.setPreferableBackend (cv::dnn::DNN_BACKEND_OPENCV);
            network.setPreferableTarget (cv::dnn::DNN_TARGET_CPU);
            // The cache changes only after the file has been read completely, so a refused file
            // leaves the previous network and its path in place.
            c.network = network;
            c.loaded = true;
            c.path = modelPath;
        }

        // Scale the packed pixels first, then pick R, G, B (the same values as the other order).
        const cv::Mat packed (image->height, image->width, CV_8UC4, image->pixels, (size_t) image->width * 4);
        cv::Mat small;
        // Both sides are forced to 320 whatever the photo's proportions; resizing the result to
        // the photo's width and height later undoes the distortion.
        cv::resize (packed, small, cv::Size (kModelSide, kModelSide), 0, 0, cv::INTER_LINEAR);
        cv::Mat rgb (kModelSide, kModelSide, CV_8UC3);
        // Pairs of source and target channel: bytes 1, 2, 3 (R, G, B) go to 0, 1, 2, and the alpha
        // at byte 0 is dropped.
        const int fromTo[] = { 1, 0, 2, 1, 3, 2 };
        cv::mixChannels (&small, 1, &rgb, 1, fromTo, 3);

        cv::Mat floats;
        rgb.convertTo (floats, CV_32F, 1.0 / 255.0);
        // Mean first, then the reciprocal of the deviation, per channel in R, G, B order. A red
        // byte of 255 becomes (1 - 0.485) x 4.3668, about 2.25.
        cv::subtract (floats, cv::Scalar (0.485, 0.456, 0.406), floats);
        cv::multiply (floats, cv::Scalar (4.366812227074235, 4.464285714285714, 4.444444444444445), floats);
        const cv::Mat blob = cv::dnn::blobFromImage (floats, 1.0, cv::Size(), cv::Scalar(), false, false, CV_32F);

        c.network.setInput (blob);
        const cv::Mat output = c.network.forward();
        if (output.empty() || output.dims < 2)
            throw std::runtime_error ("the subject model's output is not a plane");
        // The last two dimensions are the plane's height and width, so a 1 x 1 x 320 x 320 output
        // gives 320 by 320.
        const int rows = output.size[output.dims - 2], cols = output.size[output.dims - 1];
        if (rows < kSmallestPlane || cols < kSmallestPlane || rows > kLargestPlane || cols > kLargestPlane
            || output.depth() != CV_32F)
            throw std::runtime_error ("the subject model's output plane is " + std::to_string (cols) + " x "
                                      + std::to_string (rows));

        // The plane below is only a view of these floats, starting at the first one, so they must
        // be contiguous and outlive it.
        const cv::Mat contiguous = output.isContinuous() ? output : output.clone();
        const cv::Mat plane (rows, cols, CV_32F, const_cast<float*> (contiguous.ptr<float>()));
        double lo = 0.0, hi = 0.0;
        cv::minMaxLoc (plane, &lo, &hi);
        // (v - min) / (max - min + 1e-8), then to 8 bits rounded and saturated; the
        // subtraction comes first so that a constant map gives exactly 0.
        cv::Mat normalised;
        cv::subtract (plane, cv::Scalar (lo), normalised);
        // The small addend keeps a constant map from dividing by zero. With a range of 0.2 to 0.7,
        // a value of 0.3 gives 0.1 / 0.5 = 0.2, stored as 51.
        normalised *= 1.0 / (hi - lo + 1e-8);
        cv::Mat scaled8;
        normalised.convertTo (scaled8, CV_8U, 255.0);

        cv::Mat full;
        cv::resize (scaled8, full, cv::Size (image->width, image->height), 0, 0, cv::INTER_LINEAR);
        for (int y = 0; y < image->height; ++y)
            std::memcpy (mask->pixels + (size_t) y * (size_t) mask->width, full.ptr<uchar> (y), (size_t) image->width);
        return true;
    }
    catch (const std::exception& e)
    {
        std::cout << "AutoSegment exception: " << e.what() << std::endl;
        AnalysisFailureLog::report ("the subject model failed (" + firstLine (e.what()) + "); no subject mask is made");
        return false;
    }
}

// The high test comes first and wins if the thresholds cross. With 170 and 40, a value of 200
// gives 255, 100 gives 0 and 40 gives 128.
void thresholdToTrimap (const SxImageAlphaByte* probability, SxImageAlphaByte* trimap, int high, int low)
{
    if (probability == nullptr || trimap == nullptr || probability->pixels == nullptr || trimap->pixels == nullptr)
        return;
    if (probability->width != trimap->width || probability->height != trimap->height || probability->height <= 0)
        return;
    const size_t n = probability->getPixelCount();
    for (size_t i = 0; i < n; ++i)
    {
        const int v = probability->pixels[i];
        trimap->pixels[i] = v >= high ? 255 : (v <= low ? 128 : 0);
    }
}

void resetSubjectModelCacheForTesting()
{
    // Taking the same lock makes the reset wait for a run in progress.
    auto& c = cache();
    const std::lock_guard<std::mutex> guard (c.lock);
    c.path.clear();
    c.network = cv::dnn::Net();
    c.loaded = false;
}
