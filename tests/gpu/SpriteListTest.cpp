/*
 * Pins the binary form of a sprite list, its text form in a property set, and the scaling and
 * matrix of one sprite. Most list tests fill a list with known dabs, write it with toBlob(), load
 * the bytes into a fresh list and compare. The layout tests and the damaged-input tests compute
 * byte offsets by hand, so a change to the format or to the list's name in fillList() must be
 * carried into those sums.
 */
#include "gpu/SpriteList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
    // The seed shifts the pivot, position, height, blue of colour1 and frame numbers, so dabs read
    // in the wrong order or from the wrong offset compare unequal. Seed 2 gives frameIndex 7 and
    // fade frames 5 and 6. Fields that are not stored, such as colour3 and texCoords, also get
    // values unlike their defaults, which makes their reset on loading visible.
    std::unique_ptr<Sprite> makeDab (bool threeColour, int seed)
    {
        std::unique_ptr<Sprite> dab;
        if (threeColour)
        {
            auto d = std::make_unique<Sprite3Color>();
            d->setFadeFrame1 (seed + 3);
            d->setFadeFrame2 (seed + 4);
            dab = std::move (d);
        }
        else
        {
            dab = std::make_unique<Sprite>();
        }
        const float f = (float) seed;
        dab->setPivotOffset (f + 0.25f, -f);
        dab->setPosition (10.5f + f, 20.25f);
        dab->setRotation (0.75f);
        dab->setQuadOrigin (0.0f, 0.0f);
        dab->setSize (32.0f, 16.0f + f);
        dab->colour1 = PackedArgb::fromArgb (200, 10, 20, (uint8_t) seed);
        dab->colour2 = PackedArgb::fromArgb (100, 40, 50, 60);
        dab->colour3 = PackedArgb::fromArgb (1, 2, 3, 4);
        dab->setOpacity (0.5f);
        dab->setCanvasStrength (0.3f);
        dab->setSecondaryPoint ({ 7.0f, 8.0f, 0.5f, 1.0f, 2.0f, 3.0f });
        dab->setOptions (0.1f, 0.2f, 0.0005f);
        dab->texCoords = { 1, 2, 3, 4, 5, 6, 7, 8 };
        dab->sheetIndex = 2;
        dab->frameIndex = 5 + seed;
        return dab;
    }

    void fillList (SpriteList& list)
    {
        list.name = "pass one";
        list.erase = true;
        list.spill = 0.4f;
        list.auxA = 1.5f;
        list.auxB = -2.0f;
        list.add (makeDab (false, 1));
        list.add (makeDab (true, 2));
        list.add (makeDab (false, 3));
    }

    // Writes little-endian whatever the host's order; -5 becomes fb ff ff ff. The caller must make
    // sure that offset + 4 lies within the block.
    void putInt (juce::MemoryBlock& b, size_t offset, int32_t value)
    {
        const auto v = (uint32_t) value;
        for (int i = 0; i < 4; ++i)
            b[offset + (size_t) i] = (char) (v >> (8 * i));
    }

    int32_t intAt (const juce::MemoryBlock& b, size_t offset)
    {
        return (int32_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + offset);
    }
}

TEST (SpriteList, RoundTripKeepsStoredFieldsAndResetsTheRest)
{
    SpriteList list;
    fillList (list);

    SpriteList back;
    const auto blob = list.toBlob();
    ASSERT_TRUE (back.loadFromBlob (blob.getData(), blob.getSize()));
    EXPECT_EQ (back.name, "pass one");
    EXPECT_TRUE (back.erase);
    EXPECT_EQ (back.spill, 0.4f);
    EXPECT_EQ (back.auxA, 1.5f);
    EXPECT_EQ (back.auxB, -2.0f);
    ASSERT_EQ (back.size(), 3);

    for (int i = 0; i < 3; ++i)
    {
        const Sprite& a = *list.sprites[(size_t) i];
        const Sprite& b = *back.sprites[(size_t) i];
        // storedFieldsEqual() has to pass over the fields checked below it: colour3, for one, is
        // (1, 2, 3, 4) in a and opaque black in b.
        EXPECT_TRUE (a.storedFieldsEqual (b)) << i;
        EXPECT_EQ (b.colour3, PackedArgb::fromArgb (255, 0, 0, 0)) << "colour3 is not stored";
        EXPECT_EQ (b.secondaryPoint.pressure, 1.0f);
        EXPECT_EQ (b.secondaryPoint.tiltY, 0.0f);
        EXPECT_EQ (b.texCoords, (std::array<float, 8> {})) << "texture coordinates wait for setSheetFrame";
    }
    // The class name written before each record decides which type is created, so the middle dab
    // must come back as a Sprite3Color.
    ASSERT_NE (dynamic_cast<Sprite3Color*> (back.sprites[1].get()), nullptr);
    EXPECT_EQ (dynamic_cast<Sprite3Color*> (back.sprites[1].get())->fadeFrame2(), 6);
}

