/*
 * Checks the depth-only grey and photo renderers by painting dabs into images and reading pixels
 * back. The first two tests draw one ramp dab through a shared fixture helper and compare chosen
 * pixels with known colours. The last one paints the same dabs through two renderers that differ
 * only in a virtual hook, and expects equal bytes.
 */
#include "gpu/SpriteRendererDepthOnlyNormalBrush.h"

#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

#include <utility>

namespace
{
    struct DepthOnlyRenderersTest : TestAtlasRendererGlTest
    {
        /** One dab of the ramp frame (opaque, red rising left to right) over a 64 x 64
            transparent image, read back through the GPU. */
        SxRef<SxImageRgbaBytes> drawRampDab (SpriteRenderer& renderer, float depthStrength)
        {
            SpriteList list;
            // The position is the dab's top left corner: 16 + 32 = 48, so it covers columns and
            // rows 16 to 47 of the 64 x 64 target.
            Sprite* dab = addDab (list, *atlas, 1, 16.0f, 16.0f, 32.0f, 0xffffffffu);
            dab->setOptions (0.0f, depthStrength, 0.0f);
            auto target = makeImage (64, 64, 0);
            PixelRect dirty;
            renderer.renderTile (target.get(), &list, true, nullptr, dirty, true, true, false, StrokePoint());
            return target;
        }
    };
}

TEST_F (DepthOnlyRenderersTest, GreyRendererAtDepthZeroGivesMidGrey)
{
    // Depth is the argument after 0.3: 0 here, 1 for the relief renderer below, with all else
    // equal.
    SpriteRendererDepthOnlyGrayNormalBrush grey (sheetList, 0.1f, 0.3f, 0.0f, 0xffffffffu);
    const auto flat = drawRampDab (grey, 1.0f);
    for (int x = 18; x < 46; x += 3)
    {
        const uint32_t p = flat->getPixel (x, 32);
        // Half of 255 is 127.5, so a rounding either way must pass.
        EXPECT_NEAR (PackedArgb::getRed (p), 128, 1) << x;
        EXPECT_NEAR (PackedArgb::getGreen (p), 128, 1) << x;
        EXPECT_EQ (PackedArgb::getAlpha (p), 255) << x;
    }
    EXPECT_EQ (flat->getPixel (2, 2), 0u) << "outside the dab nothing is drawn";

    // With depth the ramp's normals tilt across the dab: light and shade appear.
    SpriteRendererDepthOnlyGrayNormalBrush relief (sheetList, 0.1f, 0.3f, 1.0f, 0xffffffffu);
    const auto lit = drawRampDab (relief, 1.0f);
    // Both columns lie two pixels inside the dab's edges, at opposite ends of the ramp.
    const int left = PackedArgb::getRed (lit->getPixel (18, 32)), right = PackedArgb::getRed (lit->getPixel (45, 32));
    EXPECT_GT (std::abs (left - right), 20);
}

TEST_F (DepthOnlyRenderersTest, NormalRendererAtDepthZeroShowsThePhoto)
{
    auto photo = makeImage (64, 64, PackedArgb::fromArgb (255, 200, 60, 30));
    SpriteRendererDepthOnlyNormalBrush normal (photo.get(), sheetList, 0.1f, 0.3f, 0.0f, 0xffffffffu);
    const auto out = drawRampDab (normal, 1.0f);
    // Wrapping each colour in a 1 x 1 image lets the image comparison give the largest channel
    // difference of a single pixel.
    EXPECT_LE (maxByteDifference (*makeImage (1, 1, out->getPixel (30, 30)), *makeImage (1, 1, PackedArgb::fromArgb (255, 200, 60, 30))), 1);
}

namespace
{
    /** The depth-only renderer over the photo with its photo read forced to linear. */
    struct LinearPhotoDepthOnlyRenderer : SpriteRendererDepthOnlyNormalBrush
    {
        using SpriteRendererDepthOnlyNormalBrush::SpriteRendererDepthOnlyNormalBrush;
        // The hook is the only difference from the base class, so any differing byte comes from
        // the photo read.
        bool readsPhotoAtTexelCentres() const override { return false; }
    };
}

TEST_F (DepthOnlyRenderersTest, NearestPhotoReadPaintsAsLinear)
{
    // The text reads the photo at gl_FragCoord / its own size, a texel centre on targets
    // of its size and beyond (the edge texel there).
    const auto bytes = makePatternPixels (45, 37, 3);
    SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (45, 37));
    // The pattern holds four bytes a pixel; the fourth is skipped and alpha set to 255, so the
    // photo is opaque.
    for (size_t i = 0; i < (size_t) 45 * 37; ++i)
        photo->pixels[i] = PackedArgb::fromArgb (255, bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2]);
    for (const auto size : { std::pair<int, int> { 45, 37 }, std::pair<int, int> { 64, 64 } })
    {
        SpriteList list;
        // The dabs run from (-6.3, -3.7) to (48.7, 40.3), so they overhang the top left corner and
        // pass the photo's 45 x 37 edge.
        for (int i = 0; i < 12; ++i)
            addDab (list, *atlas, i % 2, (float) (i * 5) - 6.3f, (float) (i * 4) - 3.7f, 30.0f, 0xffffffffu, 0.4f * (float) i)
                ->setOptions (0.0f, 0.8f, 0.0f);
        SpriteRendererDepthOnlyNormalBrush nearest (photo.get(), sheetList, 0.1f, 0.3f, 0.7f, 0xffffffffu);
        LinearPhotoDepthOnlyRenderer linear (photo.get(), sheetList, 0.1f, 0.3f, 0.7f, 0xffffffffu);
        auto a = makeImage (size.first, size.second, 0), b = makeImage (size.first, size.second, 0);
        nearest.render (a.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        linear.render (b.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        EXPECT_EQ (maxByteDifference (*a, *b), 0) << size.first;
        // Two blank images would also be equal, so a painted pixel is required.
        EXPECT_NE (a->getPixel (20, 20), 0u) << "the dabs paint";
    }
}
