/*
 * Checks the soft paint layer by rendering it over a synthetic backdrop and by reading the mask
 * its brush strokes produce. The fixture supplies a photo scene, one layer with a brush-on and a
 * brush-off stroke, and the image below it. Renders mostly go through composite(), which picks one
 * or two threads and returns a copy, while the mask and settings tests call the layer directly.
 * The worker used for two-thread composites is not tied to one layer: the last test shuts it down
 * and then expects it to come back.
 */
#include "FinishingScene.h"

#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/softpaint/SoftPaintGenerateThread.h"

#include "core/raster/SxImageAlphaByte.h"

namespace
{
    class SoftPaintLayerTest : public ::testing::Test
    {
    protected:
        // GTEST_SKIP returns from here and keeps the test body from running, so the bodies can use
        // scene and layer without a null check.
        void SetUp() override
        {
            BuiltContentBundle::install();
            auto photo = cachedNaturePhoto (192);
            if (photo == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
            scene = std::make_unique<PaintingScene> (std::move (photo));
            layer = scene->add (std::make_unique<OriginalLayer>());
            layer->saturation = 0.5f;
            layer->softPaintStrength = 0.8f;
            layer->opacity = 0.8f;

            // A partial mask: a brush-on stroke and a brush-off stroke.
            ManualMaskStroke on;
            on.points = { { 20.0f, 20.0f }, { 120.0f, 80.0f } };
            on.brushSize = 60.0f;
            on.brushOpacity = 0.7f;
            // Starts as a copy of the other stroke, so it keeps opacity 0.7 and differs in points,
            // size and direction.
            ManualMaskStroke off = on;
            off.points = { { 60.0f, 50.0f } };
            off.brushSize = 30.0f;
            off.shouldRemove = true;
            layer->maskEdits.strokes = { on, off };

            below = SxRef<SxImageRgbaBytes> (scene->photo->clone());
            // Blue counts from 0 to 250 and starts again while red and green stay fixed, so
            // neighbouring pixels differ and a composite that reads from a wrong offset changes
            // the bytes.
            for (size_t i = 0; i < below->getPixelCount(); ++i)
                below->pixels[i] = PackedArgb::fromArgb (255, 30, 90, (std::uint8_t) (i % 251));
        }

        SxRef<SxImageRgbaBytes> composite (bool singleThread)
        {
            layer->forceSingleThreadComposite = singleThread;
            // Asks for a fresh composite; a reused one would make the comparison of the two thread
            // modes meaningless.
            layer->markDirty();
            auto* result = layer->getRenderedImage (requestOver (*scene, below.get()));
            // The layer keeps the image it returns, so a copy is taken to hold one result while
            // the next render runs.
            return SxRef<SxImageRgbaBytes> (result != nullptr ? result->clone() : nullptr);
        }

        std::unique_ptr<PaintingScene> scene;
        // Owned by scene and valid only as long as scene is.
        OriginalLayer* layer = nullptr;
        SxRef<SxImageRgbaBytes> below;
    };
}

TEST_F (SoftPaintLayerTest, TwoThreadCompositeEqualsTheOneThreadComposite)
{
    const auto one = composite (true);
    const auto two = composite (false);
    ASSERT_NE (one, nullptr);
    ASSERT_NE (two, nullptr);
    EXPECT_TRUE (sameBytes (*one, *two));

    // A region composite on two threads matches too, and leaves the rest of the output alone.
    layer->forceSingleThreadComposite = false;
    auto request = requestOver (*scene, below.get());
    request.region = { 10.0f, 7.0f, 90.0f, 60.0f };
    const auto* region = layer->getRenderedImage (request);
    EXPECT_TRUE (sameBytes (*one, *region));

    // The soft paint shows where the mask is set and not where it is empty.
    const auto* mask = layer->getSoftPaintMask();
    ASSERT_NE (mask, nullptr);
    const int w = one->width;
    EXPECT_EQ (mask->pixels[(size_t) (one->height - 1) * (size_t) w + (size_t) (w - 1)], 0);
    EXPECT_EQ (one->getPixel (w - 1, one->height - 1), below->getPixel (w - 1, one->height - 1));
    // The brush-on stroke starts at (20, 20). The brush-off dab at (60, 50) is 50 pixels away,
    // well beyond its size of 30, so it takes nothing from this pixel.
    EXPECT_GT (mask->pixels[20 * (size_t) w + 20], 100);
    EXPECT_NE (one->getPixel (20, 20), below->getPixel (20, 20));
}

TEST_F (SoftPaintLayerTest, MaskFollowsFillBandsStrokesAndInvert)
{
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (scene->photo->width, scene->photo->height));
    layer->buildMask (*mask);
    // buildMask() writes into the image it is given, so the first mask has to be copied before the
    // next call.
    SxRef<SxImageAlphaByte> before (mask->clone());

