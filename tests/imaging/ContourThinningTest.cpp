/*
 * Runs edge detection and thinning on small synthetic images and compares the results with values
 * that can be worked out by hand. The detection tests share a brightness table and a run object
 * that owns the image, response and mark buffers, which go to the functions as raw pointers with
 * the width and height. Detection fills responses and marks; thinning then reads the responses and
 * rewrites the marks in place, and drawing turns marks into black pixels. A mark below 8 is an
 * edge point throughout. The last tests work on whole images instead: one draws thin edges in a
 * single call, the others thin bright lines through a lookup table and an image function.
 */
#include "imaging/ContourThinning.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace filtertest;

namespace
{
    /** Grey bytes, responses and marks of one SUSAN run. */
    struct SusanRun
    {
        // Must stay declared before the vectors: members are initialised in declaration order, and
        // the vector sizes are computed from w and h.
        int w, h;
        std::vector<std::uint8_t> image, marks;
        std::vector<int> response;

        // Marks start at 100, above the edge limit of 8, so a cell that nobody writes counts as
        // background. The thinning tests rely on this, as they set only a few marks by hand and
        // run no detection first.
        SusanRun (int width, int height) : w (width), h (height), image ((std::size_t) (w * h), 0),
                                           marks ((std::size_t) (w * h), 100), response ((std::size_t) (w * h), 0) {}

        // Row-major access without a bounds check: x == w lands on the first pixel of the next
        // row.
        std::uint8_t& pixel (int x, int y) { return image[(std::size_t) (y * w + x)]; }
        std::uint8_t& mark (int x, int y) { return marks[(std::size_t) (y * w + x)]; }
        int& resp (int x, int y) { return response[(std::size_t) (y * w + x)]; }

        /** Positions (x, y) of every edge point. */
        std::set<std::pair<int, int>> marked() const
        {
            std::set<std::pair<int, int>> s;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (marks[(std::size_t) (y * w + x)] < 8)
                        s.insert ({ x, y });
            return s;
        }
    };

    using Points = std::set<std::pair<int, int>>;

    // Each call fills a fresh table, so two forms can be compared side by side. The result is
    // indexed with signed brightness differences, from -256 to 256 in these tests.
    SusanBrightnessTable tableOf (int threshold, int form)
    {
        SusanBrightnessTable t;
        susanBrightnessTable (t, threshold, form);
        return t;
    }
}

