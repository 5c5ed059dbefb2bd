/*
 * Runs a canvas layer over a small nature photo and checks pixels, masks and settings. The layer's
 * own stack image stays transparent; the canvas shows only in applyFinalPass(), which lays a
 * painting over it. The fixture builds a new scene for each test: finish() renders the layer from
 * the photo and then runs the final pass over `painting`, while finishOnly() runs the final pass
 * alone. Tests edit canvas->settings in place, and after choosing an edge or a new variation they
 * call markEdgeDirty() before the mask is made again.
 */
#include "FinishingScene.h"

#include "finishing/canvas/CanvasEffectV2.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/SxImageAlphaByte.h"
#include "gpu/tiled/GpuTiledOperations.h"

namespace
{
    class CanvasLayerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            BuiltContentBundle::install();
            auto photo = cachedNaturePhoto (320);
            // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so no test
            // meets the null canvas and painting.
            if (photo == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
            scene = std::make_unique<PaintingScene> (std::move (photo));
            canvas = scene->add (std::make_unique<CanvasEffectV2>());
            auto& s = canvas->settings;
            // Red exceeds green by 180 here (220 against 40), which lets the tests recognise bare
            // canvas by comparing the sums of the two channels.
            s.canvasColor = PackedArgb::fromArgb (255, 220, 40, 40);
            s.canvasColorStrength = 1.0f;
            s.canvasColorFromImage = false;
            s.canvasDepth = 0.5f;
            s.underpaintStrength = 0.0f;
            s.edgeStyle = 0;
            s.edgeVariation = 0.25f;
            placeOverImage (s.edgePlacement, scene->photo->width, scene->photo->height);
            painting = halfPainted (*scene->photo);
        }

        /** Renders the canvas over the photo, then its final pass over the half-painted image. */
        SxRef<SxImageRgbaBytes> finish (bool highResolution = false)
        {
            // The layer renders from the photo, but the final pass takes `painting`; a test can
            // therefore swap the painting without changing what the canvas was made from.
            auto request = requestOver (*scene, scene->photo.get(), highResolution);
            canvas->markDirty();
            canvas->getRenderedImage (request);
            return finishOnly (highResolution);
        }

        SxRef<SxImageRgbaBytes> finishOnly (bool highResolution = false)
        {
            // The clone belongs to the caller, so one result can still be compared after another
            // pass has run. A null result is handed on, which is why callers assert before reading
            // pixels.
            auto* result = canvas->applyFinalPass (requestOver (*scene, painting.get(), highResolution));
            return SxRef<SxImageRgbaBytes> (result != nullptr ? result->clone() : nullptr);
        }

        std::unique_ptr<PaintingScene> scene;
        // Not owned: the scene took the layer in add(), so this pointer is good only while `scene`
        // lives.
        CanvasEffectV2* canvas = nullptr;
        SxRef<SxImageRgbaBytes> painting;
    };

    // Returns int so that std::min and std::max see one type together with the int minRed and
    // maxRed.
    int red (std::uint32_t w)   { return PackedArgb::getRed (w); }
}

TEST_F (CanvasLayerTest, StackImageIsTransparentAndThePaintingLiesOnTheLitCanvas)
{
    auto request = requestOver (*scene, scene->photo.get());
    const auto* output = canvas->getRenderedImage (request);
    ASSERT_NE (output, nullptr);
    // Comparing the whole word with 0 demands that the colour channels are zero as well as alpha.
    // Every 97th pixel is enough of a sample.
    for (size_t i = 0; i < output->getPixelCount(); i += 97)
        ASSERT_EQ (output->pixels[i], 0u);
    // The fallback of -1 makes a missing key fail even when the style is 0.
    EXPECT_EQ (scene->manager.documentSettings.getIntValue ("velmoriaCanvasStyle", -1), canvas->settings.canvasStyle);

    for (const bool highResolution : { false, true })
    {
        const auto result = finish (highResolution);
        ASSERT_NE (result, nullptr);
        const int w = result->width, h = result->height;
        // Left: the painting exactly; right: the red canvas, opaque, varied by the texture.
        EXPECT_EQ (result->getPixel (w / 4, h / 2), painting->getPixel (w / 4, h / 2));
        int minRed = 255, maxRed = 0;
        long long sumRed = 0, sumGreen = 0;
        // Starts two columns past the middle to stay clear of the border between painted and bare,
        // and samples every third pixel both ways.
        for (int y = 0; y < h; y += 3)
            for (int x = w / 2 + 2; x < w; x += 3)
            {
                const auto p = result->getPixel (x, y);
                ASSERT_EQ (PackedArgb::getAlpha (p), 255);
                sumRed += red (p);
                sumGreen += PackedArgb::getGreen (p);
                minRed = std::min (minRed, red (p));
                maxRed = std::max (maxRed, red (p));
            }
        EXPECT_GT (sumRed, sumGreen) << "the red canvas colour";
        // An evenly lit canvas would give a spread of 0, since the colour itself is constant.
        EXPECT_GT (maxRed - minRed, 4) << "the canvas texture lights the colour";
    }
}

