/*
 * Exercises the helpers that carry pixels between images and GL framebuffers: clipping a rectangle
 * to whole pixels, drawing an image or a part of it, and reading back with or without division by
 * alpha. Framebuffer and texture names made in the GL tests go into two lists of the fixture,
 * which deletes them at teardown. Pixels go from an image or raw bytes into a framebuffer and
 * return in a fresh image that is compared with the expected one. The GPU's dividing read-back is
 * the reference that the processors' version must match byte for byte.
 */
#include "GpuTestSupport.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GpuFailureLog.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <utility>

namespace
{
    struct FramebufferHelpersTest : GlTest
    {
        void TearDown() override
        {
            // GL deletes need a current context, so they come before the base class's teardown. GL
            // ignores the name 0 in a delete, so a name left at 0 by a failed creation does no
            // harm here.
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            for (auto t : textures) glDeleteTextures (1, &t);
            for (auto f : framebuffers) glDeleteFramebuffers (1, &f);
            GlTest::TearDown();
        }

        unsigned int makeFramebuffer (int w, int h, unsigned int& texture)
        {
            // EXPECT lets the function go on after a failed creation, so the names still reach the
            // lists and get deleted. ASSERT would not compile in a function that returns a value.
            unsigned int fb = 0;
            EXPECT_TRUE (createFramebufferTexture (fb, texture, w, h));
            framebuffers.push_back (fb);
            textures.push_back (texture);
            return fb;
        }

        std::vector<unsigned int> textures, framebuffers;
    };
}

