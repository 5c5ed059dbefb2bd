/*
 * Checks how images are stored and read back in four forms: text values in a property set, a
 * compressed block inside a stream, a file in the application-data folder, and an image's own swap
 * file. Expected bytes are mostly built by hand, so a change of header, byte order or compression
 * level shows up even when saving and loading still agree with each other. The readers are also
 * fed damaged sizes under a limit on processor time and memory. The file tests run in a temporary
 * folder and check the order of background writes, plain saves, loads and deletes on one file
 * name.
 */
#include "tests/core/CoreTestHelpers.h"

#include "core/store/ImagePersistence.h"

#include "core/formats/DataEncoding.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/formats/SxPropertySet.h"
#include "platform/AppEnvironment.h"

#include "tests/core/FileSizeLimit.h"
#include "tests/support/WorkMeter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <cstdlib>

namespace
{
    using coretest::bytesOf;
    using coretest::zlibCompress;

    /** The packed text of a body given as bytes. */
    juce::String packedText (const juce::MemoryBlock& body)
    {
        // Level 9 has to match the packed property-set form, because the tests compare the text
        // itself and another level can give different bytes for the same body. The stream form is
        // compared with level 1.
        const auto compressed = zlibCompress (body, 9);
        return DataEncoding::toBase64Block (compressed.getData(), compressed.getSize());
    }

    /** An image whose pixels all differ. */
    SxRef<SxImageRgbaBytes> makePattern (int w, int h)
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        // The multiplication is unsigned, so it may wrap. The four bytes of the factor differ, so
        // pixels in the wrong byte order don't compare equal: pixel 0 is 0x01020384 and pixel 1 is
        // 0x02040688.
        for (int i = 0; i < w * h; ++i)
            image->pixels[i] = 0x01020304u * (std::uint32_t) (i + 1) + 0x80u;
        return image;
    }

    /** Points the application-data folder at a fresh temporary folder. */
    class AppDataFolder : public ::testing::Test
    {
    protected:
        // Must stay declared before root, which refers to a member of it: members are built in the
        // order of their declaration.
        coretest::TemporaryAppDataFolder appData { "appdata" };
        const juce::File& root = appData.root;
    };
}

//==============================================================================
TEST (ImagePersistence, PackedImageIsByteExact)
{
    auto image = sxAdopt (SxImageRgbaBytes::createBlank (1, 1));
    image->pixels[0] = PackedArgb::fromArgb (255, 1, 2, 3);

    SxPropertySet set;
    ASSERT_TRUE (ImagePersistence::saveToPropertySet (*image, set, "ORIG_IMAGE", false));
    // The body is a flag byte, then width and height in two bytes each with the low byte first,
    // then four bytes a pixel. For 1 x 1 that is 0, 1, 0, 1, 0, followed by the pixel with its
    // alpha first: 255, 1, 2, 3.
    EXPECT_EQ (set.getValue ("ORIG_IMAGE_data"), packedText (bytesOf ({ 0, 1, 0, 1, 0, 255, 1, 2, 3 })));

    auto back = sxAdopt (ImagePersistence::loadRgbaFromPropertySet (set, "ORIG_IMAGE", false));
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->equals (*image));
    EXPECT_NE (back->id, image->id);

    auto alpha = sxAdopt (SxImageAlphaByte::createBlank (2, 1));
    alpha->pixels[0] = 7;
    alpha->pixels[1] = 200;
    ASSERT_TRUE (ImagePersistence::saveToPropertySet (*alpha, set, "mask", false));
    // The alpha form has the same five-byte header but stores one byte a pixel.
    EXPECT_EQ (set.getValue ("mask_data"), packedText (bytesOf ({ 0, 2, 0, 1, 0, 7, 200 })));
    auto alphaBack = sxAdopt (ImagePersistence::loadAlphaFromPropertySet (set, "mask", false));
    ASSERT_NE (alphaBack, nullptr);
    EXPECT_EQ (alphaBack->width, 2);
    EXPECT_EQ (alphaBack->pixels[1], 200);
}