TEST (ContourThinning, BrightnessTable)
{
    // The expected values follow 100 * exp(-(k / 20)^form), cut to an integer. For k = 25, form 6
    // gives 1.25^6 = 3.81 and so 2, while form 2 gives 1.5625 and so 20. Even powers make the
    // table symmetric in k.
    const auto six = tableOf (20, 6), two = tableOf (20, 2);
    // (k, form 6, form 2)
    const struct { int k, six, two; } cases[] = {
        { 0, 100, 100 }, { 20, 36, 36 }, { -20, 36, 36 }, { 10, 98, 77 }, { 25, 2, 20 },
        { 31, 0, 9 }, { -31, 0, 9 }, { 256, 0, 0 }, { -256, 0, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (six[c.k], c.six) << c.k;
        EXPECT_EQ (two[c.k], c.two) << c.k;
    }
    for (int k = 31; k <= 256; ++k)
        ASSERT_EQ (six[k], 0) << k;
    EXPECT_EQ (six.block.size(), 516u);
}

TEST (ContourThinning, FlatImagesHaveNoEdges)
{
    const auto table = tableOf (20, 6);
    SusanRun small (12, 10), wide (14, 14);
    // With one grey value everywhere, each difference is 0 and each compared pixel adds the full
    // 100, so the sum lies above the limit and no response is left.
    std::fill (small.image.begin(), small.image.end(), 90);
    std::fill (wide.image.begin(), wide.image.end(), 90);
    susanEdgesSmall (small.image.data(), small.response.data(), small.marks.data(), table, 0, 12, 10);
    susanEdges (wide.image.data(), wide.response.data(), wide.marks.data(), table, 2650, 14, 14);

    EXPECT_EQ (small.response, std::vector<int> (120, 0));   // n = 100 + 8 * 100 > 730
    EXPECT_TRUE (small.marked().empty());
    EXPECT_EQ (wide.response, std::vector<int> (196, 0));    // n = 3700 > 2650
    EXPECT_TRUE (wide.marked().empty());
}

TEST (ContourThinning, StepEdgesAndLines)
{
    // A difference of 150 at threshold 20 weighs 0 and equal pixels weigh 100, so the sums n below
    // are plain counts times 100.
    const auto table = tableOf (20, 6);

    // (a) 3 x 3 form, step from 50 to 200 between columns 7 and 8: responses 130 on
    // both sides, the gradient test marks the brighter side (1) on rows 2 .. h - 3.
    // (b) the same on a one-pixel line of 200: the symmetry test marks the line (2).
    // (c) the 37-pixel form with a step between columns 9 and 10: responses 450 on both
    // sides (21 similar pixels), column 10 marked on rows 4 .. h - 5.
    for (bool transposed : { false, true })
    {
        SCOPED_TRACE (transposed ? "horizontal" : "vertical");
        // Turns (along the edge, across the edge) into (x, y), so one set of expectations serves
        // both the vertical and the horizontal edge.
        auto at = [&] (int along, int across) { return transposed ? std::make_pair (along, across) : std::make_pair (across, along); };

        SusanRun step (16, 16), line (16, 16), wide (20, 20);
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b)
            {
                const auto p = at (a, b);
                step.pixel (p.first, p.second) = b < 8 ? 50 : 200;
                line.pixel (p.first, p.second) = b == 8 ? 200 : 50;
            }
        for (int a = 0; a < 20; ++a)
            for (int b = 0; b < 20; ++b)
            {
                const auto p = at (a, b);
                wide.pixel (p.first, p.second) = b < 10 ? 50 : 200;
            }

        susanEdgesSmall (step.image.data(), step.response.data(), step.marks.data(), table, 0, 16, 16);
        susanEdgesSmall (line.image.data(), line.response.data(), line.marks.data(), table, 0, 16, 16);
        susanEdges (wide.image.data(), wide.response.data(), wide.marks.data(), table, 2650, 20, 20);

        const auto q7 = at (5, 7), q8 = at (5, 8), q6 = at (5, 6);
        // On either side of the step 5 of the 8 neighbours are similar: n = 100 + 500 = 600, and
        // 730 - 600 = 130.
        EXPECT_EQ (step.resp (q7.first, q7.second), 130);
        EXPECT_EQ (step.resp (q8.first, q8.second), 130);
        // One column further away all 8 neighbours are similar, so n = 900 exceeds 730 and the
        // response is 0.
        EXPECT_EQ (step.resp (q6.first, q6.second), 0);
        // A pixel on the line has only its 2 neighbours along the line in common: n = 300, and 730
        // - 300 = 430.
        EXPECT_EQ (line.resp (q8.first, q8.second), 430);
        EXPECT_EQ (line.resp (q7.first, q7.second), 130);
        const auto w9 = at (8, 9), w10 = at (8, 10), w8 = at (8, 8);
        // The 21 similar pixels and the centre give n = 2200, and 2650 - 2200 = 450. At column 8
        // one more mask column of 7 pixels is similar, so n = 2900 passes the limit and the
        // response is 0.
        EXPECT_EQ (wide.resp (w9.first, w9.second), 450);
        EXPECT_EQ (wide.resp (w10.first, w10.second), 450);
        EXPECT_EQ (wide.resp (w8.first, w8.second), 0);

        Points stepExpected, lineExpected, wideExpected;
        // Rows 2 to 16 - 3 = 13; the wide image below uses 4 to 20 - 5 = 15. Comparing whole sets
        // also proves that nothing else is marked, such as the darker side with its equal
        // response.
        for (int a = 2; a <= 13; ++a)
        {
            stepExpected.insert (at (a, 8));
            lineExpected.insert (at (a, 8));
        }
        for (int a = 4; a <= 15; ++a)
            wideExpected.insert (at (a, 10));

        EXPECT_EQ (step.marked(), stepExpected);
        EXPECT_EQ (line.marked(), lineExpected);
        EXPECT_EQ (wide.marked(), wideExpected);
        // Step and line mark the same positions, so only the mark value shows which test, gradient
        // (1) or symmetry (2), placed them.
        EXPECT_EQ (step.mark (q8.first, q8.second), 1);
        EXPECT_EQ (line.mark (q8.first, q8.second), 2);
        EXPECT_EQ (wide.mark (w10.first, w10.second), 1);
    }
}

