/*
 * Covers storage and geometry of the Bezier curve. The storage tests pin a block of version,
 * closed flag, direction flag and anchor count followed by six floats per anchor, and a nested set
 * whose keys begin with the anchor index. The geometry tests use straight or nearly straight
 * curves built from corner anchors, so that expected points can be worked out by hand. Anchors
 * hold an anchor point with handle1 on the incoming side and handle2 on the outgoing side, and
 * several tests depend on that order.
 */
#include "core/formats/DataEncoding.h"
#include "core/formats/SxPropertySet.h"
#include "shading/SxBezierCurve.h"

#include "tests/shading/ShadingTestBytes.h"
#include "tests/support/WorkMeter.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <cstring>

namespace
{
    StrokePoint pt (float x, float y) { StrokePoint p; p.x = x; p.y = y; return p; }

    // Both handles sit on the anchor, so a segment between two corners is a straight line. Its
    // samples are not evenly spaced, though: they crowd towards the ends.
    BezierAnchor corner (float x, float y)
    {
        return { pt (x, y), pt (x, y), pt (x, y) };
    }

    using shadingtest::appendFloat;
    using shadingtest::appendWord;
    using shadingtest::storedBytes;
}

TEST (SxBezierCurve, BlockLayoutRoundTrip)
{
    SxBezierCurve c;
    c.closed = true;
    c.positivePath = false;
    // Each coordinate gets a recognisable value, so that swapped handles or axes would change the
    // expected bytes.
    for (int i = 0; i < 3; ++i)
        c.anchors.push_back ({ pt ((float) i, 1.5f), pt (2.0f, (float) -i), pt (0.25f, 8.0f) });
    c.anchors[1].anchor.pressure = 0.3f;   // pen values are not stored

    SxPropertySet set;
    c.saveToPropertySet (set, "curve");

    std::vector<std::uint8_t> expected;
    // Version 258, closed = 1, positivePath = 0, then 3 anchors. With 24 bytes per anchor the
    // block has 16 + 72 = 88 bytes.
    for (std::uint32_t w : { 258u, 1u, 0u, 3u })
        appendWord (expected, w);
    for (const auto& a : c.anchors)
        for (float f : { a.anchor.x, a.anchor.y, a.handle1.x, a.handle1.y, a.handle2.x, a.handle2.y })
            appendFloat (expected, f);
    EXPECT_EQ (storedBytes (set, "curve"), expected);

    SxBezierCurve back;
    back.loadFromPropertySet (set, "curve");
    EXPECT_TRUE (back.closed);
    EXPECT_FALSE (back.positivePath);
    ASSERT_EQ (back.anchors.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        for (auto* p : { &back.anchors[i].anchor, &back.anchors[i].handle1, &back.anchors[i].handle2 })
        {
            // The 0.3 set on one anchor is gone after loading: every point comes back with the
            // default pen values.
            EXPECT_EQ (p->pressure, 1.0f);
            EXPECT_EQ (p->tiltY, 0.0f);
        }
    EXPECT_EQ (back.anchors[2].anchor.x, 2.0f);
    EXPECT_EQ (back.anchors[2].handle1.y, -2.0f);

    SxBezierCurve empty;
    empty.saveToPropertySet (set, "empty");
    // Also pins the defaults of a new curve: the second word is 0 for open and the third is 1 for
    // a positive path.
    EXPECT_EQ (storedBytes (set, "empty"), (std::vector<std::uint8_t> { 2, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST (SxBezierCurve, NestedSetLayoutPutsTheIndexFirst)
{
    SxPropertySet nested;
    nested.setInt ("Closed", 1);
    nested.setInt ("PointCount", 11);
    // Index 10 has two digits, so the loader has to read the whole number before the name. Taking
    // a single digit would put the value on anchor 1 or 0, which are checked below.
    nested.setFloat ("10mAnchor.x", 7.0f);
    nested.setFloat ("10mHandle2.y", -3.0f);
    nested.setFloat ("0mHandle1.x", 4.0f);
    SxPropertySet set;
    set.setChildSetValue ("curve", nested);

    SxBezierCurve c;
    // This anchor must disappear on loading, otherwise the count would be 12.
    c.anchors.push_back (corner (1, 1));
    c.loadFromPropertySet (set, "curve");
    EXPECT_TRUE (c.closed);
    EXPECT_FALSE (c.positivePath) << "a missing PositivePath reads 0";
    ASSERT_EQ (c.anchors.size(), 11u);
    EXPECT_EQ (c.anchors[10].anchor.x, 7.0f);
    EXPECT_EQ (c.anchors[10].handle2.y, -3.0f);
    EXPECT_EQ (c.anchors[0].handle1.x, 4.0f);
    EXPECT_EQ (c.anchors[1].anchor.x, 0.0f);
    EXPECT_EQ (c.anchors[1].anchor.pressure, 1.0f);
}

TEST (SxBezierCurve, MissingKeysAndOversizedCounts)
{
    SxBezierCurve c;
    c.closed = true;
    c.positivePath = false;
    c.anchors.push_back (corner (1, 1));
    SxPropertySet set;
    // A missing key empties the anchors but leaves both flags as they were, so they keep the
    // values set above.
    c.loadFromPropertySet (set, "missing");
    EXPECT_TRUE (c.anchors.empty());
    EXPECT_TRUE (c.closed);
    EXPECT_FALSE (c.positivePath);

    std::vector<std::uint8_t> b;
    for (std::uint32_t w : { 258u, 0u, 1u, 0x7fffffffu })
        appendWord (b, w);
    // 28 bytes follow the header: 24 for the first anchor and 4 for the x of the second. The
    // result is two anchors, whatever the huge count says, and the absent numbers read 0.
    for (int i = 0; i < 7; ++i)   // one anchor and one float of the next
        appendFloat (b, 5.0f);
    set.setString ("curve", DataEncoding::toBase64Block (b.data(), b.size()));
    c.loadFromPropertySet (set, "curve");
    EXPECT_FALSE (c.closed);
    EXPECT_TRUE (c.positivePath);
    ASSERT_EQ (c.anchors.size(), 2u);
    EXPECT_EQ (c.anchors[1].anchor.x, 5.0f);
    EXPECT_EQ (c.anchors[1].anchor.y, 0.0f);

    SxPropertySet nested;
    nested.setInt ("PointCount", 2000000000);
    set.setChildSetValue ("curve", nested);
    c.loadFromPropertySet (set, "curve");
    // The count is bounded by the length of the stored text, as for stroke point lists.
    EXPECT_LE ((int) c.anchors.size(), set.getValue ("curve", {}).length());
}

TEST (SxBezierCurve, FlatteningCountsAndClosure)
{
    SxBezierCurve open;
    open.anchors = { corner (0, 0), corner (10, 0) };
    std::vector<StrokePoint> out;
    open.flattenToPoints (out, 10.0f);
    // The second argument is the number of steps per segment, and both ends are included: 10 steps
    // give 11 points.
    ASSERT_EQ (out.size(), 11u);
    EXPECT_EQ (out.front().x, 0.0f);
    EXPECT_NEAR (out.back().x, 10.0f, 1e-4f);

    SxBezierCurve closedCurve = open;
    closedCurve.closed = true;
    out.clear();
    closedCurve.flattenToPoints (out, 10.0f);
    // Closing adds a segment from the last anchor back to the first, so two segments of 11 points
    // each. The check is a minimum, which leaves room for an extra closing point.
    const size_t segmentsOnly = 22;
    ASSERT_GE (out.size(), segmentsOnly);
    // Exact equality is asked for, not nearness: the last point has to be the first one again,
    // free of rounding error.
    EXPECT_EQ (out.back().x, out.front().x);
    EXPECT_EQ (out.back().y, out.front().y);

    // differing only in y still closes
    SxBezierCurve tilted;
    tilted.closed = true;
    tilted.anchors = { corner (0, 0), corner (0, 3.3f) };
    out.clear();
    tilted.flattenToPoints (out, 3.0f);
    EXPECT_EQ (out.back().y, out.front().y);

    SxBezierCurve one;
    // A lone anchor is flattened as a loop through its own two handles, starting and ending at (1,
    // 1). Four steps again give five points.
    one.anchors = { { pt (1, 1), pt (0, 0), pt (5, 9) } };
    one.anchors[0].anchor.pressure = 0.5f;
    out.clear();
    one.flattenToPoints (out, 4.0f);
    ASSERT_EQ (out.size(), 5u);
    EXPECT_EQ (out.front().x, 1.0f);
    EXPECT_EQ (out.back().x, 1.0f);
    EXPECT_EQ (out[2].pressure, 0.5f) << "pen values come from P2, the anchor itself";

    // the output is appended to, not replaced
    out.assign (2, pt (-1, -1));
    open.flattenToPoints (out, 2.0f);
    // Two old points plus the three from 2 steps make 5.
    EXPECT_EQ (out.size(), 5u);
}

TEST (SxBezierCurve, PowerCoefficientsMatchTheCubic)
{
    // The same cubic in two forms. The expected values use the Bernstein weights, leaving out
    // terms whose control value is 0. At t = 0.5 x is 0.375 + 1.125 + 0.5 = 2 and y is 0.75 + 0.75
    // = 1.5.
    const auto c = bezierPowerCoefficients (pt (0, 0), pt (1, 2), pt (3, 2), pt (4, 0));
    for (double t : { 0.0, 0.25, 0.5, 1.0 })
    {
        const double u = 1 - t;
        EXPECT_NEAR (c.xAt (t), 3 * u * u * t * 1 + 3 * u * t * t * 3 + t * t * t * 4, 1e-12);
        EXPECT_NEAR (c.yAt (t), 3 * u * u * t * 2 + 3 * u * t * t * 2, 1e-12);
    }
}

TEST (SxBezierCurve, SmoothHandles)
{
    SxBezierCurve c;
    c.anchors = { corner (0, 0), corner (4, 0), corner (4, 6) };
    c.anchors[1].handle1 = pt (1, 1);
    c.anchors[1].handle1.tiltY = 9.0f;
    c.anchors[1].anchor.pressure = 0.5f;
    c.anchors[1].anchor.tiltY = 2.0f;

    auto zero = c;
    // Amount 0 leaves the handle positions alone but still rewrites pen values: both handles are
    // checked against the anchor's data, except that handle1 gets a tiltY of 0 instead of the
    // anchor's 2.
    zero.smoothHandles (0.0f);
    EXPECT_EQ (zero.anchors[1].handle1.x, 1.0f);
    EXPECT_EQ (zero.anchors[1].handle1.pressure, 0.5f);
    EXPECT_EQ (zero.anchors[1].handle1.tiltY, 0.0f);
    EXPECT_EQ (zero.anchors[1].handle2.tiltY, 2.0f);

    c.smoothHandles (1.0f);
    // prev -> next is (4, 6) / |(4, 6)|; g = 2, f = 3
    const float len = std::sqrt (52.0f);
    EXPECT_NEAR (c.anchors[1].handle1.x, 4 - 4 / len * 2, 1e-5f);
    EXPECT_NEAR (c.anchors[1].handle1.y, 0 - 6 / len * 2, 1e-5f);
    EXPECT_NEAR (c.anchors[1].handle2.x, 4 + 4 / len * 3, 1e-5f);
    EXPECT_NEAR (c.anchors[1].handle2.y, 0 + 6 / len * 3, 1e-5f);
    EXPECT_EQ (c.anchors[0].handle2.x, 0.0f);

    SxBezierCurve folded;   // coinciding neighbours give no NaN
    // The previous and next anchors are both (0, 0), so the direction has length 0 and dividing by
    // it would give NaN. The handle has to stay at its anchor instead.
    folded.anchors = { corner (0, 0), corner (3, 3), corner (0, 0) };
    folded.smoothHandles (1.0f);
    EXPECT_EQ (folded.anchors[1].handle1.x, 3.0f);
}

TEST (SxBezierCurve, SplittingAndSampling)
{
    SxBezierCurve line;
    line.anchors = { corner (0, 0), corner (10, 0), corner (20, 0) };

    std::vector<std::vector<StrokePoint>> pieces;
    // The line is 20 units long and never reaches 100, and an unfinished piece is not returned.
    line.splitByLength (pieces, 100.0f, 10.0f);
    EXPECT_TRUE (pieces.empty());
    line.splitByLength (pieces, 4.5f, 10.0f);
    ASSERT_EQ (pieces.size(), 4u);   // 20 units in pieces just over 4.5
    // Neighbouring pieces share the point at the cut, so drawing them one after another leaves no
    // gap.
    EXPECT_EQ (pieces[1].front().x, pieces[0].back().x);

    auto pieceList = splitAnchorsByLength (line.anchors, 1000.0f);
    ASSERT_EQ (pieceList.size(), 1u);
    // Unlike splitByLength, this returns a piece although the limit is not reached. It holds four
    // anchors for a curve of three, so callers must not expect the count to be kept.
    EXPECT_EQ (pieceList[0].anchors.size(), 4u);
    EXPECT_TRUE (pieceList[0].positivePath);
    EXPECT_FALSE (pieceList[0].closed);
    pieceList = splitAnchorsByLength (line.anchors, 5.0f);
    // Each segment is 10 long and exceeds the limit of 5, so there is one piece per segment.
    EXPECT_EQ (pieceList.size(), 2u);
    EXPECT_TRUE (splitAnchorsByLength ({ corner (1, 1) }, 1.0f).empty());

    std::vector<StrokePoint> through;
    line.sampleThroughAnchors (through, 4.0f);
    // Two segments of 4 steps give 5 points each. Both include their ends, so index 4 is the
    // middle anchor at x = 10.
    ASSERT_EQ (through.size(), 10u);
    EXPECT_NEAR (through[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR (through[4].x, 10.0f, 1e-4f);

    auto thin = line;
    thin.anchors.insert (thin.anchors.begin() + 1, corner (1, 0));
    thin.anchors.push_back (corner (20.5f, 0));
    // The anchors are at 0, 1, 10, 20 and 20.5. One has to go, yet the last must survive although
    // it is just 0.5 from its neighbour, so the curve keeps its end.
    thin.thinAnchors (5.0f);
    ASSERT_EQ (thin.anchors.size(), 4u);
    EXPECT_EQ (thin.anchors.back().anchor.x, 20.5f);
}

TEST (SxBezierCurve, BoundsTranslateRotate)
{
    SxBezierCurve c;
    EXPECT_EQ (c.boundsCentre().x, 0.0f);
    c.anchors = { { pt (0, 0), pt (-100, -100), pt (2, 4) }, { pt (10, 0), pt (8, -4), pt (500, 500) } };
    // What remains is (0, 0), (2, 4), (8, -4) and (10, 0). The ranges 0 to 10 and -4 to 4 give the
    // centre (5, 0).
    auto centre = c.boundsCentre();   // first handle1 and last handle2 are ignored
    EXPECT_EQ (centre.x, 5.0f);
    EXPECT_EQ (centre.y, 0.0f);
    EXPECT_EQ (centre.pressure, 1.0f);

    c.translate (pt (1, 2));
    // Translation moves every handle, including the outer ones that the bounds leave out.
    EXPECT_EQ (c.anchors[1].handle2.x, 501.0f);
    EXPECT_EQ (c.anchors[0].anchor.y, 2.0f);

    SxBezierCurve r;
    r.anchors = { corner (2, 1) };
    r.anchors[0].anchor.pressure = 0.2f;
    // The offset from the centre is (1, 0). A quarter turn makes it (0, 1), the scale makes it (0,
    // 2), and adding the centre back gives (1, 3). The pressure of 0.2 is not carried over.
    r.rotateAndScale (M_PI / 2, pt (1, 1), 2.0f);
    EXPECT_NEAR (r.anchors[0].anchor.x, 1.0f, 1e-5f);
    EXPECT_NEAR (r.anchors[0].anchor.y, 3.0f, 1e-5f);
    EXPECT_EQ (r.anchors[0].anchor.pressure, 1.0f);
}

TEST (SxBezierCurve, NestedSetWithHugeCountAndManyPairsLoadsInLinearTime)
{
    // Four times the unrelated pairs may cost about four times the work, never
    // sixteen (the pairs walked once per anchor).
    const auto makeSet = [] (int pairs)
    {
        SxPropertySet nested;
        nested.setInt ("PointCount", 2000000000);
        for (int i = 0; i < pairs; ++i)
            nested.setString ("k" + juce::String (i), "v");
        // A key for anchor 1 with none for anchor 0 means two anchors, the first filled with
        // zeros.
        nested.setFloat ("1mHandle1.y", 2.0f);
        SxPropertySet set;
        set.setChildSetValue ("curve", nested);
        return set;
    };
    const SxPropertySet small = makeSet (2600), large = makeSet (4 * 2600);
    ASSERT_GT (small.getValue ("curve", {}).length(), 50000);

    SxBezierCurve c;
    const double growth = WorkMeter::growthRatio ([&] (int n) { c.loadFromPropertySet (n == 1 ? small : large, "curve"); }, 1, 4);
    EXPECT_LT (growth, 10.0);

    ASSERT_EQ (c.anchors.size(), 2u);   // up to the last anchor with a key
    EXPECT_EQ (c.anchors[1].handle1.y, 2.0f);
    EXPECT_EQ (c.anchors[0].anchor.x, 0.0f);
}
