/*
 * Feeds hand-made content bundles to the bundle reader and checks what it lists, reads and
 * decodes, above all when sizes, counts or offsets are wrong. A bundle is a header word with the
 * offset of the index, then the entry bytes, then the index length and the index itself. Helpers
 * build these bytes, and a BundleInMemory installs them for as long as it lives; the static
 * ContentBundle calls then answer from the bundle installed last. The bundle must therefore exist
 * before any query. Picture tests compare refusals with entries that stay readable as raw bytes,
 * and decoded pixels with those of the framework's image.
 */
#include "core/formats/ContentBundle.h"

#include "core/formats/ContentBundleFormat.h"
#include "core/formats/DecodedImages.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "platform/AppEnvironment.h"

#include "tests/core/BundleInMemory.h"
#include "tests/core/CoreTestHelpers.h"
#include "tests/core/JpegTestEncoding.h"
#include "tests/support/WorkMeter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>

namespace
{
    using coretest::BundleInMemory;

    // Gives one group's record as a single line of XML, which is stored as a string value inside
    // the outer index.
    juce::String groupXml (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        SxPropertySet set;
        for (const auto& p : pairs)
            set.setString (p.first, p.second);
        return SxPropertySet::toOneLineDocument (*set.createXml());
    }

    /** Header word, the payload "hello" at offset 8, then the index as given. */
    juce::MemoryBlock makeBundle (const SxPropertySet& index, juce::int64 offsetWord = -1, juce::int64 lengthWord = -1)
    {
        // The index is written to its own stream first, because its length has to stand in front
        // of it.
        juce::MemoryOutputStream indexBytes;
        index.writeToStream (indexBytes);

        juce::MemoryOutputStream out;
        // By default 13: the 8 bytes of the header word plus the 5 of "hello", which is where the
        // length word begins. Only -1 selects this default; other negative values are written as
        // given.
        out.writeInt64 (offsetWord >= 0 || offsetWord < -1 ? offsetWord : 13);
        out.write ("hello", 5);
        out.writeInt64 (lengthWord != -1 ? lengthWord : (juce::int64) indexBytes.getDataSize());
        out << indexBytes.getMemoryBlock();
        return out.getMemoryBlock();
    }

    SxPropertySet indexWith (const juce::String& groupValue)
    {
        SxPropertySet index;
        index.setString ("G", groupValue);
        return index;
    }

    // Returns a marker for a missing entry, so that it cannot be confused with an entry that holds
    // no bytes.
    juce::String entryText (const juce::String& name)
    {
        const auto bytes = ContentBundle::readBundleEntry ("G", name);
        return bytes ? bytes->toString() : juce::String ("<none>");
    }
}

TEST (ContentBundle, ReadsAHandMadeBundleUsingTheLow32BitsOfEachWord)
{
    // Location counts from the start of the bundle, so 8 is the first byte after the header word.
    const auto index = indexWith (groupXml ({ { "Count", "1" }, { "Name0", "dir\\e.txt" }, { "Location0", "8" }, { "Size0", "5" } }));

    // The entry is found by its bare name, without folder and ending. The index holds nothing but
    // the group, and the version then reads as 0.
    const BundleInMemory plain (makeBundle (index));
    EXPECT_EQ (ContentBundle::getBinaryFileVersion(), 0);
    EXPECT_EQ (entryText ("e"), "hello");

    // Only the low 32 bits of the offset and the length count.
    const BundleInMemory highBits (makeBundle (index, (juce::int64) 0x100000000LL + 13, (juce::int64) 0x7700000000LL
                                                                                          + (juce::int64) SxPropertySet::exportToMemory (index).getSize()));
    // 0x100000000 + 13 has 13 in its low half, and 0x7700000000 adds nothing to the low half of
    // the length. The full stored name finds the entry as well.
    EXPECT_EQ (entryText ("dir\\e.txt"), "hello");
}