TEST_F (CanvasLayerTest, HighResolutionFinalPassIsThePaintingOverTheWholeLitCanvas)
{
    // The relief is lit only under pixels the painting does not cover fully: whatever
    // the painting, the result is it laid over the canvas lit everywhere (what a fully
    // transparent painting leaves), in one tile or many.
    const auto& photo = *scene->photo;
    const int w = photo.width, h = photo.height;
    SxRef<SxImageRgbaBytes> clear (SxImageRgbaBytes::createBlank (w, h));
    SxRef<SxImageRgbaBytes> opaque (photo.clone());
    SxRef<SxImageRgbaBytes> hole (photo.clone());
    // Gives a block in the lower right partial alpha. The remainder by 255 runs from 0 to 254, so
    // no pixel in it is fully opaque: x = 270, y = 200 gives 2090 % 255 = 50.
    for (int y = h - h / 5; y < h; ++y)
        for (int x = w - w / 6; x < w - w / 12; ++x)
            hole->setPixel (PackedArgb::withAlpha (hole->getPixel (x, y), (std::uint8_t) ((x * 7 + y) % 255)), x, y);
    // These are borrowed pointers. The one to the half-painted image stays valid below because the
    // swaps and moves pass on ownership of the image without replacing it.
    const struct { const char* name; const SxImageRgbaBytes* painting; } cases[] = {
        { "opaque", opaque.get() }, { "half painted", painting.get() }, { "hole in a corner", hole.get() } };

    // Resets the tile edge in a destructor because a failed ASSERT returns from the test at once;
    // otherwise later tests would run with tiles of 64.
    struct DefaultTilesAfter { ~DefaultTilesAfter() { setTiledOperationTileEdgeForTesting (0); } } defaultTilesAfter;
    for (const int edge : { 0, 64 })
    {
        setTiledOperationTileEdgeForTesting (edge);
        // Lends the transparent image to finish() to get the canvas lit everywhere. The second
        // swap puts both images back before anything can return early, and leaves `clear` ready
        // for the next tile size.
        painting.swap (clear);
        const auto lit = finish (true);
        painting.swap (clear);
        ASSERT_NE (lit, nullptr);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (edge > 0 ? ", tiles of 64" : ", one tile"));
            // compositeOver() writes into its first argument, so each case needs its own copy of
            // the lit canvas.
            SxRef<SxImageRgbaBytes> expected (lit->clone());
            compositeOver (*expected, *c.painting, std::nullopt);
            // Sets the fixture's painting aside while a copy of the case's image takes its place.
            // It is put back before the assertion, so the next case starts from the same state.
            SxRef<SxImageRgbaBytes> saved (painting.release());
            painting.reset (c.painting->clone());
            const auto result = finish (true);
            painting = std::move (saved);
            ASSERT_NE (result, nullptr);
            EXPECT_TRUE (sameBytes (*result, *expected));
        }
    }
}