TEST (ImagePersistence, PackedReaderFollowsTheBody)
{
    // The last field is pixel 0 as a number. The bytes 10, 20, 30, 40 would read as 0x281e140a in
    // memory order, and flag 1 turns that into 0x0a141e28. In the second case only two of eight
    // pixel bytes exist, which gives 0x0000140a.
    struct Case { std::initializer_list<int> body; int width, height; std::uint32_t first; };
    const Case cases[] = {
        { { 1, 1, 0, 1, 0, 10, 20, 30, 40 }, 1, 1, 0x0a141e28u },                   // flag 1 reverses each pixel
        { { 0, 2, 0, 1, 0, 10, 20 }, 2, 1, 0x0000140au },                          // short pixels stay 0
        { { 0, 0, 0 }, 0, 0, 0 },                                                 // width 0: no height read
        { { 0, 3, 0, 0, 0 }, 3, 0, 0 },                                           // height 0: no pixels
        { { 0, 3, 0 }, 3, 0, 0 },                                                 // height missing
    };

    for (const auto& c : cases)
    {
        SxPropertySet set;
        set.setString ("p_data", packedText (bytesOf (c.body)));
        auto image = sxAdopt (ImagePersistence::loadRgbaFromPropertySet (set, "p", false));
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->width, c.width);
        EXPECT_EQ (image->height, c.height);
        // A zero in either dimension gives an image without a buffer, not a null image, so a
        // caller has to check pixels as well.
        if (c.width > 0 && c.height > 0)
            EXPECT_EQ (image->pixels[0], c.first);
        else
            EXPECT_EQ (image->pixels, nullptr);
    }

    // The two forms differ when nothing is stored: the packed form gives null, the plain form an
    // image of width 0 without pixels. For the plain form a null check therefore doesn't tell that
    // the values are missing.
    SxPropertySet none;
    EXPECT_EQ (ImagePersistence::loadRgbaFromPropertySet (none, "p", false), nullptr);
    EXPECT_EQ (ImagePersistence::loadAlphaFromPropertySet (none, "p", false), nullptr);

    auto plain = sxAdopt (ImagePersistence::loadRgbaFromPropertySet (none, "p", true));
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->width, 0);
    auto plainAlpha = sxAdopt (ImagePersistence::loadAlphaFromPropertySet (none, "p", true));
    ASSERT_NE (plainAlpha, nullptr);
    EXPECT_EQ (plainAlpha->pixels, nullptr);
}

TEST (ImagePersistence, PlainFormRoundTrips)
{
    auto image = makePattern (3, 2);
    SxPropertySet set;
    ASSERT_TRUE (ImagePersistence::saveToPropertySet (*image, set, "img", true));
    EXPECT_EQ (set.getValue ("img_width"), "3");
    // Width and height are values of their own here, so the data is bare pixel memory without
    // header or compression: 3 x 2 pixels of 4 bytes make 24.
    EXPECT_EQ (set.getValue ("img_data"), DataEncoding::toBase64Block (image->pixels, 24));

    auto back = sxAdopt (ImagePersistence::loadRgbaFromPropertySet (set, "img", true));
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->equals (*image));

    auto alpha = sxAdopt (SxImageAlphaByte::createBlank (2, 2));
    alpha->pixels[3] = 99;
    ASSERT_TRUE (ImagePersistence::saveToPropertySet (*alpha, set, "a", true));
    auto alphaBack = sxAdopt (ImagePersistence::loadAlphaFromPropertySet (set, "a", true));
    ASSERT_NE (alphaBack, nullptr);
    EXPECT_EQ (alphaBack->pixels[3], 99);
}

