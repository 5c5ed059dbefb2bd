#include "FilterTestSupport.h"

#include "gpu/filters/GPUImageResize.h"
#include "gpu/filters/GPUImageUnsharpMaskFilter.h"

namespace
{
    struct ResizeSharpenFiltersTest : GlTest {};
}

TEST_F (ResizeSharpenFiltersTest, EnlargementSamplesAsTheResizeTypeSays)
{
    SxRef<SxImageRgbaBytes> source (SxImageRgbaBytes::createBlank (4, 1));
    for (int x = 0; x < 4; ++x)
        source->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x % 2 * 255), 0, 0), x, 0);
    const auto frame = makeUniformImage (8, 1, 0);

    for (int type : { 0, 2 })
    {
        GPUImageResize resize;
        resize.init();
        resize.setSource (reinterpret_cast<const uint8_t*> (source->pixels), 4, 1, type);
        const auto out = runFilterChain (resize, resize, *frame);
        EXPECT_FLOAT_EQ (resize.getScale(), 2.0f);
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
    const std::uint32_t darkSide = out->getPixel (w / 2 - 1, 4), lightSide = out->getPixel (w / 2, 4);
    EXPECT_LT (PackedArgb::getRed (darkSide), 55) << "the dark side of the edge darkens";
    EXPECT_GT (PackedArgb::getBlue (lightSide), 195) << "the light side brightens";
    EXPECT_NEAR (PackedArgb::getGreen (darkSide), 60, 1) << "green has intensity 0";
    EXPECT_NEAR (PackedArgb::getGreen (lightSide), 190, 1);
    channels.releaseResources();
}
