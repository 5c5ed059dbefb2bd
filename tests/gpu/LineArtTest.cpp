#include "GpuTestSupport.h"

#include "gpu/tiled/LineArt.h"

#include "core/raster/SxImageAlphaByte.h"

#include <cmath>

namespace
{
    struct LineArtTest : GlTest {};

    /** A light grey picture with a dark stroke from the upper left to the lower right. */
    SxRef<SxImageAlphaByte> makeSketch (int w, int h)
    {
        SxRef<SxImageAlphaByte> image (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float d = std::abs ((float) y - (float) x * (float) h / (float) w);
                image->pixels[y * w + x] = (uint8_t) (d < 1.0f ? 40 : 220);
            }
        return image;
    }
}

TEST_F (LineArtTest, DarkStrokesBecomeLinesOnBlack)
{
    // Large enough that the threshold's blur (radius max side / 1024 x 4.675) spans the stroke.
    const int w = 400, h = 300;
    auto image = makeSketch (w, h);
    makeLineArt (*image, 0.5f, 4.675f, 2.5f, true);
    ASSERT_EQ (image->width, w);
    ASSERT_EQ (image->height, h);
    EXPECT_GT (image->pixels[150 * w + 200], 128) << "on the stroke";
    EXPECT_LT (image->pixels[40 * w + 320], 20) << "away from the stroke";
    EXPECT_LT (image->pixels[250 * w + 50], 20) << "away from the stroke";
}

namespace
{
    std::uint64_t fnv1a (const SxImageAlphaByte& image)
    {
        std::uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < (size_t) image.width * (size_t) image.height; ++i)
            h = (h ^ image.pixels[i]) * 1099511628211ull;
        return h;
    }

    /** Soft shapes with texture: a disc, a bar and fine waves on a gradient. */
    SxRef<SxImageAlphaByte> makeScene (int w, int h)
    {
        SxRef<SxImageAlphaByte> image (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float v = 90.0f + 100.0f * (float) x / (float) w + 12.0f * std::sin ((float) (x + 2 * y) * 0.21f);
                if (std::hypot ((float) x - 0.35f * (float) w, (float) y - 0.5f * (float) h) < 0.22f * (float) h)
                    v -= 60.0f;
                if (std::abs ((float) x - 0.75f * (float) w) < 0.04f * (float) w)
                    v += 50.0f;
                image->pixels[(size_t) y * (size_t) w + (size_t) x] = (uint8_t) juce::jlimit (0.0f, 255.0f, v);
            }
        return image;
    }
}

TEST_F (LineArtTest, GivesTheSameBytesAsTheDrawingItAlwaysMade)
{
    // Hashes of the line drawings before the passes shared one work image and split
    // their rows over threads: the drawing must not change by a single byte.
    struct Case { int w, h; bool fullSize; float smoothing; std::uint64_t expected; };
    const Case cases[] = {
        { 640, 400, false, 0.35f, 0x0a69a865b6bd613bull },
        { 640, 400, true, 0.35f, 0x1f5574cf904c6403ull },
        { 1200, 2100, false, 0.8f, 0x5e189642dd37d6b8ull },
    };
    for (const auto& c : cases)
    {
        auto image = makeScene (c.w, c.h);
        makeLineArt (*image, c.smoothing, 4.0f, 3.9f, c.fullSize);
        ASSERT_EQ (image->width, c.w);
        EXPECT_EQ (fnv1a (*image), c.expected) << c.w << " x " << c.h << (c.fullSize ? " full size" : "") << ": 0x" << std::hex << fnv1a (*image);
    }
}
