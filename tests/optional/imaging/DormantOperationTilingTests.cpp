/*
 * Runs a table of one-call GPU operations over generated pictures and compares the results of
 * uncut and tiled runs. Each table row is a closure that alters its picture in place and makes the
 * second inputs it needs, such as an overlay or an edge map, from that picture's size. Both tests
 * fetch the table and pass its rows to a runner that works on a copy. The tile edge limit is
 * shared state outside the calls: the runner sets it before an operation and puts it back to 0
 * afterwards, and the cached flow field has to be built without disturbing it.
 */
#include "DormantOperationSupport.h"

#include "optional/imaging/gpu/composite/CompositeOperations.h"
#include "optional/imaging/gpu/guide/GuideTileOperations.h"
#include "optional/imaging/gpu/guide/NoiseMapOperations.h"
#include "optional/imaging/gpu/multipass/MultiPassOperations.h"
#include "optional/imaging/gpu/noise/NoiseOperations.h"
#include "optional/imaging/gpu/tone/ToneMasks.h"

#include <map>

/* Every operation of the second one-call family as a row of one table: run twice it
   gives the same bytes, cut into many tiles it gives the same pixels as in one, and it
   changes the picture (a row that changed nothing would pass the other checks). */
namespace dormantops
{
    // The field is built once for each size and then shared, so the uncut and the tiled run of a
    // guided row read identical tensors and any difference comes from the filter itself. The
    // static map owns the images, which keeps the returned reference valid after the call.
    const SxImageRgbaBytes& tensorsFor (int w, int h)
    {
        static std::map<std::pair<int, int>, SxRef<SxImageRgbaBytes>> fields;
        // Indexing inserts a null entry for a size not seen before, so null means not built yet.
        // References to map elements survive later insertions.
        auto& field = fields[{ w, h }];
        if (field == nullptr)
        {
            // This call happens while a row is running, possibly under a limit such as 19. The
            // field itself is made at 0, the setting of the uncut runs, so it doesn't depend on
            // which run asks first.
            const int limit = tiledOperationTileEdgeLimit();
            setTiledOperationTileEdgeForTesting (0);
            field = makePicture (w, h, true);
            gpuStructureTensorAngles (*field, 1.0f, 4.0f, true);
            // Without this the guided filter that asked for the field would run at 0, and its
            // tiled check would compare two uncut results.
            setTiledOperationTileEdgeForTesting (limit);
        }
        return *field;
    }

