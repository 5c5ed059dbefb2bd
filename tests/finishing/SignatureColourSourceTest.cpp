#include "finishing/signature/SignatureColourSource.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    /** A photo whose alpha varies from pixel to pixel (so every reduced pixel differs). */
    SxRef<SxImageRgbaBytes> photoWithAlpha (int w, int h)
    {
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (w, h));
        std::uint32_t state = 7u;
        for (int i = 0; i < w * h; ++i)
        {
            state = state * 1664525u + 1013904223u;
            photo->pixels[i] = PackedArgb::fromArgb ((std::uint8_t) (state >> 24), 10, 20, 30);
        }
        return photo;
    }
}

TEST (SignatureColourSource, EveryPixelADabReadsEqualsTheSourceMadeWhole)
{
    // The whole source, made as the signature made it before: the colour filled in,
    // its alpha multiplied by the photo's, then reduced by the area average.
    struct Case { int w, h, fitW, fitH, x0, y0, x1, y1; bool withPhoto; };
    const Case cases[] = {
        { 400, 300, 150, 150, 120, 90, 260, 140, true },     // inside
        { 400, 300, 150, 150, 0, 0, 60, 40, true },          // the top left corner and beyond
        { 400, 300, 150, 150, 330, 250, 399, 299, true },    // the bottom right corner and beyond
        { 401, 257, 97, 200, 0, 0, 400, 256, true },         // the whole image
        { 333, 517, 120, 64, 5, 300, 6, 301, true },         // a box of four pixels
        { 640, 480, 77, 53, 100, 100, 500, 200, false },     // no photo: the colour alone
        { 300, 200, 0, 0, 50, 60, 120, 90, true },           // no fitting size: full size
        { 300, 200, 299, 199, 50, 60, 120, 90, true },       // the fitted size is the image's own
    };
    const std::uint32_t colour = PackedArgb::fromArgb (200, 250, 240, 230);
    for (const auto& c : cases)
    {
        const auto photo = photoWithAlpha (c.w, c.h);
        SxRef<SxImageRgbaBytes> whole (SxImageRgbaBytes::createBlank (c.w, c.h));
        whole->fill (colour);
        if (c.withPhoto)
            whole->multiplyAlphaBy (*photo);
        int fw = c.w - 1, fh = c.h - 1;
        if (c.fitW >= 1 && c.fitH >= 1)
        {
            fw = c.fitW;
            fh = (int) ((long long) c.fitW * (c.h - 1) / (c.w - 1));
            if (c.fitH < fh)
            {
                fh = c.fitH;
                fw = (int) ((long long) c.fitH * (c.w - 1) / (c.h - 1));
            }
        }
        SxRef<SxImageRgbaBytes> reduced (SxImageRgbaBytes::createBlank (fw + 1, fh + 1));
        reduced->drawScaled (*whole, whole->getPixelRect(), reduced->getPixelRect(), 3);
        const float f = (float) (fw + 1) / (float) c.w;

        const auto source = makeSignatureColourSource (c.withPhoto ? photo.get() : nullptr, colour, c.w, c.h, c.fitW,
                                                       c.fitH, c.x0, c.y0, c.x1, c.y1);
        ASSERT_NE (source.image, nullptr);
        EXPECT_EQ (source.width, fw + 1);
        EXPECT_EQ (source.height, fh + 1);
        // Dabs sit up to a dab's size beyond the image: a border position stands for those.
        const int xFrom = c.x0 == 0 ? -40 : c.x0, xTo = c.x1 == c.w - 1 ? c.w + 40 : c.x1;
        const int yFrom = c.y0 == 0 ? -40 : c.y0, yTo = c.y1 == c.h - 1 ? c.h + 40 : c.y1;
        for (int y = yFrom; y <= yTo; ++y)
            for (int x = xFrom; x <= xTo; ++x)
            {
                const int sx = std::min (reduced->width - 1, std::max (0, (int) ((float) x * f)));
                const int sy = std::min (reduced->height - 1, std::max (0, (int) ((float) y * f)));
                ASSERT_EQ (source.at (x, y), reduced->getPixel (sx, sy)) << c.w << "x" << c.h << " at " << x << "," << y;
            }
        if ((c.x0 > 0 || c.x1 < c.w - 1) && reduced->width < c.w)
            EXPECT_LT (source.image->width, reduced->width) << "only the part read is made";
    }
}
