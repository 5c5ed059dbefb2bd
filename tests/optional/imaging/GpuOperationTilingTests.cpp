#include "GpuOperationSupport.h"

#include "optional/imaging/gpu/blur/BlurOperations.h"
#include "optional/imaging/gpu/flow/AnisotropicBlurOperations.h"
#include "optional/imaging/gpu/flow/EdgeFlowOperations.h"
#include "optional/imaging/gpu/resize/GpuResize.h"
#include "optional/imaging/gpu/sharpen/SharpenOperations.h"
#include "optional/imaging/gpu/tone/ToneOperations.h"

#include "core/raster/SxImageAlphaByte.h"

#include <juce_events/juce_events.h>

#include <map>
#include <vector>

/* Every one-call GPU operation as a row of one table: cut into many tiles (by the tile
   edge limit, or by a texture limit too small for one tile) it gives the same pixels
   as in one tile, on odd sizes down to 1 x 1. */
namespace
{
    using gpuoptest::makePicture;

    /** The flow image of a picture of the size (made once per size, the same for every run). */
    const SxImageRgbaBytes& makeFlowGuide (int w, int h)
    {
        static std::map<std::pair<int, int>, SxRef<SxImageRgbaBytes>> guides;
        auto& guide = guides[{ w, h }];
        if (guide == nullptr)
        {
            const int limit = tiledOperationTileEdgeLimit();
            setTiledOperationTileEdgeForTesting (0);
            guide = makePicture (w, h, true);
            gpuStructureTensorAngles (*guide, 1.0f, 4.0f, true);
            setTiledOperationTileEdgeForTesting (limit);
        }
        return *guide;
    }