    layer->invertMask();
    layer->buildMask (*mask);
    // Where the first mask holds 100 the inverted one should hold 155; worst keeps the largest
    // miss over the whole image.
    int worst = 0;
    for (size_t i = 0; i < (size_t) mask->width * (size_t) mask->height; ++i)
        worst = std::max (worst, std::abs ((int) mask->pixels[i] - (255 - (int) before->pixels[i])));
    EXPECT_LE (worst, 2) << "the inverted mask is the complement up to rounding";

    layer->resetMaskToFull();
    layer->buildMask (*mask);
    EXPECT_EQ (mask->pixels[0], 255);
    EXPECT_TRUE (layer->maskEdits.strokes.empty());

    layer->clearMaskEdits();
    layer->buildMask (*mask);
    EXPECT_EQ (mask->pixels[0], 0);

    // A face gets one brush-on stroke of rings around it; empty rectangles none.
    layer->maskFaces ({ { 40.0f, 30.0f, 80.0f, 80.0f }, { 10.0f, 10.0f, 10.0f, 40.0f } });
    ASSERT_EQ (layer->maskEdits.strokes.size(), 1u);
    EXPECT_FALSE (layer->maskEdits.strokes[0].shouldRemove);
    EXPECT_FLOAT_EQ (layer->maskEdits.strokes[0].brushSize, 17.5f);
    EXPECT_GT (layer->maskEdits.strokes[0].points.size(), 8u);
    layer->buildMask (*mask);
    EXPECT_NEAR (mask->pixels[(size_t) 55 * (size_t) mask->width + 60], 229, 4);   // 0.9 of full
}

TEST_F (SoftPaintLayerTest, SettingsRoundTripKeepStrengthAndRescaleStrokes)
{
    SxPropertySet set;
    layer->saveSettings (set, nullptr);
    EXPECT_EQ (set.getIntValue ("pointMaskListCount"), 2);

    OriginalLayer other;
    other.visitOwner (scene.get());
    // Set away from the saved 0.8, so the check below passes only if loading really replaced it.
    other.softPaintStrength = 0.1f;
    other.loadSettings (set, nullptr);
    EXPECT_FLOAT_EQ (other.softPaintStrength, 0.8f);
    EXPECT_FLOAT_EQ (other.saturation, 0.5f);
    ASSERT_EQ (other.maskEdits.strokes.size(), 2u);
    EXPECT_TRUE (other.maskEdits.strokes[1].shouldRemove);
    EXPECT_FLOAT_EQ (other.maskEdits.strokes[0].points[1].x, 120.0f);

    // An older set without the strength keeps the layer's value; a set from a document
    // twice as wide maps strokes and brush sizes to this one.
    set.removeValue ("softPaintStrength");
    // The scale is this width over the stored one, w / 2w = 0.5, which takes x from 120 to 60 and
    // the brush size from 60 to 30.
    set.setFloat ("docSize.x", (float) scene->photo->width * 2.0f);
    set.setFloat ("docSize.y", (float) scene->photo->height * 2.0f);
    other.softPaintStrength = 0.3f;
    other.loadSettings (set, nullptr);
    EXPECT_FLOAT_EQ (other.softPaintStrength, 0.3f);
    EXPECT_NEAR (other.maskEdits.strokes[0].points[1].x, 60.0f, 0.01f);
    EXPECT_NEAR (other.maskEdits.strokes[0].brushSize, 30.0f, 0.01f);

    // No stored document size: the strokes stay as stored.
    set.removeValue ("docSize.x");
    // docSize.y is still in the set: one missing side is enough to turn rescaling off, so 120
    // stays 120.
    other.loadSettings (set, nullptr);
    EXPECT_NEAR (other.maskEdits.strokes[0].points[1].x, 120.0f, 0.01f);
}

TEST_F (SoftPaintLayerTest, ALayerGoingAwayAfterARenderLeavesTheWorkerJoined)
{
    auto doomed = std::make_unique<OriginalLayer>();
    doomed->visitOwner (scene.get());
    doomed->maskEdits.initialFill = true;
    doomed->softPaintStrength = 0.0f;
    auto request = requestOver (*scene, below.get());
    ASSERT_NE (doomed->getRenderedImage (request), nullptr);
    // The layer is destroyed before the worker is shut down, so a job still using the layer after
    // its render would have a chance to show up here.
    doomed.reset();
    shutdownSoftPaintWorker();
    EXPECT_NE (composite (false), nullptr);   // a new worker is made on demand
}
