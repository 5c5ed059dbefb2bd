/*
 * Feeds hand-made classifier scores and face boxes to the category rules and checks the verdict
 * they reach. A PhotoAnalysisPass holds the raw results of one run, and decidePhotoCategory turns
 * it into a PhotoAnalysis with category, evidence, confidence and the wish for a second pass.
 * mergePhotoAnalysis then joins such a first verdict with the second pass. The last test covers
 * the step before these, where the scores of 1000 classes are summed into the few categories. No
 * model runs here, so the expected numbers follow from the inputs alone.
 */
#include "presets/analysis/PhotoAnalysis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace
{
    // The scores are listed in the order of the category constants that index them, with the slot
    // for no category first and left at 0. Both the face and the classifier status say that they
    // ran, so a test that wants a failure overwrites the status afterwards.
    PhotoAnalysisPass classifiedPass (float portrait, float pet, float animal, float landscape, float stillLife)
    {
        PhotoAnalysisPass pass;
        pass.faceStatus = analysisStatusRan;
        pass.classifierStatus = analysisStatusRan;
        pass.petStatus = 0;
        pass.scores = { 0.0f, portrait, pet, animal, landscape, stillLife };
        return pass;
    }

    // Takes a corner and a size but stores edges: 0.1, 0.1, 0.04, 0.055 becomes a box from 0.1,
    // 0.1 to 0.14, 0.155.
    UnitBox faceBox (float x, float y, float w, float h, float score)
    {
        return { x, y, x + w, y + h, score };
    }
}

