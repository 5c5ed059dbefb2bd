/*
 * Draws lines, circles and rectangles into small blank images and checks which pixels were touched
 * and in what colour. Lines and outlines are turned into sets of coordinates, so missing and
 * surplus points both show. Shapes that reach past the border are drawn into guarded images, whose
 * guards have to be intact afterwards.
 */
#include "RgbaTestImages.h"

#include "core/raster/ImageDrawing.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace rgbatest;

namespace
{
    constexpr std::uint32_t kInk = argb (255, 1, 2, 3);

    // Any word other than 0 counts as drawn, which works because the images start blank and kInk
    // is not 0.
    std::set<std::pair<int, int>> inked (const SxImageRgbaBytes& image)
    {
        std::set<std::pair<int, int>> points;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.getPixel (x, y) != 0)
                    points.insert ({ x, y });
        return points;
    }
}

TEST (ImageDrawing, Lines)
{
    using Points = std::set<std::pair<int, int>>;
    struct Case { juce::Point<float> p0, p1; Points expected; };
    // Coordinates go down to the pixel they lie in: (2.2, 3.7) is pixel (2, 3), and -0.5 lies
    // outside instead of landing in column 0. The position across the line is cut, not rounded: on
    // the steep line x = y / 4 is 0.75 at y = 3 and stays in column 0.
    const Case cases[] = {
        { { 2.2f, 3.7f }, { 2.9f, 3.1f }, { { 2, 3 } } },                         // one pixel
        { { -0.5f, 3.0f }, { -0.2f, 3.0f }, {} },                                  // one pixel, p0 outside
        { { -10, 5 }, { 10, 5 }, { { 0, 5 }, { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 } } },
        { { 0, 0 }, { 3, 3 }, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } } },
        { { 0, 0 }, { 1, 4 }, { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 4 } } }, // steep
        { { 4, 0 }, { 0, 2 }, { { 4, 0 }, { 3, 0 }, { 2, 1 }, { 1, 1 }, { 0, 2 } } },
    };
    for (const auto& c : cases)
    {
        GuardedImage g (5, 10);
        g.image->drawLine (c.p0, c.p1, kInk);
        EXPECT_EQ (inked (*g.image), c.expected) << c.p0.x << "," << c.p0.y << " -> " << c.p1.x << "," << c.p1.y;
        EXPECT_TRUE (g.guardsIntact());
    }

    GuardedImage far (5, 5);
    // These ends are far beyond the range of an int, so the line has to be clipped before its
    // coordinates are converted or stepped through. The horizontal one still has to cross the
    // image along row 2.
    far.image->drawLine ({ -1e9f, -1e9f }, { 1e9f, 1e9f }, kInk);
    far.image->drawLine ({ 1e30f, 2 }, { -1e30f, 2 }, kInk);
    EXPECT_TRUE (far.guardsIntact());
    EXPECT_EQ (far.image->getPixel (4, 2), kInk);
}

TEST (ImageDrawing, CircleOutline)
{
    auto dot = blank (5, 5);
    dot->drawCircle ({ 2, 2 }, 0, kInk);
    EXPECT_EQ (inked (*dot), (std::set<std::pair<int, int>> { { 2, 2 } }));

    auto circle = blank (11, 11);
    circle->drawCircle ({ 5, 5 }, 3, kInk);
    const auto points = inked (*circle);
    EXPECT_TRUE (points.count ({ 5, 8 }) && points.count ({ 5, 2 }) && points.count ({ 8, 5 }) && points.count ({ 2, 5 }));
    for (const auto& [x, y] : points)
    {
        // The outline is one pixel wide on a grid, so its distance from the centre may stray from
        // 3 within this band.
        const float d = std::hypot ((float) (x - 5), (float) (y - 5));
        EXPECT_GE (d, 2.0f);
        EXPECT_LE (d, 3.7f);
        EXPECT_TRUE (points.count ({ 10 - x, y }) && points.count ({ x, 10 - y }) && points.count ({ y, x }));   // symmetric
    }
    EXPECT_EQ (circle->getPixel (5, 5), 0u);

    GuardedImage g (6, 6);
    // The rightmost point is 1 + 4 = 5, the last column, while the leftmost would be column -3.
    g.image->drawCircle ({ 1, 1 }, 4, kInk);   // partly outside: those points are skipped
    EXPECT_TRUE (g.guardsIntact());
    EXPECT_EQ (g.image->getPixel (5, 1), kInk);
}

TEST (ImageDrawing, FilledCircle)
{
    auto image = blank (11, 11);
    image->fillCircle ({ 5, 5 }, 3, kInk);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
        {
            const float d = std::hypot ((float) (x - 5), (float) (y - 5));
            // Pixels between 2.5 and 3.7 from the centre are left unchecked, since the rim may
            // fall either way there.
            if (d <= 2.5f)
            {
                EXPECT_EQ (image->getPixel (x, y), kInk) << x << "," << y;
            }
            if (d > 3.7f)
            {
                EXPECT_EQ (image->getPixel (x, y), 0u) << x << "," << y;
            }
        }

    GuardedImage g (4, 4);
    g.image->fillCircle ({ 0, 0 }, 6, kInk);
    EXPECT_TRUE (g.guardsIntact());
    EXPECT_EQ (g.image->getPixel (3, 3), kInk);
}

TEST (ImageDrawing, RectangleThroughTheFramework)
{
    const std::uint32_t red = argb (255, 255, 0, 0), blue = argb (255, 0, 0, 255);

    auto image = blank (10, 10);
    // Fill comes before outline, then corner size and line width. Both corners are inclusive, so 2
    // to 6 covers five pixels each way.
    drawRectangle (*image, { 2, 2, 6, 6 }, red, blue, 0.0f, 1.0f);
    EXPECT_EQ (image->getPixel (2, 2), blue);      // outline on the border
    EXPECT_EQ (image->getPixel (6, 4), blue);
    EXPECT_EQ (image->getPixel (4, 4), red);       // fill inside
    EXPECT_EQ (image->getPixel (1, 1), 0u);
    EXPECT_EQ (image->getPixel (7, 7), 0u);        // the inclusive size, nothing beyond

    auto rounded = blank (20, 20);
    drawRectangle (*rounded, { 0, 0, 19, 19 }, red, blue, 6.0f, 2.0f);
    EXPECT_EQ (rounded->getPixel (10, 10), red);
    EXPECT_EQ (PackedArgb::getAlpha (rounded->getPixel (0, 0)), 0);   // the rounded corner stays clear

    // Translucent colours come back un-premultiplied.
    auto translucent = blank (4, 4);
    drawRectangle (*translucent, { 0, 0, 3, 3 }, argb (128, 0, 255, 0), argb (128, 0, 255, 0), 0.0f, 1.0f);
    // Premultiplied storage rounds colours to whole bytes, so dividing the alpha out again may
    // miss by a step or two.
    EXPECT_NEAR (PackedArgb::getAlpha (translucent->getPixel (1, 1)), 128, 1);
    EXPECT_NEAR (PackedArgb::getGreen (translucent->getPixel (1, 1)), 255, 2);
}