TEST (ContentBundle, DamagedIndexesGiveAnEmptyBundle)
{
    const auto index = indexWith (groupXml ({ { "Count", "1" }, { "Name0", "e" }, { "Location0", "8" }, { "Size0", "5" } }));

    // A length of -1 asks makeBundle for the true one, so the first four cases damage only the
    // offset.
    struct Case { juce::int64 offset, length; };
    const Case cases[] = {
        { 0, -1 },                 // index "at" the header
        { 5, -1 },
        { 100000, -1 },            // beyond the end
        { 0xffffffffLL, -1 },      // negative as 32 bits
        { 13, 0xffffffffLL },      // negative length
    };
    for (const auto& c : cases)
    {
        // Lives for one pass, so its destructor removes it as delegate before the next case
        // installs its own.
        const BundleInMemory bundle (makeBundle (index, c.offset, c.length));
        EXPECT_EQ (ContentBundle::countBundleImages ("G"), 0) << c.offset;
        EXPECT_EQ (entryText ("e"), "<none>");
    }

    // Without any bytes there is not even a header word to read.
    const BundleInMemory empty (juce::MemoryBlock {});
    EXPECT_TRUE (ContentBundle::getGroups().empty());

    // A length beyond the data reads what is there.
    const BundleInMemory longLength (makeBundle (index, -1, 0x7fffffff));
    EXPECT_EQ (entryText ("e"), "hello");
}

TEST (ContentBundle, GroupRecordsAndEntryRangesAreChecked)
{
    const WorkMeter::Since spent;   // work, not wall time: a busy machine gives the same verdict

    // count is what the listing must report, text what reading the entry must give; the two can
    // differ.
    struct Case { juce::String xml; int count; const char* text; };
    // A count of 2000000000 with one stored entry must give 1 without a long loop or a large
    // allocation. A location of 10 with size 100000 runs past the end, while 8 with size 2 is a
    // valid part of the payload, "he".
    const Case cases[] = {
        { groupXml ({ { "Count", "-3" }, { "Name0", "e" } }), 0, "<none>" },
        { groupXml ({ { "Count", "2000000000" }, { "Name0", "e" }, { "Location0", "8" }, { "Size0", "5" } }), 1, "hello" },
        { groupXml ({ { "Count", "1" }, { "Name0", "e" }, { "Location0", "10" }, { "Size0", "100000" } }), 1, "<none>" },
        { groupXml ({ { "Count", "1" }, { "Name0", "e" }, { "Location0", "-4" }, { "Size0", "5" } }), 1, "<none>" },
        { groupXml ({ { "Count", "1" }, { "Name0", "e" }, { "Location0", "8" }, { "Size0", "-5" } }), 1, "<none>" },
        { groupXml ({ { "Count", "1" }, { "Name0", "e" }, { "Location0", "8" }, { "Size0", "2" } }), 1, "he" },
    };
    for (const auto& c : cases)
    {
        const BundleInMemory bundle (makeBundle (indexWith (c.xml)));
        // A bad range does not remove an entry from the listing; it only makes reading it fail.
        EXPECT_EQ (ContentBundle::countBundleImages ("G"), c.count) << c.xml;
        EXPECT_EQ (entryText ("e"), c.text) << c.xml;
    }

    // A value that is not XML is an option record; deep nesting is not parsed.
    const BundleInMemory deep (makeBundle (indexWith (juce::String::repeatedString ("<a>", 50000))));
    // Parsing this by recursion would go 50000 levels deep. The group stays in the list with its
    // text and without entries.
    ASSERT_EQ (ContentBundle::getGroups().size(), 1u);
    EXPECT_EQ (ContentBundle::getGroups()[0].count, 0);
    EXPECT_TRUE (ContentBundle::getGroups()[0].optionText.startsWith ("<a><a>"));

    // Covers every case above together, the huge count and the deep nesting included.
    EXPECT_LT (spent.cost().cpuSeconds, 2.0);
    EXPECT_LT (spent.cost().peakGrowthMegabytes, 64.0);
}

TEST (ContentBundle, ACountBeyondTheStoredEntriesListsOnlyThoseThatExist)
{
    // Entries 0 and 2 are stored, 1 and 3 are not; the other pairs are no entries.
    const BundleInMemory bundle (makeBundle (indexWith (groupXml ({ { "Count", "4" },
                                                                    { "Name0", "a\\first.png" }, { "Location0", "8" }, { "Size0", "5" },
                                                                    { "Name2", "second" }, { "Location2", "9" }, { "Size2", "2" },
                                                                    { "Other", "x" }, { "More", "y" } }))));
    EXPECT_EQ (ContentBundle::countBundleImages ("G"), 2);
    // The flag selects the stored names; without it the folder and the ending are cut off, so
    // "a\first.png" is listed as "first".
    EXPECT_EQ (ContentBundle::listBundleImageNames ("G", false), juce::StringArray ({ "first", "second" }));
    EXPECT_EQ (ContentBundle::listBundleImageNames ("G", true), juce::StringArray ({ "a\\first.png", "second" }));
    // The payload starts at 8, so location 9 with size 2 skips the 'h' and gives "el".
    EXPECT_EQ (entryText ("second"), "el");
    EXPECT_EQ (entryText (""), "<none>");
}