TEST (ImagePersistence, HostilePayloadsGiveNoImageQuickly)
{
    const WorkMeter::Since spent;   // work, not wall time: a busy machine gives the same verdict

    // Sizes are signed 16-bit numbers, low byte first: 0x98, 0x75 is 0x7598 = 30104, and 0xff,
    // 0xff is -1. The first body asks for 906,250,816 pixels, over 3.6 GB at four bytes each, so
    // it has to be refused before a buffer is filled. A short body alone is no reason to refuse,
    // as the 2 x 1 case above shows.
    const std::initializer_list<int> bodies[] = {
        { 0, 0x98, 0x75, 0x98, 0x75 },   // 30104 x 30104 from a few bytes
        { 0, 0xff, 0xff, 1, 0 },         // negative width
        { 0, 1, 0, 0xfe, 0xff },         // negative height
    };
    for (const auto& body : bodies)
    {
        SxPropertySet set;
        set.setString ("p_data", packedText (bytesOf (body)));
        EXPECT_EQ (ImagePersistence::loadRgbaFromPropertySet (set, "p", false), nullptr);
        EXPECT_EQ (ImagePersistence::loadAlphaFromPropertySet (set, "p", false), nullptr);
    }

    SxPropertySet plain;
    plain.setString ("p_width", "30000");
    plain.setString ("p_height", "30000");
    plain.setString ("p_data", "4.AAAAAA");
    EXPECT_EQ (ImagePersistence::loadRgbaFromPropertySet (plain, "p", true), nullptr);
    // Height and data stay as set above; only the width changes.
    plain.setString ("p_width", "-3");
    EXPECT_EQ (ImagePersistence::loadAlphaFromPropertySet (plain, "p", true), nullptr);

    // Text that isn't a zlib stream: an image without pixels, as an empty body.
    SxPropertySet junk;
    junk.setString ("p_data", "2000000000.junk");
    auto image = sxAdopt (ImagePersistence::loadRgbaFromPropertySet (junk, "p", false));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->pixels, nullptr);

    EXPECT_LT (spent.cost().cpuSeconds, 2.0);
    EXPECT_LT (spent.cost().peakGrowthMegabytes, 64.0);
}

TEST (ImagePersistence, OversizedImagesAreNotStored)
{
    // 32767 is the largest width a signed 16-bit field holds. 32768 would come back as -32768, so
    // the save has to fail.
    auto wide = sxAdopt (SxImageRgbaBytes::createBlank (32768, 1));
    SxPropertySet set;
    set.setString ("w_data", "old");
    EXPECT_FALSE (ImagePersistence::saveToPropertySet (*wide, set, "w", false));
    // The default text tells an empty value from an absent one. A refused save leaves the key with
    // an empty text, so the old image can't be loaded in place of the new one.
    EXPECT_EQ (set.getValue ("w_data", "missing"), "");

    juce::MemoryOutputStream out;
    EXPECT_FALSE (ImagePersistence::writeToStream (*wide, out));
}

//==============================================================================
TEST (ImagePersistence, ImageStreamFormRoundTripsAndFollowsItsHeader)
{
    auto image = makePattern (5, 3);
    juce::MemoryOutputStream out;
    // These eleven bytes show that the image is added behind what the stream already holds; the
    // reader is set to position 11 to skip them.
    out.write ("<settings/>", 11);
    ASSERT_TRUE (ImagePersistence::writeToStream (*image, out));

    // "IMAG", the compressed size, then a level 1 zlib stream of the body.
    juce::MemoryBlock body = bytesOf ({ 0, 5, 0, 3, 0 });
    body.append (image->pixels, 60);
    const auto compressed = zlibCompress (body, 1);
    juce::MemoryOutputStream expected;
    expected.write ("<settings/>", 11);
    expected.write ("IMAG", 4);
    // The size counts the compressed bytes only, without the eight bytes of tag and size in front
    // of them. writeInt puts the low byte first.
    expected.writeInt ((int) compressed.getSize());
    expected << compressed;
    EXPECT_EQ (out.getMemoryBlock(), expected.getMemoryBlock());

    // getMemoryBlock returns a temporary here, so the stream has to keep its own copy. The streams
    // below that are given false read from blocks that outlive them.
    juce::MemoryInputStream in (out.getMemoryBlock(), true);
    in.setPosition (11);
    auto back = sxAdopt (ImagePersistence::readFromStream (in));
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->equals (*image));

    // A body of width 0: no image behind "IMAG", an empty image without it.
    const auto emptyBody = zlibCompress (bytesOf ({ 0, 0, 0 }), 1);
    juce::MemoryOutputStream withHeader;
    withHeader.write ("IMAG", 4);
    withHeader.writeInt ((int) emptyBody.getSize());
    withHeader << emptyBody;
    juce::MemoryInputStream headed (withHeader.getMemoryBlock(), true);
    EXPECT_EQ (ImagePersistence::readFromStream (headed), nullptr);

    juce::MemoryInputStream bare (emptyBody, false);
    auto empty = sxAdopt (ImagePersistence::readFromStream (bare));
    ASSERT_NE (empty, nullptr);
    EXPECT_EQ (empty->width, 0);

    // A bare body with pixels reads as well.
    juce::MemoryInputStream bareFull (compressed, false);
    auto bareImage = sxAdopt (ImagePersistence::readFromStream (bareFull));
    ASSERT_NE (bareImage, nullptr);
    EXPECT_TRUE (bareImage->equals (*image));
}