TEST (SpriteList, BlobLayoutIsPinned)
{
    SpriteList empty;
    empty.name = "ab";
    empty.spill = 1.0f;
    const auto blob = empty.toBlob();
    // The first four bytes are version 258 (0x0102), low byte first. Then come the name with its
    // terminating zero and spill, 1.0f being 0x3f800000. The last four bytes are the dab count.
    const uint8_t expected[] = { 0x02, 0x01, 0, 0,  'a', 'b', 0,  0, 0, 0x80, 0x3f,  0, 0, 0, 0,  0, 0, 0, 0,
                                 0, 0, 0, 0,  0, 0, 0, 0 };
    ASSERT_EQ (blob.getSize(), sizeof (expected));
    EXPECT_EQ (std::memcmp (blob.getData(), expected, sizeof (expected)), 0);

    SpriteList back;
    ASSERT_TRUE (back.loadFromBlob (blob.getData(), blob.getSize()));
    EXPECT_EQ (back.size(), 0);
    EXPECT_EQ (back.name, "ab");
    EXPECT_EQ (back.spill, 1.0f);

    // Record sizes after the class name: 104 bytes for a Sprite, 112 for a Sprite3Color.
    const size_t header = 4 + 3 + 12 + 4 + 4;
    // The header is 27 bytes here, so the blob is 27 + 7 + 104 = 138 bytes for a Sprite and 27 +
    // 13 + 112 = 152 for a Sprite3Color. The 7 and 13 are the class names with their terminating
    // zero.
    for (bool three : { false, true })
    {
        SpriteList one;
        one.name = "ab";
        one.add (makeDab (three, 0));
        const auto b = one.toBlob();
        const size_t nameBytes = three ? 13 : 7;
        EXPECT_EQ (b.getSize(), header + nameBytes + (three ? 112u : 104u));
        EXPECT_EQ (intAt (b, header - 4), 1) << "dab count";
        // colour1 R, G, B, A as int32 right after the nine leading floats.
        EXPECT_EQ (intAt (b, header + nameBytes + 36), 10);
        EXPECT_EQ (intAt (b, header + nameBytes + 48), 200);
    }
}

TEST (SpriteList, VersionGatesDecideWhichFieldsAreRead)
{
    // Version 256 brings in colour2, 257 the sheet index and 258 the frame index. A negative
    // version reads like the oldest and one beyond 258 like the newest. Three intact dabs at every
    // version also show that writer and reader agree on the record length.
    const struct { int version; bool colour2, sheet, frame; } gates[] = {
        { 255, false, false, false },
        { 256, true,  false, false },
        { 257, true,  true,  false },
        { 258, true,  true,  true  },
        { -7,  false, false, false },
        { 9999, true, true,  true  },
    };
    for (const auto& g : gates)
    {
        SpriteList list;
        fillList (list);
        const auto blob = list.toBlob (g.version);
        SpriteList back;
        ASSERT_TRUE (back.loadFromBlob (blob.getData(), blob.getSize())) << g.version;
        ASSERT_EQ (back.size(), 3) << g.version;

        for (int i = 0; i < 3; ++i)
        {
            const Sprite& a = *list.sprites[(size_t) i];
            const Sprite& b = *back.sprites[(size_t) i];
            EXPECT_EQ (b.colour1, a.colour1);
            EXPECT_EQ (b.colour2, g.colour2 ? a.colour2 : PackedArgb::fromArgb (255, 0, 0, 0)) << g.version;
            EXPECT_EQ (b.sheetIndex, g.sheet ? a.sheetIndex : 0) << g.version;
            EXPECT_EQ (b.frameIndex, g.frame ? a.frameIndex : 0) << g.version;
            EXPECT_EQ (b.options, a.options);
            EXPECT_EQ (b.opacity, a.opacity);
        }
        // Fade frames are read whatever the version.
        EXPECT_EQ (dynamic_cast<Sprite3Color&> (*back.sprites[1]).fadeFrame1(), 5) << g.version;
    }
}

