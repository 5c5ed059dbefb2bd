/*
 * Checks that GPU image operations give the same pixels when the target is cut into small tiles as
 * when the override is off, within a small tolerance where one is passed. An operation runs on
 * copies of a generated picture under different tile edges, and the copies are compared pixel by
 * pixel. Other tests hold the grey smoothing against the colour smoothing, or check output sizes,
 * lighting and shadows directly. The tile edge is state that outlives a call, so it is set before
 * the runs it concerns and goes back to 0 afterwards, at the latest in the fixture's TearDown.
 */
#include "FilterTestSupport.h"
#include "FlowDecoding.h"

#include "gpu/filters/GPUImageColorConversion.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "gpu/tiled/MarchShadows.h"

#include "core/formats/ImageFileLoading.h"
#include "core/raster/SxImageAlphaByte.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

#include <cmath>
#include <functional>

namespace
{
    struct TiledOperationsTest : GlTest
    {
        void TearDown() override
        {
            // The override would otherwise carry over into the next test. The region light test
            // relies on this line, since it sets an edge of 24 and doesn't put it back itself.
            setTiledOperationTileEdgeForTesting (0);
            GlTest::TearDown();
        }
    };

    /** An odd-sized photo stand-in: smooth gradients, a circle and some texture. */
    SxRef<SxImageRgbaBytes> makePicture (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Distance from a point at 40% of the width and 60% of the height. For 61 x 47 the
                // circle has its centre at (24.4, 28.2) and a radius of 14.1, so with tiles of 24
                // its hard edge runs across tile borders.
                const float d = std::hypot ((float) x - w * 0.4f, (float) y - h * 0.6f);
                const auto ring = (uint8_t) (d < h * 0.3f ? 220 : 40);
                // Alpha takes the values 200 to 248 in steps of 8, so no pixel is opaque and
                // operations that weigh by alpha have something to weigh. Red climbs from 0 to 250
                // across 61 columns, and blue wraps at 256 to give the texture.
                image->setPixel (PackedArgb::fromArgb ((uint8_t) (200 + (x % 7) * 8), (uint8_t) (x * 255 / w), ring,
                                                       (uint8_t) ((x * 13 + y * 29) % 256)), x, y);
            }
        return image;
    }

    /** Runs the operation on two copies, one as a single tile and one in tiles of the edge. */
    void expectSameWithTiles (const SxImageRgbaBytes& picture, int tileEdge, const char* what,
                              const std::function<void (SxImageRgbaBytes&)>& operation, int tolerance = 0)
    {
        // Both copies are taken before anything runs, because the operation changes its image in
        // place.
        SxRef<SxImageRgbaBytes> whole (picture.clone()), tiled (picture.clone());
        setTiledOperationTileEdgeForTesting (0);
        operation (*whole);
        setTiledOperationTileEdgeForTesting (tileEdge);
        operation (*tiled);
        // Reset before the assertions: a failing ASSERT returns from this helper at once and would
        // leave the edge set for what the test runs next.
        setTiledOperationTileEdgeForTesting (0);
        ASSERT_EQ (whole->width, tiled->width);
        // Two untouched copies would match as well, so an operation that does nothing must not
        // pass.
        EXPECT_FALSE (whole->equals (picture)) << what << " changed nothing";
        // The first pixel out of tolerance ends the comparison, so a broken operation reports one
        // position and not thousands. The return leaves only this helper; the calling test goes on
        // with its next operation.
        for (int y = 0; y < whole->height; ++y)
            for (int x = 0; x < whole->width; ++x)
                ASSERT_LE (maxByteDifference (whole->getPixel (x, y), tiled->getPixel (x, y)), tolerance)
                    << what << " at " << x << "," << y;
    }
}

