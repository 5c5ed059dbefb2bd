/*
 * Applies a solid blue finish to small stroke images and reads back the pixels, the paint count
 * and the finish cache. FinishRun supplies the strokes and a request over their whole area, and
 * applyAfter recolours the strokes in place. The last test reaches the finish through its parent
 * layer instead.
 */
#include "LayerFakes.h"

namespace
{
    struct FinishRun
    {
        SolidFinish finish;
        SxRef<SxImageRgbaBytes> strokes = makeImage (4, 2, 0);
        RenderRequest request;

        FinishRun()
        {
            strokes->setPixel (argb (255, 10, 10, 10), 0, 0);
            strokes->setPixel (argb (128, 10, 10, 10), 1, 0);
            request.region = strokes->getPixelRect();
        }
    };
}

TEST (FinishSubLayer, TakesTheFinishColourAndKeepsStrokeCoverage)
{
    FinishRun run;
    EXPECT_EQ (run.finish.getSubLayerStage(), Layer::stageAfter);
    run.finish.applyAfter (run.request, run.strokes.get());

    EXPECT_EQ (run.strokes->getPixel (0, 0), argb (255, 0, 0, 255));
    EXPECT_EQ (run.strokes->getPixel (1, 0), argb (128, 0, 0, 255));   // (255 * 128 + 127) / 255
    EXPECT_EQ (run.strokes->getPixel (2, 0), 0u);                      // transparent stays transparent

    // A half-opaque finish over opaque strokes: the effect's blend decides the colour.
    FinishRun half;
    // Half of 255 is about 128, so the bounds accept a half-strength blue without fixing the
    // rounding of the blend. Alpha stays 255 because coverage comes from the strokes.
    half.finish.opacity = 0.5f;
    half.finish.applyAfter (half.request, half.strokes.get());
    const auto p = half.strokes->getPixel (0, 0);
    EXPECT_EQ (PackedArgb::getAlpha (p), 255);
    EXPECT_GT (PackedArgb::getBlue (p), 100);
    EXPECT_LT (PackedArgb::getBlue (p), 160);
}

TEST (FinishSubLayer, ZeroOpacityOrNoImageChangesNothing)
{
    FinishRun run;
    run.finish.opacity = 0.0f;
    run.finish.applyAfter (run.request, run.strokes.get());
    EXPECT_EQ (run.strokes->getPixel (0, 0), argb (255, 10, 10, 10));
    EXPECT_EQ (run.finish.getFinishCache(), nullptr);
    run.finish.opacity = 1.0f;
    run.finish.applyAfter (run.request, nullptr);
    // The count covers both calls: neither zero opacity nor a null image gets as far as painting.
    EXPECT_EQ (run.finish.paints, 0);
}

TEST (FinishSubLayer, ScaleChangeRendersAgainAndFullSizeFreesTheCache)
{
    FinishRun run;
    run.finish.applyAfter (run.request, run.strokes.get());
    run.finish.applyAfter (run.request, run.strokes.get());
    EXPECT_EQ (run.finish.paints, 1);
    ASSERT_NE (run.finish.getFinishCache(), nullptr);

    run.request.scale = 2.0f;
    run.finish.applyAfter (run.request, run.strokes.get());
    EXPECT_EQ (run.finish.paints, 2);

    run.request.highResolution = 1;
    // Reuses the cache once more and then frees it. The paints add up to 3: one for the first
    // call, one for the new scale, none here and one for the rebuild.
    run.finish.applyAfter (run.request, run.strokes.get());
    EXPECT_EQ (run.finish.getFinishCache(), nullptr);
    run.finish.applyAfter (run.request, run.strokes.get());   // rebuilt: a new cache marks it dirty
    EXPECT_EQ (run.finish.paints, 3);
}

TEST (FinishSubLayer, RunsAsTheAfterStageOfItsParentInAComposite)
{
    PaintLayer parent;
    parent.colour = argb (255, 255, 0, 0);
    parent.addSubLayer (new SolidFinish());
    auto below = makeImage (3, 3, argb (255, 255, 255, 255));
    RenderRequest request;
    request.belowImage = below.get();
    request.region = below->getPixelRect();

    // The parent hands a copy of its red paint to the finish, which turns it blue before it is
    // blended over the white image.
    auto* out = parent.getRenderedImage (request);
    EXPECT_EQ (out->getPixel (2, 2), argb (255, 0, 0, 255));
}
