/*
 * Checks the photo analysis from the raw detector numbers up to the category name of an image
 * file. The decoder tests build output matrices by hand, while the model tests choose a set with
 * useModelSet and then analyse plain coloured images whose results can be worked out on paper.
 * Loaded models and the failure log are shared by the whole process, so the set must be chosen
 * before anything is analysed or counted. The failure cases use sentinel values in the results to
 * tell a cleared output from one left alone.
 */
#include "AnalysisModelFixture.h"

#include "core/raster/SxImageAlphaByte.h"
#include "presets/analysis/AnalysisFailureLog.h"
#include "presets/analysis/FaceDetection.h"
#include "presets/analysis/ModelFiles.h"
#include "presets/analysis/PhotoClassifier.h"
#include "presets/analysis/SubjectModel.h"
#include "presets/analysis/YuNetFaceDetector.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace analysistest;

namespace
{
    // Outputs of a padW x padH input with one scoring cell: stride s, cell (row, col).
    std::vector<cv::Mat> outputsWithOneFace (int padW, int padH, int s, int row, int col, float cls, float obj,
                                             const float (&box)[4])
    {
        // The twelve matrices are four groups of three, one per stride: class scores at 0 to 2,
        // object scores at 3 to 5, boxes at 6 to 8 and landmarks at 9 to 11.
        std::vector<cv::Mat> out (12);
        const int strides[] = { 8, 16, 32 };
        for (int i = 0; i < 3; ++i)
        {
            // One cell covers stride x stride pixels. A 64 x 96 input has 8 x 12 = 96 cells at
            // stride 8, but only 2 x 3 = 6 at stride 32.
            const int cells = (padW / strides[i]) * (padH / strides[i]);
            out[(size_t) i] = cv::Mat::zeros (1, cells, CV_32F);
            out[(size_t) i + 3] = cv::Mat::zeros (1, cells, CV_32F);
            out[(size_t) i + 6] = cv::Mat::zeros (cells, 4, CV_32F);
            out[(size_t) i + 9] = cv::Mat::zeros (cells, 10, CV_32F);
            // The other strides keep their zeros; their score is 0, so they add no face.
            if (strides[i] != s)
                continue;
            // Cells are numbered row by row. At stride 8 and width 64, row 3, column 5 is cell 3 x
            // 8 + 5 = 29.
            const int idx = row * (padW / s) + col;
            out[(size_t) i].at<float> (0, idx) = cls;
            out[(size_t) i + 3].at<float> (0, idx) = obj;
            for (int k = 0; k < 4; ++k)
                out[(size_t) i + 6].at<float> (idx, k) = box[k];
            for (int k = 0; k < 10; ++k)
                out[(size_t) i + 9].at<float> (idx, k) = 0.25f;
        }
        return out;
    }
}

// Recomputes each face from its cell. Centre offsets are in cells and sizes are logarithms: stride
// 16, row 1, column 2 with offsets 0.25 and 0.75 gives the centre (36, 28), a width of e x 16,
// about 43.5, and a height of about 26.4. The input is not square, so swapped rows and columns
// would show.
TEST (YuNetDecoder, DecodesEachStrideAtItsCell)
{
    struct Case { int stride, row, col; float cls, obj; float box[4]; };
    const Case cases[] = {
        { 8, 3, 5, 0.81f, 1.0f, { 0.5f, 0.5f, 0.0f, 0.0f } },
        { 16, 1, 2, 1.0f, 0.64f, { 0.25f, 0.75f, 1.0f, 0.5f } },
        { 32, 1, 0, 1.0f, 1.0f, { 0.0f, 0.0f, std::log (2.0f), std::log (3.0f) } },
        { 32, 0, 1, 2.0f, 1.0f, { 0.5f, 0.5f, 0.0f, 0.0f } },   // scores clamped to 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stride);
        const cv::Mat faces = decodeYuNetOutputs (outputsWithOneFace (64, 96, c.stride, c.row, c.col, c.cls, c.obj, c.box),
                                                  64, 96, 0.5f, 0.3f, 5000);
        ASSERT_EQ (faces.rows, 1);
        // Four box values, five landmark pairs and the score make 15 columns.
        ASSERT_EQ (faces.cols, 15);
        const float s = (float) c.stride;
        const float w = std::exp (c.box[2]) * s, h = std::exp (c.box[3]) * s;
        const float cx = ((float) c.col + c.box[0]) * s, cy = ((float) c.row + c.box[1]) * s;
        // Boxes are not clipped at this stage. The first stride-32 case is 64 x 96 around (0, 32),
        // so its corner is expected at (-32, -16).
        EXPECT_NEAR (faces.at<float> (0, 0), cx - w / 2, 1e-4f);
        EXPECT_NEAR (faces.at<float> (0, 1), cy - h / 2, 1e-4f);
        EXPECT_NEAR (faces.at<float> (0, 2), w, 1e-4f);
        EXPECT_NEAR (faces.at<float> (0, 3), h, 1e-4f);
        EXPECT_NEAR (faces.at<float> (0, 4), ((float) c.col + 0.25f) * s, 1e-4f);   // first landmark x
        EXPECT_NEAR (faces.at<float> (0, 13), ((float) c.row + 0.25f) * s, 1e-4f);  // last landmark y
        // The score is the geometric mean of the two clamped inputs: 0.81 and 1 give 0.9, 1 and
        // 0.64 give 0.8, and 2 counts as 1.
        EXPECT_NEAR (faces.at<float> (0, 14), std::sqrt (std::min (c.cls, 1.0f) * std::min (c.obj, 1.0f)), 1e-5f);
    }
}

