/*
 * Drives the mask builder through its ways of making a mask: a random edge or detail mask, a
 * subject selection and the replay of stored strokes. Each test sets a photo, asks for an
 * operation or stores strokes, runs the rebuild and then reads the recipe, the paint image and the
 * final mask. The paint image holds the marks that guide GrabCut, while the mask image holds the
 * result. Small drawn photos with sharp borders make single pixels predictable.
 */
#include "AnalysisModelFixture.h"

#include "layers/mask/ImageStamp.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/analysis/SelectiveMaskBuilder.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace analysistest;

namespace
{
    RecipeRandom script (std::deque<float> draws)
    {
        // The shared queue keeps the position across copies of the callable. Once it is empty the
        // draws are 0.5, which does not pass a test for above 0.5.
        auto queue = std::make_shared<std::deque<float>> (std::move (draws));
        return [queue] {
            const float v = queue->empty() ? 0.5f : queue->front();
            if (! queue->empty())
                queue->pop_front();
            return v;
        };
    }

    SxStroke strokeOf (float diameter, int style, std::vector<StrokePoint> points)
    {
        // Style 0 keeps and style 1 removes. A negative diameter stands for a generated mask
        // instead of a drawn line, which is why the tests give such strokes no points.
        SxStroke s (std::move (points), 0xffffffffu, 1.0f);
        s.setDiameter (diameter);
        s.strokeStyle = style;
        return s;
    }

    StrokePoint pointAt (float x, float y)
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        return p;
    }
}

TEST (SelectiveMaskRebuild, RandomMaskOnAFlatPhoto)
{
    auto flat = makeFilled (80, 60, 128, 128, 128);
    // The first draw chooses Canny and the second the inversion. A flat photo has no edges or
    // detail, so either method gives an empty mask, and inverting it covers everything.
    struct Case { float canny, invert; bool covered; };
    const Case cases[] = { { 0.9f, 0.1f, false }, { 0.1f, 0.1f, false }, { 0.9f, 0.9f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.invert);
        SelectiveMaskBuilder builder (script ({ c.canny, c.invert }));
        builder.setPhoto (flat.get());
        builder.requestRandomize();
        builder.rebuildMask();
        // The later checks dereference the mask image, so the test has to stop here if there is
        // none.
        ASSERT_NE (builder.getMaskImage(), nullptr);
        EXPECT_EQ (builder.getRecipe().mode, 1);
        EXPECT_EQ (builder.getRecipe().useCanny, c.canny > 0.5f);
        EXPECT_EQ (builder.getRecipe().invert, c.invert > 0.5f);
        // The stamp ties the recipe to the photo it was made from.
        EXPECT_EQ (builder.getRecipe().sourceStamp, computeImageStamp (flat.get()));
        if (c.covered)
        {
            // A mask that covers the whole photo is outlined by a single curve.
            EXPECT_EQ (builder.getWorkingMask().curves.size(), 1u);
            EXPECT_GT (maskCoverage (*builder.getMaskImage()), 0.95f);
        }
        else
        {
            EXPECT_TRUE (builder.getWorkingMask().curves.empty());
            EXPECT_FLOAT_EQ (maskCoverage (*builder.getMaskImage()), 0.0f);
        }
        EXPECT_FALSE (builder.getPreviewImage().isNull());
    }
}

TEST (SelectiveMaskRebuild, SubjectSelectionRefinesWithGrabCut)
{
    useModelSet ("good");
    // The stand-in subject model marks the red half.
    auto photo = makeFilled (160, 120, 20, 40, 200);
    fillRect (*photo, 0, 0, 80, 120, 230, 30, 20);
    // A single scripted draw, 0.9, is above one half and switches Canny on in the recipe.
    SelectiveMaskBuilder builder (script ({ 0.9f }));
    builder.setPhoto (photo.get());
    builder.requestAutoSelect();
    builder.rebuildMask();

    EXPECT_EQ (builder.getRecipe().mode, 2);
    EXPECT_EQ (builder.getRecipe().bandCount, 1);
    EXPECT_TRUE (builder.getRecipe().useCanny);
    EXPECT_TRUE (builder.isRefiningWithGrabCut());
    // GrabCut works at half the photo's size here, yet the mask below is indexed at the full width
    // of 160.
    EXPECT_EQ (builder.getGrabCutSize(), cv::Size (80, 60));
    const auto& mask = *builder.getMaskImage();
    // Pixels are addressed as y x width + x: row 60 with column 20 lies in the red half and column
    // 140 in the blue one.
    EXPECT_EQ (mask.pixels[60 * 160 + 20], 255);
    EXPECT_EQ (mask.pixels[60 * 160 + 140], 0);
    EXPECT_FALSE (builder.getWorkingMask().curves.empty());
    // The model's levels guided only this refinement.
    EXPECT_FLOAT_EQ (maskCoverage (*builder.getPaintImage()), 0.0f);

    // A later rebuild keeps refining, guided by the previous outline.
    builder.rebuildMask();
    EXPECT_EQ (builder.getMaskImage()->pixels[60 * 160 + 20], 255);
    EXPECT_EQ (builder.getMaskImage()->pixels[60 * 160 + 140], 0);
}