TEST (ContourThinning, ThinningCases)
{
    // Each case: marks (x, y, mark), responses (x, y, value), expected marks afterwards.
    struct Mark { int x, y, v; };
    // Unlisted cells have response 0 and mark 100, so a line does not grow towards them. In the
    // second case the opposite cell weighs 10 x 4 = 40 against 13 x 3 = 39 for the diagonal; in
    // the third, 14 x 3 = 42 wins instead. For the two-corner cases, a middle response of 8
    // against the point's 10 is enough to move it, and 7 is not.
    const struct { const char* name; std::vector<Mark> marks, responses, expected; } cases[] = {
        { "a lone point is removed", { { 8, 8, 1 } }, { { 8, 8, 50 } }, {} },
        // (9, 8) gets mark 4; as the new end it extends once more, to its north (13 x 2),
        // with mark 5.
        { "a line end extends away from its neighbour (opposite x4 beats side x3)",
          { { 7, 8, 1 }, { 8, 8, 1 } }, { { 7, 8, 50 }, { 8, 8, 50 }, { 9, 8, 10 }, { 9, 7, 13 } },
          { { 7, 8, 1 }, { 8, 8, 1 }, { 9, 8, 4 }, { 9, 7, 5 } } },
        { "a line end extends diagonally when that cell weighs more, and the scan goes back",
          { { 7, 8, 1 }, { 8, 8, 1 } }, { { 7, 8, 50 }, { 8, 8, 50 }, { 9, 8, 10 }, { 9, 7, 14 } },
          { { 7, 8, 1 }, { 8, 8, 1 }, { 9, 7, 4 } } },
        { "two corners on one side pull the point into line",
          { { 7, 7, 1 }, { 9, 7, 1 }, { 8, 8, 2 } }, { { 8, 8, 10 }, { 8, 7, 8 } },
          { { 7, 7, 1 }, { 8, 7, 3 }, { 9, 7, 1 } } },
        { "... unless the middle cell responds too weakly",
          { { 7, 7, 1 }, { 9, 7, 1 }, { 8, 8, 2 } }, { { 8, 8, 10 }, { 8, 7, 7 } },
          { { 7, 7, 1 }, { 9, 7, 1 }, { 8, 8, 2 } } },
        { "a right angle whose arm goes on diagonally becomes a diagonal",
          { { 5, 6, 1 }, { 6, 7, 1 }, { 6, 8, 1 }, { 7, 8, 1 } }, {},
          { { 5, 6, 1 }, { 6, 7, 1 }, { 7, 8, 1 } } },
    };

    for (const auto& c : cases)
    {
        SusanRun run (16, 16);
        for (const auto& m : c.marks) run.mark (m.x, m.y) = (std::uint8_t) m.v;
        for (const auto& r : c.responses) run.resp (r.x, r.y) = r.v;
        susanThinEdges (run.response.data(), run.marks.data(), 16, 16);

        // The mark value belongs to the comparison, because it tells points added by thinning (3,
        // 4 or 5 here) from those that were there before.
        std::set<std::tuple<int, int, int>> got, want;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (run.mark (x, y) < 8)
                    got.insert ({ x, y, run.mark (x, y) });
        for (const auto& m : c.expected)
            want.insert ({ m.x, m.y, m.v });
        EXPECT_EQ (got, want) << c.name;
    }
}

