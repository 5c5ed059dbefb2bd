// The crease settings record: its stored form (a nested set of eight keys under
// one key of the owner's set, the form the paper-crease renderer reads back), the
// round trip through the owner's file form, what a load leaves alone, and copies.

#include "optional/ui/creases/SxCreaseData.h"

#include "core/formats/SxPropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    SxCreaseData unusualCrease()
    {
        SxCreaseData c;
        c.mCreaseType = SxCreaseData::crease;
        c.mDepth = 0.8125f;
        c.mWidth = 0.1f;          // not exact in binary: must still come back bit for bit
        c.mWayup = SxCreaseData::up;
        c.mFrequency = 73.25f;
        c.mSeed = -12;
        c.mUneven = 0.333333343f;
        c.mBumps = 1.5f;
        return c;
    }

    void expectSameSettings (const SxCreaseData& a, const SxCreaseData& b)
    {
        EXPECT_EQ (a.mCreaseType, b.mCreaseType);
        EXPECT_EQ (a.mDepth, b.mDepth);
        EXPECT_EQ (a.mWidth, b.mWidth);
        EXPECT_EQ (a.mWayup, b.mWayup);
        EXPECT_EQ (a.mFrequency, b.mFrequency);
        EXPECT_EQ (a.mSeed, b.mSeed);
        EXPECT_EQ (a.mUneven, b.mUneven);
        EXPECT_EQ (a.mBumps, b.mBumps);
    }
}

TEST (CreaseData, DefaultsAndNoise)
{
    const SxCreaseData c;
    EXPECT_EQ (c.mCreaseType, 1);
    EXPECT_EQ (c.mDepth, 0.5f);
    EXPECT_EQ (c.mWidth, 0.25f);
    EXPECT_EQ (c.mWayup, 0);
    EXPECT_EQ (c.mFrequency, 50.0f);
    EXPECT_EQ (c.mSeed, 5);
    EXPECT_EQ (c.mUneven, 0.25f);
    EXPECT_EQ (c.mBumps, 0.65f);
    EXPECT_EQ (c.noise.seed, 200.0f);
    EXPECT_EQ (c.noise.octaveCount, 4);
    EXPECT_EQ (c.noise.cellSize, 1.0f);
}

// The stored form exactly: one nested set under the key, eight keys named after
// the fields, integers as integers and floats as the text of the number, nothing
// else (no noise, no working values).
TEST (CreaseData, StoredFormIsANestedSetOfTheEightSettings)
{
    SxPropertySet owner;
    owner.setString ("other", "kept");
    unusualCrease().saveToPropertySet (owner, "crease3");

    EXPECT_EQ (owner.getValue ("other"), "kept");
    const auto nested = owner.getChildSetValue ("crease3");
    const auto pairs = nested.getPairMap();
    EXPECT_EQ (pairs.size(), 8u);

    const std::pair<const char*, const char*> expected[] = {
        { "mCreaseType", "0" }, { "mWayup", "1" }, { "mSeed", "-12" },
        { "mDepth", "0.8125" }, { "mFrequency", "73.25" }, { "mBumps", "1.5" },
    };
    for (const auto& [key, text] : expected)
        EXPECT_EQ (nested.getValue (key), juce::String (text)) << key;
    EXPECT_FLOAT_EQ ((float) nested.getDoubleValue ("mWidth"), 0.1f);
    EXPECT_FLOAT_EQ ((float) nested.getDoubleValue ("mUneven"), 0.333333343f);
}

// Saved, written to the binary file form with other creases, read back and loaded
// into fresh records: the same settings, for several records side by side.
TEST (CreaseData, RoundTripsThroughTheOwnersBinaryForm)
{
    std::vector<SxCreaseData> saved (3);
    saved[1] = unusualCrease();
    saved[2].mCreaseType = SxCreaseData::crease;
    saved[2].mSeed = 2147483647;
    saved[2].mFrequency = 1.0e-7f;

    SxPropertySet owner;
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i].saveToPropertySet (owner, "crease" + juce::String ((int) i));

    const auto bytes = SxPropertySet::exportToMemory (owner);
    SxPropertySet reread;
    juce::MemoryInputStream in (bytes, false);
    ASSERT_TRUE (reread.readFromStream (in));

    for (size_t i = 0; i < saved.size(); ++i)
    {
        SxCreaseData loaded;
        loaded.mBumps = -99.0f;
        loaded.loadFromPropertySet (reread, "crease" + juce::String ((int) i));
        SCOPED_TRACE (i);
        expectSameSettings (loaded, saved[i]);
    }
}

