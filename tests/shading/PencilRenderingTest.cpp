/*
 * Checks pencil drawing from the dab image up to whole stroke lists. The brush tests fix the size
 * and falloff of the dab; the rendering tests then stamp it alone, along strokes, through a paper
 * texture and with the wet brush, and finally generate paper grain. Strokes are drawn on opaque
 * white, so a result can be judged by counting pixels that are no longer white or by comparing it
 * word for word with a reference image.
 */
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "shading/SxStroke.h"
#include "shading/pencil/PencilRendering.h"
#include "shading/pencil/SxPencilBrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using PackedArgb::fromArgb;

namespace
{
    StrokePoint at (float x, float y) { StrokePoint p; p.x = x; p.y = y; return p; }

    // A blank image is not white, so it is filled first; marked() counts each pixel that differs
    // from exactly this opaque white, in alpha as well as in colour.
    SxRef<SxImageRgbaBytes> whitePaper (int w, int h)
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        image->fill (fromArgb (255, 255, 255, 255));
        return image;
    }

    /** Pixels that are no longer white. */
    int marked (const SxImageRgbaBytes& image)
    {
        int n = 0;
        for (std::size_t i = 0; i < image.getPixelCount(); ++i)
            n += image.pixels[i] != fromArgb (255, 255, 255, 255);
        return n;
    }

    std::vector<std::uint32_t> wordsOf (const SxImageRgbaBytes& image)
    {
        return { image.pixels, image.pixels + image.getPixelCount() };
    }
}

TEST (SxPencilBrush, DabSizesAndProfile)
{
    struct Case { float size; int side; };
    // The side is the size rounded up to whole pixels and at least 1, so 3.2 needs 4 and 0.005
    // still gets one pixel.
    for (const auto& c : { Case { 0.005f, 1 }, Case { 3.2f, 4 }, Case { 8.0f, 8 } })
    {
        SxPencilBrush brush (c.size, 1.0f, 1.0f);
        brush.buildImage();
        ASSERT_NE (brush.getImage(), nullptr);
        EXPECT_EQ (brush.getImage()->width, c.side) << c.size;
        EXPECT_EQ (brush.getImage()->height, c.side);
    }

    // Softness 1: ((R - d) / R)^4 from the centre (w / 2, h / 2).
    SxPencilBrush brush (8.0f, 1.0f, 1.0f);
    brush.buildImage();
    const auto* dab = brush.getImage();
    EXPECT_EQ (dab->pixels[4 * 8 + 4], 255);
    // At (5, 4) d is 1, so (3 / 4)^4 * 255 = 80.7 is cut to 80; at (6, 4) d is 2 and 15.9 becomes
    // 15. The point (0, 4) lies exactly on the radius and must be 0.
    for (const auto& p : { std::pair<int, int> { 5, 4 }, { 6, 4 }, { 6, 6 }, { 2, 4 }, { 0, 4 } })
    {
        const float d = std::hypot ((float) p.first - 4.0f, (float) p.second - 4.0f);
        const float v = d < 4.0f ? std::pow ((4.0f - d) / 4.0f, 4.0f) : 0.0f;
        EXPECT_EQ (dab->pixels[p.second * 8 + p.first], (int) (v * 255.0f)) << p.first << "," << p.second;
    }

    // The pencil rim is lower than the smooth rim of the plain brush.
    SxBrush plain (8.0f, 1.0f, 1.0f);
    plain.buildImage();
    EXPECT_LT (dab->pixels[4 * 8 + 6], plain.getImage()->pixels[4 * 8 + 6]);

    // New parameters take effect on the next build.
    brush.setParameters (3.0f, 0.0f, 0.5f);
    // Changing the parameters drops the old dab, so getImage() gives null until buildImage() has
    // run again.
    EXPECT_EQ (brush.getImage(), nullptr);
    brush.buildImage();
    EXPECT_EQ (brush.getImage()->width, 3);
    // Index 4 is the middle of the 3 x 3 dab, and the opacity of 0.5 gives 127.5, cut to 127.
    EXPECT_EQ (brush.getImage()->pixels[4], 127);
}