TEST (ContourThinning, ThickLinesBecomeThinWithoutBreaking)
{
    SusanRun run (24, 16);
    Points before;
    for (int y = 6; y <= 7; ++y)
        for (int x = 5; x <= 16; ++x)
        {
            // Two full rows of 12 points with equal responses, so the responses give no reason to
            // prefer one row to the other.
            run.mark (x, y) = 1;
            run.resp (x, y) = 40;
            before.insert ({ x, y });
        }
    susanThinEdges (run.response.data(), run.marks.data(), 24, 16);
    const auto after = run.marked();

    EXPECT_LT (after.size(), before.size());
    // The bar is 12 columns long; the bound leaves room for a loss of two points at its ends.
    EXPECT_GE (after.size(), 10u);
    for (const auto& p : after)
    {
        // p is itself in the set, so these three cells complete a block with p as its top left
        // corner.
        EXPECT_FALSE (after.count ({ p.first + 1, p.second }) && after.count ({ p.first, p.second + 1 })
                      && after.count ({ p.first + 1, p.second + 1 })) << "2 x 2 block at " << p.first << "," << p.second;
    }

    // Still one 8-connected piece.
    Points seen { *after.begin() }, todo { *after.begin() };
    while (! todo.empty())
    {
        const auto p = *todo.begin();
        todo.erase (todo.begin());
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const std::pair<int, int> q { p.first + dx, p.second + dy };
                if (after.count (q) && ! seen.count (q))
                {
                    seen.insert (q);
                    todo.insert (q);
                }
            }
    }
    // Only members of after are ever added to seen, so equality means that the fill reached them
    // all.
    EXPECT_EQ (seen, after);
}

TEST (ContourThinning, DrawEdgeMarks)
{
    // Mode 0 whitens the listed cells around a mark, then blackens the mark.
    std::vector<std::uint8_t> image (36, 9), marks (36, 100);
    marks[3 * 6 + 3] = 4;
    drawEdgeMarks (image.data(), marks.data(), 6, 6, 0);
    // The cells are not symmetric about the mark at (3, 3): the row below is shifted one to the
    // left, so it holds (1, 4) but not (4, 4), and (4, 3) to the right stays 9 as well.
    const Points white { { 2, 2 }, { 3, 2 }, { 4, 2 }, { 2, 3 }, { 1, 4 }, { 2, 4 }, { 3, 4 } };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const int expected = x == 3 && y == 3 ? 0 : white.count ({ x, y }) ? 255 : 9;
            EXPECT_EQ (image[(std::size_t) (y * 6 + x)], expected) << x << "," << y;
        }

    // Other modes only blacken; marks at the border write nothing outside the image.
    std::vector<std::uint8_t> other (36, 9), corner (36, 100);
    corner[0] = 1;
    // 7 is the largest value that still counts as an edge; index 35 is (5, 5), the last pixel.
    corner[35] = 7;
    drawEdgeMarks (other.data(), corner.data(), 6, 6, 1);
    EXPECT_EQ (other[0], 0);
    EXPECT_EQ (other[35], 0);
    EXPECT_EQ (std::count (other.begin(), other.end(), 9), 34);
    // Draws over the same buffer again, in mode 0, so the whitened cells are new while both marks
    // must still end up black.
    drawEdgeMarks (other.data(), corner.data(), 6, 6, 0);
    EXPECT_EQ (other[0 * 6 + 0], 0);
    EXPECT_EQ (other[1 * 6 + 0], 255);   // (x, y + 1) of the mark at (0, 0)
    EXPECT_EQ (other[0 * 6 + 1], 9);     // (x + 1, y) is not among the cells
    EXPECT_EQ (other[4 * 6 + 4], 255);   // (x - 1, y - 1) of the mark at (5, 5)
    EXPECT_EQ (other[5 * 6 + 4], 255);
    EXPECT_EQ (other[5 * 6 + 5], 0);
}

TEST (ContourThinning, DrawThinEdges)
{
    // A step from 50 to 200 between columns 7 and 8: one black line on column 8.
    auto image = blankAlpha (16, 12);
    // Same step as for the 3 x 3 form, but 12 rows high, so the line runs from row 2 to 12 - 3 =
    // 9. Pixels off the line come out 255, not with their old grey.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            image->pixels[y * 16 + x] = x < 8 ? 50 : 200;
    drawThinEdges (*image);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ (image->pixels[y * 16 + x], x == 8 && y >= 2 && y <= 9 ? 0 : 255) << x << "," << y;

    auto flat = constantAlpha (9, 9, 120);
    drawThinEdges (*flat);
    EXPECT_EQ (bytesOf (*flat), std::vector<std::uint8_t> (81, 255));

    // Too small to hold a 3 x 3 neighbourhood; the result must still be white, not the old value
    // 5.
    auto tiny = constantAlpha (2, 1, 5);
    drawThinEdges (*tiny);
    EXPECT_EQ (bytesOf (*tiny), std::vector<std::uint8_t> (2, 255));
}