TEST (ContentBundle, HeaderSizesOfPicturesAreCheckedBeforeDecoding)
{
    // A PNG header stating 100000 x 100000 pixels.
    const std::uint8_t png[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 6, 0, 0, 0 };
    juce::MemoryOutputStream out;
    // The 29 picture bytes follow the 8 of the header word, so the index length stands at 37. Each
    // side is stated as 0x000186a0, which is 100000.
    out.writeInt64 (8 + (juce::int64) sizeof (png));
    out.write (png, sizeof (png));
    SxPropertySet index;
    index.setString ("G", groupXml ({ { "Count", "1" }, { "Name0", "big.png" }, { "Location0", "8" },
                                      { "Size0", juce::String ((int) sizeof (png)).toRawUTF8() } }));
    juce::MemoryOutputStream indexBytes;
    index.writeToStream (indexBytes);
    out.writeInt64 ((juce::int64) indexBytes.getDataSize());
    out << indexBytes.getMemoryBlock();

    const BundleInMemory bundle (out.getMemoryBlock());
    // The raw bytes remain readable; only the two decoding calls must refuse the stated size.
    EXPECT_TRUE (ContentBundle::readBundleEntry ("G", "big").has_value());
    EXPECT_FALSE (ContentBundle::loadBundleJuceImage ("G", "big").isValid());
    EXPECT_EQ (ContentBundle::loadBundleImage ("G", "big"), nullptr);
}

namespace
{
    /** A bundle holding one entry "G"/"e" with the bytes, and the index behind it
        in the form given. */
    juce::MemoryBlock bundleWithEntry (const void* data, std::size_t size, const juce::MemoryBlock& indexBytes)
    {
        juce::MemoryOutputStream out;
        // The offset points at the length word behind the data, not at the index itself.
        out.writeInt64 (8 + (juce::int64) size);
        out.write (data, size);
        out.writeInt64 ((juce::int64) indexBytes.getSize());
        out << indexBytes;
        return out.getMemoryBlock();
    }

    // The size stated here must equal the data handed to bundleWithEntry, since the entry's range
    // is taken from this record.
    juce::MemoryBlock plainIndexFor (std::size_t entrySize)
    {
        SxPropertySet index;
        index.setString ("G", groupXml ({ { "Count", "1" }, { "Name0", "e" }, { "Location0", "8" },
                                          { "Size0", juce::String ((int) entrySize).toRawUTF8() } }));
        return SxPropertySet::exportToMemory (index);
    }
}

TEST (ContentBundle, APictureMayNotStateMorePixelsThanItsBytesCanHold)
{
    // 2048 x 2048 flat grey, arithmetic coded: a few hundred bytes that libjpeg
    // would expand into 16 MB of pixels.
    const int side = 2048;
    const std::vector<std::uint8_t> grey ((std::size_t) side * side, 128);
    // The picture has 65536 blocks of 8 x 8. Baseline Huffman coding needs at least two bits for
    // each, about 16 KB, while arithmetic coding can spend far less than one bit on a repeated
    // symbol.
    coretest::JpegKind kind;
    kind.input = JCS_GRAYSCALE;
    kind.stored = JCS_GRAYSCALE;
    kind.arithmetic = true;
    const auto flat = coretest::jpegWithLibjpeg (side, side, grey, kind);
    ASSERT_LT (flat.size(), 400u);

    const BundleInMemory bundle (bundleWithEntry (flat.data(), flat.size(), plainIndexFor (flat.size())));
    // Shows that the entry is found, so the failure below comes from the picture check and not
    // from the lookup.
    EXPECT_TRUE (ContentBundle::readBundleEntry ("G", "e").has_value());
    EXPECT_FALSE (ContentBundle::loadBundleJuceImage ("G", "e").isValid());

    // An ordinary picture of the bundle decodes.
    std::vector<std::uint8_t> rgba (64 * 64 * 4, 200);
    const auto png = coretest::pngOf (64, 64, rgba);
    // Takes over as delegate although the bundle above still exists, so the next call reads this
    // picture.
    const BundleInMemory small (bundleWithEntry (png.data(), png.size(), plainIndexFor (png.size())));
    EXPECT_EQ (ContentBundle::loadBundleJuceImage ("G", "e").getWidth(), 64);
}

