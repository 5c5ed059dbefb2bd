/*
 * Runs detectFaces with model sets that leave it without a usable detector, and checks that the
 * frontal-face cascade file takes over. Photos drawn at a known placement give the expected boxes,
 * and nature photos give the negative case. The last test moves cascade files between temporary
 * folders to fix the order of the lookup and what happens when the chosen file can't be read. The
 * tests share the detection cache, the failure log and the chosen model set, so each test calls
 * useModelSet before it detects. Each test skips when the installed cascade file is absent.
 */
#include "AnalysisModelFixture.h"
#include "FaceFixture.h"

#include "presets/analysis/AnalysisFailureLog.h"
#include "presets/analysis/FaceDetection.h"
#include "presets/analysis/ModelFiles.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

using namespace analysistest;
using namespace facefixture;

namespace
{
    const juce::File systemCascade = juce::File (ModelFiles::kSystemCascadeFolder).getChildFile (ModelFiles::kFaceCascadeFileName);

    /** A nature photo of mate-backgrounds scaled to the width, or null when missing. */
    SxRef<SxImageRgbaBytes> naturePhoto (const char* name, int width)
    {
        // A missing or undecodable file gives an invalid image, which the callers see as null and
        // turn into a skip.
        const juce::Image full = juce::ImageFileFormat::loadFrom (juce::File ("/usr/share/backgrounds/mate/nature").getChildFile (name));
        if (! full.isValid())
            return nullptr;
        // The cast makes the division floating point, so the aspect ratio survives: 1920 x 1080 at
        // width 800 gives 450.
        const int height = juce::roundToInt ((double) full.getHeight() * width / full.getWidth());
        return sxAdopt (SxImageRgbaBytes::createFromJuceImage (full.rescaled (width, height, juce::Graphics::highResamplingQuality)));
    }

    // The bounds are strict, so a point on the edge of the box counts as outside.
    bool contains (const PixelRect& r, cv::Point p)
    {
        return (float) p.x > r.left && (float) p.x < r.right && (float) p.y > r.top && (float) p.y < r.bottom;
    }
}

TEST (FaceCascade, StandsInForAMissingOrUnusableModelAndFindsTheDrawnFace)
{
    if (! systemCascade.existsAsFile())
        GTEST_SKIP() << "opencv-data is not installed";

    // Both photos are larger than the 640 pixels detection works on: the box comes
    // back in photo pixels, across the face's features, about the oval's size.
    struct Case { const char* modelSet; int width, height; FacePlacement face; };
    // For the first case the left eye lies at 700 - 300 * 20 / 96 = 638 and 560 - 300 * 12 / 96 =
    // 523, in integer arithmetic.
    const Case cases[] = {
        { "empty", 1600, 1200, { 700, 560, 300 } },
        { "damaged", 900, 1400, { 520, 820, 260 } },
        { "huge", 1600, 1200, { 900, 600, 320 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.modelSet);
        useModelSet (c.modelSet);
        const auto photo = drawFacePhoto (c.width, c.height, c.face);

        // The placeholder box must be replaced. If results were appended there would be two boxes,
        // and if the vector were left alone the box 1..3 would miss the eyes.
        std::vector<PixelRect> faces { PixelRect (1, 2, 3, 4) };
        ASSERT_TRUE (detectFaces (photo.get(), faces, kRecipeFaceScoreThreshold, kRecipeFaceMinimumWidth,
                                  ModelFiles::kFaceDetectorName));
        ASSERT_EQ (faces.size(), 1u);
        const PixelRect& box = faces[0];
        EXPECT_TRUE (contains (box, leftEye (c.face)));
        EXPECT_TRUE (contains (box, rightEye (c.face)));
        EXPECT_TRUE (contains (box, mouth (c.face)));
        // For the 300 pixel face the centre may be off by 30 pixels and the width must lie between
        // 240 and 600. A box left in the coordinates of a 640 pixel wide copy would be 2.5 times
        // too small in a 1600 pixel photo and would fail here.
        EXPECT_NEAR ((box.left + box.right) / 2.0f, (float) c.face.centreX, 0.1f * (float) c.face.width);
        EXPECT_GT (box.right - box.left, 0.8f * (float) c.face.width);
        EXPECT_LT (box.right - box.left, 2.0f * (float) c.face.width);
        // The report shows that the box came from the cascade and not from a model.
        EXPECT_TRUE (AnalysisFailureLog::getLastReport().contains ("faces are found with the cascade " + systemCascade.getFullPathName()));
    }
}

TEST (FaceCascade, FacesCountAsTheRecipeScoreAndTheCascadeIsReadOnce)
{
    if (! systemCascade.existsAsFile())
        GTEST_SKIP() << "opencv-data is not installed";
    useModelSet ("empty");
    const FacePlacement face { 400, 300, 200 };
    const auto photo = drawFacePhoto (800, 600, face);

    // Threshold, minimum width fraction and the faces kept: the cascade's faces
    // count 0.8 and are about 250 pixels (0.31 of the width) wide.
    struct Case { float threshold, minimumWidth; size_t found; };
    // The threshold is inclusive: 0.8 keeps a face that counts 0.8 and 0.81 drops it. In the last
    // case the minimum is 0.45 * 800 = 360 pixels, more than the 250 of the found box.
    const Case cases[] = { { 0.5f, 0.03f, 1 }, { 0.8f, 0.03f, 1 }, { 0.81f, 0.03f, 0 }, { 0.8f, 0.45f, 0 } };
    std::vector<PixelRect> faces;
    // This first call loads the detector before the count is read, so the calls in the loop must
    // all reuse it.
    ASSERT_TRUE (detectFaces (photo.get(), faces, 0.8f, 0.03f, ModelFiles::kFaceDetectorName));
    const int created = getFaceDetectorCreationCount();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.threshold << " " << c.minimumWidth);
        EXPECT_TRUE (detectFaces (photo.get(), faces, c.threshold, c.minimumWidth, ModelFiles::kFaceDetectorName));
        EXPECT_EQ (faces.size(), c.found);
    }
    EXPECT_EQ (getFaceDetectorCreationCount(), created);
    EXPECT_EQ (AnalysisFailureLog::getLoggedCount(), 1);   // "the cascade stands in", once
}