TEST (SelectiveMaskRebuild, MissingSubjectModelLeavesTheRecipeAndAnEmptyMask)
{
    // With no subject model in the set, the selection cannot run. The recipe stays at mode 0
    // instead of the 2 seen above, and a mask image exists but is blank.
    useModelSet ("empty");
    auto photo = makeFilled (64, 48, 200, 10, 10);
    SelectiveMaskBuilder builder;
    builder.setPhoto (photo.get());
    builder.requestAutoSelect();
    builder.rebuildMask();
    EXPECT_EQ (builder.getRecipe().mode, 0);
    EXPECT_FALSE (builder.isRefiningWithGrabCut());
    EXPECT_FLOAT_EQ (maskCoverage (*builder.getMaskImage()), 0.0f);
}

TEST (SelectiveMaskRebuild, ReplayedStrokes)
{
    auto photo = makeFilled (100, 80, 10, 10, 10);
    fillRect (*photo, 30, 20, 70, 60, 240, 240, 240);

    // A generated inverted edge mask (diameter -3) replays into the paint image and
    // turns refinement on.
    {
        SelectiveMaskBuilder builder;
        builder.setPhoto (photo.get());
        // The stroke is put straight into the working mask, so nothing reaches the paint image
        // until the replay.
        builder.getWorkingMask().strokes.push_back (strokeOf (-3.0f, 0, {}));
        builder.replayStoredStrokes();
        EXPECT_TRUE (builder.isRefiningWithGrabCut());
        const auto& paint = *builder.getPaintImage();
        EXPECT_EQ (paint.pixels[50 * 100 + 50], 255);   // inside the box: no edge, inverted
        // Column 30 is the left border of the box, where the edge lies; inversion turns it to 0.
        EXPECT_EQ (paint.pixels[40 * 100 + 30], 0);     // on the edge
    }

    // Remove strokes alone do not refine: the mask comes from the curves.
    {
        SelectiveMaskBuilder builder;
        builder.setPhoto (photo.get());
        builder.getWorkingMask().strokes.push_back (strokeOf (8.0f, 1, { pointAt (10, 10), pointAt (12, 10) }));
        builder.requestReplay();
        builder.rebuildMask();
        EXPECT_FALSE (builder.isRefiningWithGrabCut());
        // Removed areas are marked with 128 in the paint image, distinct from the 255 of kept ones
        // and the 0 of untouched pixels.
        EXPECT_EQ (builder.getPaintImage()->pixels[10 * 100 + 10], 128);
        EXPECT_FLOAT_EQ (maskCoverage (*builder.getMaskImage()), 0.0f);
        EXPECT_FALSE (builder.getStrokeOverlayImage().isNull());
    }

    // A lone remove stroke with refinement on (after a keep stroke elsewhere was
    // erased): GrabCut has no foreground sample, reports it, and the mask stays empty.
    {
        SelectiveMaskBuilder builder;
        builder.setPhoto (photo.get());
        builder.getWorkingMask().strokes.push_back (strokeOf (-4.0f, 0, {}));   // a detail mask: refine on
        // The radius of 100 exceeds the distance of about 64 from the centre to the corners, so
        // the stroke covers the whole photo. It comes after the detail mask and overrides its
        // marks.
        builder.getWorkingMask().strokes.push_back (strokeOf (200.0f, 1, { pointAt (50, 40) }));   // remove everywhere
        builder.requestReplay();
        builder.rebuildMask();
        EXPECT_FLOAT_EQ (maskCoverage (*builder.getMaskImage()), 0.0f);
    }
}

TEST (SelectiveMaskRebuild, GrabCutWorksOnABoundedSize)
{
    // The size is half the photo's, with the longer side limited to 768 and the proportions kept.
    // For 1000 x 9000 the half is 500 x 4500, and 500 x 768 / 4500 = 85.3 is cut to 85. A single
    // pixel halves to nothing.
    EXPECT_EQ (SelectiveMaskBuilder::grabCutSizeFor (160, 120), cv::Size (80, 60));
    EXPECT_EQ (SelectiveMaskBuilder::grabCutSizeFor (4000, 3000), cv::Size (768, 576));
    EXPECT_EQ (SelectiveMaskBuilder::grabCutSizeFor (1000, 9000), cv::Size (85, 768));
    EXPECT_EQ (SelectiveMaskBuilder::grabCutSizeFor (1, 1), cv::Size (0, 0));

    // A photo too small for GrabCut falls back to the curves without failing.
    auto tiny = makeFilled (2, 2, 255, 0, 0);
    SelectiveMaskBuilder builder;
    builder.setPhoto (tiny.get());
    builder.getWorkingMask().strokes.push_back (strokeOf (-2.0f, 0, {}));
    builder.requestReplay();
    builder.rebuildMask();
    ASSERT_NE (builder.getMaskImage(), nullptr);
    // The mask keeps the photo's own width, not the halved working width of 1.
    EXPECT_EQ (builder.getMaskImage()->width, 2);
}
