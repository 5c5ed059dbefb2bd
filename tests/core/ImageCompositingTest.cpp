/*
 * Checks the blending of packed pixels at three levels: the kernels for one pixel against worked
 * values, the whole-image operations against those kernels or against small hand-computed images,
 * and large composites against the same work done row by row. Most tests build one-pixel or
 * few-pixel images with the helpers below, run an operation that changes its destination in place,
 * and compare whole pixel words. Because the destination is overwritten, expected images are
 * computed or cloned before the call. Images with guards around them show whether clipping to the
 * image, source, mask and rectangle holds.
 */
#include "RgbaTestImages.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace rgbatest;

namespace
{
    // The mask's bytes lie in one run of w * h without row padding, so a single fill reaches them
    // all. The new image goes straight into the SxRef, which keeps it for the caller.
    SxRef<SxImageAlphaByte> flatMask (int w, int h, std::uint8_t value)
    {
        auto mask = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        std::fill (mask->pixels, mask->pixels + w * h, value);
        return mask;
    }

    // Gives each pixel the same word, so a 1 x 1 image serves as a single test pixel for the
    // whole-image operations.
    SxRef<SxImageRgbaBytes> flat (int w, int h, std::uint32_t colour)
    {
        auto image = blank (w, h);
        image->fill (colour);
        return image;
    }
}

TEST (ImageCompositing, BlendPixelOver)
{
    struct Case { std::uint32_t destination, source, expected; };
    const Case cases[] = {
        { argb (255, 1, 2, 3), argb (0, 200, 200, 200), argb (255, 1, 2, 3) },       // no coverage: unchanged
        { argb (17, 1, 2, 3), argb (255, 9, 8, 7), argb (255, 9, 8, 7) },            // full coverage: the source word
        { argb (255, 0, 0, 255), argb (128, 255, 0, 0), argb (255, 128, 0, 127) },   // k = 127
        { argb (0, 50, 60, 70), argb (128, 200, 100, 50), argb (128, 200, 100, 50) }, // over transparent: the source
        { argb (0, 0, 0, 0), argb (41, 1, 2, 4), argb (41, 1, 2, 4) },
        { argb (128, 0, 0, 0), argb (128, 255, 255, 255), argb (192, 170, 170, 170) },
    };
    for (const auto& c : cases)
    {
        // The kernel writes its result into its first argument, so it works on a copy and the case
        // stays intact for the failure message.
        std::uint32_t pixel = c.destination;
        blendPixelOver (pixel, c.source);
        EXPECT_EQ (pixel, c.expected) << std::hex << c.destination << " " << c.source;
    }

    // Over any transparent destination the result is the source colour and alpha.
    for (int a = 1; a < 255; a += 3)
        for (int v = 0; v < 256; v += 5)
        {
            // The destination has colours but no alpha. Were 33, 44 and 55 to take part in the
            // mix, the result would be tinted, which the exact comparison shows for each alpha and
            // value tried.
            std::uint32_t pixel = argb (0, 33, 44, 55);
            blendPixelOver (pixel, argb (a, v, 255 - v, v / 2));
            ASSERT_EQ (pixel, argb (a, v, 255 - v, v / 2)) << a << " " << v;
        }
}

// Opacity scales the source alpha before the blend. 200 * 0.004 = 0.8 counts as no coverage at
// all, and 255 * 128 / 255 = 128 gives the same red over blue result as the half-covered case of
// the plain kernel.
TEST (ImageCompositing, BlendPixelOverWithOpacity)
{
    struct Case { std::uint32_t destination, source; float opacity; std::uint32_t expected; };
    const Case cases[] = {
        { argb (255, 1, 2, 3), argb (255, 9, 8, 7), 0.0f, argb (255, 1, 2, 3) },
        { argb (255, 1, 2, 3), argb (200, 9, 8, 7), 0.004f, argb (255, 1, 2, 3) },        // truncates to 0
        { argb (10, 1, 2, 3), argb (255, 9, 8, 7), 1.0f, argb (255, 9, 8, 7) },
        { argb (10, 1, 2, 3), argb (255, 9, 8, 7), 3.0f, argb (255, 9, 8, 7) },           // above 1: as 1
        { argb (255, 0, 0, 255), argb (255, 255, 0, 0), 128.0f / 255.0f, argb (255, 128, 0, 127) },
    };
    for (const auto& c : cases)
    {
        std::uint32_t pixel = c.destination;
        blendPixelOverWithOpacity (pixel, c.source, c.opacity);
        EXPECT_EQ (pixel, c.expected);
    }
}