TEST (YuNetDecoder, ThresholdSuppressionAndWrongShapes)
{
    const float box[4] = { 0.5f, 0.5f, 0.0f, 0.0f };
    // Score sqrt(0.2 x 1) < 0.5: nothing.
    EXPECT_EQ (decodeYuNetOutputs (outputsWithOneFace (64, 64, 8, 1, 1, 0.2f, 1.0f, box), 64, 64, 0.5f, 0.3f, 5000).rows, 0);

    // Two cells of the same face at neighbouring strides: one is kept, the better one.
    auto outputs = outputsWithOneFace (64, 64, 8, 1, 1, 1.0f, 0.81f, { 0.5f, 0.5f, std::log (2.0f), std::log (2.0f) });
    outputs[1].at<float> (0, 0) = 1.0f;   // stride 16, cell (0, 0): centre (8, 8), 16 x 16
    outputs[4].at<float> (0, 0) = 1.0f;
    outputs[7].at<float> (0, 2) = std::log (1.0f);
    outputs[7].at<float> (0, 3) = std::log (1.0f);
    outputs[7].at<float> (0, 0) = 0.5f;
    outputs[7].at<float> (0, 1) = 0.5f;
    // The stride-8 face is 16 x 16 around (12, 12), the other 16 x 16 around (8, 8). They share 12
    // x 12 = 144 of 368 pixels, an overlap of about 0.39, which is over the 0.3 limit. The one
    // scoring 0.9 gives way to the one scoring 1.
    const cv::Mat kept = decodeYuNetOutputs (outputs, 64, 64, 0.5f, 0.3f, 5000);
    ASSERT_EQ (kept.rows, 1);
    EXPECT_FLOAT_EQ (kept.at<float> (0, 14), 1.0f);

    // An output short of its cells is refused.
    auto shortOutputs = outputsWithOneFace (64, 64, 8, 0, 0, 1.0f, 1.0f, box);
    // The stride-8 box matrix needs 64 rows here and gets 10. Reading on would run past its end,
    // so the decoder has to throw; an empty list of outputs must throw too.
    shortOutputs[6] = cv::Mat::zeros (10, 4, CV_32F);
    EXPECT_THROW (decodeYuNetOutputs (shortOutputs, 64, 64, 0.5f, 0.3f, 5000), std::runtime_error);
    EXPECT_THROW (decodeYuNetOutputs ({}, 64, 64, 0.5f, 0.3f, 5000), std::runtime_error);
}

//==============================================================================
TEST (ModelFiles, FindsOnlyPlainModelFiles)
{
    useModelSet ("good");
    EXPECT_TRUE (ModelFiles::onnxModelPath ("u2netp").endsWith ("good/u2netp.onnx"));
    EXPECT_TRUE (ModelFiles::onnxModelPath ("missing-model").isEmpty());
    // This path would lead to a file that does exist, so the empty answer shows that names with
    // path parts are refused, not merely not found.
    EXPECT_TRUE (ModelFiles::onnxModelPath ("../good/u2netp").isEmpty());
    EXPECT_TRUE (ModelFiles::onnxModelPath ("").isEmpty());
    // The lookup must follow the program folder as it is now, not remember a path found in the
    // previous set.
    useModelSet ("empty");
    EXPECT_TRUE (ModelFiles::onnxModelPath ("u2netp").isEmpty());
}

