/*
 * Pins the stored forms of a stroke point list and how loading copes with damaged ones. Saving
 * writes a block of little-endian words: version 258, a count, then six floats per point. Loading
 * also accepts a block without a version, holding x and y pairs, and a nested property set with
 * one key per value. In each form the stored count is a claim that the data present must back up,
 * and the target vector is replaced rather than appended to.
 */
#include "core/formats/DataEncoding.h"
#include "core/formats/SxPropertySet.h"
#include "shading/StrokePointList.h"

#include "tests/shading/ShadingTestBytes.h"
#include "tests/support/WorkMeter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace
{
    using shadingtest::appendFloat;
    using shadingtest::appendWord;
    using shadingtest::storedBytes;

    // Stores hand-built bytes under the key, so a test can feed the loader layouts that
    // saveStrokePoints does not write.
    void putBlock (SxPropertySet& set, const char* key, const std::vector<std::uint8_t>& bytes)
    {
        set.setString (key, DataEncoding::toBase64Block (bytes.data(), bytes.size()));
    }

    // The pen values a point must have when the stored form carries x and y alone: full pressure,
    // and no orientation or tilt.
    void expectPlainPoint (const StrokePoint& p, float x, float y)
    {
        EXPECT_EQ (p.x, x);
        EXPECT_EQ (p.y, y);
        EXPECT_EQ (p.pressure, 1.0f);
        EXPECT_EQ (p.orientation, 0.0f);
        EXPECT_EQ (p.tiltX, 0.0f);
        EXPECT_EQ (p.tiltY, 0.0f);
    }
}

TEST (StrokePointList, EmptyListIsTheEightByteBlock)
{
    SxPropertySet set;
    saveStrokePoints ({}, set, "pts");
    // The first four bytes are version 258, which is 0x0102 with the low byte first. The other
    // four are a count of 0.
    EXPECT_EQ (storedBytes (set, "pts"), (std::vector<std::uint8_t> { 0x02, 0x01, 0, 0, 0, 0, 0, 0 }));

    // Starts with three points, to show that loading an empty list clears what was there.
    std::vector<StrokePoint> back (3);
    loadStrokePoints (back, set, "pts");
    EXPECT_TRUE (back.empty());
}

TEST (StrokePointList, CurrentLayoutRoundTripsEveryFloatByteExactly)
{
    // Very small and very large magnitudes are included because a detour through text or rounding
    // could change their bits.
    const std::vector<StrokePoint> points { { 1.5f, -2.25f, 0.5f, 3.0f, -0.125f, 7.0f },
                                            { 1.0e-30f, 3.4e38f, 0.0f, -1.0f, 2.0f, -3.0f } };
    SxPropertySet set;
    saveStrokePoints (points, set, "pts");

    std::vector<std::uint8_t> expected;
    // Two points give 8 header bytes and 2 * 24 bytes of floats, 56 in all.
    appendWord (expected, 258);
    appendWord (expected, 2);
    for (const auto& p : points)
        for (float f : { p.x, p.y, p.pressure, p.orientation, p.tiltX, p.tiltY })
            appendFloat (expected, f);
    EXPECT_EQ (storedBytes (set, "pts"), expected);

    std::vector<StrokePoint> back;
    loadStrokePoints (back, set, "pts");
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (std::memcmp (back.data(), points.data(), sizeof (StrokePoint) * 2), 0);
}

TEST (StrokePointList, VersionlessBlockReadsPairs)
{
    std::vector<std::uint8_t> b;
    // The first word is the count itself. A first word of 258 is what marks the current layout, so
    // 5 here means five pairs.
    appendWord (b, 5);
    for (int i = 0; i < 5; ++i)
    {
        appendFloat (b, (float) i);
        appendFloat (b, (float) (10 * i));
    }
    SxPropertySet set;
    putBlock (set, "pts", b);

    std::vector<StrokePoint> back;
    loadStrokePoints (back, set, "pts");
    ASSERT_EQ (back.size(), 5u);
    for (int i = 0; i < 5; ++i)
        expectPlainPoint (back[(size_t) i], (float) i, (float) (10 * i));
}

TEST (StrokePointList, NestedSetLayout)
{
    SxPropertySet nested;
    nested.setInt ("Count", 2);
    nested.setFloat ("Item=0ValueX", 3.0f);
    nested.setFloat ("Item=0ValueY", 4.0f);
    // Item 1 has no ValueY, and the missing coordinate must read 0 while the point still counts.
    nested.setFloat ("Item=1ValueX", 5.0f);
    SxPropertySet set;
    set.setChildSetValue ("pts", nested);

    std::vector<StrokePoint> back;
    loadStrokePoints (back, set, "pts");
    ASSERT_EQ (back.size(), 2u);
    expectPlainPoint (back[0], 3.0f, 4.0f);
    expectPlainPoint (back[1], 5.0f, 0.0f);

    SxPropertySet onlyX;
    onlyX.setInt ("Count", 2);
    onlyX.setFloat ("Item=0ValueX", 9.0f);
    // Reuses the key and the filled vector: Count still says 2, but no key names item 1, so the
    // list shrinks to one point.
    set.setChildSetValue ("pts", onlyX);
    loadStrokePoints (back, set, "pts");
    ASSERT_EQ (back.size(), 1u) << "the list ends with the last point that has a key";
    expectPlainPoint (back[0], 9.0f, 0.0f);
}

