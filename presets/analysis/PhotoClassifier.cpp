/*
 * Turns a packed pixel buffer or an image file into a photo category. The buffer functions first
 * check the buffer, then take the mutex and fetch the one lazily loaded classifier, and hand it a
 * three-channel RGB copy. Each pass gathers face boxes and class scores. decidePhotoCategory
 * judges the first pass, and a second, larger pass runs only when that decision asks for
 * refinement. The network, the detector and their loaded flags are shared state that inference
 * changes, so the mutex must stay held through the whole analysis. A missing or failing model
 * lowers the evidence status of a pass instead of stopping it.
 */
#include "presets/analysis/PhotoClassifier.h"

#include "core/formats/ImageFileLoading.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "presets/analysis/AnalysisFailureLog.h"
#include "presets/analysis/ModelFiles.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr int kClassifierSide = 224;
    constexpr int kClassCount = 1000;
    constexpr int kFirstPassSide = 512;
    // Also the cap of the working copy made in analysePhoto, so a refinement pass started from
    // there needs no further scaling.
    constexpr int kRefinementSide = 1024;

    // The flag is kept apart from the classifier because a classifier without models looks the
    // same before the first load and after a failed one. The pointer lets the whole object be
    // replaced, since PhotoClassifier cannot be copied or assigned.
    struct ClassifierSlot
    {
        std::unique_ptr<PhotoClassifier> classifier = std::make_unique<PhotoClassifier>();
        bool loadAttempted = false;
    };

    // Construction of the static is thread-safe by the language, but reading or changing its
    // fields is not, so callers hold the mutex.
    ClassifierSlot& slot()
    {
        static ClassifierSlot s;
        return s;
    }

    bool isValidBuffer (const std::uint8_t* pixels, int width, int height, std::int64_t stride) noexcept
    {
        if (pixels == nullptr || width <= 0 || height <= 0 || stride <= 0)
            return false;
        // Dividing the stride avoids the overflow that width * 4 could cause. For a width of 100,
        // a stride of 399 gives 99 and is refused, while 400 gives 100 and passes.
        if (stride / 4 < width)
            return false;
        // Equivalent to asking whether stride * height fits in 64 bits, without computing a
        // product that might not.
        return stride <= std::numeric_limits<std::int64_t>::max() / height;
    }
}

//==============================================================================
std::mutex& getPhotoClassifierMutex()
{
    // Not recursive: code that already holds it must not call analysePhoto, analysePhotoPass or
    // the reset function, which lock it themselves.
    static std::mutex m;
    return m;
}

PhotoClassifier& getPhotoClassifier()
{
    auto& s = slot();
    if (! s.loadAttempted)
    {
        s.loadAttempted = true;   // set first: a failed load is never retried
        const juce::String detectorPath = ModelFiles::onnxModelPath (ModelFiles::kFaceDetectorName);
        const juce::String classifierPath = ModelFiles::onnxModelPath (ModelFiles::kClassifierName);
        // A missing file is only reported. The empty path then makes loadModels skip that model
        // and still try the other.
        if (classifierPath.isEmpty())
            AnalysisFailureLog::report (juce::String ("model file \"") + ModelFiles::kClassifierName
                                        + ".onnx\" not found beside the program; photos are classified without scene scores");
        if (detectorPath.isEmpty())
            AnalysisFailureLog::report (juce::String ("model file \"") + ModelFiles::kFaceDetectorName
                                        + ".onnx\" not found beside the program; photos are classified without faces");
        s.classifier->loadModels (classifierPath, detectorPath);
    }
    return *s.classifier;
}

// Destroys the old object, so a reference obtained earlier from getPhotoClassifier dangles after
// this call.
void resetPhotoClassifierForTesting()
{
    const std::lock_guard<std::mutex> guard (getPhotoClassifierMutex());
    slot().classifier = std::make_unique<PhotoClassifier>();
    slot().loadAttempted = false;
}

//==============================================================================
void PhotoClassifier::loadModels (const juce::String& classifierPath, const juce::String& detectorPath)
{
    if (! classifierLoaded && classifierPath.isNotEmpty())
    {
        try
        {
            classifierLoaded = ModelFiles::readOnnxNetwork (classifierPath, ModelFiles::kClassifierLimitBytes, network);
        }
        catch (...)
        {
            // Swallowing the exception here lets the detector below still be tried.
            classifierLoaded = false;
        }
    }
    if (! detectorLoaded && detectorPath.isNotEmpty())
    {
        try
        {
            // The 320 x 320 size is only a starting value, since detectFaceBoxes sets the real
            // image size before each detection.
            detector = YuNetFaceDetector::create (detectorPath, cv::Size (320, 320), 0.5f, 0.3f, 5000);
        }
        catch (...)
        {
            detector.reset();
        }
        // Taken from the pointer, so a creation that threw and one that returned null both count
        // as not loaded.
        detectorLoaded = detector != nullptr;
    }
}

