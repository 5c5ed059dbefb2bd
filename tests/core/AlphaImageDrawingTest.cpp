#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace
{
    using Points = std::set<std::pair<int, int>>;

    Points marked (const SxImageAlphaByte& image, std::uint8_t value)
    {
        Points points;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.pixels[y * image.width + x] == value)
                    points.insert ({ x, y });
        return points;
    }
}

TEST (AlphaImageDrawing, LinesSetTheSamePixelsAsTheColourImage)
{
    struct Case { juce::Point<float> p0, p1; };
    const Case cases[] = {
        { { 2.2f, 3.7f }, { 2.9f, 3.1f } }, { { -0.5f, 3.0f }, { -0.2f, 3.0f } }, { { -10, 5 }, { 10, 5 } },
        { { 0, 0 }, { 3, 3 } }, { { 0, 0 }, { 1, 4 } }, { { 4, 0 }, { 0, 2 } }, { { -3, -9 }, { 7, 12 } },
    };
    for (const auto& c : cases)
    {
        auto alpha = sxAdopt (SxImageAlphaByte::createBlank (5, 10));
        auto rgba = sxAdopt (SxImageRgbaBytes::createBlank (5, 10));
        alpha->drawLine (c.p0, c.p1, 77);
        rgba->drawLine (c.p0, c.p1, 0xff010203u);

        Points expected;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 5; ++x)
                if (rgba->getPixel (x, y) != 0)
                    expected.insert ({ x, y });
        EXPECT_EQ (marked (*alpha, 77), expected) << c.p0.toString() << " -> " << c.p1.toString();
    }
}

TEST (AlphaImageDrawing, ThickLines)
{
    // Width 1 is the plain line.
    auto a = sxAdopt (SxImageAlphaByte::createBlank (12, 12));
    auto b = sxAdopt (SxImageAlphaByte::createBlank (12, 12));
    a->drawThickLine ({ 1, 2 }, { 9, 7 }, 200, 1.0f);
    b->drawLine ({ 1, 2 }, { 9, 7 }, 200);
    EXPECT_EQ (marked (*a, 200), marked (*b, 200));

    // The rasteriser widens the line to one side of its run: a horizontal line of
    // width 3 covers its own row and the row above, and nothing farther away.
    auto c = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
    c->drawThickLine ({ 2, 10 }, { 17, 10 }, 255, 3.0f);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
        {
            const bool expected = x >= 2 && x <= 17 && (y == 9 || y == 10);
            EXPECT_EQ (c->pixels[y * 20 + x] == 255, expected) << x << "," << y;
        }

    // Wider lines: every pixel of the centre line is set, every set pixel lies
    // within half the width (plus the pixel's own reach) of the segment.
    struct Case { juce::Point<float> from, to; float width; };
    const Case cases[] = { { { 3, 3 }, { 16, 16 }, 4.0f }, { { 2, 15 }, { 17, 6 }, 5.0f }, { { 10, 1 }, { 12, 18 }, 2.5f } };
    for (const auto& k : cases)
    {
        auto d = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
        auto centre = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
        d->drawThickLine (k.from, k.to, 9, k.width);
        centre->drawLine (k.from, k.to, 9);
        const juce::Line<float> segment (k.from, k.to);
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
            {
                if (centre->pixels[y * 20 + x] == 9)
                    EXPECT_EQ (d->pixels[y * 20 + x], 9);
                if (d->pixels[y * 20 + x] == 9)
                {
                    ++count;
                    juce::Point<float> nearest;
                    EXPECT_LE (segment.getDistanceFromPoint (juce::Point<float> ((float) x, (float) y), nearest), (k.width + 1.0f) / 2.0f + 1.5f);
                }
            }
        EXPECT_GT (count, (int) (segment.getLength() * (k.width - 1.0f)));
    }

    // Lines far outside, absurd widths and NaN stay bounded and write nothing outside.
    auto e = sxAdopt (SxImageAlphaByte::createBlank (8, 8));
    e->drawThickLine ({ -1e9f, -1e9f }, { -2e9f, 5.0f }, 1, 5.0f);
    e->drawThickLine ({ 2, 2 }, { 4, 4 }, 1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (marked (*e, 1).empty());
    e->drawThickLine ({ 4, 4 }, { 4, 4 }, 3, 1e30f);
    EXPECT_EQ (marked (*e, 3).size(), 1u);   // a point stays a point
    e->drawThickLine ({ 0, 7 }, { 7, 7 }, 4, 1e30f);   // limited, finishes at once
    EXPECT_EQ (marked (*e, 4).size(), 64u);
}

TEST (AlphaImageDrawing, FramedRectangleAndSetIfInside)
{
    auto image = sxAdopt (SxImageAlphaByte::createBlank (16, 16));
    image->drawFramedRect (PixelRect (2, 2, 11, 11), 100, 250, 0.0f, 1.0f);
    EXPECT_EQ (image->pixels[2 * 16 + 2], 250);    // frame corner
    EXPECT_EQ (image->pixels[11 * 16 + 6], 250);   // bottom edge (inclusive)
    EXPECT_EQ (image->pixels[6 * 16 + 6], 100);    // inside
    EXPECT_EQ (image->pixels[12 * 16 + 6], 0);     // below
    EXPECT_EQ (image->pixels[1 * 16 + 1], 0);

    auto rounded = sxAdopt (SxImageAlphaByte::createBlank (16, 16));
    rounded->drawFramedRect (PixelRect (0, 0, 15, 15), 60, 200, 5.0f, 2.0f);
    EXPECT_EQ (rounded->pixels[0], 0);             // the corner is cut away
    EXPECT_EQ (rounded->pixels[8 * 16 + 8], 60);

    image->setValueIfInside (7, 3, 4, 0);
    image->setValueIfInside (8, 3, 4, 255);        // flag 255 writes nothing
    image->setValueIfInside (9, -1, 4, 0);
    image->setValueIfInside (9, 16, 4, 0);
    EXPECT_EQ (image->pixels[4 * 16 + 3], 7);
    EXPECT_TRUE (marked (*image, 9).empty());
}