TEST (SpriteList, HostileCountsAreBoundedByTheBytes)
{
    SpriteList list;
    fillList (list);
    const auto good = list.toBlob();
    // 29: the version, "pass one" with its terminating zero (9 bytes), and 16 bytes of list fields
    // before the count.
    const size_t countOffset = 4 + 9 + 12 + 4;

    // A count above the dabs present fails but keeps the three that were read. A smaller one
    // succeeds and leaves the remaining bytes unread, and zero or less gives an empty list.
    const struct { int32_t count; bool ok; int dabs; } cases[] = {
        { 2000000000, false, 3 },   // promises far more than present: stops at the end
        { 4, false, 3 },
        { 3, true, 3 },
        { 2, true, 2 },
        { 0, true, 0 },
        { -5, true, 0 },
        { (int32_t) 0x80000000, true, 0 },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock blob (good);
        putInt (blob, countOffset, c.count);
        SpriteList back;
        EXPECT_EQ (back.loadFromBlob (blob.getData(), blob.getSize()), c.ok) << c.count;
        EXPECT_EQ (back.size(), c.dabs) << c.count;
        // Adding three dabs one at a time stays within 4, whereas reserving for a count of
        // 2000000000 would not.
        EXPECT_LE (back.sprites.capacity(), 4u) << "no allocation from the stored count";
    }

    // A blob cut inside the second dab keeps what was read, the cut dab zero-filled.
    SpriteList cut;
    // The first dab ends at byte 29 + 4 + 7 + 104 = 144. The cut falls after the second's class
    // name and 20 bytes of its record, five of the nine leading floats, so its width reads 0
    // instead of 32.
    EXPECT_FALSE (cut.loadFromBlob (good.getData(), countOffset + 4 + 7 + 104 + 13 + 20));
    ASSERT_EQ (cut.size(), 2);
    EXPECT_TRUE (cut.sprites[0]->storedFieldsEqual (*list.sprites[0]));
    EXPECT_EQ (cut.sprites[1]->size.x, 0.0f);

    // Random bytes never crash and never make more dabs than bytes allow.
    std::mt19937 rng (42);
    for (int round = 0; round < 300; ++round)
    {
        juce::MemoryBlock junk ((size_t) (rng() % 400));
        for (size_t i = 0; i < junk.getSize(); ++i)
            junk[i] = (char) rng();
        // putInt() does not check its range, so blocks shorter than 33 bytes are left as they are.
        if (junk.getSize() >= countOffset + 4)
            putInt (junk, countOffset, 0x7fffffff);
        SpriteList back;
        back.loadFromBlob (junk.getData(), junk.getSize());
        // The added 1 allows for a last dab that is cut short: 399 bytes permit 399 / 80 + 1 = 5.
        EXPECT_LE ((size_t) back.size(), junk.getSize() / 80 + 1);
    }
}

TEST (SpriteList, PropertySetValueRoundTripsAndRefusesDamagedText)
{
    SpriteList list;
    fillList (list);
    juce::PropertySet settings;
    settings.setValue ("StrokeListSize", 1);
    list.saveToPropertySet (settings, "SpriteList_0");
    // The text begins with the blob's size in decimal and a dot, here "380.": 33 bytes up to the
    // first dab, then 111 + 125 + 111.
    EXPECT_TRUE (settings.getValue ("SpriteList_0").startsWith (juce::String ((int) list.toBlob().getSize()) + "."));

    SpriteList back;
    ASSERT_TRUE (back.loadFromPropertySet (settings, "SpriteList_0"));
    ASSERT_EQ (back.size(), 3);
    EXPECT_TRUE (back.sprites[2]->storedFieldsEqual (*list.sprites[2]));

    // An absent key counts as success and empties the list, old name included, so a true result
    // does not mean that anything was stored.
    SpriteList missing;
    missing.name = "stale";
    EXPECT_TRUE (missing.loadFromPropertySet (settings, "SpriteList_7"));
    EXPECT_EQ (missing.size(), 0);
    EXPECT_EQ (missing.name, "");

    // In turn: a size beyond 32 bits, a size far above the data, a negative size, no dot, a size
    // that is no number, and no size.
    for (const char* text : { "99999999999.abcd", "2000000000.abcd", "-5.abcd", "12", "x.abcd", ".abcd" })
    {
        SpriteList bad;
        EXPECT_FALSE (bad.loadFromBase64Text (text)) << text;
        EXPECT_EQ (bad.size(), 0);
    }
}