TEST (ImagePersistence, HostileImageStreamsGiveNoImageQuickly)
{
    const WorkMeter::Since spent;   // work, not wall time: a busy machine gives the same verdict

    // A size promising far more than the stream holds, and a huge image from a few bytes.
    juce::MemoryOutputStream huge;
    huge.write ("IMAG", 4);
    // This is the largest 32-bit int, 2,147,483,647, with only a few bytes behind it, so it can't
    // serve as an allocation size.
    huge.writeInt (0x7fffffff);
    huge << zlibCompress (bytesOf ({ 0, 0x98, 0x75, 0x98, 0x75 }), 1);
    juce::MemoryInputStream in (huge.getMemoryBlock(), true);
    EXPECT_EQ (ImagePersistence::readFromStream (in), nullptr);

    juce::MemoryOutputStream negative;
    negative.write ("IMAG", 4);
    negative.writeInt (-5);
    juce::MemoryInputStream negIn (negative.getMemoryBlock(), true);
    EXPECT_EQ (ImagePersistence::readFromStream (negIn), nullptr);

    // A truncated stream leaves the missing pixels transparent black.
    auto image = makePattern (40, 40);
    juce::MemoryOutputStream out;
    ImagePersistence::writeToStream (*image, out);
    // The header now asks for more compressed bytes than remain. What could be unpacked is kept,
    // so the first pixel is right and the last one, never reached, is 0.
    juce::MemoryInputStream truncated (out.getData(), out.getDataSize() * 2 / 3, false);
    auto partial = sxAdopt (ImagePersistence::readFromStream (truncated));
    ASSERT_NE (partial, nullptr);
    EXPECT_EQ (partial->pixels[0], image->pixels[0]);
    EXPECT_EQ (partial->pixels[40 * 40 - 1], 0u);

    EXPECT_LT (spent.cost().cpuSeconds, 2.0);
    EXPECT_LT (spent.cost().peakGrowthMegabytes, 64.0);
}

//==============================================================================
TEST_F (AppDataFolder, AppDataFileRoundTripsAndIsDeletedOnRequest)
{
    auto image = makePattern (4, 3);
    ASSERT_TRUE (ImagePersistence::saveToAppDataFile (*image, ImagePersistence::kOriginalImageFileName));

    const auto file = AppEnvironment::getApplicationDataFile (ImagePersistence::kOriginalImageFileName);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // This form has neither flag nor compression: width and height in two bytes each, low byte
    // first, then the pixels as they lie in memory, 4 x 3 x 4 = 48 bytes.
    auto expected = bytesOf ({ 4, 0, 3, 0 });
    expected.append (image->pixels, 48);
    EXPECT_EQ (bytes, expected);

    auto loaded = sxAdopt (SxImageRgbaBytes::createEmpty());
    ASSERT_TRUE (ImagePersistence::loadFromAppDataFile (*loaded, ImagePersistence::kOriginalImageFileName, false));
    EXPECT_TRUE (loaded->equals (*image));
    // The file stores no id, so the loaded image has none, and swapOut refuses an image without an
    // id.
    EXPECT_TRUE (loaded->id.isEmpty());
    EXPECT_TRUE (loaded->ownsPixels);
    EXPECT_TRUE (file.existsAsFile());

    ASSERT_TRUE (ImagePersistence::loadFromAppDataFile (*loaded, ImagePersistence::kOriginalImageFileName, true));
    EXPECT_FALSE (file.existsAsFile());

    // A missing file: false, and no pixels left.
    EXPECT_FALSE (ImagePersistence::loadFromAppDataFile (*loaded, ImagePersistence::kOriginalImageFileName, false));
    EXPECT_EQ (loaded->pixels, nullptr);

    ImagePersistence::deleteAppDataImageFile ("never-written.tmp");
    EXPECT_FALSE (ImagePersistence::saveToAppDataFile (*image, "../escape.tmp"));
    EXPECT_FALSE (root.getChildFile ("escape.tmp").exists());
}