TEST_F (TiledOperationsTest, FlowOperationsGiveTheSamePixelsWithOneTileOrMany)
{
    const auto picture = makePicture (61, 47);
    // Neither side is a multiple of 24: 61 columns make tiles of 24, 24 and 13, and 47 rows make
    // 24 and 23, so the cut-off last tiles are covered too.
    const int edge = 24;

    expectSameWithTiles (*picture, edge, "structure tensor angles",
                         [] (SxImageRgbaBytes& im) { gpuStructureTensorAngles (im, 2.0f, 3.0f, true); });

    // The flow is worked out once, with the edge back at 0, and both runs read the same one. A
    // difference can then come only from the smoothing.
    SxRef<SxImageRgbaBytes> flow (picture->clone());
    gpuStructureTensorAngles (*flow, 1.0f, 4.0f, true);
    expectSameWithTiles (*picture, edge, "anisotropic smoothing",
                         [&] (SxImageRgbaBytes& im) { gpuAnisotropicSmooth (im, *flow, 4.0f, 1.0f, 2); }, 1);
}

TEST_F (TiledOperationsTest, GreySmoothingEqualsTheColourSmoothingOfGreyPixelsInAnyTiles)
{
    // The grey form makes its tiles from grey values and keeps the mean of red, green
    // and blue: byte for byte the colour smoothing of the same values as opaque grey.
    const int w = 61, h = 47;
    SxRef<SxImageAlphaByte> grey (SxImageAlphaByte::createBlank (w, h));
    SxRef<SxImageRgbaBytes> asColour (SxImageRgbaBytes::createBlank (w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Inside the circle x runs from 11 to 38, so 210 - x stays between 172 and 199 and
            // can't wrap. Outside, the values lie between 30 and 119, which leaves a clear step at
            // the rim for the smoothing to work on.
            const auto v = (uint8_t) (std::hypot (x - w * 0.4f, y - h * 0.6f) < h * 0.3f ? 210 - x : 30 + (x * 13 + y * 29) % 90);
            grey->pixels[y * w + x] = v;
            // The lowest byte is alpha: a value of 0x50 becomes 0x505050ff, an opaque grey.
            asColour->pixels[y * w + x] = PackedArgb::allBytes (v) | 0xffu;
        }
    // Made before any edge is set, so one flow serves all three tile sizes.
    SxRef<SxImageRgbaBytes> flow (makePicture (w, h));
    gpuStructureTensorAngles (*flow, 1.0f, 4.0f, true);

    // An edge of 17 cuts at other places than 24 does: 61 is 3 x 17 + 10 and 47 is 2 x 17 + 13.
    for (int edge : { 0, 24, 17 })
    {
        SCOPED_TRACE (edge == 0 ? juce::String ("one tile") : "tiles of " + juce::String (edge));
        setTiledOperationTileEdgeForTesting (edge);
        SxRef<SxImageRgbaBytes> colour (asColour->clone());
        // The colour form works in place on a fresh clone, while the grey form writes into an
        // image of its own. That leaves grey and asColour unchanged for the next edge and for
        // counting the changed pixels.
        gpuAnisotropicSmooth (*colour, *flow, 4.0f, 1.0f, 2);
        SxRef<SxImageAlphaByte> smoothed (SxImageAlphaByte::createBlank (w, h));
        gpuAnisotropicSmoothGrey (*grey, *smoothed, *flow, 4.0f, 1.0f, 2);
        setTiledOperationTileEdgeForTesting (0);

        int changed = 0;
        for (int i = 0; i < w * h; ++i)
        {
            const auto p = colour->pixels[i];
            // The division drops the remainder, as the grey form has to: 200, 201 and 201 add up
            // to 602 and give 200, not 201.
            const auto mean = (uint8_t) (((unsigned) PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3u);
            ASSERT_EQ (smoothed->pixels[i], mean) << "at " << i % w << "," << i / w;
            changed += smoothed->pixels[i] != grey->pixels[i] ? 1 : 0;
        }
        // More than 286 of the 2867 pixels must have moved; otherwise two forms that both leave
        // the picture alone would agree.
        EXPECT_GT (changed, w * h / 10) << "the smoothing changed too little to tell";
    }
}

TEST_F (TiledOperationsTest, GreySmoothingOfFlatAreasAndLinesEqualsTheColourSmoothing)
{
    // Line drawings and flat areas: the grey form draws only the pixels that may change
    // and leaves the rest as they are. Byte for byte the colour smoothing, which draws
    // every pixel, over one tile, small tiles and the device's own tiles; one, two and
    // three passes, short and long streamlines.
    struct Case { int w, h, edge; float length, scale; int passes; };
    // Edges of 96 and 70 leave narrow last tiles: 300 is 3 x 96 + 12 and 4 x 70 + 20. An edge of 0
    // leaves the tiling to the operation, which matters for the two large cases.
    const Case cases[] = {
        { 300, 220, 0, 3.5f, 1.95f, 1 },
        { 300, 220, 96, 3.5f, 1.95f, 1 },
        { 300, 220, 96, 7.5f, 3.91f, 3 },
        { 300, 220, 70, 7.5f, 1.0f, 2 },
        { 2100, 1100, 0, 3.5f, 1.95f, 1 },
        { 2100, 1100, 0, 7.5f, 3.91f, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + ", tile edge " + juce::String (c.edge) + ", "
                      + juce::String (c.passes) + " passes of length " + juce::String (c.length));
        SxRef<SxImageAlphaByte> grey (SxImageAlphaByte::createBlank (c.w, c.h));
        SxRef<SxImageRgbaBytes> asColour (SxImageRgbaBytes::createBlank (c.w, c.h));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                // Lines on black, a flat grey field, and a textured corner.
                std::uint8_t v = 0;
                // The remainder keeps the sign of x - 2y, so abs takes in both sides of a line: at
                // x = 0, y = 49 it is -98 % 97 = -1, which counts. Each line is 5 pixels wide
                // along a row. Lines and ring are tested first, so they also run through the grey
                // field and the textured corner.
                if (std::abs ((x - 2 * y) % 97) < 3 || std::abs (std::hypot (x - c.w * 0.3f, y - c.h * 0.5f) - c.h * 0.3f) < 2.0f)
                    v = 255;
                else if (x > c.w * 0.6f && y < c.h * 0.4f)
                    v = 128;
                else if (x > c.w * 0.8f && y > c.h * 0.7f)
                    v = (std::uint8_t) ((x * 13 + y * 29) % 200);
                grey->pixels[(size_t) y * (size_t) c.w + (size_t) x] = v;
                asColour->pixels[(size_t) y * (size_t) c.w + (size_t) x] = PackedArgb::allBytes (v) | 0xffu;
            }
        SxRef<SxImageRgbaBytes> flow (makePicture (c.w, c.h));
        // Pictures wider than 1000 let the flow shrink to a long side of 1000, so the two large
        // cases smooth with a flow smaller than the picture. The tile edge isn't set yet, so the
        // flow doesn't depend on the case's edge.
        gpuStructureTensorAngles (*flow, 1.0f, 4.0f, c.w <= 1000);

        setTiledOperationTileEdgeForTesting (c.edge);
        SxRef<SxImageRgbaBytes> colour (asColour->clone());
        gpuAnisotropicSmooth (*colour, *flow, c.length, c.scale, c.passes);
        SxRef<SxImageAlphaByte> smoothed (SxImageAlphaByte::createBlank (c.w, c.h));
        gpuAnisotropicSmoothGrey (*grey, *smoothed, *flow, c.length, c.scale, c.passes);
        setTiledOperationTileEdgeForTesting (0);

        int changed = 0;
        for (int i = 0; i < c.w * c.h; ++i)
        {
            const auto p = colour->pixels[i];
            const auto mean = (uint8_t) (((unsigned) PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3u);
            ASSERT_EQ (smoothed->pixels[i], mean) << "at " << i % c.w << "," << i / c.w;
            changed += smoothed->pixels[i] != grey->pixels[i] ? 1 : 0;
        }
        // The bar is lower than for the textured picture because flat areas have little to change:
        // 300 x 220 needs more than 1320 changed pixels.
        EXPECT_GT (changed, c.w * c.h / 50) << "the smoothing changed too little to tell";
    }
}

// At 12 MP (the device's own tiles with their margins), over a nature photo of
// mate-backgrounds and the line drawing its threshold makes, with the smoothings the
// outline of a line drawing runs. Slow on a software GL: run it by name with
// --gtest_also_run_disabled_tests after changing the grey smoothing.
TEST_F (TiledOperationsTest, DISABLED_GreySmoothingEqualsTheColourSmoothingOfATwelveMegapixelPhotoAndItsLines)
{
    SxRef<SxImageRgbaBytes> source (loadImageFile (juce::File ("/usr/share/backgrounds/mate/nature/GreenMeadow.jpg")));
    if (source == nullptr)
        GTEST_SKIP() << "no mate-backgrounds photo";
    const int w = 4000, h = 3000;
    SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (w, h));
    // Whatever size the file has, the photo is stretched to exactly 4000 x 3000, so the tiles and
    // the scales below don't depend on it.
    photo->drawScaled (*source, source->getPixelRect(), photo->getPixelRect(), 1);
    SxRef<SxImageAlphaByte> grey (SxImageAlphaByte::createBlank (w, h));
    grey->assignFromRgbaImage (*photo);
    SxRef<SxImageAlphaByte> lines (SxImageAlphaByte::createBlank (w, h));
    // Pixels darker than 70 become white and the others black, which gives large flat areas with
    // hard borders.
    for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
        lines->pixels[i] = grey->pixels[i] < 70 ? 255 : 0;
    SxRef<SxImageRgbaBytes> flow (SxImageRgbaBytes::createBlank (w, h));
    for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
        flow->pixels[i] = PackedArgb::allBytes (grey->pixels[i]) | 0xffu;
    // Without keepSize the flow comes out with a long side of 1000, a quarter of the photo's.
    gpuStructureTensorAngles (*flow, 0.0f, 3.9f, false);

    // 4000 / 1024 is 3.90625, and half of it about 1.953: the smaller test above uses these two
    // scales, rounded to 3.91 and 1.95.
    const float m = (float) w / 1024.0f;
    struct Case { const SxImageAlphaByte* image; float length, scale; int passes; };
    for (const auto& c : { Case { grey.get(), 7.5f, m, 3 }, Case { lines.get(), 3.5f, m * 0.5f, 1 } })
    {
        SxRef<SxImageRgbaBytes> colour (SxImageRgbaBytes::createBlank (w, h));
        for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
            colour->pixels[i] = PackedArgb::allBytes (c.image->pixels[i]) | 0xffu;
        gpuAnisotropicSmooth (*colour, *flow, c.length, c.scale, c.passes);
        SxRef<SxImageAlphaByte> smoothed (SxImageAlphaByte::createBlank (w, h));
        gpuAnisotropicSmoothGrey (*c.image, *smoothed, *flow, c.length, c.scale, c.passes);
        // Differences are counted over the whole picture and not asserted one by one, so a failure
        // tells how far it spreads.
        size_t differing = 0;
        for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
        {
            const auto p = colour->pixels[i];
            const auto mean = (uint8_t) (((unsigned) PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3u);
            differing += smoothed->pixels[i] != mean ? 1 : 0;
        }
        EXPECT_EQ (differing, 0u) << c.passes << " passes of length " << c.length;
    }
}

TEST_F (TiledOperationsTest, BlursAndPixelOperationsGiveTheSamePixelsWithOneTileOrMany)
{
    const auto picture = makePicture (61, 47);
    const int edge = 24;

    for (bool alphaWeighted : { false, true })
        expectSameWithTiles (*picture, edge, "gaussian blur",
                             [&] (SxImageRgbaBytes& im) { gpuGaussianBlurRgba (im, 3.0f, alphaWeighted); });

    expectSameWithTiles (*picture, edge, "saturation, contrast and gamma", [] (SxImageRgbaBytes& im)
                         { gpuSaturateContrastGamma (im, 1.4f, 0.2f, -0.3f, { 1.0f, 0.2125f, 0.7154f, 0.0721f }); });

    // Only the size of this picture is used: the fill replaces its pixels with one opaque colour.
    const auto source = makePicture (61, 47);
    source->fill (PackedArgb::fromArgb (255, 30, 200, 90));
    // The mask changes from pixel to pixel and wraps past 255 (the last pixel is 378 % 256 = 122),
    // so a tile that read it at the wrong place would blend by other amounts.
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (61, 47));
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 61; ++x)
            mask->pixels[y * 61 + x] = (uint8_t) ((x * 4 + y * 3) % 256);
    expectSameWithTiles (*picture, edge, "mask blend",
                         [&] (SxImageRgbaBytes& im) { gpuMaskBlend (im, *source, *mask, 0.8f); });
    expectSameWithTiles (*picture, edge, "overlay",
                         [&] (SxImageRgbaBytes& im) { gpuOverlayComposite (&im, source.get(), 0.7f); });
    expectSameWithTiles (*picture, edge, "rgb to lab", [] (SxImageRgbaBytes& im) { gpuRgbToLab (im); });
}

