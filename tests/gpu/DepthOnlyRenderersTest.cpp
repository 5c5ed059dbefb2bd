#include "gpu/SpriteRendererDepthOnlyNormalBrush.h"

#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

namespace
{
    struct DepthOnlyRenderersTest : TestAtlasRendererGlTest
    {
        /** One dab of the ramp frame (opaque, red rising left to right) over a 64 x 64
            transparent image, read back through the GPU. */
        SxRef<SxImageRgbaBytes> drawRampDab (SpriteRenderer& renderer, float depthStrength)
        {
            SpriteList list;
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
    SpriteRendererDepthOnlyGrayNormalBrush grey (sheetList, 0.1f, 0.3f, 0.0f, 0xffffffffu);
    const auto flat = drawRampDab (grey, 1.0f);
    for (int x = 18; x < 46; x += 3)
    {
        const uint32_t p = flat->getPixel (x, 32);
        EXPECT_NEAR (PackedArgb::getRed (p), 128, 1) << x;
        EXPECT_NEAR (PackedArgb::getGreen (p), 128, 1) << x;
        EXPECT_EQ (PackedArgb::getAlpha (p), 255) << x;
    }
    EXPECT_EQ (flat->getPixel (2, 2), 0u) << "outside the dab nothing is drawn";

    // With depth the ramp's normals tilt across the dab: light and shade appear.
    SpriteRendererDepthOnlyGrayNormalBrush relief (sheetList, 0.1f, 0.3f, 1.0f, 0xffffffffu);
    const auto lit = drawRampDab (relief, 1.0f);
    const int left = PackedArgb::getRed (lit->getPixel (18, 32)), right = PackedArgb::getRed (lit->getPixel (45, 32));
    EXPECT_GT (std::abs (left - right), 20);
}

TEST_F (DepthOnlyRenderersTest, NormalRendererAtDepthZeroShowsThePhoto)
{
    auto photo = makeImage (64, 64, PackedArgb::fromArgb (255, 200, 60, 30));
    SpriteRendererDepthOnlyNormalBrush normal (photo.get(), sheetList, 0.1f, 0.3f, 0.0f, 0xffffffffu);
    const auto out = drawRampDab (normal, 1.0f);
    EXPECT_LE (maxByteDifference (*makeImage (1, 1, out->getPixel (30, 30)), *makeImage (1, 1, PackedArgb::fromArgb (255, 200, 60, 30))), 1);
}