void PhotoClassifier::analyse (PhotoAnalysis& result, const cv::Mat& rgbImage)
{
    // Nothing in this branch looks at the image, which is why analysePhoto may pass an empty
    // matrix when no model is loaded.
    if (! classifierLoaded && ! detectorLoaded)
    {
        PhotoAnalysisPass pass;
        pass.faceStatus = pass.classifierStatus = pass.petStatus = analysisStatusNoModels;
        decidePhotoCategory (result, pass, false);
        return;
    }

    PhotoAnalysisPass firstPass;
    runPass (firstPass, rgbImage, kFirstPassSide, false);
    PhotoAnalysis first;
    decidePhotoCategory (first, firstPass, false);

    // Both passes start from the same rgbImage. The second is not an enlargement of the first
    // pass's smaller copy, so it can see detail the first one lost.
    if (first.needsRefinement)
    {
        PhotoAnalysisPass second;
        runPass (second, rgbImage, kRefinementSide, true);
        mergePhotoAnalysis (result, first, second);
    }
    else
    {
        result = first;
    }
}

void PhotoClassifier::runPass (PhotoAnalysisPass& pass, const cv::Mat& rgbImage, int maximumSide, bool isRefinement)
{
    // Clears boxes and scores left over in a reused record, so an early return reports no
    // evidence. The two model statuses start as failed and are raised only after a model has
    // succeeded.
    pass = PhotoAnalysisPass();
    pass.faceStatus = analysisStatusFailed;
    pass.classifierStatus = analysisStatusFailed;
    pass.petStatus = isRefinement ? analysisStatusNoModels : 0;
    if (rgbImage.empty())
        return;

    const int width = rgbImage.cols, height = rgbImage.rows;
    // The cap at 1.0 means small images are never enlarged. For example, 1024 x 768 with a maximum
    // side of 512 gives 0.5 and so 512 x 384.
    const double scale = std::min ((double) maximumSide / (double) std::max (width, height), 1.0);
    // Shares the caller's pixels at first. The resize below has a different target size and so
    // allocates new memory, leaving the caller's image unchanged.
    cv::Mat image = rgbImage;
    if (scale < 1.0)
        cv::resize (rgbImage, image,
                    cv::Size (std::max (1, (int) (width * scale)), std::max (1, (int) (height * scale))),
                    0, 0, cv::INTER_AREA);
    pass.analysedSize = std::max (image.cols, image.rows);

    cv::Mat bgr;
    // The detector gets BGR, while the classifier further down gets the RGB image, so the two
    // matrices must not be swapped.
    cv::cvtColor (image, bgr, cv::COLOR_RGB2BGR);
    // A detector that runs and finds nobody still counts as ran; only a false return leaves the
    // status at failed.
    if (detectFaceBoxes (bgr, pass.faces))
        pass.faceStatus = analysisStatusRan;

    std::vector<float> classScores;
    // The first pass looks at the centre, and the refinement pass at the whole frame, so the
    // second can also judge what the crop cut off.
    if (classify (image, ! isRefinement, classScores))
    {
        pass.classifierStatus = analysisStatusRan;
        accumulateCategoryScores (classScores, pass.scores);
    }

    // On a photo of an animal, only very sure faces stay.
    if (pass.scores[photoCategoryPet] + pass.scores[photoCategoryAnimal] >= 0.6f
        && pass.scores[photoCategoryPortrait] < 0.2f)
        pass.faces.erase (std::remove_if (pass.faces.begin(), pass.faces.end(),
                                          [] (const UnitBox& b) { return b.score < 0.9f; }),
                          pass.faces.end());
}

bool PhotoClassifier::detectFaceBoxes (const cv::Mat& bgrImage, std::vector<UnitBox>& boxes)
{
    boxes.clear();
    if (! detectorLoaded || bgrImage.empty())
        return false;

    try
    {
        // Must come before detect, because the detector expects an image of exactly the size it
        // was told, and that size changes from photo to photo.
        detector->setInputSize (bgrImage.size());
        cv::Mat faces;
        detector->detect (bgrImage, faces);
        const float w = (float) bgrImage.cols, h = (float) bgrImage.rows;
        for (int i = 0; i < faces.rows; ++i)
        {
            // Columns 0 to 3 are read as left, top, width and height in pixels, column 14 as the
            // score. Clamping cuts boxes at the border: in an image 400 wide, left -20 and width
            // 120 give x0 = 0 and x1 = 100 / 400 = 0.25.
            const float* row = faces.ptr<float> (i);
            UnitBox box;
            box.x0 = std::max (row[0] / w, 0.0f);
            box.y0 = std::max (row[1] / h, 0.0f);
            box.x1 = std::min ((row[0] + row[2]) / w, 1.0f);
            box.y1 = std::min ((row[1] + row[3]) / h, 1.0f);
            box.score = std::min (std::max (row[14], 0.0f), 1.0f);
            // Checked after the clamping, because a box lying outside the image can end up with
            // its edges reversed.
            if (isValidUnitBox (box))
                mergeUnitBox (boxes, box);
        }
        return true;
    }
    catch (const std::exception& e)
    {
        // Drops boxes collected before the exception, so a false return comes with an empty list.
        boxes.clear();
        AnalysisFailureLog::report (juce::String ("face detection of the photo classification failed ("
                                    + juce::String (e.what()).upToFirstOccurrenceOf ("\n", false, false).trim()
                                    + "); the photo is classified without faces"));
        return false;
    }
}

