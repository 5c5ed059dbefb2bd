/*
 * Checks the height-field warps and the shadow painters on small synthetic images, comparing whole
 * images or single pixels. The warp test runs an untouched height field first, which must leave
 * the picture alone, then a raised block whose banded result has to equal one pass over the full
 * rectangle. The shadow test paints one square through three entry points and samples pixels where
 * the shadow must or must not fall. Most images are changed in place, so unmodified copies are
 * kept as references.
 */
#include "shading/PerspectiveWarps.h"
#include "shading/SxMaterial.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"

#include <gtest/gtest.h>

namespace
{
    // At the 37 x 23 used here red reaches 36 * 7 = 252 and green 22 * 11 = 242. Neither wraps, so
    // each pixel has its own red and green pair and a shift by even one pixel shows up in
    // equals().
    SxRef<SxImageRgbaBytes> makePattern (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 7), (uint8_t) (y * 11), (uint8_t) ((x * y) % 256)), x, y);
        return image;
    }
}

TEST (PerspectiveWarps, FlatFieldKeepsTheImageAndBandsAgreeWithOneThread)
{
    const int w = 37, h = 23;
    SxMaterial material;
    material.perspective = 0.8f;
    material.scale = 1.0f;
    StrokePoint centre;
    centre.x = w * 0.5f;
    centre.y = h * 0.5f;

    SxImageAlphaFloat flat (w, h);
    auto image = makePattern (w, h);
    const auto original = makePattern (w, h);
    // Both calls write into the same image, so the second starts from the result of the first.
    perspectiveWarpImage (*image, flat, material);
    EXPECT_TRUE (image->equals (*original));
    perspectiveWarpImageThreaded (*image, flat, material, centre);
    EXPECT_TRUE (image->equals (*original));

    // The raised block stops short of every border, so its slopes lie inside the image and the
    // ground around it stays flat.
    SxImageAlphaFloat bump (w, h);
    for (int y = 5; y < 18; ++y)
        for (int x = 8; x < 30; ++x)
            bump.getRow (y)[x] = 0.6f;
    auto banded = makePattern (w, h), single = makePattern (w, h);
    perspectiveWarpImageThreaded (*banded, bump, material, centre);
    // This form reads one image and writes another, so original stays intact for the last check.
    // The full rectangle makes it a single band.
    perspectiveWarpRows (*original, *single, bump, material, centre, PixelRect::ofSize (w, h));
    EXPECT_TRUE (banded->equals (*single));
    EXPECT_FALSE (banded->equals (*original)) << "the raised part moves";
}

TEST (PerspectiveWarps, DropShadowsFallBesideTheShape)
{
    const int w = 30, h = 30;
    const std::uint32_t black = PackedArgb::fromArgb (255, 0, 0, 0);

    // Shadow behind: an opaque square on transparent ground casts down and right.
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            image->setPixel (PackedArgb::fromArgb (255, 200, 10, 10), x, y);
    // The clone must be taken before any shadow is painted, since dropShadowBehind changes image
    // itself.
    SxRef<SxImageRgbaBytes> before (image->clone());
    dropShadowBehind (*image, PackedArgb::withAlpha (black, 0), 2.0f, 4.0f, 4.0f);
    EXPECT_TRUE (image->equals (*before)) << "a colour of alpha 0 changes nothing";
    dropShadowBehind (*image, black, 2.0f, 4.0f, 4.0f);
    // The square covers 8 to 15, and moved by 4 it covers 12 to 19. Pixel 17 is therefore outside
    // the shape but inside its shadow.
    EXPECT_GT (PackedArgb::getAlpha (image->getPixel (17, 17)), 100) << "shadow down and right";
    EXPECT_EQ (PackedArgb::getAlpha (image->getPixel (4, 4)), 0) << "nothing up and left";
    EXPECT_EQ (image->getPixel (10, 10), before->getPixel (10, 10)) << "the opaque shape stays in front";

    // Shape and mask shadows lay the colour over a white image.
    SxRef<SxImageAlphaByte> shape (SxImageAlphaByte::createBlank (w, h));
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            shape->pixels[y * w + x] = 255;
    const std::uint32_t white = PackedArgb::fromArgb (255, 255, 255, 255);
    SxRef<SxImageRgbaBytes> paper (SxImageRgbaBytes::createBlank (w, h)), masked (SxImageRgbaBytes::createBlank (w, h));
    paper->fill (white);
    masked->fill (white);
    drawShapeShadow (*paper, *shape, black, 2.0f, 5.0f, 5.0f, nullptr);
    drawMaskShadow (*masked, *shape, black, 2.0f, 5.0f, 5.0f, 0.0f, 0.0f);
    for (auto* out : { paper.get(), masked.get() })
    {
        // Moved by 5 the shape covers 13 to 20, so (16, 16) is well inside the shadow, while (3,
        // 3) is ten pixels clear of it and must keep the exact paper colour.
        EXPECT_LT (PackedArgb::getRed (out->getPixel (16, 16)), 100);
        EXPECT_EQ (out->getPixel (3, 3), white);
    }
}