TEST (ContentBundle, ANestedCompressedIndexInflatesNoFurtherThanItsBytesAllow)
{
    // The index: one option record of 2 MB, compressed three times over into a
    // few hundred bytes.
    juce::MemoryOutputStream plain;
    // The uncompressed index form by hand: a count of 1, then the name and the value, each ended
    // by a zero byte. Writing 2 bytes of "G" includes its terminator.
    plain.writeInt (1);
    plain.write ("G", 2);
    const std::vector<char> filler (2 << 20, 'a');
    plain.write (filler.data(), filler.size());
    plain.writeByte (0);

    const auto cprp = coretest::bytesOf ({ 'C', 'P', 'R', 'P' });
    juce::MemoryBlock index = plain.getMemoryBlock();
    // Each pass compresses the whole result of the one before, its "CPRP" mark included, so a
    // reader meets another compressed index after every inflation.
    for (int layer = 0; layer < 3; ++layer)
    {
        auto wrapped = cprp;
        const auto packed = coretest::zlibCompress (index, 9);
        wrapped.append (packed.getData(), packed.getSize());
        index = wrapped;
    }
    ASSERT_LT (index.getSize(), 1000u);

    const BundleInMemory bundle (bundleWithEntry ("hello", 5, index));
    const auto groups = ContentBundle::getGroups();
    // Deflate expands at most about 1032 to 1. Below 1000 bytes of index this allows at most
    // 1030968 characters, so the full 2097152 would fail. An index refused altogether gives no
    // groups and passes too.
    for (const auto& g : groups)
        EXPECT_LT (g.optionText.length(), (int) index.getSize() * 1032 + 1);
}

namespace
{
    /** A PNG of width x height one-bit grey pixels, all black: a few tens of
        kilobytes however large it states itself. */
    juce::MemoryBlock blackOneBitPng (int width, int height)
    {
        juce::MemoryOutputStream png;
        // A PNG chunk states the size of its data alone, while its checksum also covers the four
        // type letters; type and data are therefore joined in one block first.
        const auto chunk = [&png] (const char* type, const void* data, std::size_t size)
        {
            png.writeIntBigEndian ((int) size);
            juce::MemoryBlock body (type, 4);
            body.append (data, size);
            png.write (body.getData(), body.getSize());
            png.writeIntBigEndian ((int) crc32 (0, static_cast<const Bytef*> (body.getData()), (uInt) body.getSize()));
        };
        const std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        png.write (signature, 8);
        // Width and height are stored with the highest byte first. The five bytes after them state
        // one bit per pixel, greyscale, and the standard methods without interlacing.
        std::uint8_t header[13] = { (std::uint8_t) (width >> 24), (std::uint8_t) (width >> 16), (std::uint8_t) (width >> 8), (std::uint8_t) width,
                                    (std::uint8_t) (height >> 24), (std::uint8_t) (height >> 16), (std::uint8_t) (height >> 8), (std::uint8_t) height,
                                    1, 0, 0, 0, 0 };
        chunk ("IHDR", header, sizeof (header));
        // Each row has a filter byte and its packed bits: 1 + 2048 = 2049 bytes for a width of
        // 16384. Zeros mean no filter and black pixels, and they compress about as far as deflate
        // can go.
        const juce::MemoryBlock rows ((size_t) height * (size_t) (1 + (width + 7) / 8), true);
        const juce::MemoryBlock packed = coretest::zlibCompress (rows, 9);
        chunk ("IDAT", packed.getData(), packed.getSize());
        chunk ("IEND", nullptr, 0);
        return png.getMemoryBlock();
    }
}

TEST (ContentBundle, PicturesBeyondTheDecodeBudgetAreRefusedBeforeDecoding)
{
    // 16384 x 16384 in about 33 KB: within the pixels its bytes could hold, but
    // a gigabyte decoded. Refused from the header (a decode would take many
    // seconds and gigabytes); the same picture at 4096 x 4096 decodes.
    const juce::MemoryBlock huge = blackOneBitPng (16384, 16384);
    ASSERT_LT (huge.getSize(), 40000u);
    // 16384 * 16384 * 4 is 1073741824 bytes. If the limit were raised to that or above, this
    // picture would no longer test the refusal.
    ASSERT_GT ((juce::int64) 16384 * 16384 * 4, ContentBundle::kMaxDecodedPictureBytes);
    {
        // The inner scope ends this bundle before the smaller picture is installed.
        const BundleInMemory bundle (bundleWithEntry (huge.getData(), huge.getSize(), plainIndexFor (huge.getSize())));
        ASSERT_TRUE (ContentBundle::readBundleEntry ("G", "e").has_value());
        // All three loaders must apply the limit, whichever kind of image they return.
        EXPECT_EQ (ContentBundle::loadBundleImage ("G", "e"), nullptr);
        EXPECT_EQ (ContentBundle::loadBundleAlphaImage ("G", "e"), nullptr);
        EXPECT_FALSE (ContentBundle::loadBundleJuceImage ("G", "e").isValid());
    }
    const juce::MemoryBlock fits = blackOneBitPng (4096, 4096);
    const BundleInMemory bundle (bundleWithEntry (fits.getData(), fits.getSize(), plainIndexFor (fits.getSize())));
    SxRef<SxImageRgbaBytes> image = sxAdopt (ContentBundle::loadBundleImage ("G", "e"));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->width, 4096);
    // The last pixel proves that the rows were decoded to the end; a picture without alpha comes
    // out opaque.
    EXPECT_EQ (image->getPixel (4095, 4095), PackedArgb::fromArgb (255, 0, 0, 0));
}

