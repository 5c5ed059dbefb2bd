/*
 * Exercises the hatched, toned and outline pencil sketches on a generated two-tone drawing. Most
 * checks start from a fresh white page, run a sketch on it with fixed settings, then either
 * compare whole buffers byte for byte or sort the darkened pixels by their distance from the
 * drawing's dark shapes. The outline strokes are also checked as a list, before anything is
 * painted, for their count, colour, diameter and position.
 */
#include "optional/imaging/pencil/PencilSketch.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "shading/SxStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

/* Pencil sketches on small drawings: strokes land where the drawing has lines, the
   same inputs give the same bytes, the destination may be the source, and inputs that
   cannot leave a mark leave the destination alone. */
namespace pencilsketchtest
{
    using PackedArgb::fromArgb;

    /** A light page with a dark ring and a dark bar, the shapes a sketch picks up. */
    SxRef<SxImageRgbaBytes> drawing (int w, int h)
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Both shapes scale with the picture. At 160 x 120 the ring is centred on (56, 60)
                // with radius 36 and is about 5 pixels thick, and the bar spans roughly columns
                // 104 to 120 and rows 18 to 102.
                const float r = std::hypot ((float) x - w * 0.35f, (float) y - h * 0.5f);
                const bool ring = std::abs (r - h * 0.3f) < 2.5f;
                const bool bar = x > w * 0.65f && x < w * 0.75f && y > h * 0.15f && y < h * 0.85f;
                // The two tones must stay on either side of the red limit of 100 by which marksOf
                // recognises a dark shape.
                const std::uint8_t v = ring || bar ? 30 : 225;
                image->setPixel (fromArgb (255, v, v, (std::uint8_t) (v + 10)), x, y);
            }
        return image;
    }

    SxRef<SxImageRgbaBytes> whitePage (int w, int h)
    {
        auto page = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        page->fill (fromArgb (255, 255, 255, 255));
        return page;
    }

    bool sameBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        // The sizes are compared first, so the memcmp length taken from the first picture also
        // fits the second.
        return a.width == b.width && a.height == b.height
               && std::memcmp (a.pixels, b.pixels, a.getPixelCount() * sizeof (std::uint32_t)) == 0;
    }

    /** Pixels noticeably darker than white, counted near the drawing's dark shapes and away from them. */
    struct Marks { int nearLines = 0; int elsewhere = 0; };
    Marks marksOf (const SxImageRgbaBytes& page, const SxImageRgbaBytes& source)
    {
        Marks marks;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
            {
                // Only red is tested: a white page has to lose at least 55 levels before a pixel
                // counts as a mark.
                if (PackedArgb::getRed (page.getPixel (x, y)) > 200)
                    continue;
                bool near = false;
                // Searches a 13 x 13 square and stops at the first dark source pixel. The isInside
                // test has to come first, since the square hangs over the border for pixels near
                // an edge.
                for (int dy = -6; dy <= 6 && ! near; ++dy)
                    for (int dx = -6; dx <= 6 && ! near; ++dx)
                        near = source.isInside (x + dx, y + dy) && PackedArgb::getRed (source.getPixel (x + dx, y + dy)) < 100;
                (near ? marks.nearLines : marks.elsewhere)++;
            }
        return marks;
    }

    PencilSketchSettings settings()
    {
        PencilSketchSettings s;
        s.density = 100;
        s.seed = 3;
        s.size = 3.0f;
        s.paperStrength = 0.0f;
        return s;
    }
}

using namespace pencilsketchtest;

TEST (PencilSketch, HatchedSketchDrawsTheDrawingsLinesTheSameTwice)
{
    const auto source = drawing (160, 120);
    const PencilHatching hatching { 12.0f, 0.5f, 30.0f };

    auto first = whitePage (160, 120);
    drawPencilHatchedSketch (*source, *first, settings(), hatching);
    auto again = whitePage (160, 120);
    drawPencilHatchedSketch (*source, *again, settings(), hatching);
    EXPECT_TRUE (sameBytes (*first, *again));

    const auto marks = marksOf (*first, *source);
    EXPECT_GT (marks.nearLines, 150);
    // Integer division: with 151 marks near the lines, at most 36 may lie elsewhere.
    EXPECT_LT (marks.elsewhere, marks.nearLines / 4);

    // The toned sketch is the hatched one without the (white) hatching.
    auto toned = whitePage (160, 120);
    drawPencilTonedSketch (*source, *toned, settings());
    EXPECT_GT (marksOf (*toned, *source).nearLines, 150);
}