TEST (FaceDetection, StandInDetectorFindsTheBrightBlockInPhotoPixels)
{
    useModelSet ("good");
    // 1280 x 960 photo: detection runs at 640 x 480 (scale 0.5). A white block covering
    // the stride-32 cell (row 2, col 3) there is [96, 128) x [64, 96), i.e. [192, 256) x
    // [128, 192) in the photo; the stand-in's box is 64 x 64 around the cell centre.
    auto photo = makeFilled (1280, 960, 0, 0, 0);
    fillRect (*photo, 192, 128, 256, 192, 255, 255, 255);

    // The made-up entry must be gone afterwards: the call replaces the list and does not append to
    // it.
    std::vector<PixelRect> faces { PixelRect (1, 2, 3, 4) };
    ASSERT_TRUE (detectFaces (photo.get(), faces, kRecipeFaceScoreThreshold, kRecipeFaceMinimumWidth,
                              ModelFiles::kFaceDetectorName));
    ASSERT_EQ (faces.size(), 1u);
    // In the 640 x 480 view the cell centre is (3.5 x 32, 2.5 x 32) = (112, 80), so the box spans
    // 80 to 144 across and 48 to 112 down. Dividing by the scale of 0.5 gives 160 to 288 and 96 to
    // 224 in the photo.
    EXPECT_NEAR (faces[0].left, 160.0f, 0.5f);
    EXPECT_NEAR (faces[0].top, 96.0f, 0.5f);
    EXPECT_NEAR (faces[0].right, 288.0f, 0.5f);
    EXPECT_NEAR (faces[0].bottom, 224.0f, 0.5f);

    // Too narrow for a minimum width of a quarter of the photo: dropped.
    ASSERT_TRUE (detectFaces (photo.get(), faces, 0.5f, 0.25f, ModelFiles::kFaceDetectorName));
    // The face is 128 pixels wide and the minimum is 0.25 x 1280 = 320. Finding no face still
    // counts as success, so the call returns true with an emptied list.
    EXPECT_TRUE (faces.empty());

    // A block at the corner: the box reaches past the edge and is clipped.
    auto corner = makeFilled (640, 480, 0, 0, 0);
    fillRect (*corner, 0, 0, 32, 32, 255, 255, 255);
    ASSERT_TRUE (detectFaces (corner.get(), faces, 0.8f, 0.03f, ModelFiles::kFaceDetectorName));
    ASSERT_EQ (faces.size(), 1u);
    // This photo is analysed at scale 1. The box around (16, 16) would start at -16, so it is cut
    // to 0, while its right edge stays at 48.
    EXPECT_EQ (faces[0].left, 0.0f);
    EXPECT_EQ (faces[0].top, 0.0f);
    EXPECT_NEAR (faces[0].right, 48.0f, 0.5f);

    // The cached detector is reused across thresholds and sizes.
    const int created = getFaceDetectorCreationCount();
    ASSERT_TRUE (detectFaces (photo.get(), faces, 0.5f, 0.03f, ModelFiles::kFaceDetectorName));
    EXPECT_EQ (getFaceDetectorCreationCount(), created);
}

TEST (FaceDetection, MissingDamagedHugeOrWrongModelsFallBack)
{
    // Without the model and without the cascade that stands in for it.
    const SystemCascadeFolder noCascade (modelRoot().getChildFile ("empty"));
    auto photo = makeFilled (320, 240, 255, 255, 255);
    for (const char* set : { "empty", "damaged", "huge", "wrong" })
    {
        SCOPED_TRACE (set);
        useModelSet (set);
        // On failure the list must come back empty, so callers never see faces of an earlier
        // photo.
        std::vector<PixelRect> faces { PixelRect (1, 2, 3, 4) };
        EXPECT_FALSE (detectFaces (photo.get(), faces, 0.8f, 0.03f, ModelFiles::kFaceDetectorName));
        EXPECT_TRUE (faces.empty());
        EXPECT_GE (AnalysisFailureLog::getReportCount(), 1);
        // A second call falls back again, but the log keeps one line per reason.
        const int logged = AnalysisFailureLog::getLoggedCount();
        detectFaces (photo.get(), faces, 0.8f, 0.03f, ModelFiles::kFaceDetectorName);
        EXPECT_EQ (AnalysisFailureLog::getLoggedCount(), logged);
    }
    std::vector<PixelRect> faces;
    EXPECT_FALSE (detectFaces (nullptr, faces, 0.8f, 0.03f, ModelFiles::kFaceDetectorName));
}