// A load replaces the settings only: the record's noise object keeps whatever state
// the renderer gave it, and so do the working values.
TEST (CreaseData, LoadLeavesNoiseAndWorkingValues)
{
    SxPropertySet owner;
    unusualCrease().saveToPropertySet (owner, "c");

    SxCreaseData c;
    c.noise.setSeed (4711);
    c.noise.setOctaveCount (7);
    c.noise.setCellSize (1.25f);
    c.working.length = 321.0f;
    c.working.direction = -1.0f;
    c.loadFromPropertySet (owner, "c");

    expectSameSettings (c, unusualCrease());
    EXPECT_EQ (c.noise.seed, 4711.0f);
    EXPECT_EQ (c.noise.octaveCount, 7);
    EXPECT_EQ (c.noise.cellSize, 1.25f);
    EXPECT_EQ (c.working.length, 321.0f);
    EXPECT_EQ (c.working.direction, -1.0f);
}

// A nested set lacking a key reads that setting as 0, not as its default; the
// others still come back.
TEST (CreaseData, MissingKeysReadAsZero)
{
    const char* keys[] = { "mCreaseType", "mDepth", "mWidth", "mWayup", "mFrequency", "mSeed", "mUneven", "mBumps" };
    for (const char* missing : keys)
    {
        SCOPED_TRACE (missing);
        SxPropertySet nested;
        for (const char* key : keys)
            if (juce::String (key) != missing)
                nested.setString (key, "1");
        SxPropertySet owner;
        owner.setChildSetValue ("c", nested);

        SxCreaseData c;
        c.loadFromPropertySet (owner, "c");
        const float values[] = { (float) c.mCreaseType, c.mDepth, c.mWidth, (float) c.mWayup,
                                 c.mFrequency, (float) c.mSeed, c.mUneven, c.mBumps };
        for (size_t k = 0; k < 8; ++k)
            EXPECT_EQ (values[k], juce::String (keys[k]) == missing ? 0.0f : 1.0f) << keys[k];
    }
}

// Nothing to read: a key the set does not hold, or a value that is not a nested
// set, leaves the record as it was.
TEST (CreaseData, NothingToLoadChangesNothing)
{
    SxPropertySet owner;
    owner.setString ("text", "not a nested set");
    for (const char* key : { "absent", "text" })
    {
        SxCreaseData c = unusualCrease();
        c.loadFromPropertySet (owner, key);
        SCOPED_TRACE (key);
        expectSameSettings (c, unusualCrease());
    }
}

// A copy (as the owner's list makes when it grows or erases) carries the renderer's
// working values and the whole noise object.
TEST (CreaseData, CopiesCarryWorkingValuesAndNoise)
{
    SxCreaseData c = unusualCrease();
    c.noise.setSeed (9);
    c.noise.setOctaveCount (7);
    c.working = { 0.01f, 100.0f, 1.0f, 0.6f, -0.8f, 10.0f, 20.0f, 70.0f, 100.0f };

    std::vector<SxCreaseData> list;
    list.push_back (SxCreaseData());
    list.push_back (c);
    list.erase (list.begin());      // moves the record down by one
    const SxCreaseData& copy = list.front();

    expectSameSettings (copy, c);
    EXPECT_EQ (std::memcmp (&copy.working, &c.working, sizeof (c.working)), 0);
    EXPECT_EQ (copy.noise.octaveCount, 7);
    EXPECT_EQ (std::memcmp (copy.noise.weights, c.noise.weights, sizeof (c.noise.weights)), 0);
    EXPECT_EQ (copy.noise.sample (3.5f, 7.25f), c.noise.sample (3.5f, 7.25f));
}
