/*
 * Checks that pictures fetched by group and entry name are decoded correctly, held until clear,
 * and found even when asked for at awkward times. bundleOfGroup builds a bundle in memory,
 * BundleInMemory puts it in place for a block, and the cache is then asked for single pictures and
 * whole groups. Widths and grey levels are derived from the entry number, so a picture in the
 * wrong place is noticed. The cache is shared by all callers, so each test clears it around its
 * own bundle and installs the built content bundle at the end.
 */
#include "layers/effect/BundleImageCache.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "tests/core/BundleInMemory.h"
#include "tests/core/CoreTestHelpers.h"
#include "tests/layers/PaintingScene.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** A bundle of one group "G" whose entries are the given files, stored one after
        another behind the header word. */
    juce::MemoryBlock bundleOfGroup (const std::vector<std::vector<std::uint8_t>>& files)
    {
        // The result is laid out as an eight-byte offset of the index, the files, the eight-byte
        // size of the index, and the index itself.
        SxPropertySet group;
        group.setString ("Count", juce::String ((int) files.size()));
        juce::MemoryOutputStream payload;
        for (size_t i = 0; i < files.size(); ++i)
        {
            const juce::String n ((int) i);
            group.setString ("Name" + n, "e" + n);
            // Locations count from the start of the bundle, hence the 8 for the header word. The
            // payload size must be read before the file is written: with files of 6 and 10 bytes
            // the locations are 8 and 14.
            group.setString ("Location" + n, juce::String (8 + (int) payload.getDataSize()));
            group.setString ("Size" + n, juce::String ((int) files[i].size()));
            payload.write (files[i].data(), files[i].size());
        }
        SxPropertySet index;
        // The group is itself a property set, stored in the index as a single line of text under
        // its name.
        index.setString ("G", SxPropertySet::toOneLineDocument (*group.createXml()));
        const juce::MemoryBlock indexBytes = SxPropertySet::exportToMemory (index);

        juce::MemoryOutputStream out;
        // The index begins right after the payload, so its offset is the header's 8 bytes plus the
        // payload size.
        out.writeInt64 (8 + (juce::int64) payload.getDataSize());
        out << payload.getMemoryBlock();
        out.writeInt64 ((juce::int64) indexBytes.getSize());
        out << indexBytes;
        return out.getMemoryBlock();
    }
}

TEST (BundleImageCache, GroupsHoldTheirPicturesInBundleOrderWithoutTheUndecodable)
{
    // Entry i is a picture i + 1 pixels wide, opaque grey of level i; every fifth entry
    // is no picture at all. Enough entries to be decoded on several threads.
    constexpr int entries = 23;
    std::vector<std::vector<std::uint8_t>> files;
    std::vector<int> pictureWidths;
    for (int i = 0; i < entries; ++i)
    {
        // Entries 3, 8, 13 and 18 hold text instead of a picture, which leaves 19 pictures out of
        // 23. They are listed in the bundle like the rest, so only decoding can tell them apart.
        if (i % 5 == 3)
        {
            files.push_back ({ 'n', 'o', ' ', 'p', 'n', 'g' });
            continue;
        }
        const int w = i + 1, h = 3;
        // Every byte gets the grey level first, then each fourth byte, the alpha, is raised to
        // 255.
        std::vector<std::uint8_t> rgba ((size_t) w * h * 4, (std::uint8_t) i);
        for (size_t p = 3; p < rgba.size(); p += 4)
            rgba[p] = 255;
        files.push_back (coretest::pngOf (w, h, rgba));
        pictureWidths.push_back (w);
    }

    {
        const coretest::BundleInMemory bundle (bundleOfGroup (files));
        // Pictures held from an earlier bundle could otherwise answer for a group of the same
        // name.
        BundleImageCache::clear();

        const auto images = BundleImageCache::groupImages ("G");
        const auto alphaImages = BundleImageCache::groupAlphaImages ("G");
        ASSERT_EQ (images.size(), pictureWidths.size());
        ASSERT_EQ (alphaImages.size(), pictureWidths.size());
        for (size_t k = 0; k < images.size(); ++k)
        {
            ASSERT_NE (images[k], nullptr);
            ASSERT_NE (alphaImages[k], nullptr);
            EXPECT_EQ (images[k]->width, pictureWidths[k]) << k;
            EXPECT_EQ (alphaImages[k]->width, pictureWidths[k]) << k;
            // Entry i is i + 1 wide and has level i, so the level follows from the width even
            // though skipped entries shift the positions in the group.
            const auto grey = (std::uint8_t) (pictureWidths[k] - 1);
            EXPECT_EQ (images[k]->getPixel (0, 0), PackedArgb::fromArgb (255, grey, grey, grey)) << k;
        }

        // Held until clear: the same pictures again, decoded once.
        EXPECT_EQ (BundleImageCache::groupImages ("G"), images);
        EXPECT_EQ (BundleImageCache::groupAlphaImages ("G"), alphaImages);
        EXPECT_TRUE (BundleImageCache::groupImages ("missing").empty());
        // The cache is emptied while the bundle is still in place, so none of its pictures outlive
        // it into later tests.
        BundleImageCache::clear();
    }
    BuiltContentBundle::install();
}

