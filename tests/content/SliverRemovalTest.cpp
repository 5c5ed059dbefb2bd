#include "content/BrushSheetDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    /** A dry, ragged brush: its tail breaks into single bristles and threads of paint. */
    BrushSheetSpec raggedSheet (StrokeShape shape, int smallestFragment)
    {
        BrushSheetSpec spec;
        spec.name = "Ragged";
        spec.width = 256;
        spec.height = 128;
        spec.cellWidth = 128;
        spec.cellHeight = 64;
        StrokeLook l;
        l.shape = shape;
        l.bristles = 40.0f;
        l.streaks = 0.65f;
        l.dryBrush = 0.8f;
        l.edgeRough = 0.6f;
        spec.looks = { l };
        spec.seed = 5;
        spec.smallestFragment = smallestFragment;
        return spec;
    }

    std::uint8_t coverageAt (const BrushSheet& sheet, int x, int y)
    {
        return sheet.colour.pixel (x, y)[3];
    }

    /** Whether some width x width square inside the frame holds the pixel and has at
        least its coverage everywhere: the pixel belongs to a part of the mark that
        wide, not to a sliver. */
    bool liesInWidePart (const BrushSheet& sheet, const BrushFrameRect& f, int x, int y, int width)
    {
        const int c = coverageAt (sheet, x, y);
        for (int top = std::max (f.y, y - width + 1); top <= std::min (y, f.y + f.height - width); ++top)
            for (int left = std::max (f.x, x - width + 1); left <= std::min (x, f.x + f.width - width); ++left)
            {
                bool whole = true;
                for (int sy = top; sy < top + width && whole; ++sy)
                    for (int sx = left; sx < left + width && whole; ++sx)
                        whole = coverageAt (sheet, sx, sy) >= c;
                if (whole)
                    return true;
            }
        return false;
    }

    /** Pixels of paint that lie in no square of the width, over the sheet's frames. */
    int sliverPixels (const BrushSheet& sheet, int width)
    {
        int count = 0;
        for (const auto& f : sheet.frames)
            for (int y = f.y; y < f.y + f.height; ++y)
                for (int x = f.x; x < f.x + f.width; ++x)
                    if (coverageAt (sheet, x, y) > 0 && ! liesInWidePart (sheet, f, x, y, width))
                        ++count;
        return count;
    }
}

// Marks drawn with a smallest fragment keep no sliver of paint narrower than it (a
// lone bristle's tip becomes a light scratch over dark paint at a large painting's
// size), for every kind of ragged mark. Paint is only taken away: every pixel of a
// part that wide keeps its coverage, tone and height exactly, the body of the marks
// stays, and the height goes with the coverage taken.
TEST (ContentDrawing, MarksKeepNoSliverThinnerThanTheSmallestFragmentAndTheirBodyAsDrawn)
{
    constexpr int fragment = 5;
    for (const auto shape : { StrokeShape::flat, StrokeShape::splotch, StrokeShape::round })
    {
        SCOPED_TRACE ((int) shape);
        const auto plain = BrushSheetDrawing::drawSheet (raggedSheet (shape, 0));
        const auto opened = BrushSheetDrawing::drawSheet (raggedSheet (shape, fragment));
        ASSERT_EQ (plain.frames.size(), opened.frames.size());

        EXPECT_GT (sliverPixels (plain, fragment), 50) << "the ragged brush leaves no sliver to take";
        EXPECT_EQ (sliverPixels (opened, fragment), 0);

        long long plainCoverage = 0, openedCoverage = 0;
        for (const auto& f : plain.frames)
            for (int y = f.y; y < f.y + f.height; ++y)
                for (int x = f.x; x < f.x + f.width; ++x)
                {
                    const auto* a = plain.colour.pixel (x, y);
                    const auto* b = opened.colour.pixel (x, y);
                    plainCoverage += a[3];
                    openedCoverage += b[3];
                    const float ha = plain.height.at (x, y), hb = opened.height.at (x, y);
                    if (a[3] > 0 && liesInWidePart (plain, f, x, y, fragment))
                    {
                        ASSERT_TRUE (std::equal (a, a + 4, b)) << "at " << x << ", " << y;
                        ASSERT_EQ (ha, hb) << "at " << x << ", " << y;
                        continue;
                    }
                    ASSERT_LE (b[3], a[3]) << "at " << x << ", " << y;
                    ASSERT_LE (std::abs (hb), std::abs (ha)) << "at " << x << ", " << y;
                    if (b[3] == 0 && a[3] > 0)
                        ASSERT_EQ (hb, 0.0f) << "at " << x << ", " << y;
                }
        // The body of the marks stays.
        EXPECT_GT ((double) openedCoverage, 0.7 * (double) plainCoverage);
    }
}
