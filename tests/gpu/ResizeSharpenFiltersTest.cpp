/*
 * Checks the resize, unsharp mask and shadow filters by running them over tiny images built in
 * code and reading single pixels back. A test makes an input whose result can be worked out by
 * hand, sets up the filter, passes it with the input through runFilterChain, and compares bytes
 * with a small tolerance where rounding may enter. Filters that have run or been given a depth are
 * released explicitly before the test ends. The shadow test also checks figures computed on the
 * way, namely the quantised depth and the shadow displacement.
 */
#include "FilterTestSupport.h"

#include "gpu/filters/GPUImageRenderShadowPaper.h"
#include "gpu/filters/GPUImageResize.h"
#include "gpu/filters/GPUImageUnsharpMaskFilter.h"

#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

namespace
{
    // Adds nothing to GlTest; TEST_F takes the suite name from the fixture class, so this gives
    // the tests below their own.
    struct ResizeSharpenFiltersTest : GlTest {};
}

TEST_F (ResizeSharpenFiltersTest, EnlargementSamplesAsTheResizeTypeSays)
{
    SxRef<SxImageRgbaBytes> source (SxImageRgbaBytes::createBlank (4, 1));
    // Red alternates 0, 255, 0, 255, so neighbours differ as much as they can and blending between
    // them is easy to see.
    for (int x = 0; x < 4; ++x)
        source->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x % 2 * 255), 0, 0), x, 0);
    const auto frame = makeUniformImage (8, 1, 0);

    for (int type : { 0, 2 })
    {
        GPUImageResize resize;
        resize.init();
        // The pointer carries no size, so 4 and 1 must match the image made above.
        resize.setSource (reinterpret_cast<const uint8_t*> (source->pixels), 4, 1, type);
        const auto out = runFilterChain (resize, resize, *frame);
        EXPECT_FLOAT_EQ (resize.getScale(), 2.0f);
        // Output pixel 1 has its centre at 1.5 / 8 of the width, which is 0.75 in source pixels.
        // Nearest picks source pixel 0, red 0. Linear lies 0.25 of the way from centre 0.5 to
        // centre 1.5, so 0.25 * 255 gives about 64.
        const int red = PackedArgb::getRed (out->getPixel (1, 0));   // between source pixels 0 and 1
        if (type == 2)
            EXPECT_EQ (red, 0) << "blocky";
        else
            EXPECT_NEAR (red, 64, 2) << "linear";
        resize.releaseResources();
    }

    // A reduction samples LINEAR whatever the type.
    GPUImageResize reduce;
    reduce.init();
    reduce.setSource (reinterpret_cast<const uint8_t*> (source->pixels), 4, 1, 2);
    const auto small = makeUniformImage (2, 1, 0);
    runFilterChain (reduce, reduce, *small);
    EXPECT_FALSE (reduce.samplesNearest());
    reduce.releaseResources();
}

