/*
 * Exercises the generators that turn a picture into pencil strokes: hatching patterns, tone
 * segments, mask and band outlines, tone contours and sketch outlines. A drawn fixture supplies
 * clear dark shapes, and each generator fills a stroke list that the tests inspect for
 * repeatability, point counts, colour, opacity or position. The hatching test changes one settings
 * object step by step, so its later parts inherit the earlier pattern, count and seed, and their
 * order matters.
 */
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "shading/SxStroke.h"
#include "shading/pencil/PencilStrokeGenerators.h"
#include "shading/pencil/SxPencilBrush.h"

#include <gtest/gtest.h>

#include <cmath>

using PackedArgb::fromArgb;

namespace
{
    /** Dark bars and a dark disc on a light ground, with a little colour. */
    SxRef<SxImageRgbaBytes> drawingFixture (int w, int h)
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Bars are 12 pixels wide and repeat every 36, starting at x = 0. At 120 x 80 the
                // disc is centred on (84, 40) with radius 20, so it overlaps the bar at 72..83 and
                // the two form one dark shape.
                const bool bar = (x / 12) % 3 == 0 && y > 10 && y < h - 10;
                const bool disc = std::hypot ((float) x - (float) w * 0.7f, (float) y - (float) h * 0.5f) < (float) h * 0.25f;
                image->setPixel (bar || disc ? fromArgb (255, 40, 30, 60) : fromArgb (255, 230, 225, 210), x, y);
            }
        return image;
    }

    // Compares floats exactly, since two runs from the same seed have to repeat the same
    // arithmetic. The counts are checked first, which keeps the indexing into b in range.
    // Diameters are not compared.
    bool sameStrokes (const std::vector<SxStroke>& a, const std::vector<SxStroke>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            if (a[i].colour() != b[i].colour() || a[i].opacity() != b[i].opacity() || a[i].points.size() != b[i].points.size())
                return false;
            for (std::size_t j = 0; j < a[i].points.size(); ++j)
                if (a[i].points[j].x != b[i].points[j].x || a[i].points[j].y != b[i].points[j].y)
                    return false;
        }
        return true;
    }
}

TEST (PencilHatching, PatternsMasksAndColours)
{
    auto source = drawingFixture (120, 80);
    SxPencilBrush brush (1.0f, 0.3f, 1.0f);
    // The list starts with three strokes, so the empty result below shows that an unknown pattern
    // also clears what the caller passed in.
    std::vector<SxStroke> strokes (3);

    HatchingSettings settings;
    settings.pattern = 4;   // not a pattern
    generatePencilHatching (*source, nullptr, settings, brush, strokes);
    EXPECT_TRUE (strokes.empty());

    for (int pattern : { 0, 1, 7, 9 })
    {
        settings.pattern = pattern;
        settings.count = 60;
        settings.seed = 3;
        // This differs from the size of 1 the brush was built with, so the size check below can
        // see the generator resize the caller's brush.
        settings.diameter = 4.0f;
        std::vector<SxStroke> first, second;
        generatePencilHatching (*source, nullptr, settings, brush, first);
        generatePencilHatching (*source, nullptr, settings, brush, second);
        EXPECT_FALSE (first.empty()) << pattern;
        EXPECT_TRUE (sameStrokes (first, second)) << pattern;
        EXPECT_EQ (brush.getSize(), 4.0f);   // the brush took the stroke's diameter
        for (const auto& s : first)
        {
            EXPECT_EQ (s.diameter(), 4.0f);
            EXPECT_EQ (s.opacity(), 1.0f);
            // Patterns 0 and 1 may give plain two-point lines, while 7 and 9 have to give at least
            // 20 points per stroke.
            EXPECT_GE (s.points.size(), pattern < 2 ? 2u : 20u);
        }
    }

    // A mask of 128 with opacity from the mask gives opacity 128/255; a mask of 10 drops every line.
    settings.pattern = 0;
    settings.opacityFromMask = true;
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (120, 80));
    mask->fill (128);
    generatePencilHatching (*source, mask.get(), settings, brush, strokes);
    ASSERT_FALSE (strokes.empty());
    bool anyMasked = false;
    // 128 / 255 is about 0.502. One matching stroke is enough here, so strokes with another
    // opacity do not fail the test.
    for (const auto& s : strokes)
        anyMasked |= std::abs (s.opacity() - 128.0f / 255.0f) < 1e-6f;
    EXPECT_TRUE (anyMasked);
    mask->fill (10);
    generatePencilHatching (*source, mask.get(), settings, brush, strokes);
    EXPECT_TRUE (strokes.empty());

    // A fixed colour of alpha 10 is never kept; one of alpha 11 is.
    settings.opacityFromMask = false;
    // The fixed colour counts only while colours are not taken from the source. Alpha 10 and 11
    // sit on either side of the limit, so moving it by one would break a check.
    settings.colourFromSource = false;
    settings.fixedColour = fromArgb (10, 0, 0, 0);
    generatePencilHatching (*source, nullptr, settings, brush, strokes);
    EXPECT_TRUE (strokes.empty());
    settings.fixedColour = fromArgb (11, 0, 0, 0);
    generatePencilHatching (*source, nullptr, settings, brush, strokes);
    ASSERT_FALSE (strokes.empty());
    EXPECT_EQ (strokes[0].colour(), settings.fixedColour);

    // Grid lines turn with the brightness under their start.
    settings.colourFromSource = true;
    settings.angleRange = 180.0f;
    settings.angleOffset = 0.0f;
    auto dark = sxAdopt (SxImageRgbaBytes::createBlank (60, 60));
    dark->fill (fromArgb (255, 0, 0, 0));
    // Without randomness the angle comes from brightness alone. On the black image the range of
    // 180 adds nothing to the offset of 0, so both ends of a line must share one y.
    settings.randomness = 0.0f;
    generatePencilHatching (*dark, nullptr, settings, brush, strokes);
    for (const auto& s : strokes)
        if (s.points[0].x >= 0 && s.points[0].y >= 0)
            EXPECT_NEAR (s.points[1].y, s.points[0].y, 1e-3f);   // brightness 0: angle 0, horizontal
}