TEST (ClipRectToImage, Table)
{
    // Right and bottom name the last pixel inside, so the largest value for a width of 8 is 7.
    // Left and top round down, right and bottom round up, then all are clamped: -3.5 becomes -4
    // and then 0, 10.1 becomes 11 and then 7. Cases with nothing left give the unset rectangle,
    // not a clamped sliver at the border.
    const PixelRect unset = PixelRect::unset();
    const struct { PixelRect in; int w, h; PixelRect out; } cases[] = {
        { { -3.5f, 2.2f, 10.1f, 7.9f }, 8, 8, { 0, 2, 7, 7 } },
        { { 5, 5, 4, 9 }, 8, 8, unset },                 // inverted
        { { 1, 1, 3, 3 }, 0, 8, unset },                 // no width
        { { 1, 1, 3, 3 }, 8, 0, unset },
        { { 2.5f, 1.5f, 3.2f, 2.1f }, 8, 8, { 2, 1, 4, 3 } },
        { { 10, 10, 12, 12 }, 8, 8, unset },             // wholly outside
        { { 0, 0, 7, 7 }, 8, 8, { 0, 0, 7, 7 } },
    };
    for (const auto& c : cases)
    {
        const PixelRect r = clipRectToImage (c.in, c.w, c.h);
        EXPECT_EQ (r, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom
                             << " -> " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST_F (FramebufferHelpersTest, StartingImageIsPremultipliedAndReadsBackStraight)
{
    const int w = 5, h = 3;
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
    image->fill (PackedArgb::fromArgb (255, 10, 20, 30));
    image->setPixel (PackedArgb::fromArgb (128, 255, 0, 0), 1, 0);   // half-transparent red in row 0
    image->setPixel (PackedArgb::fromArgb (0, 200, 100, 50), 2, 2);   // fully transparent
    image->setPixel (PackedArgb::fromArgb (255, 1, 2, 3), 4, 2);      // marks the last row

    unsigned int texture = 0;
    const unsigned int fb = makeFramebuffer (w, h, texture);
    drawImageIntoFramebuffer (fb, *image);

    glBindFramebuffer (GL_FRAMEBUFFER, fb);
    uint8_t px[4] = {};
    glReadPixels (1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // Red 255 times alpha 128 / 255 gives 128. The tolerance of 1 allows for rounding in the draw.
    EXPECT_NEAR (px[0], 128, 1) << "premultiplied red";
    EXPECT_EQ (px[1], 0);
    EXPECT_EQ (px[2], 0);
    EXPECT_EQ (px[3], 128);
    // The pixel is opaque, so premultiplying leaves its red at 1. Were the rows flipped, this
    // would read image row 0, where red is 10.
    glReadPixels (4, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ (px[0], 1) << "image row 2 is framebuffer row 2";

    SxRef<SxImageRgbaBytes> back (SxImageRgbaBytes::createBlank (w, h));
    readTextureIntoImage (0, texture, *back);
    // Dividing undoes the premultiplication: 128 * 255 / 128 is 255 again.
    EXPECT_EQ (back->getPixel (1, 0), PackedArgb::fromArgb (128, 255, 0, 0));
    // Premultiplying by alpha 0 wipes the colour, so 200, 100, 50 cannot be recovered.
    EXPECT_EQ (back->getPixel (2, 2), 0u) << "alpha 0 reads back as 0";
    // Only opaque pixels are sure to survive the round trip exactly; the two others are checked
    // above.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (PackedArgb::getAlpha (image->getPixel (x, y)) == 255)
                EXPECT_EQ (back->getPixel (x, y), image->getPixel (x, y)) << x << "," << y;

    // Without the division the bytes are only reordered: premultiplied red stays 128.
    SxRef<SxImageRgbaBytes> raw (SxImageRgbaBytes::createBlank (w, h));
    readTextureIntoImageRaw (0, texture, *raw);
    EXPECT_EQ (PackedArgb::getAlpha (raw->getPixel (1, 0)), 128);
    EXPECT_NEAR (PackedArgb::getRed (raw->getPixel (1, 0)), 128, 1);
    EXPECT_EQ (raw->getPixel (4, 2), image->getPixel (4, 2));
}

TEST_F (FramebufferHelpersTest, ImageRectangleIsDrawnAtItsOwnSize)
{
    // Red holds the column and green the row, so a shifted, scaled or flipped copy shows up as a
    // wrong colour.
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (6, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            image->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 10), (uint8_t) (y * 10), 7), x, y);

    unsigned int texture = 0;
    const unsigned int fb = makeFramebuffer (3, 2, texture);
    // The rectangle's ends are inclusive: columns 2 to 4 and rows 3 to 4 make 3 x 2 pixels, just
    // the framebuffer's size. Its pixel (0, 0) must be image pixel (2, 3), with red 20 and green
    // 30.
    drawImageRectIntoFramebuffer (fb, *image, PixelRect (2, 3, 4, 4));

    SxRef<SxImageRgbaBytes> back (SxImageRgbaBytes::createBlank (3, 2));
    readTextureIntoImage (0, texture, *back);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (back->getPixel (x, y), image->getPixel (x + 2, y + 3)) << x << "," << y;
}

TEST_F (FramebufferHelpersTest, IncompleteFramebufferIsReported)
{
    // The log is shared by the process, so it is reset to make the count of 1 below belong to this
    // call alone.
    GpuFailureLog::resetForTesting();
    unsigned int fb = 0, texture = 0;
    EXPECT_FALSE (createFramebufferTexture (fb, texture, 0, 0));
    framebuffers.push_back (fb);
    textures.push_back (texture);
    EXPECT_EQ (GpuFailureLog::getReportCount(), 1);
    EXPECT_TRUE (GpuFailureLog::getLastFailure().contains ("not complete")) << GpuFailureLog::getLastFailure().toStdString();
}

TEST_F (FramebufferHelpersTest, DividingReadBackOnTheProcessorsGivesTheGpuReadBacksBytes)
{
    // Noise covers every pair of colour byte and alpha byte (colours above their alpha
    // too); the full size is the one the painting passes read back.
    for (const auto size : { std::pair<int, int> { 37, 29 }, std::pair<int, int> { 4000, 3000 } })
    {
        const int w = size.first, h = size.second;
        const auto bytes = makePatternPixels (w, h, 11);
        unsigned int texture = 0;
        const unsigned int fb = makeFramebuffer (w, h, texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        // A row of RGBA bytes is a multiple of four long (148 bytes at width 37), so alignment 4
        // expects no padding.
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        // The upload bypasses the drawing helpers and their premultiplication, which is how
        // colours above their alpha get into the framebuffer.
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());

        SxRef<SxImageRgbaBytes> gpu (SxImageRgbaBytes::createBlank (w, h)), cpu (SxImageRgbaBytes::createBlank (w, h));
        readTextureIntoImage (fb, texture, *gpu);
        ASSERT_TRUE (readFramebufferDividing (fb, w, h, *cpu));
        // No tolerance here: both paths must round every division alike. The size is multiplied as
        // size_t and comes to 48,000,000 bytes for the large case.
        EXPECT_EQ (std::memcmp (gpu->pixels, cpu->pixels, (size_t) w * (size_t) h * 4), 0) << w << " x " << h;
    }
}

TEST_F (FramebufferHelpersTest, DividingReadBackOfARectangleClearsTheRest)
{
    const int w = 23, h = 17;
    const auto bytes = makePatternPixels (w, h, 5);
    unsigned int texture = 0;
    const unsigned int fb = makeFramebuffer (w, h, texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    SxRef<SxImageRgbaBytes> whole (SxImageRgbaBytes::createBlank (w, h));
    readTextureIntoImage (fb, texture, *whole);

    // The image is wider and taller than the framebuffer: what lies beyond it is left.
    constexpr uint32_t kUntouched = 0x12345678u;
    // x0 to y1 are the inclusive pixel bounds expected to be filled. An end of -1 makes the inside
    // test below fail for every pixel, so the whole framebuffer area must then be 0.
    struct Case { PixelRect rect; int x0, y0, x1, y1; };
    const Case cases[] = {
        { PixelRect (3.5f, 2.0f, 9.2f, 11.0f), 3, 2, 10, 11 },      // widened to whole pixels
        { PixelRect (-4.0f, 5.0f, 40.0f, 6.0f), 0, 5, w - 1, 6 },   // whole rows
        { PixelRect::unset(), 0, 0, -1, -1 },                        // nothing drawn
    };
    for (const auto& c : cases)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w + 4, h + 3));
        image->fill (kUntouched);
        ASSERT_TRUE (readFramebufferDividing (fb, w, h, *image, &c.rect));
        for (int y = 0; y < h + 3; ++y)
            for (int x = 0; x < w + 4; ++x)
            {
                // The image has its own row length, w + 4, while the reference is indexed by w.
                const uint32_t p = image->pixels[y * (w + 4) + x];
                // Three zones: beyond the framebuffer the fill word stays, inside the rectangle
                // the reference pixels appear, and the rest of the framebuffer area is cleared to
                // 0.
                if (x >= w || y >= h)
                    EXPECT_EQ (p, kUntouched) << x << "," << y;
                else if (x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1)
                    EXPECT_EQ (p, whole->pixels[y * w + x]) << x << "," << y;
                else
                    EXPECT_EQ (p, 0u) << x << "," << y;
            }
    }
}
