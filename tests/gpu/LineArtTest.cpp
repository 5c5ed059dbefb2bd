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