TEST (PencilRendering, TaperAndDabIndex)
{
    // The last of four dabs weighs (1 / 2)^2 and the last of five (1 / 3)^2, so the five-dab
    // stroke ends fainter.
    const float weights[] = { 1.0f, 1.0f, 1.0f, 0.25f };
    for (int j = 0; j < 4; ++j)
        EXPECT_FLOAT_EQ (pencilTaperWeight (j, 4), weights[j]);
    EXPECT_FLOAT_EQ (pencilTaperWeight (4, 5), 1.0f / 9.0f);

    struct Case { float angle; int index; };
    // Radians become whole degrees, cut toward zero, and are shifted by at most one turn before
    // being clamped to 0..359. So -0.1 is -5 and gives 355, 7.0 is 401 and gives 41, while 100 is
    // 5729, still far too large after one turn, and ends at 359. A NaN must give a usable index
    // too, here 0.
    for (const auto& c : { Case { -0.1f, 355 }, Case { 7.0f, 41 }, Case { 0.0f, 0 }, Case { 100.0f, 359 },
                           Case { -100.0f, 0 }, Case { std::nanf (""), 0 } })
        EXPECT_EQ (orientedDabIndex (c.angle), c.index) << c.angle;
}

TEST (PencilRendering, StampsAndStrokes)
{
    SxPencilBrush brush (5.0f, 0.0f, 1.0f);
    const std::uint32_t ink = fromArgb (255, 0, 0, 0);

    // One stamp: a hard 5 x 5 disc, its pixel (u, v) on (trunc(x - 2.5) + u, ...).
    auto one = whitePaper (20, 20);
    // trunc(10 - 2.5) is 7, so the dab covers columns 7 to 11 and pixel (8, 10) lies under dab
    // column 1.
    stampPencilDab (*one, at (10, 10), ink, brush, 1.0f, 0.0f, nullptr);
    EXPECT_EQ (one->getPixel (10, 10), ink);
    EXPECT_EQ (one->getPixel (8, 10), ink);
    EXPECT_EQ (one->getPixel (7, 10), fromArgb (255, 255, 255, 255));   // dab column 0 lies on the rim

    // A paper texture of 0 stamps nothing; gain scales the texture.
    auto paper = sxAdopt (SxImageAlphaByte::createBlank (4, 4));
    auto untouched = whitePaper (20, 20);
    // The high gain of 5 shows that no gain can lift a texture value of 0.
    stampPencilDab (*untouched, at (10, 10), ink, brush, 1.0f, 5.0f, paper.get());
    EXPECT_EQ (marked (*untouched), 0);
    paper->fill (200);
    auto half = whitePaper (20, 20);
    stampPencilDab (*half, at (10, 10), ink, brush, 1.0f, 0.35f, paper.get());   // p = 200 * 0.5 = 100
    // Black ink at strength 100 over white leaves 255 - 100 = 155.
    EXPECT_EQ (PackedArgb::getRed (half->getPixel (10, 10)), 255 - 100);

    struct Case { std::vector<StrokePoint> points; int stamps; };
    const Case cases[] = {
        { { at (10, 10) }, 1 },                                  // one point: stamped once
        { { at (3, 3), at (10, 10) }, 1 },                       // the first point is never stamped
        { { at (10, 10), at (10, 10), at (10, 10) }, 0 },        // repeated points draw nothing
    };
    for (const auto& c : cases)
    {
        auto drawn = whitePaper (20, 20), reference = whitePaper (20, 20);
        std::vector<SxStroke> strokes { SxStroke (c.points, ink, 1.0f) };
        // Resampling is off, so only the listed points can be stamped and the result can match a
        // single stamp exactly. With no stamps expected, the reference stays white.
        drawPencilStrokeList (*drawn, strokes, brush, 0.0f, nullptr, 1.0f, false);
        if (c.stamps == 1)
            stampPencilDab (*reference, c.points.back(), ink, brush, 1.0f, 0.0f, nullptr);
        EXPECT_EQ (wordsOf (*drawn), wordsOf (*reference)) << c.points.size();
    }

    // Paper strength 0 with a texture cuts the whole copy away; no strokes change nothing.
    auto canvas = whitePaper (20, 20);
    std::vector<SxStroke> strokes { SxStroke ({ at (2, 2), at (15, 12) }, ink, 1.0f) };
    // The paper still holds 200 from above, so it is the strength of 0 that removes the strokes.
    // The same 0 without a texture lets them through in the cases before.
    drawPencilStrokeList (*canvas, strokes, brush, 0.0f, paper.get(), 1.0f, true);
    EXPECT_EQ (marked (*canvas), 0);
    std::vector<SxStroke> none;
    drawPencilStrokeList (*canvas, none, brush, 0.5f, nullptr, 1.0f, true);
    EXPECT_EQ (marked (*canvas), 0);

    // The same strokes draw the same picture; resampling fills the line in.
    auto a = whitePaper (40, 40), b = whitePaper (40, 40);
    std::vector<SxStroke> list1 { SxStroke ({ at (2, 2), at (30, 35) }, ink, 1.0f), SxStroke ({ at (5, 30), at (35, 5) }, ink, 0.5f) };
    // Copied before the first draw, so nothing that draw does to its list can reach the second
    // one.
    auto list2 = list1;
    drawPencilStrokeList (*a, list1, brush, 0.0f, nullptr, 1.0f, true, 4);
    drawPencilStrokeList (*b, list2, brush, 0.0f, nullptr, 1.0f, true, 4);
    EXPECT_EQ (wordsOf (*a), wordsOf (*b));
    // A dab covers at most 25 pixels, so stamping only the two stroke ends would mark no more than
    // 50; passing 150 needs dabs along the lines.
    EXPECT_GT (marked (*a), 150);

    // Oriented strokes stamp the brush's dab with the taper.
    auto oriented = whitePaper (40, 40);
    std::vector<SxStroke> list3 { SxStroke ({ at (2, 2), at (30, 35) }, ink, 1.0f) };
    drawOrientedPencilStrokeList (*oriented, list3, brush, true);
    EXPECT_GT (marked (*oriented), 150);
}