TEST (StrokePointList, OversizedAndBrokenValuesStayBounded)
{
    // The expected size follows from the bytes present, with a started record counting as one. In
    // the partial case 32 bytes follow the header: one full 24-byte record and 8 bytes of the
    // next, so 2 points although the count says 3.
    struct Case { const char* name; std::vector<std::uint8_t> bytes; size_t expected; };
    std::vector<std::uint8_t> huge, hugePairs, partial, negative;
    appendWord (huge, 258);
    appendWord (huge, 0x7fffffff);
    appendFloat (huge, 1.0f);                  // one record started
    appendWord (hugePairs, 0x7ffffff0);        // version-less, huge count, no records
    appendWord (partial, 258);
    appendWord (partial, 3);
    for (int i = 0; i < 8; ++i)                // one full point and two floats of the next
        appendFloat (partial, 2.0f);
    appendWord (negative, 258);
    // Stored as 0xFFFFFFFC, which must be taken as a negative count and give no points, not as a
    // huge unsigned one.
    appendWord (negative, (std::uint32_t) -4);

    const Case cases[] = { { "huge count", huge, 1 }, { "huge pair count", hugePairs, 0 },
                           { "partial record", partial, 2 }, { "negative count", negative, 0 },
                           { "empty block", {}, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        putBlock (set, "pts", c.bytes);
        // Holds one point beforehand, so the cases that expect 0 also prove that old content is
        // dropped.
        std::vector<StrokePoint> back (1);
        loadStrokePoints (back, set, "pts");
        EXPECT_EQ (back.size(), c.expected);
    }

    // the cut record reads 0 for its missing numbers
    SxPropertySet set;
    putBlock (set, "pts", partial);
    std::vector<StrokePoint> back;
    loadStrokePoints (back, set, "pts");
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[1].x, 2.0f);
    EXPECT_EQ (back[1].y, 2.0f);
    // A missing pressure in a cut record is 0, unlike the 1 given to points whose layout has no
    // pressure at all.
    EXPECT_EQ (back[1].pressure, 0.0f);

    // a nested set with a huge count names no more points than it has characters
    SxPropertySet nested;
    nested.setInt ("Count", 2000000000);
    set.setChildSetValue ("pts", nested);
    loadStrokePoints (back, set, "pts");
    // This is an upper bound, not an exact size. It keeps a tiny text from causing an allocation
    // for two billion points.
    EXPECT_LE ((int) back.size(), set.getValue ("pts", {}).length());

    // missing key, empty text and text that is no block
    for (const char* text : { "", "no dot here" })
    {
        set.setString ("pts", text);
        // Refilled on each pass, so that every unusable value has to clear the list by itself.
        back.assign (2, {});
        loadStrokePoints (back, set, "pts");
        EXPECT_TRUE (back.empty());
    }
    back.assign (2, {});
    loadStrokePoints (back, set, "missing");
    EXPECT_TRUE (back.empty());
}

TEST (StrokePointList, NestedSetWithHugeCountAndManyPairsLoadsInLinearTime)
{
    // Unrelated pairs beside a huge count: every point key but one is missing, so
    // one point is listed, and the load must not walk the pairs once per point.
    // Four times the pairs may cost about four times the work, never sixteen.
    const auto makeSet = [] (int pairs)
    {
        SxPropertySet nested;
        nested.setInt ("Count", 2000000000);
        for (int i = 0; i < pairs; ++i)
            nested.setString ("k" + juce::String (i), "v");
        // The one real point key is added after all the unrelated pairs, and its index 0 sets the
        // expected list length to 1.
        nested.setFloat ("Item=0ValueX", 7.0f);
        SxPropertySet set;
        set.setChildSetValue ("pts", nested);
        return set;
    };
    const SxPropertySet small = makeSet (2600), large = makeSet (4 * 2600);
    // Makes sure the text is long. A count capped merely by its length would still allow over
    // 50000 points, enough for a walk of the pairs per point to show.
    ASSERT_GT (small.getValue ("pts", {}).length(), 50000);

    std::vector<StrokePoint> back;
    // The argument 1 picks the small set and 4 the large one. The limit of 10 lies between linear
    // growth, about 4, and quadratic growth, about 16, which leaves room for measuring noise.
    const double growth = WorkMeter::growthRatio ([&] (int n) { loadStrokePoints (back, n == 1 ? small : large, "pts"); }, 1, 4);
    EXPECT_LT (growth, 10.0);

    ASSERT_EQ (back.size(), 1u);   // one point key, one point
    expectPlainPoint (back[0], 7.0f, 0.0f);
}
