/*
 * Draws one list of rotated, partly transparent dabs by two routes and compares the results byte
 * for byte. The expected heights come from SpriteRenderer and a mean per pixel, while
 * drawDabHeights writes straight into an alpha image. Both routes get the same atlas, list and
 * options, so a difference can only come from the route. A second test covers an empty list.
 */
#include "layers/effect/kit/DabHeights.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "tests/gpu/TwoFrameSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

/* The relief heights are the mean of the red, green and blue of the dabs drawn into a
   full-size picture. The grey pass reads its rows into heights strip by strip without
   that picture: the heights must be the very bytes the picture gives, for every pass
   the effects ask for. */

namespace
{
    /** Holds the shared GL context over each test. */
    struct DabHeightsTest : ::testing::Test
    {
        void SetUp() override    { GPUImageOpenGLESContext::acquire(); }
        // Runs after the test body has ended, so an atlas local to the test is destroyed while the
        // context is still held.
        void TearDown() override { GPUImageOpenGLESContext::forceRelease(); }
    };

    /** A 64 x 32 atlas of two 32 x 32 frames: a soft grey disk on transparent and an
        opaque left-to-right ramp. */
    std::unique_ptr<SpriteSheet> makeHeightAtlas()
    {
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                const float dx = (float) x - 15.5f, dy = (float) y - 15.5f;
                const float d = std::sqrt (dx * dx + dy * dy);
                // Alpha is full up to a distance of about 8.6 from the centre and reaches 0 at 15:
                // at 10 it is (15 - 10) * 40 = 200. The border pixels of the frame lie at 15.5 or
                // more and stay transparent.
                const auto a = (uint8_t) std::max (0.0f, std::min (255.0f, (15.0f - d) * 40.0f));
                const auto g = (uint8_t) (x * 255 / 31);
                picture->pixels[y * 64 + x] = PackedArgb::fromArgb (a, 255 - g, 200, g);
                picture->pixels[y * 64 + 32 + x] = PackedArgb::fromArgb (255, g, g, g);
            }
        return makeTwoFrameSheet (picture);
    }

    /** The heights as the full-size picture gives them. */
    SxRef<SxImageAlphaByte> heightsThroughPicture (SpriteList& dabs, SpriteSheet& sheet, const SpriteRenderOptions& options,
                                                   int w, int h)
    {
        SpriteSheetList sheets;
        sheets.add (&sheet);
        SxRef<SxImageRgbaBytes> picture (SxImageRgbaBytes::createBlank (w, h));
        {
            SpriteRenderer renderer (sheets);
            renderer.render (picture.get(), &dabs, nullptr, options);
        }
        SxRef<SxImageAlphaByte> heights (SxImageAlphaByte::createBlank (w, h));
        for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
        {
            const auto p = picture->pixels[i];
            // The sum is an int, so 3 * 255 does not wrap, and the division rounds down: 10, 10
            // and 12 give 10. Alpha plays no part.
            heights->pixels[i] = (uint8_t) ((PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3);
        }
        return heights;
    }

    void fillDabs (SpriteList& dabs, const SpriteSheet& sheet, int w, int h, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto v = (uint8_t) (64 + (i * 53) % 128);
            auto dab = std::make_unique<Sprite>();
            // Sizes run from 16 to 106, so the 32-pixel frames are drawn both shrunk and enlarged.
            const float size = 16.0f + (float) (i % 11) * 9.0f;
            dab->setSize (size, size);
            dab->setSheetFrame (sheet, i % 2);
            // The shift by -12 makes some dabs cross the left and top edges. With w = 64 and h =
            // 48, dab 1 lands at (47 - 12, 7 - 12) = (35, -5).
            dab->setPosition ((float) ((i * 7919) % w) - 12.0f, (float) ((i * 6007) % h) - 12.0f);
            dab->setRotation ((float) i * 0.61f);
            dab->setOpacity (0.25f + (float) (i % 4) * 0.2f);
            dab->colour1 = PackedArgb::fromArgb (255, v, v, v);
            dabs.add (std::move (dab));
        }
    }
}

TEST_F (DabHeightsTest, DabHeightsAreTheBytesOfTheFullSizePicture)
{
    auto atlas = makeHeightAtlas();
    struct Case { int w, h, dabs; bool colourMode; };
    // The heights 1031 and 61 are prime, so no strip height between 2 and the picture's own
    // divides them and the last strip comes out short.
    const Case cases[] = { { 64, 48, 12, false }, { 1100, 1000, 400, false }, { 1023, 1031, 300, false },
                           { 97, 61, 20, true } };
    for (const auto& c : cases)
    {
        const auto options = SpriteRenderOptions().withColourMode (c.colourMode).startingFresh().releasingAfter();
        SpriteList dabs;
        fillDabs (dabs, *atlas, c.w, c.h, c.dabs);
        const auto expected = heightsThroughPicture (dabs, *atlas, options, c.w, c.h);

        SxRef<SxImageAlphaByte> heights (SxImageAlphaByte::createBlank (c.w, c.h));
        // A byte the pass left unwritten would keep 0x5a and show in the comparison, where a
        // zeroed image could hide it.
        std::fill (heights->pixels, heights->pixels + (size_t) c.w * (size_t) c.h, (uint8_t) 0x5a);
        ASSERT_TRUE (drawDabHeights (*heights, dabs, *atlas, options, false));
        EXPECT_EQ (std::memcmp (heights->pixels, expected->pixels, (size_t) c.w * (size_t) c.h), 0)
            << c.w << " x " << c.h << (c.colourMode ? " colour" : " grey");
        EXPECT_TRUE (std::any_of (expected->pixels, expected->pixels + (size_t) c.w * (size_t) c.h,
                                  [] (uint8_t v) { return v != 0; }));   // the dabs drew something
    }
}

TEST_F (DabHeightsTest, DabHeightsOfNoDabsLeaveTheHeightsAlone)
{
    auto atlas = makeHeightAtlas();
    SpriteList none;
    SxRef<SxImageAlphaByte> heights (SxImageAlphaByte::createBlank (40, 30));
    heights->fill (77);
    // An empty list counts as success and writes nothing, even though the options ask for a fresh
    // start. A caller that wants zeros must clear the heights itself.
    EXPECT_TRUE (drawDabHeights (*heights, none, *atlas, SpriteRenderOptions().withColourMode (false).startingFresh().releasingAfter(), false));
    EXPECT_TRUE (std::all_of (heights->pixels, heights->pixels + 40 * 30, [] (uint8_t v) { return v == 77; }));
}
