// The preset and project container: its bytes, the older forms it still reads,
// the thumbnail, and damaged or cut-off files, which must be refused whole.

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/store/ImagePersistence.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetThumbnail.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Four pairs, chosen for what they stress: a number, a plain string, XML text inside a value,
    // which the XML forms must escape, and a non-ASCII name, which must survive as UTF-8. The
    // damaged-file test relies on the count when it claims nine pairs.
    SxPropertySet sampleSettings()
    {
        SxPropertySet set;
        set.setInt ("LayerCount", 1);
        set.setString ("ClassName1", "VelmoriaEffect");
        set.setString ("EffectDictionary1", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict><key>a</key><string>1</string></dict></plist>");
        set.setString ("name", juce::CharPointer_UTF8 ("Sonnenh\xc3\xbcgel"));
        return set;
    }

    // The source is only 64 x 32, yet the layout test expects 400 x 400 back, so
    // PresetThumbnail::make also has to enlarge.
    juce::MemoryBlock sampleJpeg()
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (64, 32));
        image->fill (PackedArgb::fromArgb (255, 200, 40, 40));
        auto thumb = PresetThumbnail::make (*image);
        return PresetThumbnail::encodeJpeg (*thumb);
    }

    juce::MemoryBlock withWord (std::int32_t word, const juce::MemoryBlock& rest)
    {
        juce::MemoryOutputStream out;
        out.writeInt (word);
        out.write (rest.getData(), rest.getSize());
        return out.getMemoryBlock();
    }

    PresetContainer::Contents readBlock (const juce::MemoryBlock& b, PresetContainer::Reader r)
    {
        return PresetContainer::read (b.getData(), b.getSize(), r);
    }

    std::int32_t intAt (const juce::MemoryBlock& b, int offset)
    {
        return (std::int32_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + offset);
    }

    /** A header-less project: a skipped word, the XML text with its zero byte, the photo. */
    juce::MemoryBlock legacyProject (const SxPropertySet& settings, const SxImageRgbaBytes& photo)
    {
        juce::MemoryOutputStream out;
        // The value of the skipped word plays no part: 7 here and 0 in the document tests'
        // header-less project both open.
        out.writeInt (7);
        out.writeString (settings.createXml()->toString());   // zero-terminated UTF-8
        ImagePersistence::writeToStream (photo, out);
        return out.getMemoryBlock();
    }
}

// Pins the layout: bytes 0 to 3 hold the magic, 4 to 7 the offset of the thumbnail, 8 to 11 its
// length, then come the settings from byte 12 and the JPEG after them. With 300 bytes of settings
// and a 5000 byte JPEG the offset is 312, the length 5000 and the file 5312 bytes.
TEST (PresetContainer, BytesFollowTheLayoutAndReadBack)
{
    const SxPropertySet settings = sampleSettings();
    const juce::MemoryBlock jpeg = sampleJpeg();
    const juce::MemoryBlock file = PresetContainer::encode (settings, jpeg, false);
    const juce::MemoryBlock plain = SxPropertySet::exportToMemory (settings);

    ASSERT_GT (file.getSize(), 12u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (file.getData()), 4), "VER3");
    EXPECT_EQ (intAt (file, 4), (std::int32_t) (12 + plain.getSize()));
    EXPECT_EQ (intAt (file, 4) + intAt (file, 8), (std::int32_t) file.getSize());
    EXPECT_EQ (0, memcmp (static_cast<const char*> (file.getData()) + 12, plain.getData(), plain.getSize()));
    // The JPEG is found through the stored offset, so this holds only if that word is right as
    // well as the bytes.
    EXPECT_EQ (0, memcmp (static_cast<const char*> (file.getData()) + intAt (file, 4), jpeg.getData(), jpeg.getSize()));

    for (const auto reader : { PresetContainer::Reader::preset, PresetContainer::Reader::layerPreset, PresetContainer::Reader::project })
    {
        const auto back = readBlock (file, reader);
        ASSERT_TRUE (back.ok) << back.error;
        EXPECT_EQ (back.form, PresetContainer::Form::current);
        EXPECT_TRUE (back.settings.getPairMap() == settings.getPairMap());
    }
    const juce::Image thumbnail = PresetContainer::readThumbnail (file.getData(), file.getSize());
    EXPECT_EQ (thumbnail.getWidth(), 400);
    EXPECT_EQ (thumbnail.getHeight(), 400);
}