TEST (ContourThinning, ThinningTable)
{
    int ones = 0;
    for (int code = 0; code < 512; ++code)
    {
        ones += thinningTableEntry (code);
        // Bit 16 is the middle one of the nine bits and stands for the centre pixel. Without it
        // the entry must be 0, so thinning cannot create a point on background.
        if ((code & 16) == 0)
            ASSERT_EQ (thinningTableEntry (code), 0) << "background code " << code;
    }
    EXPECT_GT (ones, 0);
    // Entries 16 .. 31 come from the digits 1, 3, 7, 3.
    const int expected[16] = { 0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1 };
    // Each hex digit covers four codes, highest bit first: 7 is 0111, so codes 24 to 27 give 0, 1,
    // 1, 1.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (thinningTableEntry (16 + i), expected[i]) << 16 + i;
    EXPECT_EQ (thinningTableEntry (511), 1);   // hex digit f at the end
    EXPECT_EQ (thinningTableEntry (-1), 0);
    EXPECT_EQ (thinningTableEntry (512), 0);
}

TEST (ContourThinning, ThinLines)
{
    // Nothing at 200 or above: unchanged.
    const auto dim = randomAlpha (15, 10, 5);
    // The remainder keeps values in 0 to 199, just under the limit of 200 from which a pixel
    // counts as part of a line.
    for (int i = 0; i < 150; ++i)
        dim->pixels[i] = (std::uint8_t) (dim->pixels[i] % 200);
    auto copy = sxAdopt (dim->clone());
    thinLines (*copy);
    EXPECT_EQ (bytesOf (*copy), bytesOf (*dim));

    // A bar three pixels thick thins to one pixel per column; the rest stays as it was.
    auto bar = constantAlpha (20, 11, 30);
    for (int y = 4; y <= 6; ++y)
        for (int x = 3; x <= 16; ++x)
            bar->pixels[y * 20 + x] = 250;
    thinLines (*bar);
    int lineRow = -1;
    // Leaves out two columns at each end of the bar (3 to 16), where thinning may shorten the
    // line.
    for (int x = 5; x <= 14; ++x)
    {
        int count = 0;
        for (int y = 0; y < 11; ++y)
            if (bar->pixels[y * 20 + x] >= 200)
            {
                ++count;
                // The first line pixel found fixes the row, and later columns must agree, so the
                // line has to be straight as well as thin.
                if (lineRow < 0) lineRow = y;
                EXPECT_EQ (y, lineRow) << x;
            }
        EXPECT_EQ (count, 1) << x;
    }
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const int v = bar->pixels[y * 20 + x];
            const bool inBar = y >= 4 && y <= 6 && x >= 3 && x <= 16;
            // Deleted pixels become 0 rather than the surrounding 30, survivors keep their 250,
            // and the background is not touched.
            EXPECT_TRUE (inBar ? (v == 250 || v == 0) : v == 30) << x << "," << y;
        }

    // Each sub-pass judges every pixel on the image as it was when the sub-pass began
    // (deleting as it goes would keep (1, 3) here and lose (0, 1) and (1, 2)).
    const std::uint8_t start[16] = { 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0 };
    // Also covers the image border: (0, 0) and (1, 3) are deleted although part of their
    // neighbourhood lies outside the image.
    const std::uint8_t thinned[16] = { 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0 };
    auto small = blankAlpha (4, 4);
    for (int i = 0; i < 16; ++i)
        small->pixels[i] = start[i] ? 255 : 0;
    thinLines (*small);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (small->pixels[i], thinned[i] ? 255 : 0) << i % 4 << "," << i / 4;

    // A one-pixel line is already thin.
    auto thin = constantAlpha (12, 5, 0);
    // Comparing all bytes afterwards shows that the ends at columns 2 and 9 are not eaten away
    // either.
    for (int x = 2; x <= 9; ++x)
        thin->pixels[2 * 12 + x] = 255;
    const auto before = bytesOf (*thin);
    thinLines (*thin);
    EXPECT_EQ (bytesOf (*thin), before);
}