TEST (PencilRendering, WetBrushAndPaperGrain)
{
    SxPencilBrush brush (6.0f, 0.5f, 1.0f);
    auto target = whitePaper (30, 30);
    // Five points is the longest stroke that still draws nothing. The target therefore stays white
    // and can serve the longer stroke below.
    std::vector<SxStroke> shortStrokes { SxStroke ({ at (2, 2), at (4, 4), at (6, 6), at (8, 8), at (10, 10) },
                                                   fromArgb (255, 200, 0, 0), 1.0f) };
    drawWetBrushStrokeList (*target, shortStrokes, brush, 1.0f, 3, false, 0.5f);
    EXPECT_EQ (marked (*target), 0);   // five points or fewer draw nothing

    std::vector<StrokePoint> line;
    for (int i = 0; i < 12; ++i)
        line.push_back (at (3.0f + 2.0f * (float) i, 15.0f));
    std::vector<SxStroke> longStrokes { SxStroke (line, fromArgb (255, 200, 0, 0), 1.0f) };
    drawWetBrushStrokeList (*target, longStrokes, brush, 1.0f, 3, false, 0.5f);
    EXPECT_GT (marked (*target), 20);
    // The pixel lies between the points at x = 11 and x = 13. Red ink over white takes more from
    // green than from red, so the order of the channels proves the colour arrived.
    EXPECT_GT (PackedArgb::getRed (target->getPixel (12, 15)), PackedArgb::getGreen (target->getPixel (12, 15)));

    auto grain = sxAdopt (SxImageAlphaByte::createBlank (64, 48));
    auto again = sxAdopt (SxImageAlphaByte::createBlank (64, 48));
    paperGrainImage (*grain, 5, 1.0f);
    paperGrainImage (*again, 5, 1.0f);
    EXPECT_TRUE (std::equal (grain->pixels, grain->pixels + 64 * 48, again->pixels));
    int lowest = 255, highest = 0;
    for (int i = 0; i < 64 * 48; ++i)
    {
        lowest = std::min (lowest, (int) grain->pixels[i]);
        highest = std::max (highest, (int) grain->pixels[i]);
    }
    EXPECT_LT (lowest, highest);

    // Another size or seed makes fresh grain; the first comes back the same afterwards.
    auto other = sxAdopt (SxImageAlphaByte::createBlank (32, 32));
    // Requests for another size and another seed come between the equal ones, so the last
    // comparison shows that the grain does not depend on what was asked for before.
    paperGrainImage (*other, 5, 1.0f);
    auto reseeded = sxAdopt (SxImageAlphaByte::createBlank (64, 48));
    paperGrainImage (*reseeded, 6, 1.0f);
    EXPECT_FALSE (std::equal (grain->pixels, grain->pixels + 64 * 48, reseeded->pixels));
    paperGrainImage (*again, 5, 1.0f);
    EXPECT_TRUE (std::equal (grain->pixels, grain->pixels + 64 * 48, again->pixels));
}