TEST_F (AppDataFolder, BackgroundWriteIsWhatEveryLaterCallOnTheFilesSees)
{
    const auto file = AppEnvironment::getApplicationDataFile (ImagePersistence::kOriginalImageFileName);
    auto loaded = sxAdopt (SxImageRgbaBytes::createEmpty());
    const auto large = [] (int shade)
    {
        // The image takes about 4.3 MB (1200 x 900 x 4 bytes), which gives the background write
        // time to overlap with the next call. The shades change pixel 0 alone, enough for equals
        // to tell which image reached the file.
        auto image = makePattern (1200, 900);
        image->pixels[0] = 0xff000000u | (std::uint32_t) shade;
        return image;
    };

    // Read at once: the whole image, not a file still being written.
    auto first = large (1);
    // sxRetain gives the writer a reference of its own, so first stays usable for the comparison
    // and the later writes.
    ImagePersistence::saveToAppDataFileInBackground (sxRetain (first.get()), ImagePersistence::kOriginalImageFileName);
    ASSERT_TRUE (ImagePersistence::loadFromAppDataFile (*loaded, ImagePersistence::kOriginalImageFileName, false));
    EXPECT_TRUE (loaded->equals (*first));

    // Two in a row: the second one's pixels end in the file, whichever thread wrote last.
    auto second = large (2);
    ImagePersistence::saveToAppDataFileInBackground (sxRetain (first.get()), ImagePersistence::kOriginalImageFileName);
    ImagePersistence::saveToAppDataFileInBackground (sxRetain (second.get()), ImagePersistence::kOriginalImageFileName);
    ASSERT_TRUE (ImagePersistence::loadFromAppDataFile (*loaded, ImagePersistence::kOriginalImageFileName, false));
    EXPECT_TRUE (loaded->equals (*second));

    // A plain save after a background one is not overwritten by it.
    auto small = makePattern (4, 3);
    ImagePersistence::saveToAppDataFileInBackground (sxRetain (first.get()), ImagePersistence::kOriginalImageFileName);
    ASSERT_TRUE (ImagePersistence::saveToAppDataFile (*small, ImagePersistence::kOriginalImageFileName));
    // Waiting here lets a late background write land before the file is read; without it the check
    // could pass too early.
    ImagePersistence::finishBackgroundWrite();
    ASSERT_TRUE (ImagePersistence::loadFromAppDataFile (*loaded, ImagePersistence::kOriginalImageFileName, false));
    EXPECT_TRUE (loaded->equals (*small));

    // A delete right after: no file comes back once the write ends.
    ImagePersistence::saveToAppDataFileInBackground (sxRetain (second.get()), ImagePersistence::kOriginalImageFileName);
    ImagePersistence::deleteAppDataImageFile (ImagePersistence::kOriginalImageFileName);
    ImagePersistence::finishBackgroundWrite();
    EXPECT_FALSE (file.exists());
    // Counting the files also catches a temporary file left behind under another name.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 0);

    // The write holds the image: the caller may let it go at once.
    SxImageRgbaBytes* kept = nullptr;
    {
        auto handedOver = large (3);
        // The clone has to be made before the move empties handedOver. As a separate copy, it
        // keeps the comparison independent of the image the writer holds.
        kept = handedOver->clone();
        ImagePersistence::saveToAppDataFileInBackground (std::move (handedOver), ImagePersistence::kOriginalImageFileName);
    }
    const SxRef<SxImageRgbaBytes> expected = sxAdopt (kept);
    ASSERT_TRUE (ImagePersistence::loadFromAppDataFile (*loaded, ImagePersistence::kOriginalImageFileName, false));
    EXPECT_TRUE (loaded->equals (*expected));
}

TEST_F (AppDataFolder, AFailedAppDataSaveLeavesTheOldFile)
{
    auto first = makePattern (4, 3);
    ASSERT_TRUE (ImagePersistence::saveToAppDataFile (*first, ImagePersistence::kOriginalImageFileName));
    const auto file = AppEnvironment::getApplicationDataFile (ImagePersistence::kOriginalImageFileName);
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    auto larger = makePattern (300, 200);
    {
        // The new file needs 4 + 300 x 200 x 4 = 240,004 bytes, far over the limit. The braces end
        // the limit before the last save, which has to succeed.
        const coretest::FileSizeLimit limit (1000);   // the write fails part-way
        EXPECT_FALSE (ImagePersistence::saveToAppDataFile (*larger, ImagePersistence::kOriginalImageFileName));
    }
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);

    ASSERT_TRUE (ImagePersistence::saveToAppDataFile (*larger, ImagePersistence::kOriginalImageFileName));
    auto loaded = sxAdopt (SxImageRgbaBytes::createEmpty());
    ASSERT_TRUE (ImagePersistence::loadFromAppDataFile (*loaded, ImagePersistence::kOriginalImageFileName, false));
    EXPECT_TRUE (loaded->equals (*larger));
}