TEST_F (TiledOperationsTest, SmallerSourceAndMaskAreStretchedAlikeWithOneTileOrMany)
{
    // Source and mask of half the target's size: both stretch over the target, so a
    // target pixel sees the same source and mask whether the target is cut or not.
    const auto picture = makePicture (40, 30);
    auto source = makeUniformImage (20, 15, 0);
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (20, 15));
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
        {
            // The colour changes at source column 10 and the mask at row 7, which the stretch puts
            // at target column 20 and row 14. A tile that stretched the whole source over itself
            // would show both changes inside its own 8 pixels.
            source->setPixel (x < 10 ? PackedArgb::fromArgb (255, 250, 0, 0) : PackedArgb::fromArgb (255, 0, 0, 250), x, y);
            mask->pixels[y * 20 + x] = (uint8_t) (y < 7 ? 0 : 255);
        }
    SxRef<SxImageRgbaBytes> whole (picture->clone()), tiled (picture->clone());
    // Runs in one piece because the edge is still 0 here; only the second blend is cut.
    gpuMaskBlend (*whole, *source, *mask, 1.0f);
    setTiledOperationTileEdgeForTesting (8);
    gpuMaskBlend (*tiled, *source, *mask, 1.0f);
    setTiledOperationTileEdgeForTesting (0);

    // Away from the stretched edges (where LINEAR sampling mixes neighbours) both agree.
    for (int y : { 2, 10, 20, 27 })
        for (int x : { 3, 12, 30, 37 })
            EXPECT_LE (maxByteDifference (whole->getPixel (x, y), tiled->getPixel (x, y)), 1) << x << "," << y;
    // The bottom of the target lies under mask 1 and keeps its pixels; the top shows the source.
    EXPECT_EQ (tiled->getPixel (30, 27), picture->getPixel (30, 27));
    // Target pixel (30, 2) falls on source column 15, in the blue half, and on a mask row of 0, so
    // at full strength the source replaces it.
    EXPECT_LE (maxByteDifference (tiled->getPixel (30, 2), PackedArgb::fromArgb (255, 0, 0, 250)), 1);
}