TEST (ImageCompositing, CompositeOverMatchesThePixelKernel)
{
    auto destination = pattern (7, 5, 1);
    auto source = pattern (7, 5, 2);
    auto expected = sxAdopt (destination->clone());
    // The expected image is built pixel by pixel over the 7 * 5 = 35 words, and before
    // compositeOver runs, since that call replaces the destination's pixels.
    for (size_t i = 0; i < 35; ++i)
        blendPixelOver (expected->pixels[i], source->pixels[i]);

    compositeOver (*destination, *source);
    EXPECT_TRUE (destination->equals (*expected));

    auto withOpacity = pattern (7, 5, 1);
    compositeOverWithOpacity (*withOpacity, *source, 1.0f);
    EXPECT_TRUE (withOpacity->equals (*expected));

    // The pattern with the same size and seed is the same picture, which is why a fresh one can
    // stand for the state before the call. Opacity 0 has to leave every word as it was.
    auto untouched = pattern (7, 5, 1);
    compositeOverWithOpacity (*untouched, *source, 0.0f);
    EXPECT_TRUE (untouched->equals (*pattern (7, 5, 1)));
}

TEST (ImageCompositing, CompositeOverWithOpacityRoundsTheCoverage)
{
    auto destination = flat (1, 1, argb (255, 0, 0, 0));
    auto source = flat (1, 1, argb (255, 200, 100, 0));
    compositeOverWithOpacity (*destination, *source, 0.5f);   // o = 127, a = round(255 * 127 / 255) = 127
    std::uint32_t expected = argb (255, 0, 0, 0);
    // The destination is opaque, so the expected alpha stays 255 and the source's coverage shows
    // up in the colours alone.
    blendPixelOver (expected, argb (127, 200, 100, 0));
    EXPECT_EQ (destination->pixels[0], expected);
}

TEST (ImageCompositing, RectanglesAreInclusiveAndLimitedToTheImages)
{
    auto source = flat (6, 6, argb (255, 9, 9, 9));
    auto destination = blank (6, 6);
    // The four numbers are left, top, right and bottom. The right edge 3.5 falls in column 3,
    // which is still included, and equal top and bottom mean one row, so exactly the pixels (1,
    // 2), (2, 2) and (3, 2) are written.
    compositeOver (*destination, *source, PixelRect { 1, 2, 3.5f, 2 });
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ (destination->getPixel (x, y), (y == 2 && x >= 1 && x <= 3) ? argb (255, 9, 9, 9) : 0u);

    // A rectangle reaching outside, or a source smaller than the destination, never
    // reads or writes beyond either image.
    auto mask = flatMask (3, 3, 255);
    auto smallSource = flat (3, 3, argb (200, 9, 9, 9));
    const PixelRect wide { -10, -10, 100, 100 };
    // The destination is 6 x 6 while source and mask are 3 x 3, so the rectangle has to be cut to
    // the smallest of them for each call. The last three operations take no rectangle and have
    // just the image sizes to go by.
    GuardedImage g (6, 6);
    compositeOver (*g.image, *smallSource, wide);
    compositePremultipliedOver (*g.image, *smallSource, wide);
    compositeOverWithOpacity (*g.image, *smallSource, 0.5f, wide);
    blendThroughMask (*g.image, *smallSource, *mask, wide);
    blendThroughInverseMask (*g.image, *smallSource, *mask, wide);
    fillColourThroughMask (*g.image, argb (255, 1, 1, 1), *mask, wide);
    fadeAlpha (*g.image, 0.5f, wide);
    g.image->compositeUnder (*smallSource, 0.5f, wide);
    g.image->multiplyAlphaBy (*smallSource, wide);
    g.image->mixWith (*smallSource, 0.5f, wide);
    g.image->blendThroughMaskAmount (*smallSource, *mask, 1.0f, wide);
    g.image->mixWithThroughMask (*smallSource, *mask, 0.5f);
    g.image->multiplyAlphaByMask (*mask);
    g.image->fillColourThroughInverseMask (argb (255, 1, 1, 1), *mask);
    EXPECT_TRUE (g.guardsIntact());
    // Fading needs no second image and so does reach this pixel, but its alpha of 0 stays 0 when
    // halved.
    EXPECT_EQ (g.image->getPixel (5, 5), 0u);   // outside the small images: untouched
}