TEST (PresetContainer, ThumbnailShowsTheCentreSquareOverGrey)
{
    // 1000 x 500: red, green, blue thirds (the middle 500 columns green), and a
    // transparent band at the top of the green part.
    SxRef<SxImageRgbaBytes> wide = sxAdopt (SxImageRgbaBytes::createBlank (1000, 500));
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 1000; ++x)
        {
            const uint32_t c = x < 250 ? PackedArgb::fromArgb (255, 255, 0, 0)
                             : x < 750 ? PackedArgb::fromArgb (255, 0, 255, 0) : PackedArgb::fromArgb (255, 0, 0, 255);
            // Writes 0, fully transparent, into rows 0 to 99 of the green part; the thumbnail has
            // to lay this over grey, since JPEG has no alpha.
            wide->setPixel (y < 100 && x >= 250 && x < 750 ? 0u : c, x, y);
        }
    auto thumb = PresetThumbnail::make (*wide);
    ASSERT_NE (thumb, nullptr);
    ASSERT_EQ (thumb->width, 400);
    ASSERT_EQ (thumb->height, 400);
    // The crop is columns 250 to 749, scaled from 500 to 400, so one thumbnail pixel covers 1.25
    // source pixels. Column 2 comes from about source column 252 and 397 from about 746, both just
    // inside the green; a crop off by a few columns would bring in red or blue. Row 300 maps to
    // 375, below the transparent band, and row 20 to 25, inside it.
    for (const int x : { 2, 200, 397 })
    {
        EXPECT_EQ (thumb->getPixel (x, 300), PackedArgb::fromArgb (255, 0, 255, 0)) << x;   // only the green middle
        EXPECT_EQ (thumb->getPixel (x, 20), PackedArgb::fromArgb (255, 127, 127, 127)) << x;   // transparent: grey
    }

    // Tall: the middle rows, full width.
    SxRef<SxImageRgbaBytes> tall = sxAdopt (SxImageRgbaBytes::createBlank (500, 1000));
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 500; ++x)
            tall->setPixel (y >= 250 && y < 750 ? PackedArgb::fromArgb (255, 0, 0, 255) : PackedArgb::fromArgb (255, 255, 255, 0), x, y);
    thumb = PresetThumbnail::make (*tall);
    // Rows 2 and 397 come from about source rows 252 and 746, near the two ends of the blue band,
    // so yellow at either one means a shifted crop.
    EXPECT_EQ (thumb->getPixel (200, 2), PackedArgb::fromArgb (255, 0, 0, 255));
    EXPECT_EQ (thumb->getPixel (200, 397), PackedArgb::fromArgb (255, 0, 0, 255));
}

// Whatever form the settings arrive in, they must come out as the same pairs, and the form field
// has to tell the caller which one was found.
TEST (PresetContainer, OlderFormsReadTheSameSettings)
{
    const SxPropertySet settings = sampleSettings();
    const juce::MemoryBlock plain = SxPropertySet::exportToMemory (settings);
    juce::MemoryOutputStream compressed;
    settings.writeCompressedToStream (compressed);
    juce::MemoryOutputStream unpatched;   // a writer that never patched its header
    // Offset and length stay 0, so the reader can't take the end of the settings from the header
    // and must accept a file with no thumbnail.
    unpatched.writeInt (PresetContainer::kMagic);
    unpatched.writeInt (0);
    unpatched.writeInt (0);
    unpatched << plain;

    struct Case { const char* what; juce::MemoryBlock bytes; PresetContainer::Reader reader; PresetContainer::Form form; };
    // The XML case has no terminating zero, because getNumBytesAsUTF8 leaves it out, unlike the
    // text in legacyProject. The temporary strings live until the whole table is built, and
    // MemoryBlock copies their bytes.
    const Case cases[] = {
        { "VER2", withWord (PresetContainer::kOldMagic, plain), PresetContainer::Reader::preset, PresetContainer::Form::older },
        { "VER2 layer preset", withWord (PresetContainer::kOldMagic, plain), PresetContainer::Reader::layerPreset, PresetContainer::Form::older },
        { "compressed settings", PresetContainer::encode (settings, sampleJpeg(), true), PresetContainer::Reader::preset, PresetContainer::Form::current },
        { "header never patched", unpatched.getMemoryBlock(), PresetContainer::Reader::preset, PresetContainer::Form::current },
        { "XML preset", juce::MemoryBlock (settings.createXml()->toString().toRawUTF8(), settings.createXml()->toString().getNumBytesAsUTF8()),
          PresetContainer::Reader::preset, PresetContainer::Form::legacyXml },
    };
    for (const Case& c : cases)
    {
        const auto back = readBlock (c.bytes, c.reader);
        ASSERT_TRUE (back.ok) << c.what << ": " << back.error;
        EXPECT_EQ (back.form, c.form) << c.what;
        EXPECT_TRUE (back.settings.getPairMap() == settings.getPairMap()) << c.what;
    }

    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (5, 3));
    // Each of the 15 pixels gets its own red, from 0 to 14 * 17 = 238, so a swapped row or column
    // is noticed. Pixel 7 lands at x 2, y 1 with red 119.
    for (int i = 0; i < 15; ++i)
        photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) (i * 17), 3, 9), i % 5, i / 5);
    const auto project = readBlock (legacyProject (settings, *photo), PresetContainer::Reader::project);
    ASSERT_TRUE (project.ok) << project.error;
    EXPECT_EQ (project.form, PresetContainer::Form::legacyProject);
    EXPECT_TRUE (project.settings.getPairMap() == settings.getPairMap());
    ASSERT_NE (project.legacyPhoto, nullptr);
    EXPECT_TRUE (project.legacyPhoto->equals (*photo));

    // No embedded thumbnail in the older forms.
    EXPECT_TRUE (PresetContainer::readThumbnail (cases[0].bytes.getData(), cases[0].bytes.getSize()).isNull());
}