TEST_F (CanvasLayerTest, PreviewFinalPassWithoutAPreviewRenderStillHasItsCanvas)
{
    // Saving first keeps the red colour. Loading an empty set would instead bring in the load
    // defaults, among them canvas colour 0 and edge style 3.
    SxPropertySet set;
    canvas->saveSettings (set, nullptr);
    canvas->loadSettings (set, nullptr);   // drops the canvas image
    ASSERT_EQ (canvas->getCanvasImage(), nullptr);

    const auto result = finishOnly();
    ASSERT_NE (result, nullptr);
    long long sumRed = 0, sumGreen = 0;
    for (int y = 0; y < result->height; y += 2)
    {
        // Column width - 5 lies in the unpainted right half, so what is read there has to come
        // from the canvas.
        const auto p = result->getPixel (result->width - 5, y);
        ASSERT_EQ (PackedArgb::getAlpha (p), 255);
        sumRed += red (p);
        sumGreen += PackedArgb::getGreen (p);
    }
    EXPECT_GT (sumRed, sumGreen);
}

TEST_F (CanvasLayerTest, OilStudyEdgeFramesThePaintingWithUnderpaintingInTheBrokenEdge)
{
    auto& s = canvas->settings;
    s.edgeStyle = 3;
    s.underpaintStrength = 0.9f;
    s.underpaintStyle = 4;
    s.underpaintColor = PackedArgb::fromArgb (255, 40, 200, 40);
    canvas->markEdgeDirty();
    // A full copy of the photo has no bare half, so canvas can show here only where the edge mask
    // holds the painting back.
    painting = SxRef<SxImageRgbaBytes> (scene->photo->clone());

    const auto result = finish();
    ASSERT_NE (result, nullptr);
    ASSERT_NE (canvas->getPlacedEdgeMask(), nullptr);
    ASSERT_NE (canvas->getUnderpaintRevealMask(), nullptr);
    // This refers to the layer's own mask, where 0 hides the painting and 255 shows it fully.
    // Copies are taken before finish() runs again, and later checks fetch the masks anew.
    const auto& placed = *canvas->getPlacedEdgeMask();
    const int w = result->width, h = result->height;
    EXPECT_EQ (placed.pixels[0], 0);
    EXPECT_EQ (placed.pixels[(size_t) (h / 2) * (size_t) w + (size_t) (w / 2)], 255);
    EXPECT_EQ (result->getPixel (w / 2, h / 2), painting->getPixel (w / 2, h / 2));

    // The corner shows the canvas (tinted green by the underpainting where revealed), not the photo.
    const auto corner = result->getPixel (1, 1);
    EXPECT_EQ (PackedArgb::getAlpha (corner), 255);
    // Counts pixels where both hold: underpainting is revealed and the painting is not at full
    // coverage. Underpainting that lay only beneath solid paint would count as nothing.
    int revealed = 0;
    for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
        revealed += canvas->getUnderpaintRevealMask()->pixels[i] > 0 && placed.pixels[i] < 255 ? 1 : 0;
    EXPECT_GT (revealed, 0);

    // A final pass over a region gives the same pixels there as the whole-image pass.
    auto regionRequest = requestOver (*scene, painting.get());
    // The loops below include column w / 3 and row h / 4, so the far sides of the region count as
    // inside it. Starting at the origin makes region and image coordinates the same.
    regionRequest.region = { 0.0f, 0.0f, (float) (w / 3), (float) (h / 4) };
    const auto* part = canvas->applyFinalPass (regionRequest);
    ASSERT_NE (part, nullptr);
    for (int y = 0; y <= h / 4; ++y)
        for (int x = 0; x <= w / 3; ++x)
            ASSERT_EQ (part->getPixel (x, y), result->getPixel (x, y)) << x << ", " << y;

    // The same settings give the same edge; a new variation another one.
    SxRef<SxImageAlphaByte> first (placed.clone());
    SxRef<SxImageAlphaByte> firstGenerated (canvas->getGeneratedEdgeMask()->clone());
    finish();
    EXPECT_TRUE (sameBytes (*first, *canvas->getPlacedEdgeMask()));
    s.edgeVariation = 0.75f;
    canvas->markEdgeDirty();
    // Makes the new mask without a render, so only the generated masks are compared, not the
    // placed ones.
    canvas->generateEdgeMask();
    EXPECT_FALSE (sameBytes (*firstGenerated, *canvas->getGeneratedEdgeMask()));
}