//==============================================================================
TEST (PhotoClassification, StandInClassifierDecidesByColour)
{
    useModelSet ("good");
    struct Case { std::uint8_t r, g, b; int category; float confidenceLow, confidenceHigh; bool merged; };
    // The stand-in scores a landscape class from red, a pet class from green and a
    // still-life class from blue (0.9 x the channel's normalised mean). A pet asks for
    // the refinement pass, whose letterbox of the 7:5 photo has grey bars, so the
    // merged pet score is the mean of 0.9 and about 0.64.
    const Case cases[] = {
        { 255, 0, 0, photoCategoryLandscape, 0.89f, 0.91f, false },
        { 0, 255, 0, photoCategoryPet, 0.74f, 0.8f, true },
        { 0, 0, 255, photoCategoryStillLife, 0.89f, 0.91f, false },
        { 0, 0, 0, photoCategoryNone, 0.0f, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        // At 700 x 500 the photo is not square, which is what makes the refinement pass add bars.
        // For green the two passes average to (0.9 + 0.64) / 2 = 0.77, inside the expected range
        // of 0.74 to 0.8.
        auto photo = makeFilled (700, 500, c.r, c.g, c.b);
        PhotoAnalysis result;
        analysePhoto (result, reinterpret_cast<const std::uint8_t*> (photo->pixels), photo->width, photo->height,
                      (std::int64_t) photo->width * 4);
        EXPECT_EQ (result.category, c.category);
        EXPECT_EQ (result.classifierStatus, analysisStatusRan);
        EXPECT_EQ (result.faceStatus, analysisStatusRan);
        // Black gives no class a score. The models did run, so the evidence is weak and not
        // unavailable, and the refinement is merged although it finds nothing either.
        EXPECT_STREQ (result.evidence, c.category != photoCategoryNone ? PhotoEvidence::semantic : PhotoEvidence::weak);
        EXPECT_GE (result.confidence, c.confidenceLow);
        EXPECT_LE (result.confidence, c.confidenceHigh);
        EXPECT_EQ (result.merged, c.merged);
        EXPECT_LE (result.analysedSize, 1024);
    }
}

TEST (PhotoClassification, RefinementPassSeesTheLetterboxedWholePhoto)
{
    useModelSet ("good");
    // Red in the centre, blue on the far left and right: the centre crop sees only
    // red (Landscape 0.9); a letterboxed view of the whole wide photo mixes blue in,
    // lowering the landscape score.
    auto photo = makeFilled (1200, 300, 0, 0, 255);
    fillRect (*photo, 450, 0, 750, 300, 255, 0, 0);
    cv::Mat rgb = packedPixelsToMat (reinterpret_cast<const std::uint8_t*> (photo->pixels), photo->width,
                                     photo->height, (std::int64_t) photo->width * 4, { 1, 2, 3 });
    // The centre square of a 1200 x 300 photo is columns 450 to 750, exactly the red block. The
    // letterboxed version shrinks the photo to 224 x 56, which leaves 84 grey rows above and
    // below.
    const cv::Mat crop = PhotoClassifier::prepareClassifierInput (rgb, true);
    const cv::Mat boxed = PhotoClassifier::prepareClassifierInput (rgb, false);
    ASSERT_EQ (crop.size(), cv::Size (224, 224));
    ASSERT_EQ (boxed.size(), cv::Size (224, 224));
    EXPECT_EQ (crop.at<cv::Vec3b> (112, 0), cv::Vec3b (255, 0, 0));       // RGB order, red throughout
    EXPECT_EQ (boxed.at<cv::Vec3b> (0, 112), cv::Vec3b (127, 127, 127));  // grey bar above
    EXPECT_EQ (boxed.at<cv::Vec3b> (112, 2), cv::Vec3b (0, 0, 255));      // blue at the left end

    PhotoAnalysisPass first, refinement;
    // The classifier is one shared object, so its mutex is held for as long as the test uses the
    // reference. The passes are run directly to compare them before any merging.
    std::lock_guard<std::mutex> guard (getPhotoClassifierMutex());
    auto& classifier = getPhotoClassifier();
    classifier.runPass (first, rgb, 512, false);
    classifier.runPass (refinement, rgb, 1024, true);
    EXPECT_EQ (first.analysedSize, 512);
    EXPECT_EQ (refinement.analysedSize, 1024);
    EXPECT_EQ (refinement.petStatus, analysisStatusNoModels);
    EXPECT_NEAR (first.scores[photoCategoryLandscape], 0.9f, 0.01f);
    // Red fills a quarter of the photo's width and the photo a quarter of the input's height, so
    // only a sixteenth of the letterboxed input is red.
    EXPECT_LT (refinement.scores[photoCategoryLandscape], 0.4f);
    EXPECT_GT (refinement.scores[photoCategoryStillLife], 0.05f);
}

TEST (PhotoClassification, FallsBackWithoutUsableModels)
{
    auto photo = makeFilled (64, 64, 255, 0, 0);
    const auto* px = reinterpret_cast<const std::uint8_t*> (photo->pixels);

    useModelSet ("empty");
    PhotoAnalysis result;
    // The last argument is the row length in bytes: 64 pixels x 4 bytes = 256.
    analysePhoto (result, px, 64, 64, 256);
    EXPECT_EQ (result.category, photoCategoryNone);
    EXPECT_STREQ (result.evidence, PhotoEvidence::unavailable);
    // Another pass would have no model either, so none is asked for.
    EXPECT_FALSE (result.needsRefinement);
    EXPECT_EQ (result.faceStatus, analysisStatusNoModels);
    EXPECT_EQ (AnalysisFailureLog::getLoggedCount(), 2);   // one line per missing model
    analysePhoto (result, px, 64, 64, 256);
    EXPECT_EQ (AnalysisFailureLog::getLoggedCount(), 2);   // and not again

    for (const char* set : { "damaged", "huge" })
    {
        SCOPED_TRACE (set);
        useModelSet (set);
        analysePhoto (result, px, 64, 64, 256);
        EXPECT_STREQ (result.evidence, PhotoEvidence::unavailable);
        EXPECT_GE (AnalysisFailureLog::getLoggedCount(), 2);
        // These files exist, so the log must say they were refused, unlike in the empty set where
        // there is nothing to open.
        EXPECT_TRUE (AnalysisFailureLog::getLastReport().contains ("refused"));
    }

    // Wrong output shapes: the classifier is refused at its first run, the detector's
    // outputs are missing; the photo ends unclassified and the refinement is marked failed.
    useModelSet ("wrong");
    analysePhoto (result, px, 64, 64, 256);
    EXPECT_EQ (result.category, photoCategoryNone);
    EXPECT_EQ (result.classifierStatus, analysisStatusFailed);
    EXPECT_TRUE (result.refinementFailed);
    {
        // The inner block gives the mutex back before analysePhoto is called again. After the
        // failed run the classifier must no longer be loaded, so that later photos do not use a
        // model with unusable outputs.
        std::lock_guard<std::mutex> guard (getPhotoClassifierMutex());
        EXPECT_FALSE (getPhotoClassifier().isClassifierLoaded());
    }

    // An invalid buffer never reaches a model.
    useModelSet ("good");
    struct Bad { const std::uint8_t* px; int w, h; std::int64_t stride; };
    // Null pixels, zero width, a row one byte short of 64 x 4, negative height and zero row
    // length. The result object is reused, so each call must also overwrite what the previous one
    // left.
    const Bad bad[] = { { nullptr, 64, 64, 256 }, { px, 0, 64, 256 }, { px, 64, 64, 255 }, { px, 64, -1, 256 },
                        { px, 64, 64, 0 } };
    for (const auto& b : bad)
    {
        analysePhoto (result, b.px, b.w, b.h, b.stride);
        EXPECT_EQ (result.category, photoCategoryNone);
        EXPECT_STREQ (result.evidence, PhotoEvidence::unavailable);
        EXPECT_EQ (result.classifierStatus, analysisStatusFailed);
    }
}

//==============================================================================
TEST (SubjectModel, StandInMaskFollowsTheRedHalf)
{
    useModelSet ("good");
    auto photo = makeFilled (200, 100, 0, 0, 255);
    fillRect (*photo, 0, 0, 100, 100, 255, 0, 0);
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (200, 100));
    ASSERT_TRUE (runSalientObjectModel (photo.get(), mask.get(), ModelFiles::kSubjectModelName));
    // Row 50, column 10 lies in the red half; column 190 of the same row lies in the blue half.
    // The mask is stretched to the full range, hence exactly 255 and 0.
    EXPECT_EQ (mask->pixels[50 * 200 + 10], 255);
    EXPECT_EQ (mask->pixels[50 * 200 + 190], 0);

    // A flat photo normalises to 0 everywhere.
    auto flat = makeFilled (64, 64, 90, 90, 90);
    auto flatMask = sxAdopt (SxImageAlphaByte::createBlank (64, 64));
    // The 7 shows whether the mask was written at all: the zeros below must come from the model
    // run, even though a flat output has no range to stretch.
    flatMask->fill (7);
    ASSERT_TRUE (runSalientObjectModel (flat.get(), flatMask.get(), ModelFiles::kSubjectModelName));
    EXPECT_EQ (flatMask->pixels[0], 0);
    EXPECT_EQ (flatMask->pixels[64 * 64 - 1], 0);
}