// A premultiplied source is added as it stands, and just the destination is weighted: red 128 + 0,
// blue 0 + 255 * 127 / 255 = 127, alpha 128 + 127 = 255. Weighting the red a second time would
// give about 64.
TEST (ImageCompositing, PremultipliedSource)
{
    auto destination = flat (1, 1, argb (255, 0, 0, 255));
    auto source = flat (1, 1, argb (128, 128, 0, 0));   // red 255 premultiplied by 128 / 255
    compositePremultipliedOver (*destination, *source);
    EXPECT_EQ (destination->pixels[0], argb (255, 128, 0, 127));

    auto overflow = flat (1, 1, argb (255, 255, 255, 255));
    // Each channel would add up to 255 + 127 = 382, which does not fit a byte. Without the clamp
    // it would wrap or spill into the neighbouring channel.
    auto bright = flat (1, 1, argb (128, 255, 255, 255));   // not really premultiplied: clamped
    compositePremultipliedOver (*overflow, *bright);
    EXPECT_EQ (overflow->pixels[0], argb (255, 255, 255, 255));
}

// The image itself is the upper layer and the other image lies beneath it. The opacity belongs to
// the upper layer: at 0 the image disappears inside the rectangle and the other one shows
// unchanged, while outside the rectangle nothing moves.
TEST (ImageCompositing, CompositeUnder)
{
    auto other = pattern (4, 4, 5);
    auto image = pattern (4, 4, 6);
    auto before = sxAdopt (image->clone());
    image->compositeUnder (*other, 0.0f, PixelRect { 1, 1, 2, 2 });
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ (image->getPixel (x, y), inside ? other->getPixel (x, y) : before->getPixel (x, y));
        }

    auto opaque = flat (1, 1, argb (255, 10, 20, 30));
    opaque->compositeUnder (*flat (1, 1, argb (0, 1, 1, 1)), 1.0f);
    EXPECT_EQ (opaque->pixels[0], argb (255, 10, 20, 30));

    auto half = flat (1, 1, argb (128, 255, 0, 0));
    // Half-covering red above opaque blue gives red 128 and blue 127, the same values as the plain
    // over blend with the roles of the two images exchanged.
    half->compositeUnder (*flat (1, 1, argb (255, 0, 0, 255)), 1.0f);
    EXPECT_EQ (half->pixels[0], argb (255, 128, 0, 127));
}

// The result is opaque in each case. A transparent pixel takes the background and drops its own
// 10, 20, 30, an opaque one is kept, and black with alpha 128 lets 255 * 127 / 255 = 127 of the
// white through.
TEST (ImageCompositing, FlattenOntoColour)
{
    auto image = blank (3, 1);
    image->pixels[0] = argb (0, 10, 20, 30);
    image->pixels[1] = argb (255, 10, 20, 30);
    image->pixels[2] = argb (128, 0, 0, 0);
    image->flattenOntoColour (argb (255, 255, 255, 255));
    EXPECT_EQ (image->pixels[0], argb (255, 255, 255, 255));
    EXPECT_EQ (image->pixels[1], argb (255, 10, 20, 30));
    EXPECT_EQ (image->pixels[2], argb (255, 127, 127, 127));
}