TEST_F (TiledOperationsTest, StructureTensorAnglesFitWideImagesToALongSideOf1000)
{
    // Without keepSize the long side becomes 1000: 3000 x 1500 -> 1000 x 500.
    SxRef<SxImageRgbaBytes> wide (SxImageRgbaBytes::createBlank (3000, 1500));
    wide->fill (PackedArgb::fromArgb (255, 90, 90, 90));
    gpuStructureTensorAngles (*wide, 0.0f, 2.0f, false);
    EXPECT_EQ (wide->width, 1000);
    EXPECT_EQ (wide->height, 500);
    // A step of 997 in rows of 1000 moves three columns to the left with each row, so the roughly
    // 500 samples spread over the columns without visiting every pixel.
    for (std::size_t i = 0; i < wide->getPixelCount(); i += 997)
        ASSERT_FALSE (decodeFlow (wide->pixels[i]).present) << "a flat image has no flow";
}

TEST_F (TiledOperationsTest, StructureTensorAnglesFitTallImagesAndKeepSizeWhenAsked)
{
    SxRef<SxImageRgbaBytes> tall (SxImageRgbaBytes::createBlank (30, 61));
    gpuStructureTensorAngles (*tall, 0.0f, 30.0f, false);
    EXPECT_EQ (tall->height, 1000);
    // The short side is scaled by 999 and then gets 1 added: 29970 / 61 is 491, so 492. Scaling by
    // 1000 would give 491. The added 1 also keeps a very thin image from reaching a width of 0.
    EXPECT_EQ (tall->width, 30 * 999 / 61 + 1);

    // Far smaller than 1000 on both sides, so an enlargement would show at once if keepSize were
    // ignored.
    SxRef<SxImageRgbaBytes> kept (SxImageRgbaBytes::createBlank (33, 17));
    gpuStructureTensorAngles (*kept, 1.0f, 12.0f, true);
    EXPECT_EQ (kept->width, 33);
    EXPECT_EQ (kept->height, 17);
}

