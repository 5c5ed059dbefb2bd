#include "core/geometry/SxEllipse.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include "core/system/SharedRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    StrokePoint pt (float x, float y)   { StrokePoint p; p.x = x; p.y = y; return p; }

    SxEllipse makeEllipse (float cx, float cy, float rx, float ry, double rotation = 0.0, double inner = 0.0)
    {
        SxEllipse e;
        e.center = pt (cx, cy);
        e.radii = pt (rx, ry);
        e.rotation = rotation;
        e.inner = inner;
        e.updateTrig();
        return e;
    }
}

TEST (SxEllipse, DistanceContainmentAndBox)
{
    const SxEllipse e = makeEllipse (50, 50, 20, 10);
    EXPECT_DOUBLE_EQ (e.normalizedDistance (pt (70, 50)), 1.0);
    EXPECT_DOUBLE_EQ (e.normalizedDistance (pt (50, 55)), 0.5);
    EXPECT_FALSE (e.containsPoint (pt (70, 50)));
    EXPECT_TRUE (e.containsPoint (pt (69, 50)));

    EXPECT_EQ (e.boundingRect(), PixelRect (30, 40, 69, 59));
    const StrokePoint right = e.sideHandlePoint (1), top = e.sideHandlePoint (0);
    EXPECT_EQ (right.x, 70.0f); EXPECT_EQ (right.y, 50.0f);
    EXPECT_EQ (top.x, 50.0f);   EXPECT_EQ (top.y, 40.0f);
    EXPECT_EQ (top.pressure, 1.0f);
    const StrokePoint none = e.sideHandlePoint (4);
    EXPECT_EQ (none.x, 0.0f);
    EXPECT_EQ (none.y, 0.0f);

    // A quarter turn swaps the axes.
    const SxEllipse turned = makeEllipse (50, 50, 20, 10, 1.5707963267948966);
    EXPECT_NEAR (turned.normalizedDistance (pt (50, 70)), 1.0, 1e-9);
    EXPECT_NEAR (turned.normalizedDistance (pt (60, 50)), 1.0, 1e-9);
    const StrokePoint handle = turned.sideHandlePoint (1);
    EXPECT_NEAR (handle.x, 50.0f, 1e-4f);
    EXPECT_NEAR (handle.y, 70.0f, 1e-4f);

    // Local frame round trip and the outline point.
    StrokePoint p = pt (61, 47);
    turned.canvasToLocal (p);
    turned.localToCanvas (p);
    EXPECT_NEAR (p.x, 61.0f, 1e-4f);
    EXPECT_NEAR (p.y, 47.0f, 1e-4f);
    const StrokePoint onOutline = e.pointAtAngle (0.8);
    EXPECT_NEAR (e.normalizedDistance (onOutline), 1.0, 1e-6);
    EXPECT_DOUBLE_EQ (e.radiusAtAngle (0.0), 20.0);
    const StrokePoint corner3 = e.cornerPoint (3);
    EXPECT_EQ (corner3.x, 70.0f);
    EXPECT_EQ (corner3.y, 60.0f);
    EXPECT_EQ (e.cornerPoint (0).x, 30.0f);
}

TEST (SxEllipse, Falloff)
{
    struct Case { double d, inner; bool inverted; float expected; };
    const Case cases[] =
    {
        { 0.0,  0.5, true,  1.0f },
        { 0.5,  0.5, true,  1.0f },
        { 0.75, 0.5, true,  0.5f },
        { 1.0,  0.5, true,  0.0f },
        { 3.0,  0.5, true,  0.0f },
        { 0.75, 0.5, false, 0.5f },
        { 0.0,  0.0, false, 0.0f },
        { 2.0,  0.0, false, 1.0f },
        { 1.0,  1.0, false, 0.0f },   // 0 / 0: the clamp makes it 0
        { 1.5,  1.0, false, 1.0f },   // x / 0: the clamp makes it 1
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ellipseFalloff (c.d, c.inner, c.inverted), c.expected) << c.d << " inner " << c.inner;

    // Zero radii: infinite distance away from the centre, so the plain falloff is 1.
    const SxEllipse flat = makeEllipse (5, 5, 0, 0);
    for (const StrokePoint& p : { pt (6, 5), pt (5, 4), pt (7, 8) })
    {
        EXPECT_EQ (ellipseFalloff (flat.normalizedDistance (p), 0.0, false), 1.0f) << p.x << "," << p.y;
        EXPECT_FALSE (flat.containsPoint (p));
    }
}