namespace
{
    /** The picture of these RGBA bytes in a bundle decodes straight to the pixels the
        framework's (premultiplied) image of it gives. */
    void expectDecodedLikeTheFrameworkImage (int width, int height, const std::vector<std::uint8_t>& rgba)
    {
        // PNG keeps the colours unmultiplied, so a direct decode could return them exactly. The
        // framework image multiplies by alpha and loses detail: colour 100 at alpha 1 becomes 0.
        // The direct path must give the same reduced colours.
        const auto png = coretest::pngOf (width, height, rgba);
        const BundleInMemory bundle (bundleWithEntry (png.data(), png.size(), plainIndexFor (png.size())));
        SxRef<SxImageRgbaBytes> direct = sxAdopt (ContentBundle::loadBundleImage ("G", "e"));
        SxRef<SxImageRgbaBytes> viaFramework = sxAdopt (DecodedImages::toRgbaImage (ContentBundle::loadBundleJuceImage ("G", "e")));
        ASSERT_NE (direct, nullptr);
        ASSERT_NE (viaFramework, nullptr);
        // Sizes are compared first, because the loop below reads both images at the same
        // coordinates.
        ASSERT_EQ (direct->width, viaFramework->width);
        ASSERT_EQ (direct->height, viaFramework->height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ (direct->getPixel (x, y), viaFramework->getPixel (x, y)) << x << "," << y;
    }
}

TEST (ContentBundle, EveryAlphaAndColourByteDecodesToTheFrameworkImageColour)
{
    // Row a holds alpha a, column c the colour byte c in red (green and blue hold
    // other bytes): every pair the premultiplied round trip can meet, in a picture
    // large enough to be split over threads.
    constexpr int size = 256, repeats = 4;
    // 256 rows of 1024 pixels with 4 bytes each, 1048576 bytes in all.
    std::vector<std::uint8_t> rgba ((size_t) size * repeats * size * 4);
    for (int a = 0; a < size; ++a)
        for (int x = 0; x < size * repeats; ++x)
        {
            // The colour byte starts again every 256 columns, so each row holds all 256 values
            // four times.
            const int c = x % size;
            auto* p = &rgba[((size_t) a * size * repeats + (size_t) x) * 4];
            p[0] = (std::uint8_t) c;
            p[1] = (std::uint8_t) (255 - c);
            // Adding the number of the repeat makes the four copies differ. The sum wraps to a
            // byte: c = 40 in repeat 2 gives 282, stored as 26.
            p[2] = (std::uint8_t) (c * 7 + x / size);
            p[3] = (std::uint8_t) a;
        }
    expectDecodedLikeTheFrameworkImage (size * repeats, size, rgba);
}

TEST (ContentBundle, PicturesDecodeStraightToTheColoursTheFrameworkImageGives)
{
    // Half-transparent colours: the direct decode keeps the values the way through
    // the framework's premultiplied image gave.
    std::vector<std::uint8_t> rgba (32 * 8 * 4);
    // i counts bytes and moves by one pixel, so the 256 pixels take each alpha once. At i = 400
    // the stored bytes are 240, 177, 111 and alpha 100, after wrapping to 8 bits.
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        rgba[i] = (std::uint8_t) (i * 7);
        rgba[i + 1] = (std::uint8_t) (i * 3 + 1);
        rgba[i + 2] = (std::uint8_t) (255 - i);
        rgba[i + 3] = (std::uint8_t) (i / 4);   // 0 .. 255
    }
    expectDecodedLikeTheFrameworkImage (32, 8, rgba);
}