TEST (BundleImageCache, APictureMissingWhenAskedIsFoundOnceTheBundleHoldsIt)
{
    // A layer loaded before the bundle was installed asks ahead for its pictures: the
    // misses are not kept, or every later render would go without them.
    std::vector<std::uint8_t> rgba ((size_t) 2 * 2 * 4, 200);
    const auto picture = coretest::pngOf (2, 2, rgba);
    BundleImageCache::clear();
    {
        // The group exists here but has a count of 0, so single pictures and both kinds of group
        // come back empty.
        const coretest::BundleInMemory empty (bundleOfGroup ({}));
        EXPECT_EQ (SxRef<SxImageRgbaBytes> (BundleImageCache::copyImage ("G", "e0")), nullptr);
        EXPECT_TRUE (BundleImageCache::groupImages ("G").empty());
        EXPECT_TRUE (BundleImageCache::groupAlphaImages ("G").empty());
    }
    {
        // There is no clear between the two bundles, and that is the point: had the null picture
        // or the empty groups been remembered, the requests below would still find nothing.
        const coretest::BundleInMemory holding (bundleOfGroup ({ picture }));
        const SxRef<SxImageRgbaBytes> image (BundleImageCache::copyImage ("G", "e0"));
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->width, 2);
        EXPECT_EQ (BundleImageCache::groupImages ("G").size(), 1u);
        EXPECT_EQ (BundleImageCache::groupAlphaImages ("G").size(), 1u);
        BundleImageCache::clear();
    }
    BuiltContentBundle::install();
}

// Pictures decoded ahead on another thread, while this thread asks for the same ones
// and for others, are the pictures asked for: those of the bundle, each picture and
// group held once and handed out again afterwards.
TEST (BundleImageCache, PreloadOnAnotherThreadGivesThePicturesAskedFor)
{
    std::vector<std::vector<std::uint8_t>> files;
    for (int i = 0; i < 12; ++i)
    {
        // Entry i is 40 + i wide and has level 10 * i, so e1 has level 10, e5 is 45 wide and the
        // group's element 7 has level 70.
        const int w = 40 + i, h = 30;
        std::vector<std::uint8_t> rgba ((size_t) w * h * 4, (std::uint8_t) (10 * i));
        for (size_t p = 3; p < rgba.size(); p += 4)
            rgba[p] = 255;
        files.push_back (coretest::pngOf (w, h, rgba));
    }
    const auto levelOf = [] (const SxImageRgbaBytes& image) { return (int) PackedArgb::getRed (image.getPixel (0, 0)); };

    struct Case { const char* what; BundleImageCache::Wanted wanted; };
    // Each case gives two lists of group and entry pairs, then two lists of whole groups. The last
    // case asks ahead for names the bundle does not hold, which must not disturb the requests for
    // those it does.
    const Case cases[] = {
        { "pictures and groups", { { { "G", "e1" }, { "G", "e7" } }, { { "G", "e2" } }, { "G" }, { "G" } } },
        { "groups only",         { {}, {}, { "G" }, { "G" } } },
        { "missing entries",     { { { "G", "nothing" } }, { { "H", "e1" } }, { "H" }, {} } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const coretest::BundleInMemory bundle (bundleOfGroup (files));
        BundleImageCache::clear();

        // The thread uses the case by reference and reads from the bundle, so it has to be joined
        // before either goes away.
        std::thread ahead ([&c] { BundleImageCache::preload (c.wanted); });
        // The first round is the one most likely to meet the preload while it is still decoding;
        // the later ones should find pictures already held. Which thread decodes a picture first
        // must make no difference.
        for (int round = 0; round < 3; ++round)
        {
            SxRef<SxImageRgbaBytes> e1 (BundleImageCache::copyImage ("G", "e1"));
            SxRef<SxImageRgbaBytes> e5 (BundleImageCache::copyImage ("G", "e5"));
            ASSERT_TRUE (e1 != nullptr && e5 != nullptr);
            EXPECT_EQ (levelOf (*e1), 10);
            EXPECT_EQ (e5->width, 45);
            const auto group = BundleImageCache::groupImages ("G");
            ASSERT_EQ (group.size(), files.size());
            EXPECT_EQ (levelOf (*group[7]), 70);
        }
        // From here on no other thread can add to the cache, so the checks below see its final
        // state and clear really leaves it empty.
        ahead.join();

        const auto group = BundleImageCache::groupImages ("G");
        EXPECT_EQ (BundleImageCache::groupImages ("G"), group);   // held, not decoded again
        // The loop above never asked for the alpha forms, so this is the first request for them
        // from this thread.
        const auto alphaGroup = BundleImageCache::groupAlphaImages ("G");
        ASSERT_EQ (alphaGroup.size(), files.size());
        EXPECT_EQ (alphaGroup[3]->width, 43);
        SxRef<SxImageAlphaByte> e2 (BundleImageCache::copyAlphaImage ("G", "e2"));
        ASSERT_NE (e2, nullptr);
        EXPECT_EQ (e2->width, 42);
        // A name the bundle lacks gives null and an unknown group gives an empty list, also when
        // the preload has asked for them before.
        EXPECT_EQ (BundleImageCache::copyImage ("G", "nothing"), nullptr);
        EXPECT_TRUE (BundleImageCache::groupImages ("H").empty());
        BundleImageCache::clear();
    }
    BuiltContentBundle::install();
}