// Cuts each form at every possible length, from nothing to one byte short, so a missing length
// check shows up wherever the cut falls.
TEST (PresetContainer, EveryPrefixOfAValidFileIsRefused)
{
    const SxPropertySet settings = sampleSettings();
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (6, 4));
    photo->fill (PackedArgb::fromArgb (255, 90, 80, 70));
    struct Case { const char* what; juce::MemoryBlock bytes; PresetContainer::Reader reader; };
    const Case cases[] = {
        { "VER3", PresetContainer::encode (settings, sampleJpeg(), false), PresetContainer::Reader::preset },
        { "VER3 compressed", PresetContainer::encode (settings, sampleJpeg(), true), PresetContainer::Reader::project },
        { "VER2", withWord (PresetContainer::kOldMagic, SxPropertySet::exportToMemory (settings)), PresetContainer::Reader::layerPreset },
        { "legacy project", legacyProject (settings, *photo), PresetContainer::Reader::project },
    };
    for (const Case& c : cases)
    {
        // The whole file has to read first; otherwise the refusals below would prove nothing.
        ASSERT_TRUE (readBlock (c.bytes, c.reader).ok) << c.what;
        for (size_t n = 0; n < c.bytes.getSize(); ++n)
        {
            // Only the size is cut while the buffer stays whole, so a reader that ran past n would
            // find the right bytes, succeed and fail the test.
            const auto back = PresetContainer::read (c.bytes.getData(), n, c.reader);
            EXPECT_FALSE (back.ok) << c.what << " cut to " << n << " bytes";
            EXPECT_TRUE (back.error.isNotEmpty()) << c.what << " " << n;
            // A refused read hands back no pairs, not even those parsed before the cut, so a
            // caller can't apply half a document.
            EXPECT_EQ (back.settings.getPairMap().size(), 0u) << c.what << " " << n;
        }
    }
}