TEST (FaceCascade, FindsNoFaceInNaturePhotos)
{
    if (! systemCascade.existsAsFile())
        GTEST_SKIP() << "opencv-data is not installed";
    useModelSet ("empty");
    for (const char* name : { "Garden.jpg", "GreenMeadow.jpg", "Storm.jpg" })
    {
        SCOPED_TRACE (name);
        const auto photo = naturePhoto (name, 800);
        if (photo == nullptr)
            GTEST_SKIP() << "mate-backgrounds is not installed";
        // A true result with the placeholder gone means that detection ran and found nothing,
        // which differs from the false result of a detection that could not run.
        std::vector<PixelRect> faces { PixelRect (1, 2, 3, 4) };
        EXPECT_TRUE (detectFaces (photo.get(), faces, kRecipeFaceScoreThreshold, kRecipeFaceMinimumWidth,
                                  ModelFiles::kFaceDetectorName));
        EXPECT_TRUE (faces.empty());
    }
}

TEST (FaceCascade, IsLookedForBesideTheProgramFirstThenInTheSystemFolder)
{
    if (! systemCascade.existsAsFile())
        GTEST_SKIP() << "opencv-data is not installed";
    // A name not yet in use keeps leftovers of an earlier run out of the lookup.
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("velmoria-cascades", "");
    const juce::File program = root.getChildFile ("program"), system = root.getChildFile ("system"),
                     none = root.getChildFile ("none");
    for (const auto& folder : { program, system, none })
        ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (systemCascade.copyFileTo (system.getChildFile (ModelFiles::kFaceCascadeFileName)));
    const juce::File besideProgram = program.getChildFile (ModelFiles::kFaceCascadeFileName);
    // The text is well-formed XML without a cascade in it, so the lookup by path still picks the
    // file and only the loading fails.
    ASSERT_TRUE (besideProgram.replaceWithText ("<?xml version=\"1.0\"?>\n<opencv_storage><cascade>not a cascade</cascade></opencv_storage>\n"));
    ::setenv ("VELMORIA_PROGRAM_DIR", program.getFullPathName().toRawUTF8(), 1);

    {
        // The override belongs to the block: the check near the end of the test expects the
        // installed cascade again.
        const SystemCascadeFolder systemFolder (system);
        EXPECT_EQ (ModelFiles::faceCascadePath(), besideProgram.getFullPathName());

        // The user's file comes first, and an unreadable one is said so in the log:
        // the detection keeps its old fallback rather than taking another file.
        resetFaceDetectionCacheForTesting();
        // The log is emptied too, so the reports checked below come from the detection that
        // follows.
        AnalysisFailureLog::resetForTesting();
        const auto photo = drawFacePhoto (400, 300, { 200, 150, 100 });
        std::vector<PixelRect> faces;
        EXPECT_FALSE (detectFaces (photo.get(), faces, 0.8f, 0.03f, ModelFiles::kFaceDetectorName));
        EXPECT_TRUE (faces.empty());
        EXPECT_TRUE (AnalysisFailureLog::getLastReport().contains ("planned without faces"));
        EXPECT_TRUE (AnalysisFailureLog::getLastReport().contains (ModelFiles::kSystemCascadeFolder));

        // With the first file gone, the same lookup moves on to the system folder, so the path
        // can't have been remembered from the call above.
        besideProgram.deleteFile();
        EXPECT_EQ (ModelFiles::faceCascadePath(), system.getChildFile (ModelFiles::kFaceCascadeFileName).getFullPathName());
    }
    {
        // Neither folder holds a cascade now, and the lookup answers with an empty path.
        const SystemCascadeFolder systemFolder (none);
        EXPECT_TRUE (ModelFiles::faceCascadePath().isEmpty());
    }
    EXPECT_EQ (ModelFiles::faceCascadePath(), systemCascade.getFullPathName());
    root.deleteRecursively();
    useModelSet ("empty");
}