TEST (PencilSketch, DestinationMayBeTheSource)
{
    const PencilHatching hatching { 12.0f, 0.5f, 30.0f };
    const auto original = drawing (120, 90);

    auto separate = whitePage (120, 90);
    // The in-place run below starts with the drawing already in its destination, so this page
    // needs the same pixels for the results to be comparable.
    separate->copyPixelsFrom (*original);
    drawPencilHatchedSketch (*original, *separate, settings(), hatching);

    auto same = sxAdopt (original->clone());
    drawPencilHatchedSketch (*same, *same, settings(), hatching);
    EXPECT_TRUE (sameBytes (*same, *separate));
    // Without this, two calls that drew nothing would also pass the comparison above.
    EXPECT_FALSE (sameBytes (*same, *original));
}

TEST (PencilSketch, InputsThatLeaveNoMarkLeaveTheDestination)
{
    const auto source = drawing (64, 48);
    const PencilHatching hatching { 12.0f, 0.5f, 30.0f };

    for (float size : { 0.0f, 0.6f, -3.0f, std::nanf ("") })
    {
        // Both sketches share this page, so a mark from either one fails the check for that size.
        auto page = whitePage (64, 48);
        auto s = settings();
        s.size = size;
        drawPencilHatchedSketch (*source, *page, s, hatching);
        drawPencilOutlineSketch (*source, *page, s, fromArgb (255, 0, 0, 0), 0.5f);
        EXPECT_TRUE (sameBytes (*page, *whitePage (64, 48))) << "size " << size;
    }

    auto empty = sxAdopt (SxImageRgbaBytes::createBlank (0, 0));
    auto page = whitePage (64, 48);
    drawPencilHatchedSketch (*empty, *page, settings(), hatching);
    // An empty destination only has to be survived; the check below covers the page, which the
    // empty source must leave white.
    drawPencilHatchedSketch (*source, *empty, settings(), hatching);
    EXPECT_TRUE (sameBytes (*page, *whitePage (64, 48)));

    std::vector<SxStroke> strokes;
    collectPencilOutlineStrokes (*empty, strokes, 100, 0, 3.0f, 0, 0.5f);
    EXPECT_TRUE (strokes.empty());
}

TEST (PencilSketch, OutlinesAreFoundAtTheWorkingSizeAndMappedBack)
{
    struct Case { int w, h; float workingW, workingH; };
    // The longer side always becomes 1501, even for small pictures. The other side fits 1500 x
    // short / long, cut to a whole number, plus 1: for 7 x 3000 that is 3.5, cut to 3, giving 4.
    const Case cases[] = { { 3000, 2000, 1501, 1001 }, { 2000, 3000, 1001, 1501 }, { 1500, 1500, 1501, 1501 },
                           { 100, 50, 1501, 751 }, { 7, 3000, 4, 1501 } };
    for (const auto& c : cases)
    {
        const auto size = pencilOutlineWorkingSize (c.w, c.h);
        EXPECT_EQ (size.x, c.workingW) << c.w << " x " << c.h;
        EXPECT_EQ (size.y, c.workingH) << c.w << " x " << c.h;
    }

    const auto source = drawing (150, 100);
    // Starts with one default stroke to show that new ones are appended, which is why the loop
    // below begins at 1.
    std::vector<SxStroke> strokes (1);
    const auto colour = fromArgb (255, 40, 50, 60);
    collectPencilOutlineStrokes (*source, strokes, 100, 1, 4.0f, colour, 0.8f);
    ASSERT_GT (strokes.size(), 5u);
    EXPECT_EQ (strokes[0].colour(), 0xFFFFFFFFu);   // what the list held is left alone
    for (std::size_t i = 1; i < strokes.size(); ++i)
    {
        EXPECT_EQ (strokes[i].colour(), colour);
        // The diameter is given at the working size and shrinks with the mapping back: 4 x 150 /
        // 1501 is about 0.4 pixels.
        EXPECT_NEAR (strokes[i].diameter(), 4.0f * 150.0f / 1501.0f, 1.0e-3f);
        for (const auto& p : strokes[i].points)
        {
            // Points may overshoot the 150 x 100 picture by less than 2 pixels on each side;
            // coordinates left at the working size would run far beyond that.
            ASSERT_GT (p.x, -2.0f);
            ASSERT_LT (p.x, 152.0f);
            ASSERT_GT (p.y, -2.0f);
            ASSERT_LT (p.y, 102.0f);
        }
    }
}