TEST_F (ResizeSharpenFiltersTest, UnsharpMasksSharpenAgainstTheBlur)
{
    const int w = 16, h = 8;
    SxRef<SxImageRgbaBytes> step (SxImageRgbaBytes::createBlank (w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            step->setPixel (x < w / 2 ? PackedArgb::fromArgb (255, 60, 60, 60) : PackedArgb::fromArgb (255, 190, 190, 190), x, y);

    GPUImageUnsharpMaskFilter none;
    none.setup (3.0f, 0.0f);
    const auto same = runFilterChain (none, none, *step);
    for (std::size_t i = 0; i < step->getPixelCount(); ++i)
        ASSERT_LE (maxByteDifference (same->pixels[i], step->pixels[i]), 1) << "intensity 0 keeps the image";
    none.releaseResources();

    GPUImageUnsharpMaskChannelFilter channels;
    channels.setup (3.0f, 1.0f, 0.0f, 1.0f);
    const auto out = runFilterChain (channels, channels, *step);
    // The edge lies between x = 7 and x = 8. The blur pulls 60 up and 190 down there, and adding
    // the difference from the blur pushes both values away from each other, past their originals.
    const std::uint32_t darkSide = out->getPixel (w / 2 - 1, 4), lightSide = out->getPixel (w / 2, 4);
    EXPECT_LT (PackedArgb::getRed (darkSide), 55) << "the dark side of the edge darkens";
    EXPECT_GT (PackedArgb::getBlue (lightSide), 195) << "the light side brightens";
    EXPECT_NEAR (PackedArgb::getGreen (darkSide), 60, 1) << "green has intensity 0";
    EXPECT_NEAR (PackedArgb::getGreen (lightSide), 190, 1);
    channels.releaseResources();
}


namespace
{
    SxShading makeOneLightShading()
    {
        SxShading shading;
        shading.clearLights();
        // The default lights are cleared first, so the displacement depends on this light alone.
        shading.lights.push_back (std::make_unique<SxLight> (0.0f, 0.3f, 0xffffffffu));
        return shading;
    }
}

TEST_F (ResizeSharpenFiltersTest, ShadowFiltersQuantiseTheDepthAndDarkenBesideRaisedParts)
{
    // (3 - 2) / (2 / 255) is 127.5, and the expected 127 shows that the fraction is dropped. In
    // the next check a step of 0 must give 0 rather than a division by zero.
    EXPECT_EQ (GPUImageRenderShadowPaper::quantiseDepth (3.0f, 2.0f, 2.0f / 255.0f), 127);
    EXPECT_EQ (GPUImageRenderShadowPaper::quantiseDepth (3.0f, 3.0f, 0.0f), 0) << "a flat field has no step";

    const SxShading shading = makeOneLightShading();
    SxImageAlphaFloat wide (2048, 1024);
    wide.getRow (0)[0] = 1.0f;
    GPUImageRenderShadowPaper paper;
    GPUImageDropShadow drop;
    paper.setDepth (wide, shading, 0, 1.0f);
    drop.setDepth (wide, shading, 0, 1.0f);
    EXPECT_NEAR (drop.getShadowDisplacement()[0], 2.0f * paper.getShadowDisplacement()[0], 1.0e-4f);
    paper.releaseResources();
    drop.releaseResources();

    // A raised block: the shadow falls beside it along the displacement (+x here).
    const int w = 40, h = 20;
    SxImageAlphaFloat block (w, h);
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 20; ++x)
            block.getRow (y)[x] = 40.0f;
    const std::uint32_t white = PackedArgb::fromArgb (255, 255, 255, 255);
    const auto image = makeUniformImage (w, h, white);
    GPUImageRenderShadowPaper shadow;
    shadow.setDepth (block, shading, 0, 1.0f);
    // The block ends at x = 19, so a displacement above 2 is what carries its shadow over x = 21,
    // the pixel read below. Without it that check would prove nothing.
    ASSERT_GT (shadow.getShadowDisplacement()[0], 2.0f);
    const auto out = runFilterChain (shadow, shadow, *image);
    EXPECT_LT (PackedArgb::getRed (out->getPixel (21, 10)), 200) << "in the shadow";
    EXPECT_EQ (out->getPixel (5, 10), white) << "on the lit side";
    EXPECT_EQ (out->getPixel (30, 2), white) << "away from the block";
    shadow.releaseResources();

    GPUImageRenderShadowPaperDualDepth dual;
    SxImageAlphaFloat ground (w, h);
    dual.setDepths (block, ground, shading, 0, 1.0f, 1.0f);
    EXPECT_TRUE (dual.isUsable());
    // Pixel (12, 10) lies inside the block, the highest part of the two fields, so it must map to
    // the top byte.
    EXPECT_NEAR (PackedArgb::getRed (dual.getDepthImage()->getPixel (12, 10)), 255, 1) << "the top of the range";
    dual.releaseResources();
}