// The combinations of scores and face boxes the classification rules are built
// around: which category, which evidence, which confidence, and whether a second
// pass is asked for.
TEST (PhotoCategoryDecision, ScoreAndFaceCombinations)
{
    struct Case
    {
        const char* name;
        PhotoAnalysisPass pass;
        int category;
        const char* evidence;
        float confidence;
        bool needsRefinement;
        // Stricter than the category: a pet score of 0.5 gives the pet category but leaves this
        // false, while 0.9 sets it.
        bool hasPet;
    };

    PhotoAnalysisPass smallFaceWithPortraitHint = classifiedPass (0.4f, 0, 0, 0, 0);
    smallFaceWithPortraitHint.faces = { faceBox (0.1f, 0.1f, 0.04f, 0.055f, 0.95f) };   // area 0.0022
    PhotoAnalysisPass smallFaceWithoutHint = classifiedPass (0.2f, 0, 0, 0, 0);
    // The same box as above, so only the portrait score, 0.2 against 0.4, can make the two
    // verdicts differ.
    smallFaceWithoutHint.faces = smallFaceWithPortraitHint.faces;

    // Each box has an area of 0.0035 and they don't overlap, so together they cover 0.007.
    PhotoAnalysisPass group = classifiedPass (0.4f, 0, 0, 0, 0);
    group.faces = { faceBox (0.1f, 0.1f, 0.05f, 0.07f, 0.75f), faceBox (0.5f, 0.5f, 0.05f, 0.07f, 0.75f) };   // union 0.007

    PhotoAnalysisPass bigFace = classifiedPass (0.9f, 0, 0, 0, 0);
    // An area of 0.12 with a score of 0.97 is enough to settle the category without a second pass.
    bigFace.faces = { faceBox (0.3f, 0.2f, 0.3f, 0.4f, 0.97f) };

    PhotoAnalysisPass weakFace = classifiedPass (0, 0, 0, 0, 0);
    // The box is as large as the one of the sure face and the portrait score is 0, so the low face
    // score alone keeps it from counting.
    weakFace.faces = { faceBox (0.3f, 0.2f, 0.3f, 0.4f, 0.65f) };   // below the 0.7 face score

    // A landscape score of 0.9 would be a sure landscape if the classifier had run. The failed
    // status must make the rules ignore it.
    PhotoAnalysisPass noClassifier = classifiedPass (0, 0, 0, 0.9f, 0);
    noClassifier.classifierStatus = analysisStatusFailed;

    // The tie at 0.5 and the photo with no scores both end without a category and with confidence
    // 0; only the evidence tells them apart.
    const Case cases[] = {
        { "pet beats animal", classifiedPass (0, 0.5f, 0.3f, 0, 0), photoCategoryPet, PhotoEvidence::semantic, 0.5f, true, false },
        { "sure pet", classifiedPass (0, 0.9f, 0.1f, 0, 0), photoCategoryPet, PhotoEvidence::semantic, 0.9f, true, true },
        { "landscape and still life tie", classifiedPass (0, 0, 0, 0.5f, 0.5f), photoCategoryNone, PhotoEvidence::conflicting, 0.0f, true, false },
        { "nothing scored", classifiedPass (0, 0, 0, 0, 0), photoCategoryNone, PhotoEvidence::weak, 0.0f, true, false },
        { "sure landscape", classifiedPass (0, 0, 0, 0.9f, 0.1f), photoCategoryLandscape, PhotoEvidence::semantic, 0.9f, false, false },
        { "portrait score 0.6 is not enough", classifiedPass (0.6f, 0, 0, 0, 0), photoCategoryNone, PhotoEvidence::weak, 0.0f, true, false },
        { "small face with portrait hint", smallFaceWithPortraitHint, photoCategoryPortrait, PhotoEvidence::detectedFace, 0.95f, true, false },
        { "small face without hint", smallFaceWithoutHint, photoCategoryNone, PhotoEvidence::weak, 0.0f, true, false },
        { "face group", group, photoCategoryPortrait, PhotoEvidence::faceGroup, 0.75f, true, false },
        { "big sure face", bigFace, photoCategoryPortrait, PhotoEvidence::detectedFace, 0.97f, false, false },
        { "weak face box", weakFace, photoCategoryNone, PhotoEvidence::weak, 0.0f, true, false },
        { "classifier failed", noClassifier, photoCategoryNone, PhotoEvidence::weak, 0.0f, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PhotoAnalysis result;
        decidePhotoCategory (result, c.pass, false);
        EXPECT_EQ (result.category, c.category);
        // The evidence is a C string, so its text is compared and not its address.
        EXPECT_STREQ (result.evidence, c.evidence);
        EXPECT_NEAR (result.confidence, c.confidence, 1e-6f);
        EXPECT_EQ (result.needsRefinement, c.needsRefinement);
        EXPECT_EQ (result.hasPet, c.hasPet);
        EXPECT_FALSE (result.merged);
    }
}

TEST (PhotoCategoryDecision, NoModelsIsUnavailableWithoutRefinement)
{
    PhotoAnalysisPass pass;
    // Having no models differs from a failed run: the failed classifier above still asks for a
    // second pass, but here another pass would have nothing to run either.
    pass.faceStatus = pass.classifierStatus = pass.petStatus = analysisStatusNoModels;
    PhotoAnalysis result;
    decidePhotoCategory (result, pass, false);
    EXPECT_EQ (result.category, photoCategoryNone);
    EXPECT_STREQ (result.evidence, PhotoEvidence::unavailable);
    EXPECT_FALSE (result.needsRefinement);
}

TEST (PhotoCategoryDecision, FaceOnAnAnimalPhotoConflicts)
{
    PhotoAnalysisPass pass = classifiedPass (0, 0.9f, 0.0f, 0, 0);
    // The face decides the category although the pet score is 0.9. The disagreement is kept in the
    // conflicting flag and leads to a second pass.
    pass.faces = { faceBox (0.3f, 0.2f, 0.3f, 0.4f, 0.95f) };
    PhotoAnalysis result;
    decidePhotoCategory (result, pass, false);
    EXPECT_EQ (result.category, photoCategoryPortrait);
    EXPECT_TRUE (result.conflicting);
    EXPECT_TRUE (result.hasFace);
    EXPECT_TRUE (result.needsRefinement);
}

TEST (PhotoCategoryDecision, OverlappingFacesCountOnce)
{
    // The boxes are 0.05 wide and shifted by 0.005, so they share 0.045 of a joint width of 0.055,
    // an overlap of about 0.82.
    PhotoAnalysisPass pass = classifiedPass (0.4f, 0, 0, 0, 0);
    // Two detections of one small face: kept once, so no group forms.
    pass.faces = { faceBox (0.1f, 0.1f, 0.05f, 0.07f, 0.75f), faceBox (0.105f, 0.1f, 0.05f, 0.07f, 0.8f) };
    PhotoAnalysis result;
    decidePhotoCategory (result, pass, false);
    EXPECT_STREQ (result.evidence, PhotoEvidence::detectedFace);
    // Of the two detections the one with the higher score stays, although it comes second in the
    // list.
    EXPECT_FLOAT_EQ (result.confidence, 0.8f);
}

TEST (PhotoCategoryDecision, MergeAveragesScoresAndNeverAsksAgain)
{
    PhotoAnalysis first;
    decidePhotoCategory (first, classifiedPass (0, 0.5f, 0.3f, 0, 0), false);
    // The merge is meant for a first verdict that asked for a second pass, so the test stops if
    // this one didn't.
    ASSERT_TRUE (first.needsRefinement);

    PhotoAnalysisPass second = classifiedPass (0, 0.9f, 0.1f, 0, 0);
    second.petStatus = analysisStatusNoModels;
    second.analysedSize = 1024;
    // The box covers only 0.0004 of the photo and the portrait score is 0. It stays in the list of
    // faces without turning the pet into a portrait.
    second.faces = { faceBox (0.6f, 0.6f, 0.02f, 0.02f, 0.9f) };

    PhotoAnalysis merged;
    mergePhotoAnalysis (merged, first, second);
    EXPECT_TRUE (merged.merged);
    EXPECT_FALSE (merged.needsRefinement);
    EXPECT_FALSE (merged.refinementFailed);
    EXPECT_EQ (merged.category, photoCategoryPet);
    // Pet is the mean of 0.5 and 0.9, and animal the mean of 0.3 and 0.1. Size and pet status are
    // those of the second pass.
    EXPECT_NEAR (merged.confidence, 0.7f, 1e-6f);
    EXPECT_NEAR (merged.scores[photoCategoryAnimal], 0.2f, 1e-6f);
    EXPECT_EQ (merged.analysedSize, 1024);
    EXPECT_EQ (merged.petStatus, analysisStatusNoModels);
    EXPECT_EQ (merged.faces.size(), 1u);

    PhotoAnalysisPass failed;
    failed.faceStatus = analysisStatusFailed;
    failed.classifierStatus = analysisStatusFailed;
    // The target still holds the first merge with its pet score of 0.7, so the 0.5 below also
    // shows that old results are overwritten.
    mergePhotoAnalysis (merged, first, failed);
    EXPECT_TRUE (merged.refinementFailed);
    EXPECT_NEAR (merged.scores[photoCategoryPet], 0.5f, 1e-6f);   // the first pass's scores stay
}

TEST (PhotoCategoryDecision, ImageNetGroupsAndAccumulation)
{
    // Group sizes of the class table.
    int counts[kPhotoCategoryCount] {};
    // The result is used as an index, so each class must map to a value from 0 to
    // kPhotoCategoryCount - 1. The counts below add up to 1000.
    for (int i = 0; i < 1000; ++i)
        ++counts[imageNetClassCategory (i)];
    EXPECT_EQ (counts[photoCategoryPortrait], 42);
    EXPECT_EQ (counts[photoCategoryPet], 123);
    EXPECT_EQ (counts[photoCategoryAnimal], 275);
    EXPECT_EQ (counts[photoCategoryLandscape], 18);
    EXPECT_EQ (counts[photoCategoryStillLife], 66);
    EXPECT_EQ (counts[photoCategoryNone], 476);

    std::vector<float> scores (1000, 0.0f);
    scores[151] = 0.4f;
    scores[268] = 0.3f;                                    // pet sum 0.7
    scores[980] = 0.8f;
    scores[975] = 0.7f;                                    // landscape sum capped at 1
    scores[398] = 0.9f;                                    // no group
    scores[0] = std::numeric_limits<float>::quiet_NaN();   // skipped
    std::array<float, kPhotoCategoryCount> out {};
    // Pet is 0.4 + 0.3 and landscape is 0.8 + 0.7 = 1.5, cut to 1. The class without a group is
    // dropped and not summed under no category. A NaN let into a sum would make that sum NaN and
    // fail its comparison.
    accumulateCategoryScores (scores, out);
    EXPECT_NEAR (out[photoCategoryPet], 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ (out[photoCategoryLandscape], 1.0f);
    EXPECT_FLOAT_EQ (out[photoCategoryAnimal], 0.0f);
    EXPECT_FLOAT_EQ (out[photoCategoryNone], 0.0f);
    EXPECT_STREQ (photoCategoryName (photoCategoryStillLife), "Still Life");
    // A number outside the categories gives an empty text and not a null pointer.
    EXPECT_STREQ (photoCategoryName (17), "");
}