TEST (Sprite, ScaleAndModelMatrix)
{
    Sprite dab;
    dab.setPosition (3, 4);
    dab.setSize (10, 20);
    dab.setPivotOffset (1, 1);
    dab.scale (2.0f);
    EXPECT_EQ (dab.position, (SpriteVec2 { 6, 8 }));
    EXPECT_EQ (dab.size, (SpriteVec2 { 20, 40 }));
    EXPECT_EQ (dab.pivotOffset, (SpriteVec2 { 1, 1 })) << "the pivot offset is not scaled";

    // The rotation is left out at |angle| <= 1e-5.
    dab.setRotation (1e-5f);
    // The matrix is column-major, so m[1] carries the sine of the angle; it is exactly 0 when the
    // rotation is skipped.
    EXPECT_EQ (dab.modelMatrix ({}).m[1], 0.0f);
    dab.setRotation (-1e-5f);
    EXPECT_EQ (dab.modelMatrix ({}).m[1], 0.0f);
    dab.setRotation (1.1e-5f);
    EXPECT_NE (dab.modelMatrix ({}).m[1], 0.0f);

    // A zero pivot offset turns the dab about its centre, which stays in place; the
    // tile offset moves everything.
    Sprite turn;
    turn.setPosition (5, 5);
    turn.setSize (10, 20);
    turn.setRotation (1.2345f);
    const StrokePoint offset { -2, -3 };
    // Half of 10 x 20 is (5, 10); adding the position gives (10, 15), and the tile offset moves
    // that to (8, 12) whatever the angle.
    const Matrix4 m = turn.modelMatrix (offset);
    const float cx = 5, cy = 10; // the local centre
    EXPECT_NEAR (m.m[0] * cx + m.m[4] * cy + m.m[12], 5 + 5 - 2, 1e-4);
    EXPECT_NEAR (m.m[1] * cx + m.m[5] * cy + m.m[13], 5 + 10 - 3, 1e-4);
    // +x turns towards +y.
    EXPECT_NEAR (m.m[1], std::sin (1.2345f), 1e-6);
}

TEST (SpriteList, ANameThatIsNotUtf8WritesBackAsItReads)
{
    // A blob whose name holds a stray continuation byte: the name reads as
    // well-formed text, and the list writes a blob that reads back the same.
    SpriteList source;
    fillList (source);
    auto blob = source.toBlob();
    const char* badName = "pa\x80s";
    // Keeps the 4 version bytes, puts in the bad name with its zero, then continues from byte 13
    // of the good blob, just past the old name and its zero.
    juce::MemoryBlock damaged (blob.getData(), 4);
    damaged.append (badName, std::strlen (badName) + 1);
    damaged.append (static_cast<const char*> (blob.getData()) + 4 + source.name.getNumBytesAsUTF8() + 1,
                    blob.getSize() - 4 - source.name.getNumBytesAsUTF8() - 1);

    SpriteList list;
    ASSERT_TRUE (list.loadFromBlob (damaged.getData(), damaged.getSize()));
    // The stray byte reads as U+FFFD, three bytes in UTF-8, so the rewritten blob is two bytes
    // longer than the damaged one. From then on the bytes must stay the same through further loads
    // and writes.
    EXPECT_EQ (list.name, juce::String::fromUTF8 ("pa\xef\xbf\xbds"));
    ASSERT_EQ (list.size(), 3);

    const auto written = list.toBlob();
    SpriteList again;
    ASSERT_TRUE (again.loadFromBlob (written.getData(), written.getSize()));
    EXPECT_EQ (again.name, list.name);
    EXPECT_EQ (again.size(), 3);
    EXPECT_EQ (again.toBlob(), written);
}