TEST_F (TiledOperationsTest, AlphaBlurAndMissingImages)
{
    SxRef<SxImageAlphaByte> alpha (SxImageAlphaByte::createBlank (21, 9));
    alpha->fill (180);
    // One hole at the centre, row 4 and column 10. The corner checked below is 10 columns away,
    // far enough to keep its 180.
    alpha->pixels[4 * 21 + 10] = 0;
    gpuBlurAlphaImage (*alpha, 2.0f, false);
    EXPECT_NEAR (alpha->pixels[0], 180, 1);
    EXPECT_GT (alpha->pixels[4 * 21 + 10], 60) << "the hole fills in";
    EXPECT_LT (alpha->pixels[4 * 21 + 10], 180);

    auto image = makeUniformImage (5, 5, PackedArgb::allBytes (9));
    // With either image null the call must return without drawing, and the image that is there
    // keeps its bytes.
    gpuOverlayComposite (image.get(), nullptr, 1.0f);
    gpuOverlayComposite (nullptr, image.get(), 1.0f);
    EXPECT_EQ (maxDifferenceFrom (*image, PackedArgb::allBytes (9)), 0);
}

namespace
{
    /** A dome in the middle of a flat height map. */
    SxRef<SxImageAlphaByte> makeDome (int w, int h)
    {
        SxRef<SxImageAlphaByte> heights (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float d = std::hypot ((float) x - w * 0.5f, (float) y - h * 0.5f) / (h * 0.35f);
                // The height falls from 190 at the top to 40 at the rim, where it meets the ground
                // without a step; halfway out it is 152. In the 13 x 11 texture the dome ends
                // before the border, so repeated copies join on level ground.
                heights->pixels[y * w + x] = (uint8_t) (d < 1.0f ? 40.0f + 150.0f * (1.0f - d * d) : 40.0f);
            }
        return heights;
    }
}