// Coverage is mask times source alpha. With mask 128 over opaque black the colours are 200 * 128 /
// 255 = 100.4, 50.2 and 25.1, rounded to 100, 50 and 25. Over a transparent destination the same
// mask becomes the alpha and the source colours stay whole.
TEST (ImageCompositing, BlendThroughMask)
{
    struct Case { std::uint32_t destination, source; std::uint8_t mask; std::uint32_t expected; };
    const Case cases[] = {
        { argb (100, 1, 2, 3), argb (255, 200, 100, 50), 255, argb (255, 200, 100, 50) },  // replaces the colours
        { argb (255, 0, 0, 0), argb (255, 200, 100, 50), 128, argb (255, 100, 50, 25) },   // colours rounded
        { argb (0, 0, 0, 0), argb (255, 200, 100, 50), 128, argb (128, 200, 100, 50) },
        { argb (77, 1, 2, 3), argb (255, 200, 100, 50), 0, argb (77, 1, 2, 3) },           // no coverage
        { argb (77, 1, 2, 3), argb (1, 200, 100, 50), 200, argb (77, 1, 2, 3) },           // 200 * 1 / 255 = 0
    };
    for (const auto& c : cases)
    {
        auto destination = flat (1, 1, c.destination);
        blendThroughMask (*destination, *flat (1, 1, c.source), *flatMask (1, 1, c.mask));
        EXPECT_EQ (destination->pixels[0], c.expected) << (int) c.mask;

        // The inverse form reads 255 - mask, so handing it the complement, for example 127 in
        // place of 128, has to give the very same pixel.
        auto inverse = flat (1, 1, c.destination);
        blendThroughInverseMask (*inverse, *flat (1, 1, c.source), *flatMask (1, 1, (std::uint8_t) (255 - c.mask)));
        EXPECT_EQ (inverse->pixels[0], c.expected);

        auto amount = flat (1, 1, c.destination);
        amount->blendThroughMaskAmount (*flat (1, 1, c.source), *flatMask (1, 1, c.mask), 1.0f);
        EXPECT_EQ (amount->pixels[0], c.expected);
    }

    // The amount scales the mask: a full mask with 128 / 255 behaves like mask 128 with amount 1,
    // so the result equals the second case of the table.
    auto halfAmount = flat (1, 1, argb (255, 0, 0, 0));
    halfAmount->blendThroughMaskAmount (*flat (1, 1, argb (255, 200, 100, 50)), *flatMask (1, 1, 255), 128.0f / 255.0f);
    EXPECT_EQ (halfAmount->pixels[0], argb (255, 100, 50, 25));

    // The rectangle of the amount blend is clipped to the source; unset means all of it.
    auto clipped = blank (3, 3);
    // The mask covers all of the 3 x 3 image but the source is 2 x 2, so (1, 1) is the last pixel
    // written and (2, 2) stays blank.
    clipped->blendThroughMaskAmount (*flat (2, 2, argb (255, 5, 5, 5)), *flatMask (3, 3, 255), 1.0f, PixelRect::unset());
    EXPECT_EQ (clipped->getPixel (1, 1), argb (255, 5, 5, 5));
    EXPECT_EQ (clipped->getPixel (2, 2), 0u);
}

// The mask acts as the alpha of a flat colour. Over a transparent pixel a mask of 100 gives alpha
// 100 with the colour unweakened, and a mask of 0 keeps the destination word, colours and alpha
// alike.
TEST (ImageCompositing, ColourThroughMask)
{
    const std::uint32_t colour = argb (255, 10, 20, 30);
    struct Case { std::uint32_t destination; std::uint8_t mask; std::uint32_t expected; };
    const Case cases[] = {
        { argb (0, 0, 0, 0), 255, argb (255, 10, 20, 30) },
        { argb (44, 1, 2, 3), 0, argb (44, 1, 2, 3) },
        { argb (0, 0, 0, 0), 100, argb (100, 10, 20, 30) },
    };
    for (const auto& c : cases)
    {
        auto image = flat (1, 1, c.destination);
        fillColourThroughMask (*image, colour, *flatMask (1, 1, c.mask));
        EXPECT_EQ (image->pixels[0], c.expected);

        auto inverse = flat (1, 1, c.destination);
        inverse->fillColourThroughInverseMask (colour, *flatMask (1, 1, (std::uint8_t) (255 - c.mask)));
        EXPECT_EQ (inverse->pixels[0], c.expected);
    }

    // A translucent colour: coverage truncate(alpha / 255 * mask).
    auto translucent = blank (1, 1);
    fillColourThroughMask (*translucent, argb (128, 10, 20, 30), *flatMask (1, 1, 255));
    EXPECT_EQ (translucent->pixels[0], argb (128, 10, 20, 30));

    // Offsets: only positions inside the image are written.
    GuardedImage g (10, 10);
    // The offset puts the 3 x 3 mask on columns -1 to 1 and rows 8 to 10. Of these, columns 0 and
    // 1 and rows 8 and 9 lie inside the 10 x 10 image, which makes the 4 pixels counted below.
    g.image->fillColourThroughMaskAt (colour, *flatMask (3, 3, 255), -1, 8);
    EXPECT_TRUE (g.guardsIntact());
    int written = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (g.image->getPixel (x, y) != 0)
            {
                ++written;
                EXPECT_TRUE (x <= 1 && y >= 8) << x << "," << y;
            }
    EXPECT_EQ (written, 4);
}