cv::Mat PhotoClassifier::prepareClassifierInput (const cv::Mat& rgbImage, bool centreCrop)
{
    const int width = rgbImage.cols, height = rgbImage.rows;
    if (centreCrop)
    {
        // For 640 x 480 the factor is 256 / 480, giving 341 x 256, and the crop starts at (58,
        // 16). The lower bound of 224 on each side keeps the crop rectangle inside the resized
        // image.
        const double s = 256.0 / (double) std::min (width, height);
        const int w = std::max (kClassifierSide, (int) (width * s + 0.5));
        const int h = std::max (kClassifierSide, (int) (height * s + 0.5));
        cv::Mat resized;
        cv::resize (rgbImage, resized, cv::Size (w, h), 0, 0, cv::INTER_AREA);
        // The clone gives the crop its own packed buffer instead of a view that keeps the larger
        // resized image alive.
        return resized (cv::Rect ((w - kClassifierSide) / 2, (h - kClassifierSide) / 2,
                                  kClassifierSide, kClassifierSide)).clone();
    }

    // For 640 x 480 the factor is 0.35, giving 224 x 168 with 28 grey rows above and below. A 1000
    // x 1 strip would round to height 0, hence the lower bound of 1.
    const double s = (double) kClassifierSide / (double) std::max (width, height);
    const int w = std::max (1, (int) (width * s + 0.5));
    const int h = std::max (1, (int) (height * s + 0.5));
    cv::Mat resized;
    cv::resize (rgbImage, resized, cv::Size (w, h), 0, 0, cv::INTER_AREA);
    cv::Mat boxed (kClassifierSide, kClassifierSide, CV_8UC3, cv::Scalar::all (127));
    // The target is a view into boxed with the same size and type, so copyTo writes through it
    // rather than allocating a separate matrix.
    resized.copyTo (boxed (cv::Rect ((kClassifierSide - w) / 2, (kClassifierSide - h) / 2, w, h)));
    return boxed;
}

bool PhotoClassifier::classify (const cv::Mat& rgbImage, bool centreCrop, std::vector<float>& scores)
{
    scores.clear();
    if (! classifierLoaded || rgbImage.empty())
        return false;

    try
    {
        const cv::Mat input = prepareClassifierInput (rgbImage, centreCrop);
        cv::Mat floats;
        // Maps bytes to about -1..1: 0 becomes -0.9921875, 127 becomes exactly 0 and 255 becomes
        // 1. The grey 127 of the letterbox is therefore zero to the network.
        input.convertTo (floats, CV_32F, 0.0078125, -0.9921875);

        // The float image is the NHWC tensor itself: no copy.
        const int shape[] = { 1, kClassifierSide, kClassifierSide, 3 };
        // This header does not own its memory, so floats must outlive its use. The flat view also
        // relies on convertTo having produced a continuous matrix.
        const cv::Mat tensor (4, shape, CV_32F, floats.ptr<float>());
        network.setInput (tensor, "", 1.0, cv::Scalar());
        const cv::Mat output = network.forward();

        if (output.total() != (size_t) kClassCount || output.depth() != CV_32F)
        {
            AnalysisFailureLog::report ("classifier output holds " + juce::String ((juce::int64) output.total())
                                        + " values instead of 1000: the classifier model is refused; photos are classified without scene scores");
            // Later calls now return at the top of this function, and getPhotoClassifier does not
            // load again because its attempt flag stays set.
            classifierLoaded = false;
            network = cv::dnn::Net();
            return false;
        }
        // The scores are read as 1000 consecutive floats, which only a continuous matrix
        // guarantees.
        const cv::Mat flat = output.isContinuous() ? output : output.clone();
        scores.assign (flat.ptr<float>(), flat.ptr<float>() + kClassCount);
        return true;
    }
    catch (const std::exception& e)
    {
        // Unlike the wrong-size case, an exception leaves the network loaded, so the next photo
        // tries it again.
        scores.clear();
        AnalysisFailureLog::report ("the classifier failed ("
                                    + juce::String (e.what()).upToFirstOccurrenceOf ("\n", false, false).trim()
                                    + "); the photo is classified without scene scores");
        return false;
    }
}