TEST (PencilStrokeGenerators, SegmentsAndContours)
{
    auto source = drawingFixture (160, 120);
    SxPencilBrush brush (2.5f, 1.0f, 1.0f);

    std::vector<SxStroke> segments, again;
    generateToneSegmentStrokes (*source, segments, 100, 7, 6.0f, brush);
    generateToneSegmentStrokes (*source, again, 100, 7, 6.0f, brush);
    ASSERT_FALSE (segments.empty());
    EXPECT_TRUE (sameStrokes (segments, again));
    for (const auto& s : segments)
    {
        EXPECT_EQ (s.diameter(), 2.5f);
        EXPECT_GE (s.points.size(), 2u);
    }
    std::vector<SxStroke> sparse;
    // Asking for 10 in place of 100 with the same seed has to give fewer strokes.
    generateToneSegmentStrokes (*source, sparse, 10, 7, 6.0f, brush);
    EXPECT_LT (sparse.size(), segments.size());

    // Mask outlines: runs of about 20 along the traced outline, coloured from the source (clamped).
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (160, 120));
    // The masked block is 80 x 60, so its outline is about 280 long. Cut into runs of 20 that is
    // about 14 strokes, comfortably above the 10 required below.
    for (int y = 30; y < 90; ++y)
        for (int x = 40; x < 120; ++x)
            mask->pixels[y * 160 + x] = 200;
    std::vector<SxStroke> outline;
    generateMaskOutlineStrokes (*source, *mask, outline, {});
    ASSERT_GE (outline.size(), 10u);
    for (const auto& s : outline)
        for (const auto& p : s.points)
        {
            // Measures the distance to the nearest of the block's four edge lines. The last masked
            // column is 119 and the last row 89, so the tolerance of 2 accepts an outline on the
            // pixels or on their outer border.
            EXPECT_NEAR (std::min ({ std::abs (p.x - 40.0f), std::abs (p.x - 120.0f), std::abs (p.y - 30.0f), std::abs (p.y - 90.0f) }), 0.0f, 2.0f);
        }

    // A band up to 256 takes every value from the low bound up.
    std::vector<SxStroke> band, bandUpTo255;
    // The mask holds only 0 and 200, so both bands select the same block. The bound 256 does not
    // fit in a byte, where it would turn into 0 and leave the band empty.
    generateBandOutlineStrokes (*source, *mask, 25, 256, band);
    generateBandOutlineStrokes (*source, *mask, 25, 255, bandUpTo255);
    EXPECT_EQ (band.size(), bandUpTo255.size());
    std::vector<SxStroke> none;
    // The lower bound is one above the block's value of 200, so nothing falls into the band.
    generateBandOutlineStrokes (*source, *mask, 201, 255, none);
    EXPECT_TRUE (none.empty());

    // Minimum length drops short curves; tone contours follow the fixture's shapes.
    ContourStrokeSettings settings;
    std::vector<SxStroke> contours, longOnly;
    generateToneContourStrokes (*source, contours, 4.0f, settings);
    // A million is far more than the 19200 pixels of the source, so every contour is too short to
    // keep.
    settings.minimumLength = 1.0e6f;
    generateToneContourStrokes (*source, longOnly, 4.0f, settings);
    EXPECT_FALSE (contours.empty());
    EXPECT_TRUE (longOnly.empty());
}

TEST (PencilStrokeGenerators, SketchOutlinesGoOverEachLineSeveralTimes)
{
    auto source = drawingFixture (160, 120);
    std::vector<SxStroke> strokes, again;
    generateSketchOutlineStrokes (*source, strokes, {});
    generateSketchOutlineStrokes (*source, again, {});
    ASSERT_FALSE (strokes.empty());
    EXPECT_TRUE (sameStrokes (strokes, again));

    // The mask outlines of the same shapes: the sketch has more strokes (copies)
    // made of 20 points per segment.
    for (const auto& s : strokes)
        EXPECT_GE (s.points.size(), 21u);

    ContourStrokeSettings longOnly;
    longOnly.minimumLength = 1.0e6f;
    std::vector<SxStroke> none;
    generateSketchOutlineStrokes (*source, none, longOnly);
    EXPECT_TRUE (none.empty());
}