TEST_F (TiledOperationsTest, BumpLightLightsTheSideFacingTheLight)
{
    const std::uint32_t grey = PackedArgb::fromArgb (255, 128, 128, 128);
    const int w = 61, h = 47;
    const auto dome = makeDome (w, h);

    // Flat ground keeps its colour.
    SxRef<SxImageAlphaByte> flat (SxImageAlphaByte::createBlank (w, h));
    flat->fill (90);
    auto image = makeUniformImage (w, h, grey);
    gpuBumpLightDefault (*image, *flat, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_LE (maxDifferenceFrom (*image, grey), 1);

    // The light comes from azimuth -45 (upper left): the dome's upper-left slope is
    // lit, its lower-right slope in shade.
    image = makeUniformImage (w, h, grey);
    gpuBumpLightDefault (*image, *dome, 1.0f, 1.0f, 1.0f, 1.0f);
    // The samples (24, 17) and (36, 29) lie about 9 and 8 pixels from the top of a dome with a
    // radius of 16, so both are on its slopes, on opposite sides.
    const int cx = w / 2, cy = h / 2, d = 6;
    EXPECT_GT (PackedArgb::getRed (image->getPixel (cx - d, cy - d)), 130);
    EXPECT_LT (PackedArgb::getRed (image->getPixel (cx + d, cy + d)), 126);
    EXPECT_EQ (PackedArgb::getAlpha (image->getPixel (cx, cy)), 255);

    // Deeper relief lights more strongly; a depth of 0 leaves the picture flat.
    auto contrastAtDepth = [&] (float depth)
    {
        // Each depth starts from a new grey image, since the light is written into the image and
        // would otherwise add to the previous one.
        auto lit = makeUniformImage (w, h, grey);
        gpuBumpLightDefault (*lit, *dome, 1.0f, depth, 1.0f, 1.0f);
        return (int) PackedArgb::getRed (lit->getPixel (cx - d, cy - d)) - (int) PackedArgb::getRed (lit->getPixel (cx + d, cy + d));
    };
    EXPECT_LE (std::abs (contrastAtDepth (0.0f)), 1);
    EXPECT_GT (contrastAtDepth (3.0f), contrastAtDepth (1.0f) + 10);

    // The same pixels with one tile and with many: tiles are cut from the unlit image.
    const auto picture = makePicture (w, h);
    expectSameWithTiles (*picture, 24, "bump light (relief of the image's size)",
                         [&] (SxImageRgbaBytes& im) { gpuBumpLightDefault (im, *dome, 1.0f, 1.0f, 0.8f, 0.6f); });
    const auto texture = makeDome (13, 11);
    expectSameWithTiles (*picture, 24, "bump light (repeated texture)",
                         [&] (SxImageRgbaBytes& im) { gpuBumpLight (im, *texture, 1.5f, 30.0f, 40.0f, 1.0f, 0.8f, 0.6f); }, 1);
}

TEST_F (TiledOperationsTest, BumpLightInTilesOfAnyEdgeGivesTheOneTileLight)
{
    // Each tile is uploaded with margins as they were before any tile was lit. Edges
    // below the margin make a tile's margins reach over several neighbours, and one of
    // 60 leaves a last column one pixel wide; the relief of the image's size is cut with
    // each tile, the repeated texture laid over every tile at its place.
    const auto picture = makePicture (61, 47);
    const auto dome = makeDome (61, 47);
    const auto texture = makeDome (13, 11);
    struct Relief
    {
        const char* name;
        const SxImageAlphaByte* heights;
        float scale;
        int tolerance;
    };
    // The relief cut along with the tiles must match to the byte; the scaled, repeated texture may
    // be off by one.
    const Relief reliefs[] = { { "relief of the image's size", dome.get(), 1.0f, 0 },
                               { "repeated texture", texture.get(), 1.5f, 1 } };
    for (const auto& relief : reliefs)
        for (const int edge : { 7, 17, 24, 30, 60 })
        {
            SCOPED_TRACE (juce::String (relief.name) + ", tiles of " + juce::String (edge));
            expectSameWithTiles (*picture, edge, relief.name, [&] (SxImageRgbaBytes& im)
                                 { gpuBumpLight (im, *relief.heights, relief.scale, 30.0f, 40.0f, 1.5f, 0.8f, 0.6f); },
                                 relief.tolerance);

            // Lighting only a region lights its tiles as the whole light does.
            SxRef<SxImageRgbaBytes> whole (picture->clone()), part (picture->clone());
            // The helper has put the edge back to 0, so it is set again; the whole light and the
            // region light have to use the same tiles.
            setTiledOperationTileEdgeForTesting (edge);
            gpuBumpLightDefault (*whole, *relief.heights, relief.scale, 1.5f, 0.8f, 0.6f);
            const PixelRect region (9.0f, 12.0f, 33.0f, 29.0f);
            gpuBumpLightRegionDefault (*part, *relief.heights, region, relief.scale, 1.5f, 0.8f, 0.6f);
            setTiledOperationTileEdgeForTesting (0);
            // The right and bottom of the region belong to it, hence <=: 25 columns by 18 rows are
            // compared. Pixels outside aren't, since the light covers whole tiles.
            for (int y = (int) region.top; y <= (int) region.bottom; ++y)
                for (int x = (int) region.left; x <= (int) region.right; ++x)
                    ASSERT_EQ (part->getPixel (x, y), whole->getPixel (x, y)) << x << "," << y;
        }
}

TEST_F (TiledOperationsTest, RegionBumpLightLightsTheTilesMeetingTheRegionAsTheWholeLightDoes)
{
    const auto picture = makePicture (61, 47);
    const auto texture = makeDome (13, 11);
    // This edge holds for the rest of the test, so each region light below is cut like the whole
    // light it is compared with.
    setTiledOperationTileEdgeForTesting (24);
    SxRef<SxImageRgbaBytes> whole (picture->clone());
    gpuBumpLightDefault (*whole, *texture, 1.5f, 2.0f, 0.8f, 0.6f);

    // A region inside one tile, one across tiles, and the whole image.
    const PixelRect regions[] = { { 30.0f, 26.0f, 40.0f, 33.0f }, { 5.0f, 20.0f, 50.0f, 30.0f }, { 0.0f, 0.0f, 60.0f, 46.0f } };
    for (const auto& region : regions)
    {
        SxRef<SxImageRgbaBytes> part (picture->clone());
        gpuBumpLightRegionDefault (*part, *texture, region, 1.5f, 2.0f, 0.8f, 0.6f);
        int lit = 0;
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x)
            {
                const bool inside = x >= region.left && x <= region.right && y >= region.top && y <= region.bottom;
                if (inside)
                    ASSERT_EQ (part->getPixel (x, y), whole->getPixel (x, y)) << x << "," << y;
                // Counted over the whole picture, in and out of the region, only to show that the
                // call lit something.
                lit += part->getPixel (x, y) != picture->getPixel (x, y) ? 1 : 0;
            }
        EXPECT_GT (lit, 0);
    }

    // Away from the region, whole tiles are left as they were.
    SxRef<SxImageRgbaBytes> corner (picture->clone());
    gpuBumpLightRegionDefault (*corner, *texture, PixelRect (0.0f, 0.0f, 3.0f, 3.0f), 1.5f, 2.0f, 0.8f, 0.6f);
    // The region lies in the first tile and (60, 46) in the last one, which the light must not
    // touch.
    EXPECT_EQ (corner->getPixel (60, 46), picture->getPixel (60, 46));
}