    /** A second picture of the size to blend in: other gradients, half transparent in places. */
    SxRef<SxImageRgbaBytes> makeOverlay (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        // Alpha is 128 where x + y divides by 3 and 255 elsewhere. Red rises with y, to 250 in the
        // last row at height 57; green climbs by 7 a column and wraps, from 252 at x = 36 to 3 at
        // x = 37.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (PackedArgb::fromArgb ((uint8_t) ((x + y) % 3 == 0 ? 128 : 255), (uint8_t) (y * 255 / std::max (h, 1)),
                                                       (uint8_t) ((x * 7) % 256), 90), x, y);
        return image;
    }

    std::vector<Operation> secondFamily()
    {
        // A row without a third value has tolerance 0 and must match exactly. Sizes are read from
        // the picture inside each closure, so one row serves every size tested. The second map of
        // the two-stage row is half as wide as its picture, 36 for 73. The tone mask row can still
        // clone the unaltered photo, because the grey result is written back only after the
        // operation returns.
        return {
            { "noise alpha image", [] (SxImageRgbaBytes& im) { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuNoiseAlphaImage (a, 2.0f, 0.5f, 3.0f); }); } },
            { "noise pattern 1", [] (SxImageRgbaBytes& im) { gpuApplyNoisePattern1 (im, 1.5f, 0.6f, 0.7f, 2.0f); } },
            { "noise pattern 2", [] (SxImageRgbaBytes& im) { gpuApplyNoisePattern2 (im, 3.0f, 0.8f, 0.2f, 9.0f); } },
            { "overlay multiply", [] (SxImageRgbaBytes& im) { gpuOverlayMultiplyComposite (im, *makeOverlay (im.width, im.height), 0.7f); } },
            { "lighten", [] (SxImageRgbaBytes& im) { gpuLightenComposite (im, *makeOverlay (im.width, im.height), 0.8f); } },
            { "vivid light colour burn", [] (SxImageRgbaBytes& im) { gpuVividLightColorBurnComposite (im, *makeOverlay (im.width, im.height), 0.5f); } },
            { "colorize", [] (SxImageRgbaBytes& im) { gpuColorizeComposite (im, *makeOverlay (im.width, im.height), 0, 0.9f); } },
            { "diffuse", [] (SxImageRgbaBytes& im) { gpuDiffuse (im, 60.0f, 2, 4.0f); } },
            { "diffuse, alpha", [] (SxImageRgbaBytes& im) { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuDiffuseAlpha (a, 80.0f, 3, 1.0f); }); } },
            { "neighbourhood passes", [] (SxImageRgbaBytes& im) { gpuNeighbourhoodPasses (im, 3); } },
            { "neighbourhood passes, alpha", [] (SxImageRgbaBytes& im) { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuNeighbourhoodPassesAlpha (a, 2); }); } },
            { "repeated passes", [] (SxImageRgbaBytes& im) { gpuRepeatedPasses (im, 4); } },
            { "repeated passes, alpha", [] (SxImageRgbaBytes& im) { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuRepeatedPassesAlpha (a, 5); }); } },
            { "edge jitter", [] (SxImageRgbaBytes& im) { gpuEdgeJitter (im, *makeEdgeMap (im.width, im.height), 80.0f, 0.3f, 2.0f, 2); } },
            { "edge jitter, alpha", [] (SxImageRgbaBytes& im)
              { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuEdgeJitterAlpha (a, *makeEdgeMap (a.width, a.height), 60.0f, 0.5f, 0.0f, 1); }); } },
            { "edge diffuse", [] (SxImageRgbaBytes& im) { gpuEdgeDiffuse (im, *makeEdgeMap (im.width, im.height), 50.0f, 1.0f, 2); } },
            { "edge diffuse, alpha", [] (SxImageRgbaBytes& im)
              { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuEdgeDiffuseAlpha (a, *makeEdgeMap (a.width, a.height), 40.0f, 5.0f, 1); }); } },
            // Walks along the flow from float positions: a step can land on the other side of
            // a texel edge in a tile's texture.
            { "tensor guided", [] (SxImageRgbaBytes& im) { gpuTensorGuidedFilter (im, tensorsFor (im.width, im.height), 4.0f, 0.5f, 1.0f, 3.0f, 2); }, 2 },
            { "noise map", [] (SxImageRgbaBytes& im)
              { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuNoiseMapFilter (a, *makeBlotches (a.width, a.height), 1.0f, 3.0f, false); }); } },
            { "noise map, variant", [] (SxImageRgbaBytes& im)
              { throughAlpha (im, [] (SxImageAlphaByte& a) { gpuNoiseMapFilter (a, *makeEdgeMap (a.width, a.height), 0.0f, 2.0f, true); }); } },
            { "two-stage noise map", [] (SxImageRgbaBytes& im)
              { throughAlpha (im, [] (SxImageAlphaByte& a)
                { gpuTwoStageNoiseMapFilter (a, *makeBlotches (a.width, a.height), *makeEdgeMap (a.width / 2, a.height), 2.0f, 3.0f, 1.5f); }); } },
            { "lightness tone mask", [] (SxImageRgbaBytes& im)
              { throughAlpha (im, [&im] (SxImageAlphaByte& a) { SxRef<SxImageRgbaBytes> photo (im.clone()); lightnessToneMask (*photo, a, 0.4f, 1); }); } },
            { "Lab to RGB", [] (SxImageRgbaBytes& im) { gpuLabToRgb (im); } },
        };
    }

    SxRef<SxImageRgbaBytes> runTiled (const Operation& op, const SxImageRgbaBytes& picture, int tileEdgeLimit)
    {
        setTiledOperationTileEdgeForTesting (tileEdgeLimit);
        SxRef<SxImageRgbaBytes> image (picture.clone());
        op.run (*image);
        // The limit goes back to 0, not to its earlier value, so a caller can't rely on a limit it
        // set itself before this call.
        setTiledOperationTileEdgeForTesting (0);
        return image;
    }
}

TEST_F (GpuOperationTest, SecondFamilyGivesTheSameBytesTwiceAndTheSamePixelsInManyTiles)
{
    const auto picture = dormantops::makePicture (73, 57);
    for (const auto& op : dormantops::secondFamily())
    {
        SCOPED_TRACE (op.name);
        const auto whole = dormantops::runTiled (op, *picture, 0);
        EXPECT_FALSE (whole->equals (*picture)) << "the operation changed nothing";
        // Repeats must be byte for byte equal even for the row that has a tolerance between
        // tilings.
        EXPECT_TRUE (dormantops::runTiled (op, *picture, 0)->equals (*whole)) << "a second run gave other bytes";
        // Both limits are below 57, the picture's shorter side, so neither lets a tile span the
        // whole picture.
        for (const int edge : { 32, 19 })
        {
            SCOPED_TRACE ("tiles of " + std::to_string (edge));
            // Declared outside the check so that its failure message can name the place of the
            // largest difference.
            int x = 0, y = 0;
            EXPECT_LE (gpuoptest::largestDifference (*whole, *dormantops::runTiled (op, *picture, edge), &x, &y), op.tolerance)
                << "worst at " << x << "," << y;
        }
    }
}

TEST_F (GpuOperationTest, SecondFamilyKeepsTheSizeOnTinyAndOddImages)
{
    // The first three sizes stay under the limit of 4 used below on both sides; 9 x 31 exceeds it
    // on both.
    const std::pair<int, int> sizes[] = { { 1, 1 }, { 2, 1 }, { 1, 3 }, { 9, 31 } };
    for (const auto& op : dormantops::secondFamily())
        for (const auto& [w, h] : sizes)
        {
            SCOPED_TRACE (std::string (op.name) + " on " + std::to_string (w) + " x " + std::to_string (h));
            const auto picture = dormantops::makePicture (w, h, true);
            const auto whole = dormantops::runTiled (op, *picture, 0);
            // A wrong size ends the test here, before the pixel comparison that expects two images
            // of one size.
            ASSERT_EQ (whole->width, w);
            ASSERT_EQ (whole->height, h);
            EXPECT_LE (gpuoptest::largestDifference (*whole, *dormantops::runTiled (op, *picture, 4)), op.tolerance) << "tiles of 4";
        }
}

