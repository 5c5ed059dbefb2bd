/*
 * Covers the rectangle's special unset value, its clipping, uniting and growing, its three ways of
 * resizing while keeping proportions, and the turning of a rectangle into whole pixels of an
 * image. The operations don't agree on whether the right and bottom edges count as part of the
 * size, nor on what an all-zero rectangle means, so the tables fix both for each one.
 */
#include "core/geometry/PixelRect.h"

#include <gtest/gtest.h>

namespace
{
    ::testing::AssertionResult sameRect (const PixelRect& actual, const PixelRect& expected)
    {
        // Compares through the rectangle's own operator and spells out the edges on failure.
        if (actual == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got (" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                             << actual.bottom << "), expected (" << expected.left << ", " << expected.top
                                             << ", " << expected.right << ", " << expected.bottom << ")";
    }

    const PixelRect kZero { 0, 0, 0, 0 };
}

TEST (PixelRect, DefaultIsTheUnsetValue)
{
    // The edges are inside out, left beyond right. Taking the smaller and larger values therefore
    // works from the first point on.
    const PixelRect r;
    EXPECT_TRUE (sameRect (r, { 50000.0f, 50000.0f, -50000.0f, -50000.0f }));
    EXPECT_TRUE (r.isUnset());
    EXPECT_TRUE (r.isExactlyUnset());
}

TEST (PixelRect, UnsetTest)
{
    struct Case { PixelRect r; bool unset; bool exactlyUnset; };
    // Two forms count as unset, all zeros and the inside-out default, but only the latter is
    // exactly unset. A single differing edge makes it an ordinary rectangle.
    const Case cases[] = {
        { PixelRect::unset(), true, true },
        { kZero, true, false },
        { { 0, 0, 0, 1 }, false, false },
        { { 50000, 50000, -50000, 0 }, false, false },
        { { 1, 2, 3, 4 }, false, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.r.isUnset(), c.unset) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
        EXPECT_EQ (c.r.isExactlyUnset(), c.exactlyUnset);
    }
}

TEST (PixelRect, ClipTo)
{
    struct Case { PixelRect r, other, expected; };
    // Each edge is moved into the other rectangle's range, so one that lies outside doesn't become
    // unset: 10, 10, 20, 20 against a limit of 5 ends with all four edges at 5.
    const Case cases[] = {
        { kZero, { 0, 0, 99, 99 }, { 0, 0, 99, 99 } },                      // all-zero counts as unset
        { PixelRect::unset(), { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
        { { 10, 10, 20, 20 }, { 0, 0, 5, 5 }, { 5, 5, 5, 5 } },              // outside: collapses on the corner
        { { -5, -5, 2, 2 }, { 0, 0, 9, 9 }, { 0, 0, 2, 2 } },
        { { 3, -7, 30, 4 }, { 0, 0, 9, 9 }, { 3, 0, 9, 4 } },
        { { -20, 3, -10, 5 }, { 0, 0, 9, 9 }, { 0, 3, 0, 5 } },               // left of it: collapses on the edge
        { { 2.5f, 1.5f, 3.5f, 8.75f }, { 0, 0, 9, 9 }, { 2.5f, 1.5f, 3.5f, 8.75f } },
    };
    for (const auto& c : cases)
    {
        PixelRect r = c.r;
        r.clipTo (c.other);
        EXPECT_TRUE (sameRect (r, c.expected));
    }
}

TEST (PixelRect, UnionWith)
{
    struct Case { PixelRect r, other, expected; };
    // Here, unlike in clipTo, all zeros is a real point that the union has to contain. The
    // inside-out value needs no special case, since the smaller of 3 and 50000 is 3.
    const Case cases[] = {
        { PixelRect::unset(), { 3, 4, 5, 6 }, { 3, 4, 5, 6 } },
        { { 3, 4, 5, 6 }, PixelRect::unset(), { 3, 4, 5, 6 } },             // uniting with unset changes nothing
        { kZero, { 10, 10, 20, 20 }, { 0, 0, 20, 20 } },                      // the zero rectangle is the point (0, 0)
        { { 3, 4, 5, 6 }, { -1, 5, 4, 10 }, { -1, 4, 5, 10 } },
    };
    for (const auto& c : cases)
    {
        PixelRect r = c.r;
        r.unionWith (c.other);
        EXPECT_TRUE (sameRect (r, c.expected));
    }
}

TEST (PixelRect, IncludePointGrowsFromUnset)
{
    PixelRect r;
    r.includePoint (7, 8);
    // The first point sets all four edges: the smaller of 50000 and 7, and the larger of -50000
    // and 7, are both 7.
    EXPECT_TRUE (sameRect (r, { 7, 8, 7, 8 }));
    r.includePoint (1, 10);
    EXPECT_TRUE (sameRect (r, { 1, 8, 7, 10 }));
    r.includePoint (4, 9);
    EXPECT_TRUE (sameRect (r, { 1, 8, 7, 10 }));

    PixelRect zero = kZero;   // not the exact unset value: grows from (0, 0)
    zero.includePoint (3, 4);
    EXPECT_TRUE (sameRect (zero, { 0, 0, 3, 4 }));
}

TEST (PixelRect, FitCenteredInside)
{
    struct Case { PixelRect r, other, expected; };
    // Sizes are right minus left, with no pixel added. A 200 x 100 rectangle in 100 x 100 is
    // halved to 100 x 50, and the 50 left over is split into 25 above and below. The last row
    // shows that uneven results end on whole numbers.
    const Case cases[] = {
        { { 0, 0, 200, 100 }, { 0, 0, 100, 100 }, { 0, 25, 100, 75 } },
        { { 0, 0, 100, 200 }, { 0, 0, 100, 100 }, { 25, 0, 75, 100 } },
        { { 0, 0, 0, 50 }, { 0, 0, 100, 100 }, { 0, 0, 0, 50 } },             // zero width: unchanged
        { { 5, 5, 25, 5 }, { 0, 0, 100, 100 }, { 5, 5, 25, 5 } },             // zero height: unchanged
        { { 0, 0, 199, 99 }, { 50, 50, 150, 150 }, { 0, 25, 100, 74 } },      // the other's origin is not added
    };
    for (const auto& c : cases)
    {
        PixelRect r = c.r;
        r.fitCenteredInside (c.other);
        EXPECT_TRUE (sameRect (r, c.expected));
    }
}

TEST (PixelRect, CoverKeepingAspect)
{
    struct Case { PixelRect r, target, expected; };
    // Sizes include the last pixel here, so 0 to 199 is 200 wide. For 200 x 100 over 400 x 400 the
    // larger ratio, 4, gives 800 x 400; the left edge is (400 - 800) / 2 = -200 and the right -200
    // + 800 - 1 = 599. The third row shows that the target's origin is added, unlike in
    // fitCenteredInside.
    const Case cases[] = {
        { { 0, 0, 199, 99 }, { 0, 0, 399, 399 }, { -200, 0, 599, 399 } },
        { { 0, 0, 99, 199 }, { 0, 0, 299, 299 }, { 0, -150, 299, 449 } },
        { { 0, 0, 99, 99 }, { 10, 20, 59, 69 }, { 10, 20, 59, 69 } },
        { { 5, 5, 4, 9 }, { 0, 0, 99, 99 }, { 5, 5, 4, 9 } },                 // zero width: unchanged
    };
    for (const auto& c : cases)
    {
        PixelRect r = c.r;
        r.coverKeepingAspect (c.target);
        EXPECT_TRUE (sameRect (r, c.expected));
    }
}

TEST (PixelRect, FitSizeWithin)
{
    struct Case { PixelRect r, bounds, expected; };
    // The shorter side takes the bounds' size, so the longer one may still stick out: 400 x 200 in
    // 100 x 100 becomes 200 x 100. The top-left corner stays put. The last row is 50 wide and
    // would have to grow to 100, so it is left alone.
    const Case cases[] = {
        { { 0, 0, 49, 49 }, { 0, 0, 99, 99 }, { 0, 0, 49, 49 } },             // already inside
        { { 0, 0, 399, 199 }, { 0, 0, 99, 99 }, { 0, 0, 199, 99 } },          // wide: takes the bounds' height
        { { 10, 10, 209, 409 }, { 0, 0, 99, 99 }, { 10, 10, 109, 209 } },     // tall: takes the bounds' width
        { { 0, 0, 49, 199 }, { 0, 0, 99, 99 }, { 0, 0, 49, 199 } },           // would grow: size kept
    };
    for (const auto& c : cases)
    {
        PixelRect r = c.r;
        // The result is both returned and written back into r, so both are checked.
        const PixelRect result = PixelRect::fitSizeWithin (r, c.bounds);
        EXPECT_TRUE (sameRect (result, c.expected));
        EXPECT_TRUE (sameRect (r, c.expected));
    }
}

TEST (PixelSpan, CoveredPixelsFollowTheLoopRules)
{
    struct Case { PixelRect r; int w, h; int x0, y0, x1, y1; bool empty; };
    // Edges are cut toward zero and then limited to the image, so -5 to 2.5 gives pixels 0 to 2.
    // The huge values matter because a float beyond int's range can't be converted directly.
    // Rectangles that miss the image, are inside out or meet an image of no width give an empty
    // span.
    const Case cases[] = {
        { { 0, 0, 9, 9 }, 10, 10, 0, 0, 9, 9, false },
        { { -5, -5, 2.5f, 2.5f }, 10, 10, 0, 0, 2, 2, false },
        { { 1.5f, 0, 3.5f, 0 }, 10, 10, 1, 0, 3, 0, false },                  // from truncate(left) while <= right
        { { -0.5f, -0.5f, 0, 0 }, 10, 10, 0, 0, 0, 0, false },                // truncation toward zero
        { { 20, 20, 30, 30 }, 10, 10, 0, 0, 0, 0, true },
        { { 5, 5, 4, 9 }, 10, 10, 0, 0, 0, 0, true },
        { { -1e30f, -1e30f, 1e30f, 1e30f }, 10, 10, 0, 0, 9, 9, false },
        { PixelRect::unset(), 10, 10, 0, 0, 0, 0, true },
        { { 0, 0, 9, 9 }, 0, 10, 0, 0, 0, 0, true },
    };
    for (const auto& c : cases)
    {
        const auto s = PixelSpan::covered (c.r, c.w, c.h);
        EXPECT_EQ (s.isEmpty(), c.empty);
        // For an empty span the table's coordinates are only fillers, so they aren't compared.
        if (! c.empty)
        {
            EXPECT_EQ (s.x0, c.x0);
            EXPECT_EQ (s.y0, c.y0);
            EXPECT_EQ (s.x1, c.x1);
            EXPECT_EQ (s.y1, c.y1);
        }
    }
}