TEST (PresetContainer, DamagedFilesAreRefusedWithAReason)
{
    const SxPropertySet settings = sampleSettings();
    const juce::MemoryBlock good = PresetContainer::encode (settings, sampleJpeg(), false);
    // Copies the good file and overwrites one little-endian word, leaving the rest valid so that a
    // refusal can only come from that word. The cast to unsigned keeps the shifts well defined for
    // negative values: -5 becomes FB FF FF FF.
    const auto patched = [&good] (int offset, std::int32_t value)
    {
        juce::MemoryBlock b (good);
        auto* p = static_cast<uint8_t*> (b.getData()) + offset;
        for (int i = 0; i < 4; ++i)
            p[i] = (uint8_t) (((juce::uint32) value) >> (8 * i));
        return b;
    };
    const auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    // Ends without a zero byte, because streaming a String writes its characters only; the case of
    // the unterminated project text depends on that.
    const auto header = [] (std::int32_t magic, std::initializer_list<std::int32_t> words, const juce::String& rest = {})
    {
        juce::MemoryOutputStream out;
        out.writeInt (magic);
        for (auto w : words)
            out.writeInt (w);
        out << rest;
        return out.getMemoryBlock();
    };
    SxPropertySet empty;

    struct Case { const char* what; juce::MemoryBlock bytes; PresetContainer::Reader reader; };
    // Offsets 4 and 8 are the header's thumbnail offset and length, and 12 is the first word of
    // the settings, their pair count. The value 4 points back into the 12 byte header; a count of
    // 9 is more than the four pairs stored, so the reader must notice the end of the data and not
    // go by the count.
    const Case cases[] = {
        { "empty file", {}, PresetContainer::Reader::preset },
        { "random text", text ("hello, not a preset"), PresetContainer::Reader::preset },
        { "offset inside the header", patched (4, 4), PresetContainer::Reader::preset },
        { "offset past the end", patched (4, (std::int32_t) good.getSize() + 10), PresetContainer::Reader::preset },
        { "negative length", patched (8, -5), PresetContainer::Reader::preset },
        { "length past the end", patched (8, 1 << 30), PresetContainer::Reader::preset },
        { "negative pair count", patched (12, -1), PresetContainer::Reader::preset },
        { "pair count above the limit", patched (12, 1 << 30), PresetContainer::Reader::preset },
        { "pair count larger than present", patched (12, 9), PresetContainer::Reader::preset },
        { "broken zlib", header (PresetContainer::kOldMagic, { SxPropertySet::kCompressedMagic }, "garbage garbage"), PresetContainer::Reader::preset },
        { "no settings", PresetContainer::encode (empty, sampleJpeg(), false), PresetContainer::Reader::preset },
        { "XML that is no plist", text ("<html><body/></html>"), PresetContainer::Reader::preset },
        { "XML with entity definitions", text ("<!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><dict><key>k</key><string>&a;</string></dict></plist>"),
          PresetContainer::Reader::preset },
        { "XML as a layer preset", text (settings.createXml()->toString()), PresetContainer::Reader::layerPreset },
        { "legacy project without its photo", [&]
          {
              // The text is complete with its zero byte, so the refusal has to come from the photo
              // part, which ends after its tag and one word.
              juce::MemoryOutputStream out;
              out.writeInt (0);
              out.writeString (settings.createXml()->toString());
              out << "IMAG";
              out.writeInt (1000);
              return out.getMemoryBlock();
          }(), PresetContainer::Reader::project },
        { "legacy project text without its end", header (0, {}, "<plist><dict>"), PresetContainer::Reader::project },
    };
    for (const Case& c : cases)
    {
        const auto back = readBlock (c.bytes, c.reader);
        EXPECT_FALSE (back.ok) << c.what;
        EXPECT_TRUE (back.error.isNotEmpty()) << c.what;
        EXPECT_EQ (back.settings.getPairMap().size(), 0u) << c.what;
    }
}

TEST (PresetContainer, FileWritesReplaceWholeAndReadBack)
{
    const juce::File dir = juce::File::createTempFile ("containerfile");
    dir.createDirectory();
    const juce::File target = dir.getChildFile ("sub/Sunset.pre");
    juce::String error;
    ASSERT_TRUE (PresetContainer::writeFile (target, sampleSettings(), sampleJpeg(), false, error)) << error;
    const auto back = PresetContainer::readFile (target, PresetContainer::Reader::preset);
    ASSERT_TRUE (back.ok) << back.error;
    EXPECT_EQ (PresetContainer::readThumbnailFile (target).getWidth(), 400);
    EXPECT_EQ (dir.getChildFile ("sub").getNumberOfChildFiles (juce::File::findFiles), 1);   // no temporary left

    // A folder that can't be written keeps the old file and says why.
    dir.getChildFile ("sub").setReadOnly (true, false);
    SxPropertySet other;
    other.setInt ("LayerCount", 0);
    error.clear();
    // Root can write despite the permission, so success is accepted and the checks run only on
    // failure. ClassName1 exists only in the first settings, so finding it proves the old file is
    // still there.
    if (! PresetContainer::writeFile (target, other, sampleJpeg(), false, error))
    {
        EXPECT_TRUE (error.isNotEmpty());
        EXPECT_TRUE (PresetContainer::readFile (target, PresetContainer::Reader::preset).settings.containsKey ("ClassName1"));
    }
    dir.getChildFile ("sub").setReadOnly (false, false);
    EXPECT_FALSE (PresetContainer::readFile (dir.getChildFile ("missing.pre"), PresetContainer::Reader::preset).ok);

    // A name that leads to a device or a named pipe is refused at once: a device
    // reports no size and gives bytes for ever, a pipe would wait for a writer.
    const juce::File zero = dir.getChildFile ("zero.pre"), pipe = dir.getChildFile ("pipe.pre");
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    // No process ever opens the other end of the pipe, so a reader that merely opened it would
    // hang the test instead of failing it.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    for (const juce::File& notAFile : { zero, pipe })
    {
        const auto refused = PresetContainer::readFile (notAFile, PresetContainer::Reader::preset);
        EXPECT_FALSE (refused.ok);
        EXPECT_TRUE (refused.error.contains (notAFile.getFullPathName())) << refused.error;
        EXPECT_TRUE (PresetContainer::readThumbnailFile (notAFile).isNull());
    }
    dir.deleteRecursively();
}