TEST_F (CanvasLayerTest, SquareEdgeAndNoneAndThePlacementPreview)
{
    auto& s = canvas->settings;
    finish();                      // no edge: gives the layer its output size
    s.edgeStyle = 1;
    canvas->markEdgeDirty();
    canvas->generateEdgeMask();
    ASSERT_NE (canvas->getGeneratedEdgeMask(), nullptr);
    const auto& generated = *canvas->getGeneratedEdgeMask();
    EXPECT_EQ (generated.pixels[0], 0);
    EXPECT_EQ (generated.pixels[(size_t) (generated.height / 2) * (size_t) generated.width + (size_t) (generated.width / 2)], 255);
    EXPECT_EQ (canvas->getPlacements (nullptr).size(), 1u);

    // The live preview is half size and about 39 % black inside the edge.
    struct Tool : LayerTool { bool isSelected() const override { return true; } } tool;
    canvas->setPlacementTool (&tool);
    // The last argument tells a move still under way (false) from its end (true): the first leaves
    // a preview, the second removes it.
    canvas->placementChanged (&tool, s.edgePlacement, s.edgePlacement, false);
    ASSERT_NE (canvas->getPlacementPreview(), nullptr);
    const auto* preview = canvas->getPlacementPreview();
    EXPECT_EQ (preview->width, generated.width / 2);
    // 100 of 255 is 0.392, the share of black named above.
    EXPECT_EQ (PackedArgb::getAlpha (preview->getPixel (preview->width / 2, preview->height / 2)), 100);
    canvas->placementChanged (&tool, s.edgePlacement, s.edgePlacement, true);
    EXPECT_EQ (canvas->getPlacementPreview(), nullptr);
    // `tool` is a local and the layer outlives it, so the layer must let go of the pointer before
    // the test returns.
    canvas->setPlacementTool (nullptr);

    // Turning the edge off needs no markEdgeDirty(): the render in finish() is enough to drop both
    // masks and the placement.
    s.edgeStyle = 0;
    finish();
    EXPECT_EQ (canvas->getGeneratedEdgeMask(), nullptr);
    EXPECT_EQ (canvas->getPlacedEdgeMask(), nullptr);
    EXPECT_TRUE (canvas->getPlacements (nullptr).empty());
}

TEST_F (CanvasLayerTest, LoadingAndControlsWriteTheDocumentKeys)
{
    SxPropertySet set;
    // The layer's key for the style differs from the document's, velmoriaCanvasStyle, while the
    // other two keys have the same name in both.
    set.setValue ("canvasStyle", "1");
    set.setValue ("velmoriaCanvasScale", "0.8");
    set.setValue ("artisticEdge", "0.4");
    canvas->loadSettings (set, nullptr);
    auto& doc = scene->manager.documentSettings;
    EXPECT_EQ (doc.getIntValue ("velmoriaCanvasStyle"), 1);
    EXPECT_FLOAT_EQ ((float) doc.getDoubleValue ("velmoriaCanvasScale"), 0.8f);
    EXPECT_FLOAT_EQ ((float) doc.getDoubleValue ("artisticEdge"), 0.4f);

    // Choosing a colour in the chip turns the photo pick off; Generate New Edge changes only the variation.
    canvas->settings.canvasColorFromImage = true;
    // A bare component is enough, since controlChanged() has only the component ID to tell the
    // controls apart.
    juce::Component chip;
    chip.setComponentID ("canvasColorPicker");
    canvas->controlChanged (&chip);
    EXPECT_FALSE (canvas->settings.canvasColorFromImage);

    // A copy, not a reference, so it keeps the values from before the button.
    const auto before = canvas->settings;
    juce::Component generate;
    generate.setComponentID ("generateEdgeButton");
    canvas->controlChanged (&generate);
    EXPECT_NE (canvas->settings.edgeVariation, before.edgeVariation);
    EXPECT_EQ (canvas->settings.edgeStyle, before.edgeStyle);
    EXPECT_EQ (canvas->settings.underpaintColor, before.underpaintColor);
    // One undo snapshot for each of the two control changes is the least expected; more are
    // accepted.
    EXPECT_GE (scene->undoSnapshots, 2);
    EXPECT_FALSE (canvas->saveable);
}