    /** An edge map of the size: a soft diagonal ridge. */
    SxRef<SxImageAlphaByte> makeEdgeMap (int w, int h)
    {
        SxRef<SxImageAlphaByte> map (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                map->pixels[(size_t) y * (size_t) w + (size_t) x] = (uint8_t) std::max (0, 255 - 40 * std::abs (x - y));
        return map;
    }

    /** A 512 x 512 lookup table that inverts every colour. */
    SxRef<SxImageRgbaBytes> makeInvertingTable()
    {
        SxRef<SxImageRgbaBytes> table (SxImageRgbaBytes::createBlank (512, 512));
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
            {
                const int square = (y / 64) * 8 + x / 64;
                const auto r = (uint8_t) std::lround ((x % 64) * 255.0 / 63.0);
                const auto g = (uint8_t) std::lround ((y % 64) * 255.0 / 63.0);
                const auto b = (uint8_t) std::lround (square * 255.0 / 63.0);
                table->setPixel (PackedArgb::fromArgb (255, (uint8_t) (255 - r), (uint8_t) (255 - g), (uint8_t) (255 - b)), x, y);
            }
        return table;
    }

    struct Operation
    {
        const char* name;
        std::function<void (SxImageRgbaBytes&)> run;
        int tolerance = 0;       ///< largest byte difference between one tile and many (walks that
                                 ///< sample a texel from a float position can land on the other
                                 ///< side of a texel edge in a tile's texture)
        int tileMultiple = 1;    ///< tile edges are raised to a multiple of this (where result tiles
                                 ///< map to whole pixels of a smaller image only so)
        bool wholeEighthsOnly = false;  ///< tiles map exactly only on sizes of whole eighths (64 x 48 here)
                                        ///< (a smaller companion image maps onto whole pixels)
    };

    std::vector<Operation> everyOperation()
    {
        static const auto table = makeInvertingTable();
        return {
            { "edge flow", [] (SxImageRgbaBytes& im) { gpuEdgeFlow (im, makeFlowGuide (im.width, im.height), 3.0f, 2, 1.0f); }, 1 },
            // A guide at half the resolution: its tiles are cut with half the edge and margin,
            // which meet the image's tiles exactly where those halves are whole.
            { "edge flow, half-size guide", [] (SxImageRgbaBytes& im)
              { gpuEdgeFlow (im, makeFlowGuide (std::max (im.width / 2, 1), std::max (im.height / 2, 1)), 3.0f, 1, 1.0f); }, 1, 2, true },
            { "edge flow, edge aware", [] (SxImageRgbaBytes& im)
              { gpuEdgeFlowEdgeAware (im, makeFlowGuide (im.width, im.height), *makeEdgeMap (im.width, im.height), 3.0f, 0.3f, 1.0f, 1); } },
            { "anisotropic blur", [] (SxImageRgbaBytes& im) { gpuBlurAnisotropic (im, 8.0f, 1.0f, 45.0f, 1.0f, nullptr, nullptr); }, 3 },
            { "anisotropic blur, single pass", [] (SxImageRgbaBytes& im)
              { gpuBlurAnisotropicSinglePass (im, 8.0f, 1.0f, 1.0f, nullptr, nullptr, 30.0f); } },
            { "unsharp mask", [] (SxImageRgbaBytes& im) { gpuUnsharpMask (im, 3.0f, 1.5f); } },
            { "unsharp mask in Lab", [] (SxImageRgbaBytes& im) { gpuUnsharpMaskLab (im, 3.0f, 1.5f, 0.5f, 0.5f); } },
            { "flow smooth sharpen", [] (SxImageRgbaBytes& im)
              {
                  FlowSmoothSharpenSettings s;
                  s.smoothingLength = 3.0f; s.motionLength = 2.0f; s.motionAngle = 0.5f;
                  s.rgbRadius = 2.0f; s.rgbIntensity = 1.0f; s.lightnessRadius = 3.0f; s.lightnessIntensity = 1.0f;
                  SxRef<SxImageRgbaBytes> source (im.clone());
                  gpuFlowSmoothSharpen (im, *source, makeFlowGuide (im.width, im.height), s);
              }, 1 },
            { "bilateral", [] (SxImageRgbaBytes& im) { gpuBilateral (im, 6.0f, 2.0f, 1.5f); } },
            { "bilateral, reduced radius", [] (SxImageRgbaBytes& im) { gpuBilateral (im, 8.0f, 2.0f, 0.5f); } },
            { "bilateral, single pass", [] (SxImageRgbaBytes& im) { gpuBilateralSinglePass (im, 3.0f, 2.0f, 0.5f, 2); } },
            { "bilateral edge", [] (SxImageRgbaBytes& im) { gpuBilateralEdge (im, 3.0f, 2.0f, 0.5f, 1); } },
            { "box blur", [] (SxImageRgbaBytes& im) { gpuBoxBlur (im, 5.0f, 1.0f, 1); } },
            { "box blur, spaced taps, two passes", [] (SxImageRgbaBytes& im) { gpuBoxBlur (im, 4.0f, 2.0f, 2); } },
            { "motion blur", [] (SxImageRgbaBytes& im) { gpuMotionBlur (im, 3.25f, 0.6f, 0); } },
            { "motion blur, tapered", [] (SxImageRgbaBytes& im) { gpuMotionBlur (im, 4.0f, 2.0f, 3); } },
            // Each tile samples only its own part of the eighth-size reference, clamped at
            // that part's border: near seams the reference is read a little differently.
            { "local contrast", [] (SxImageRgbaBytes& im) { gpuLocalContrast (im, 40.0f, 0.8f); }, 4, 8, true },
            { "colour lookup", [] (SxImageRgbaBytes& im) { applyColorLookupOnGpu (im, *table, 0.7f); } },
            { "resize, enlarging", [] (SxImageRgbaBytes& im) { resizeOnGpu (im, { im.width * 2.0f, im.height * 2.0f }, 1); } },
            { "resize, shrinking", [] (SxImageRgbaBytes& im)
              { resizeOnGpu (im, { std::max (1.0f, im.width * 0.5f), std::max (1.0f, im.height * 0.5f) }, 1); }, 0, 2, true },
        };
    }

    /** Runs the operation on a copy of the picture with the given tiling set up. */
    SxRef<SxImageRgbaBytes> runWith (const Operation& op, const SxImageRgbaBytes& picture, int tileEdgeLimit, int textureLimit)
    {
        setTiledOperationTileEdgeForTesting (tileEdgeLimit);
        setGlMaxTextureSizeForTesting (textureLimit);
        SxRef<SxImageRgbaBytes> image (picture.clone());
        op.run (*image);
        setTiledOperationTileEdgeForTesting (0);
        setGlMaxTextureSizeForTesting (0);
        return image;
    }
}

TEST_F (GpuOperationTest, EveryOperationGivesTheSamePixelsInManyTilesAsInOne)
{
    const auto oddPicture = makePicture (61, 47), eighthsPicture = makePicture (64, 48);
    struct Tiling { const char* name; int tileEdge; int textureLimit; };
    const Tiling tilings[] = {
        { "tiles of 24", 24, 0 },
        { "ragged tiles of 17", 17, 0 },
        { "a texture limit of 40", 0, 40 },   // the tiles shrink until they fit with their margins
    };

    for (const auto& op : everyOperation())
    {
        SCOPED_TRACE (op.name);
        const auto& picture = op.wholeEighthsOnly ? eighthsPicture : oddPicture;
        const auto whole = runWith (op, *picture, 0, 0);
        ASSERT_FALSE (whole->equals (*picture)) << "the operation changed nothing";
        for (const auto& tiling : tilings)
        {
            SCOPED_TRACE (tiling.name);
            const auto tiled = runWith (op, *picture, (tiling.tileEdge + op.tileMultiple - 1) / op.tileMultiple * op.tileMultiple, tiling.textureLimit);
            int x = 0, y = 0;
            EXPECT_LE (gpuoptest::largestDifference (*whole, *tiled, &x, &y), op.tolerance) << "worst at " << x << "," << y;
        }
    }
}

TEST_F (GpuOperationTest, EveryOperationKeepsTheSizeAndGivesPixelsOnTinyAndOddImages)
{
    const std::pair<int, int> sizes[] = { { 1, 1 }, { 2, 1 }, { 1, 3 }, { 5, 3 }, { 9, 31 } };
    for (const auto& op : everyOperation())
        for (const auto& [w, h] : sizes)
        {
            SCOPED_TRACE (juce::String (op.name) + " on " + juce::String (w) + " x " + juce::String (h));
            const auto picture = makePicture (w, h, true);
            const auto whole = runWith (op, *picture, 0, 0);
            const bool resizes = juce::String (op.name).startsWith ("resize");
            if (! resizes)
                ASSERT_EQ (whole->width, w);
            ASSERT_GT (whole->width, 0);
            bool anyVisible = false;
            for (size_t i = 0; i < whole->getPixelCount(); ++i)
                anyVisible = anyVisible || PackedArgb::getAlpha (whole->pixels[i]) != 0;
            EXPECT_TRUE (anyVisible) << "an opaque image came back transparent";

            if (op.wholeEighthsOnly)
                continue;
            const auto tiled = runWith (op, *picture, 8, 0);
            EXPECT_LE (gpuoptest::largestDifference (*whole, *tiled), op.tolerance) << "tiles of 8";
        }
}