TEST (ImageCompositing, AlphaOperations)
{
    auto image = flat (2, 2, argb (200, 1, 2, 3));
    // Left and right are both 0, so the rectangle is the first column over two rows: (0, 1) fades
    // from 200 to 100 and (1, 1) keeps its alpha.
    fadeAlpha (*image, 0.5f, PixelRect { 0, 0, 0, 1 });
    EXPECT_EQ (image->getPixel (0, 1), argb (100, 1, 2, 3));
    EXPECT_EQ (image->getPixel (1, 1), argb (200, 1, 2, 3));

    auto multiplied = flat (2, 2, argb (200, 1, 2, 3));
    // 200 * 128 / 255 = 100.4 becomes 100. The other image lends its alpha alone; its black does
    // not darken the colours.
    multiplied->multiplyAlphaBy (*flat (2, 2, argb (128, 0, 0, 0)));
    EXPECT_EQ (multiplied->getPixel (1, 1), argb (100, 1, 2, 3));

    auto byMask = flat (2, 2, argb (200, 1, 2, 3));
    byMask->multiplyAlphaByMask (*flatMask (2, 2, 128));
    EXPECT_EQ (byMask->getPixel (0, 0), argb (100, 1, 2, 3));

    auto raised = flat (1, 1, argb (100, 1, 2, 3));
    // Raising moves the alpha by a share of its distance to 255: 100 + 155 * 0.5 = 177.5, cut to
    // 177.
    raised->raiseAlpha (0.5f);
    EXPECT_EQ (raised->pixels[0], argb (177, 1, 2, 3));
}

// Mixing moves all four channels separately from one pixel towards the other, without weighting
// colours by alpha. Halfway, alpha 0 to 255 gives 127.5, cut to 127, green 100 to 0 gives 50, and
// blue 200 to 100 gives 150. The rectangle holds just the second pixel, so the first shows that it
// is respected.
TEST (ImageCompositing, Mixing)
{
    auto image = flat (2, 1, argb (0, 0, 100, 200));
    image->mixWith (*flat (2, 1, argb (255, 255, 0, 100)), 0.5f, PixelRect { 1, 0, 1, 0 });
    EXPECT_EQ (image->pixels[0], argb (0, 0, 100, 200));
    EXPECT_EQ (image->pixels[1], argb (127, 127, 50, 150));

    auto colour = flat (1, 1, argb (0, 0, 100, 200));
    colour->mixWithColour (argb (255, 255, 0, 100), 0.5f);
    EXPECT_EQ (colour->pixels[0], argb (127, 127, 50, 150));

    auto masked = blank (2, 1);
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (2, 1));
    // With amount 1 the mask alone decides: 0 keeps the blank pixel and 255 takes the source pixel
    // whole.
    mask->pixels[0] = 0;
    mask->pixels[1] = 255;
    masked->mixWithThroughMask (*flat (2, 1, argb (255, 40, 50, 60)), *mask, 1.0f);
    EXPECT_EQ (masked->pixels[0], 0u);
    EXPECT_EQ (masked->pixels[1], argb (255, 40, 50, 60));
}

TEST (ImageCompositing, LimitAlphaToKeepsPartialTransparencyAndColours)
{
    // A painting over a photo whose alpha falls off in a gradient, with strong
    // blue: each painted pixel is no more opaque than the photo under it, its
    // colours stay, and pixels already more transparent stay as they are.
    auto photo = flat (4, 2, argb (255, 10, 20, 250));
    // The top row's alphas are 0, 80, 160 and 240. The painting's own alpha of 40 in the last
    // column is below 240 and has to survive; the bottom row is opaque in both images and stays
    // so.
    for (int x = 0; x < 4; ++x)
        photo->setPixel (argb ((uint8_t) (x * 80), 10, 20, 250), x, 0);
    auto painting = flat (4, 2, argb (255, 1, 2, 3));
    painting->setPixel (argb (40, 1, 2, 3), 3, 0);
    limitAlphaTo (*painting, *photo);
    const uint32_t expected[] = { argb (0, 1, 2, 3), argb (80, 1, 2, 3), argb (160, 1, 2, 3), argb (40, 1, 2, 3) };
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ (painting->getPixel (x, 0), expected[x]) << x;
        EXPECT_EQ (painting->getPixel (x, 1), argb (255, 1, 2, 3)) << x;
    }

    // Sizes that differ: only the common area.
    auto wide = flat (6, 1, argb (255, 1, 2, 3));
    // The common area is 2 x 1: column 1 is lowered to alpha 7, while column 2 has no counterpart
    // and stays opaque.
    limitAlphaTo (*wide, *flat (2, 3, argb (7, 0, 0, 0)));
    EXPECT_EQ (wide->getPixel (1, 0), argb (7, 1, 2, 3));
    EXPECT_EQ (wide->getPixel (2, 0), argb (255, 1, 2, 3));
}