TEST (SubjectModel, FailuresLeaveTheMaskAlone)
{
    auto photo = makeFilled (64, 48, 255, 0, 0);
    for (const char* set : { "empty", "damaged", "huge", "wrong" })
    {
        SCOPED_TRACE (set);
        useModelSet (set);
        auto mask = sxAdopt (SxImageAlphaByte::createBlank (64, 48));
        // 33 is a marker value: a failed run must not clear the mask or half fill it.
        mask->fill (33);
        EXPECT_FALSE (runSalientObjectModel (photo.get(), mask.get(), ModelFiles::kSubjectModelName));
        EXPECT_EQ (mask->pixels[0], 33);
        // Only the subject model is loaded here and useModelSet has just cleared the log, so
        // exactly one line is expected.
        EXPECT_EQ (AnalysisFailureLog::getLoggedCount(), 1);
    }
    useModelSet ("good");
    // The mask must match the photo's size; 10 x 10 against 64 x 48 is refused even with a working
    // model.
    auto wrongSize = sxAdopt (SxImageAlphaByte::createBlank (10, 10));
    EXPECT_FALSE (runSalientObjectModel (photo.get(), wrongSize.get(), ModelFiles::kSubjectModelName));
}

TEST (SubjectModel, TrimapThresholds)
{
    auto probability = sxAdopt (SxImageAlphaByte::createBlank (5, 1));
    const std::uint8_t values[] = { 200, 170, 100, 40, 0 };
    std::copy (std::begin (values), std::end (values), probability->pixels);
    auto trimap = sxAdopt (SxImageAlphaByte::createBlank (5, 1));
    thresholdToTrimap (probability.get(), trimap.get(), kTrimapHigh, kTrimapLow);
    // The outputs do not rise with the inputs: high values become 255, the middle one becomes 0
    // and the low ones, 40 included, become 128. Code that reads the trimap must not take 0 for
    // the low end.
    const std::uint8_t expected[] = { 255, 255, 0, 128, 128 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (trimap->pixels[i], expected[i]) << i;

    auto other = sxAdopt (SxImageAlphaByte::createBlank (4, 1));
    other->fill (9);
    // Five pixels do not fit a target of four, so nothing is written and the 9 stays.
    thresholdToTrimap (probability.get(), other.get(), 170, 40);
    EXPECT_EQ (other->pixels[0], 9);
}

TEST (PhotoClassification, CategoryNameOfAnImageFile)
{
    useModelSet ("good");
    const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("velmoria-red", ".png");
    {
        // The inner block closes the stream before the file is read back. The image is created
        // without clearing, so the fill that follows sets every pixel.
        juce::Image red (juce::Image::RGB, 300, 200, false);
        red.clear (red.getBounds(), juce::Colours::red);
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (red, out));
    }
    EXPECT_STREQ (photoCategoryNameForFile (file.getFullPathName()), "Landscape");
    file.deleteFile();
    // A file that is gone and an empty path both give an empty string and not a null pointer,
    // which EXPECT_STREQ would tell apart.
    EXPECT_STREQ (photoCategoryNameForFile (file.getFullPathName()), "");
    EXPECT_STREQ (photoCategoryNameForFile (""), "");
}