TEST_F (AppDataFolder, AppDataFilesTrustNoStoredSize)
{
    // The files below are written directly and not through a save, so the folder has to be made
    // first.
    ASSERT_TRUE (AppEnvironment::ensureApplicationDataFolder());
    struct Case { std::initializer_list<int> bytes; int width, height; };
    const Case cases[] = {
        { { 0x98, 0x75, 0x98, 0x75, 1, 2, 3, 4 }, 30104, 30104 },   // more than the file holds
        { { 0xff, 0xff, 2, 0, 1, 2, 3, 4 }, -1, 2 },
        { { 0, 0 }, 0, 0 },
        { { 2, 0 }, 2, 0 },
    };

    for (const auto& c : cases)
    {
        AppEnvironment::getApplicationDataFile ("bad.tmp").replaceWithData (bytesOf (c.bytes).getData(), c.bytes.size());
        // The image starts with a buffer, so the null check shows that a failed load drops the old
        // pixels.
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (2, 2));
        EXPECT_FALSE (ImagePersistence::loadFromAppDataFile (*image, "bad.tmp", true));
        EXPECT_EQ (image->pixels, nullptr);
        // The sizes read from the file stay in the image although the load failed. Width and
        // height therefore don't prove that there are pixels: in the first case 30104 x 30104 goes
        // with a null buffer.
        EXPECT_EQ (image->width, c.width);
        EXPECT_EQ (image->height, c.height);
        // Deletion was asked for, but a failed load keeps the file.
        EXPECT_TRUE (AppEnvironment::getApplicationDataFile ("bad.tmp").existsAsFile());
    }
}

TEST_F (AppDataFolder, SwapOutAndInKeepPixelsAndTheMark)
{
    auto image = makePattern (6, 5);
    const auto reference = sxAdopt (image->clone());
    const auto swapFile = image->getSwapFile();

    ASSERT_TRUE (ImagePersistence::swapOut (*image, false, true));
    EXPECT_TRUE (image->swappedOut);
    EXPECT_EQ (image->pixels, nullptr);
    EXPECT_TRUE (swapFile.existsAsFile());

    // Without force an image already swapped out is not written again.
    EXPECT_FALSE (ImagePersistence::swapOut (*image, false, true));

    // Swap-in keeping the file leaves the mark.
    ASSERT_TRUE (ImagePersistence::swapIn (*image, false));
    EXPECT_TRUE (image->equals (*reference));
    EXPECT_TRUE (image->swappedOut);
    EXPECT_FALSE (ImagePersistence::swapIn (*image, true));   // has a buffer

    // False means that nothing was written, not that the memory was kept. The buffer is freed
    // without a write because the mark says the file holds the pixels, so a change made to them
    // while the mark is set would be lost here.
    EXPECT_FALSE (ImagePersistence::swapOut (*image, false, true));
    EXPECT_EQ (image->pixels, nullptr);                       // freed, the file still holds them
    ASSERT_TRUE (ImagePersistence::swapIn (*image, true));
    EXPECT_TRUE (image->equals (*reference));
    EXPECT_FALSE (image->swappedOut);
    EXPECT_FALSE (swapFile.existsAsFile());

    // An image that doesn't own its buffer, or has no id, is not swapped.
    std::uint32_t buffer[4] = {};
    auto wrapped = sxAdopt (SxImageRgbaBytes::createWrapping (2, 2, buffer));
    // Force doesn't lift the two conditions: a wrapped buffer belongs to the caller.
    EXPECT_FALSE (ImagePersistence::swapOut (*wrapped, true, true));
    image->id = {};
    EXPECT_FALSE (ImagePersistence::swapOut (*image, true, true));

    // The destructor of a swapped-out image removes its file.
    auto doomed = makePattern (2, 2);
    ASSERT_TRUE (ImagePersistence::swapOut (*doomed, false, false));
    // The path has to be fetched while the image exists, since reset drops its last reference.
    const auto doomedFile = doomed->getSwapFile();
    EXPECT_TRUE (doomedFile.existsAsFile());
    doomed.reset();
    EXPECT_FALSE (doomedFile.existsAsFile());
}