//==============================================================================
cv::Mat packedPixelsToMat (const std::uint8_t* pixels, int width, int height, std::int64_t rowStride,
                           const int (&positions)[3])
{
    // Wraps the caller's memory without copying. The const_cast only satisfies the constructor;
    // the pixels are just read.
    const cv::Mat packed (height, width, CV_8UC4, const_cast<std::uint8_t*> (pixels), (size_t) rowStride);
    cv::Mat out (height, width, CV_8UC3);
    // Pairs of source byte and target channel. With positions 1, 2, 3 a pixel of bytes 255, 10,
    // 20, 30 becomes 10, 20, 30.
    const int fromTo[] = { positions[0], 0, positions[1], 1, positions[2], 2 };
    cv::mixChannels (&packed, 1, &out, 1, fromTo, 3);
    return out;
}

void analysePhoto (PhotoAnalysis& result, const std::uint8_t* pixels, int width, int height, std::int64_t rowStride)
{
    if (! isValidBuffer (pixels, width, height, rowStride))
    {
        // Decided before the mutex is taken, so a bad buffer neither waits for another analysis
        // nor triggers model loading.
        PhotoAnalysisPass pass;
        pass.faceStatus = pass.classifierStatus = analysisStatusFailed;
        pass.petStatus = 0;
        decidePhotoCategory (result, pass, false);
        return;
    }

    const std::lock_guard<std::mutex> guard (getPhotoClassifierMutex());
    auto& classifier = getPhotoClassifier();
    if (! classifier.isClassifierLoaded() && ! classifier.isDetectorLoaded())
    {
        classifier.analyse (result, cv::Mat());   // "unavailable" without copying the photo
        return;
    }

    // The passes never look at more than 1024 pixels on the longer side: the photo is
    // area-averaged to that working size once, straight from its packed pixels.
    const int longer = std::max (width, height);
    static constexpr int argbToRgb[3] = { 1, 2, 3 };
    if (longer <= kRefinementSide)
    {
        classifier.analyse (result, packedPixelsToMat (pixels, width, height, rowStride, argbToRgb));
        return;
    }
    // A 4096 x 2048 photo gives 0.25 and a working size of 1024 x 512.
    const double scale = (double) kRefinementSide / (double) longer;
    const cv::Mat packed (height, width, CV_8UC4, const_cast<std::uint8_t*> (pixels), (size_t) rowStride);
    cv::Mat working;
    // Resizing averages each byte channel on its own, so it can run before the reordering, and
    // only the small result has to be converted.
    cv::resize (packed, working, cv::Size (std::max (1, (int) (width * scale)), std::max (1, (int) (height * scale))),
                0, 0, cv::INTER_AREA);
    classifier.analyse (result, packedPixelsToMat (working.ptr<std::uint8_t>(), working.cols, working.rows,
                                                   (std::int64_t) working.step, argbToRgb));
}

void analysePhotoPass (PhotoAnalysisPass& pass, const std::uint8_t* pixels, int width, int height,
                       std::int64_t rowStride, bool isRefinement)
{
    if (! isValidBuffer (pixels, width, height, rowStride))
    {
        pass = PhotoAnalysisPass();
        pass.faceStatus = pass.classifierStatus = analysisStatusFailed;
        pass.petStatus = isRefinement ? analysisStatusFailed : 0;
        return;
    }

    static constexpr int rgbaToRgb[3] = { 0, 1, 2 };
    // Done before locking, so that the copy of a large image does not hold up other threads.
    const cv::Mat rgb = packedPixelsToMat (pixels, width, height, rowStride, rgbaToRgb);
    const std::lock_guard<std::mutex> guard (getPhotoClassifierMutex());
    // Passing the image's own longer side makes the scale 1, so the pass works at full size. No
    // category is decided here.
    getPhotoClassifier().runPass (pass, rgb, std::max (width, height), isRefinement);
}

const char* photoCategoryNameForFile (const juce::String& path)
{
    // The absolute path test comes before a juce::File is built, because JUCE does not accept
    // relative paths there.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return "";
    const auto image = sxAdopt (loadImageFile (juce::File (path)));
    if (image == nullptr || image->pixels == nullptr || image->width <= 0 || image->height <= 0)
        return "";
    PhotoAnalysis result;
    // The stride assumes rows without padding. Widening before the multiplication keeps it from
    // overflowing int.
    analysePhoto (result, reinterpret_cast<const std::uint8_t*> (image->pixels), image->width, image->height,
                  (std::int64_t) image->width * 4);
    return photoCategoryName (result.category);
}