TEST (SxEllipse, MaskRendering)
{
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (8, 8));
    SxEllipse far = makeEllipse (1000, 1000, 20, 10);

    renderEllipseMask (far, *mask, false, false);
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_GE (mask->pixels[i], 253);
    }
    renderEllipseMask (far, *mask, true, false);
    for (int i = 0; i < 64; ++i)
        ASSERT_LE (mask->pixels[i], 1);

    // Bounding box only: a box wholly outside clamps onto the mask's corner pixel.
    std::fill (mask->pixels, mask->pixels + 64, (std::uint8_t) 100);
    renderEllipseMask (far, *mask, false, true);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (mask->pixels[i] != 100, i == 63) << i;

    // Only the clipped box changes; inside the ellipse the inverted mask is full.
    auto big = sxAdopt (SxImageAlphaByte::createBlank (40, 40));
    std::fill (big->pixels, big->pixels + 1600, (std::uint8_t) 100);
    SxEllipse e = makeEllipse (10, 10, 6, 4);   // box (4, 6, 15, 13)
    renderEllipseMask (e, *big, true, true);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const bool inBox = x >= 4 && x <= 15 && y >= 6 && y <= 13;
            if (! inBox)
                ASSERT_EQ (big->pixels[y * 40 + x], 100) << x << "," << y;
        }
    EXPECT_GE (big->pixels[10 * 40 + 10], 253);
    EXPECT_LE (big->pixels[6 * 40 + 4], 1);
}

TEST (SxEllipse, MaskDitherRepeats)
{
    // The focus pass keeps a detail dab where the mask beats a seeded draw, so the mask
    // must give the same bytes every time, whatever else drew random numbers between.
    SxEllipse e = makeEllipse (30, 20, 18, 9, 0.4);
    auto first = sxAdopt (SxImageAlphaByte::createBlank (64, 48));
    auto second = sxAdopt (SxImageAlphaByte::createBlank (64, 48));
    renderEllipseMask (e, *first, true, false);
    for (int i = 0; i < 17; ++i)
        systemRandomFloat();
    renderEllipseMask (e, *second, true, false);
    EXPECT_TRUE (std::equal (first->pixels, first->pixels + 64 * 48, second->pixels));

    // Still a dither: far outside the ellipse the bytes spread over 0 and 1, not one value.
    int ones = 0;
    for (int i = 0; i < 64; ++i)
        ones += first->pixels[i] == 1 ? 1 : 0;   // the top row lies outside
    EXPECT_GT (ones, 0);
    EXPECT_LT (ones, 64);
}

TEST (SxEllipse, MapBetweenSizesAndDrawing)
{
    SxEllipse e = makeEllipse (500, 500, 100, 60, 0.3);
    e.mapBetweenSizes (pt (2000, 500), pt (1000, 1000), 1);
    EXPECT_EQ (e.center.x, 1000.0f);
    EXPECT_EQ (e.center.y, 250.0f);
    EXPECT_EQ (e.radii.x, 200.0f);
    EXPECT_EQ (e.radii.y, 30.0f);
    EXPECT_EQ (e.rotation, 0.3);

    SxEllipse fit = makeEllipse (500, 500, 100, 60);
    fit.mapBetweenSizes (pt (2000, 1000), pt (1000, 1000), 4);
    EXPECT_EQ (fit.center.x, 1000.0f);
    EXPECT_EQ (fit.radii.x, 100.0f) << "radii map as mode 3";

    // The outline lies on the ellipse; erasing removes it again.
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (40, 40));
    SxEllipse o = makeEllipse (20, 20, 12, 8);
    o.drawOutlineAlpha (*mask, false);
    int set = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (mask->pixels[y * 40 + x] != 0)
            {
                ++set;
                EXPECT_NEAR (o.normalizedDistance (pt ((float) x, (float) y)), 1.0, 0.3) << x << "," << y;   // whole-pixel chords
            }
    EXPECT_GT (set, 40);
    o.drawOutlineAlpha (*mask, true);
    for (int i = 0; i < 1600; ++i)
        ASSERT_EQ (mask->pixels[i], 0);

    auto image = sxAdopt (SxImageRgbaBytes::createBlank (40, 40));
    o.drawOutlineRgba (*image, false);
    EXPECT_EQ (image->getPixel (32, 20), 0xFFFFFFFFu);
    o.drawHandles (*image, false, 2.0f, 3.0f, true);
    EXPECT_EQ (image->getPixel (20, 20), 0xFFFFFFFFu);
    EXPECT_EQ (image->getPixel (20, 12), 0xFFFFFFFFu);   // the top handle

    // Colour fill with the inverted falloff: the centre takes the colour, far corners stay.
    auto filled = sxAdopt (SxImageRgbaBytes::createBlank (40, 40));
    const std::uint32_t blue = PackedArgb::fromArgb (255, 0, 0, 250);
    o.fillColour (*filled, blue, true);
    EXPECT_EQ (filled->getPixel (20, 20), blue);
    EXPECT_EQ (filled->getPixel (0, 0), 0u);

    // Zero and huge radii draw without hanging.
    SxEllipse degenerate = makeEllipse (5, 5, 0, 0);
    degenerate.drawOutlineAlpha (*mask, false);
    SxEllipse huge = makeEllipse (5, 5, 1e12f, 1e12f);
    huge.drawOutlineRgba (*image, false);
}