TEST_F (TiledOperationsTest, MarchedShadowsDarkenBesideRaisedPartsOnly)
{
    const int w = 40, h = 40;
    SxShading shading;
    // The lights a new shading may bring are removed first, so lights[0] below is the one added
    // here and the only one that casts.
    shading.clearLights();
    shading.lights.push_back (std::make_unique<SxLight> (0.0f, 0.3f, 0xffffffffu));
    // A black shadow at full strength on a white picture makes the darkening as plain as it can
    // be.
    shading.lights[0]->shadowColor = PackedArgb::fromArgb (255, 0, 0, 0);
    shading.lights[0]->shadowStrength = 1.0f;
    const std::uint32_t white = PackedArgb::fromArgb (255, 255, 255, 255);

    SxImageAlphaFloat flat (w, h);
    auto image = makeUniformImage (w, h, white);
    marchShadows (shading, *image, nullptr, flat, 1.0f);
    EXPECT_EQ (maxDifferenceFrom (*image, white), 0) << "a flat field casts nothing";

    SxImageAlphaFloat block (w, h);
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x)
            block.getRow (y)[x] = 1.0f;
    // Draws onto the image of the flat run, which is still white if the check above held, so what
    // differs from white now comes from the block.
    marchShadows (shading, *image, nullptr, block, 20.0f);
    EXPECT_GT (maxDifferenceFrom (*image, white), 50) << "the block shades its surroundings";
}