TEST (ImageCompositing, PartialAlphaBecomesOpaqueWithItsColourKept)
{
    // A photo's partly transparent pixels are painted as opaque: colours stay straight,
    // transparent and opaque pixels stay as they are.
    struct Case { uint32_t in, out; };
    const Case cases[] = {
        { argb (255, 200, 40, 10), argb (255, 200, 40, 10) },
        { argb (254, 200, 40, 10), argb (255, 200, 40, 10) },
        { argb (26, 200, 40, 10), argb (255, 200, 40, 10) },
        { argb (1, 0, 90, 250), argb (255, 0, 90, 250) },
        { argb (0, 7, 8, 9), argb (0, 7, 8, 9) },
    };
    // Column x holds case x in each of the three rows, so every kind of alpha occurs in every row
    // and the check is not confined to the first one.
    auto image = blank (5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image->setPixel (cases[x].in, x, y);
    EXPECT_TRUE (hasPartialAlpha (*image));
    makePartialAlphaOpaque (*image);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (image->getPixel (x, y), cases[x].out) << x << "," << y;
    EXPECT_FALSE (hasPartialAlpha (*image));
    EXPECT_FALSE (hasPartialAlpha (*flat (3, 3, argb (255, 1, 2, 3))));
}

// Large images are composited in bands of rows on several threads: the result must
// equal the same operation done one row at a time (a single row never splits), for a
// rectangle whose rows and columns start inside the image.
TEST (ImageCompositing, BandedCompositesEqualRowByRowOnes)
{
    const int w = 700, h = 420;
    const auto mask = sxAdopt (SxImageAlphaByte::createBlank (w, h));
    // Cutting the shifted product to a byte gives a mask that changes from pixel to pixel, so a
    // band that read the wrong mask row would show in the result.
    for (int i = 0; i < w * h; ++i)
        mask->pixels[i] = (std::uint8_t) ((i * 37) >> 3);
    // Columns 3 to 698 and rows 5 to 416, both ends included. The offsets matter because a band
    // has to count its rows from the rectangle's top, not from the image's.
    const PixelRect rect (3.0f, 5.0f, (float) w - 2.0f, (float) h - 4.0f);

    using Operation = std::function<void (SxImageRgbaBytes&, const SxImageRgbaBytes&, const PixelRect&)>;
    // The lambdas bring functions and member functions with different extra arguments to one
    // signature. Those that blend through the mask refer to the one above, which outlives the
    // table.
    const std::pair<const char*, Operation> operations[] = {
        { "compositeOver", [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const PixelRect& r) { compositeOver (d, s, r); } },
        { "compositePremultipliedOver", [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const PixelRect& r)
          { compositePremultipliedOver (d, s, r); } },
        { "compositeUnder", [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const PixelRect& r) { d.compositeUnder (s, 0.7f, r); } },
        { "blendThroughMask", [&] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const PixelRect& r)
          { blendThroughMask (d, s, *mask, r); } },
        { "blendThroughMaskAmount", [&] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const PixelRect& r)
          { d.blendThroughMaskAmount (s, *mask, 0.8f, r); } },
    };
    for (const auto& [name, operation] : operations)
    {
        const auto source = pattern (w, h, 7u);
        // Both destinations start from the same seed and so are equal before the operation; any
        // difference afterwards comes from how the work was divided.
        auto banded = pattern (w, h, 99u);
        auto rowByRow = pattern (w, h, 99u);
        operation (*banded, *source, rect);
        // Each row is visited exactly once. Blending a row twice would apply the source twice and
        // spoil the reference.
        for (int y = (int) rect.top; y <= (int) rect.bottom; ++y)
            operation (*rowByRow, *source, PixelRect (rect.left, (float) y, rect.right, (float) y));
        // The whole images are compared, including the margin outside the rectangle, so a band
        // that writes past its rows is noticed too.
        EXPECT_TRUE (std::equal (banded->pixels, banded->pixels + w * h, rowByRow->pixels)) << name;
    }
}
