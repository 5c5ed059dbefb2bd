#include "core/formats/JpegExifReader.h"
#include "tests/core/ExifTestBuilder.h"
#include "tests/core/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
bool hasMessage (const JpegExifReader& r, const std::string& text)
{
    return std::find (r.messages.begin(), r.messages.end(), text) != r.messages.end();
}

struct Reader : JpegExifReader
{
    Reader() { suppressWarnings = true; }

    // Parses a built block the way the section reader hands it over.
    Bytes sectionBytes;
    void parse (const ExifTestBuilder& b)
    {
        sectionBytes = b.section();
        parseExifBlock (sectionBytes.data(), (int) sectionBytes.size());
    }

    bool scan (const Bytes& file, int mode = JpegReadMode::MetadataAnyFile)
    {
        std::FILE* f = std::tmpfile();
        if (! file.empty())
            std::fwrite (file.data(), 1, file.size(), f);
        std::rewind (f);
        const bool ok = scanJpegSections (f, mode);
        std::fclose (f);
        return ok;
    }
};

// A tiny header-only JPEG: SOI, the given segments, a 1-component SOF0, SOS and a few data bytes.
Bytes headerJpeg (const std::vector<Bytes>& segments)
{
    Bytes f { 0xFF, 0xD8 };
    for (auto& s : segments)
        f.insert (f.end(), s.begin(), s.end());
    auto sof = jpegSegment (0xC0, { 8, 0x01, 0x2C, 0x01, 0x90, 3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1 });
    f.insert (f.end(), sof.begin(), sof.end());
    auto sos = jpegSegment (0xDA, { 1, 1, 0, 0, 63, 0 });
    f.insert (f.end(), sos.begin(), sos.end());
    const uint8_t data[] = { 0x12, 0x34, 0x56, 0xFF, 0xD9 };
    f.insert (f.end(), data, data + sizeof (data));
    return f;
}

std::string tempPath (const char* name)
{
    return std::string (::testing::TempDir()) + "/h5_" + std::to_string (::getpid()) + "_" + name;
}

void writeFile (const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen (path.c_str(), "wb");
    ASSERT_NE (f, nullptr);
    if (! bytes.empty())
        std::fwrite (bytes.data(), 1, bytes.size(), f);
    std::fclose (f);
}
} // namespace

//==============================================================================
TEST (ExifParsing, OrientationInBothByteOrdersAndEveryValue)
{
    for (bool motorola : { false, true })
        for (int value = 1; value <= 8; ++value)
        {
            ExifTestBuilder b (motorola);
            b.addShort (0, 0x0112, (unsigned) value);
            Reader r;
            r.parse (b);
            EXPECT_EQ (r.info.orientation, value) << "motorola " << motorola;
            EXPECT_EQ (r.isMotorolaOrder(), motorola);
            EXPECT_TRUE (r.messages.empty());
        }
}

TEST (ExifParsing, OrientationLimitsAndRepeats)
{
    {
        ExifTestBuilder b (true);
        b.addShort (0, 0x0112, 9);
        Reader r;
        r.parse (b);
        EXPECT_EQ (r.info.orientation, 0);
        EXPECT_TRUE (hasMessage (r, "Undefined rotation value 9 in Exif"));
    }
    {
        // The thumbnail directory's orientation does not change the photo's; a third is refused.
        ExifTestBuilder b (false);
        const int thumb = b.addDirectory(), third = b.addDirectory();
        b.dirs[0].next = thumb;
        b.dirs[(size_t) thumb].next = third;
        b.addShort (0, 0x0112, 1).addShort (thumb, 0x0112, 6).addShort (third, 0x0112, 3);
        Reader r;
        r.parse (b);
        EXPECT_EQ (r.info.orientation, 1);
        EXPECT_TRUE (hasMessage (r, "More than two orientation in Exif"));
    }
}

TEST (ExifParsing, ResolutionComesFromTheFirstDirectoryOnly)
{
    ExifTestBuilder b (true);
    const int sub = b.addDirectory();
    b.addRational (0, 0x011A, 300, 1).addShort (0, 0x0128, 2).addLink (0, 0x8769, sub);
    b.addRational (sub, 0x011B, 72, 1).addRational (sub, 0x011A, 96, 1).addShort (sub, 0x0128, 3);
    Reader r;
    r.parse (b);
    EXPECT_FLOAT_EQ (r.info.xResolution, 300.0f);
    EXPECT_FLOAT_EQ (r.info.yResolution, 300.0f);
    EXPECT_EQ (r.info.resolutionUnit, 2);
}

TEST (ExifParsing, FirstDirectoryOffsetChecks)
{
    struct Case { uint32_t offset; const char* warning; bool parsed; };
    const Case cases[] = {
        { 20, "Suspicious offset of first Exif IFD value", true },
        { 4, "invalid offset for first Exif IFD value", false },
        { 100000, "invalid offset for first Exif IFD value", false },
    };
    for (const auto& c : cases)
    {
        ExifTestBuilder b (false);
        b.padding = 400;
        b.firstOffsetOverride = c.offset;
        // A directory at 20 holding orientation 6: zero bytes up to it, built by hand below.
        Bytes t = b.tiff();
        t.resize (400, 0);
        t[20] = 1; t[22] = 0x12; t[23] = 0x01; t[24] = 3; t[26] = 1; t[30] = 6;
        Bytes s { (uint8_t) ((t.size() + 8) >> 8), (uint8_t) (t.size() + 8), 'E', 'x', 'i', 'f', 0, 0 };
        s.insert (s.end(), t.begin(), t.end());
        Reader r;
        r.parseExifBlock (s.data(), (int) s.size());
        EXPECT_TRUE (hasMessage (r, c.warning)) << c.offset;
        EXPECT_EQ (r.info.orientation, c.parsed ? 6 : 0) << c.offset;
    }
}

TEST (ExifParsing, DamagedBlocksWarnAndStop)
{
    {
        ExifTestBuilder b (false);
        b.dirs[0].next = 0;            // links to itself
        b.dirs[0].rawNext = 8;
        b.addShort (0, 0x0112, 6);
        Reader r;
        r.parse (b);
        EXPECT_TRUE (hasMessage (r, "Maximum Exif directory nesting exceeded (corrupt Exif header)"));
        EXPECT_EQ (r.info.orientation, 6);
    }
    {
        // Many links to one directory may not multiply the work without bound.
        ExifTestBuilder b (true);
        for (int i = 0; i < 400; ++i)
            b.addLink (0, 0x8769, 0);
        Reader r;
        r.parse (b);
        EXPECT_TRUE (hasMessage (r, "Maximum Exif directory nesting exceeded (corrupt Exif header)"));
        EXPECT_LT (r.messages.size(), 1000u);
    }
    {
        ExifTestBuilder b (false);
        b.addRaw (0, 0x010F, 2, 40, 60000);          // value beyond the block
        b.addRaw (0, 0x0110, 13, 1, 0);              // unknown format
        b.addRaw (0, 0x9286, 7, 70000, 8);           // too many components
        b.addRational (0, 0x829A, 1, 0);             // denominator 0 converts to 0 silently
        Reader r;
        r.parse (b);
        EXPECT_TRUE (hasMessage (r, "Illegal value pointer for tag 010f in Exif"));
        EXPECT_TRUE (hasMessage (r, "Illegal number format 13 for tag 0110 in Exif"));
        EXPECT_TRUE (hasMessage (r, "Too many components 70000 for tag 9286 in Exif"));
        EXPECT_EQ (r.messages.size(), 3u);
        EXPECT_EQ (r.info.exposureTime, 0.0f);
        EXPECT_STREQ (r.info.cameraMake, "");
    }
    {
        Bytes bad { 0, 16, 'E', 'x', 'i', 'f', 0, 0, 'X', 'X', 42, 0, 8, 0, 0, 0 };
        Reader r;
        r.parseExifBlock (bad.data(), (int) bad.size());
        EXPECT_TRUE (hasMessage (r, "Invalid Exif alignment marker."));
        Bytes notExif { 0, 8, 'E', 'x', 'i', 'x', 0, 0 };
        r.parseExifBlock (notExif.data(), (int) notExif.size());
        EXPECT_TRUE (hasMessage (r, "Incorrect Exif header"));
    }
}

TEST (ExifParsing, CameraValuesTextsAndDates)
{
    for (bool motorola : { false, true })
    {
        ExifTestBuilder b (motorola);
        const int sub = b.addDirectory();
        b.addAscii (0, 0x010F, "Quor Optics").addAscii (0, 0x0110, "QX-100")
         .addAscii (0, 0x0132, "2020:01:02 03:04:05").addLink (0, 0x8769, sub);
        b.addRational (sub, 0x829A, 1, 250).addRational (sub, 0x829D, 28, 10).addShort (sub, 0x8827, 400)
         .addAscii (sub, 0x9003, "2019:12:31 23:59:58").addRational (sub, 0x920A, 50, 1)
         .addShort (sub, 0x9209, 1).addShort (sub, 0xA405, 75)
         .add (sub, 0x9204, 10, 1, b.rational ((uint32_t) -2, 3))
         .add (sub, 0x9286, 7, 16, Bytes { 'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'e', 'l', 'l', 'o', ' ', ' ', ' ' });
        Reader r;
        r.parse (b);
        EXPECT_STREQ (r.info.cameraMake, "Quor Optics");
        EXPECT_STREQ (r.info.cameraModel, "QX-100");
        EXPECT_STREQ (r.info.dateTime, "2019:12:31 23:59:58");
        EXPECT_EQ (r.info.numDateTimeTags, 2);
        EXPECT_FLOAT_EQ (r.info.exposureTime, 0.004f);
        EXPECT_FLOAT_EQ (r.info.apertureFNumber, 2.8f);
        EXPECT_FLOAT_EQ (r.info.focalLength, 50.0f);
        EXPECT_FLOAT_EQ (r.info.exposureBias, -2.0f / 3.0f);
        EXPECT_EQ (r.info.isoEquivalent, 400);
        EXPECT_EQ (r.info.flashUsed, 1);
        EXPECT_EQ (r.info.focalLength35mmEquiv, 75);
        EXPECT_STREQ (r.info.comment, "hello");
        EXPECT_TRUE (r.messages.empty()) << r.messages[0];

        std::tm t {};
        ASSERT_TRUE (JpegExifReader::parseExifDateTime (r.info.dateTime, t));
        EXPECT_EQ (t.tm_year, 119);
        EXPECT_EQ (t.tm_mon, 11);
        EXPECT_EQ (t.tm_sec, 58);
    }
    std::tm t {};
    ASSERT_TRUE (JpegExifReader::parseExifDateTime ("07.04.2021 10:11:12", t));
    EXPECT_EQ (t.tm_year, 121);
    EXPECT_EQ (t.tm_mon, 6);
    EXPECT_EQ (t.tm_mday, 4);
    EXPECT_FALSE (JpegExifReader::parseExifDateTime ("2021:07", t));
}

TEST (ExifParsing, GpsTexts)
{
    for (bool motorola : { false, true })
    {
        ExifTestBuilder b (motorola);
        const int gps = b.addDirectory();
        b.addLink (0, 0x8825, gps);
        Bytes lat = b.rational (48, 1), lon = b.rational (2, 1);
        for (auto& v : { b.rational (51, 1), b.rational (2412, 100) }) lat.insert (lat.end(), v.begin(), v.end());
        for (auto& v : { b.rational (21, 1), b.rational (7, 1) }) lon.insert (lon.end(), v.begin(), v.end());
        b.addAscii (gps, 1, "N").add (gps, 2, 5, 3, lat).addAscii (gps, 3, "E").add (gps, 4, 5, 3, lon)
         .add (gps, 5, 1, 1, Bytes { 1 }).addRational (gps, 6, 3512, 100);
        Reader r;
        r.parse (b);
        EXPECT_EQ (r.info.gpsInfoPresent, 1);
        EXPECT_STREQ (r.info.gpsLat, "N 48d 51m 24.12s");
        EXPECT_STREQ (r.info.gpsLong, "E  2d 21m  7s");
        EXPECT_STREQ (r.info.gpsAlt, "-35.12m");
    }
}

TEST (ExifParsing, CanonMakerNoteIso)
{
    for (bool motorola : { false, true })     // the note itself is Intel order either way
    {
        ExifTestBuilder b (motorola);
        const int sub = b.addDirectory();
        b.addAscii (0, 0x010F, "Canon").addLink (0, 0x8769, sub);
        // One directory of one entry (tag 1, 16-bit, 20 values), then its 40 value bytes.
        Bytes note (2 + 12 + 4 + 40, 0);
        note[0] = 1; note[2] = 1; note[4] = 3; note[6] = 20;
        note[18 + 32] = 18;                   // code 18 at value position 16 gives ISO 200
        b.add (sub, 0x927C, 7, (uint32_t) note.size(), note);
        Bytes s = b.section();
        auto it = std::search (s.begin(), s.end(), note.begin(), note.begin() + 8);
        ASSERT_NE (it, s.end());
        const uint32_t noteOffset = (uint32_t) (it - s.begin()) - 8;     // from the block's base
        const uint32_t valueOffset = noteOffset + 18;
        for (int k = 0; k < 4; ++k)
            it[10 + k] = (uint8_t) (valueOffset >> (8 * k));
        Reader r;
        r.parseExifBlock (s.data(), (int) s.size());
        EXPECT_EQ (r.info.isoEquivalent, 200);
        EXPECT_EQ (r.isMotorolaOrder(), motorola);
        EXPECT_TRUE (r.messages.empty());
    }
}

//==============================================================================
TEST (JpegSections, FrameJfifCommentAndKeptSections)
{
    Bytes app0 { 'J', 'F', 'I', 'F', 0, 1, 1, 2, 0, 72, 0, 72, 0, 0 };
    Bytes xmp = ExifTestBuilder::ascii ("http://ns.adobe.com/xap/1.0/");
    Bytes other = ExifTestBuilder::ascii ("Other");
    Bytes com1 { 'a', '\r', '\n', 'b', 0x01 }, com2 { 'z' };
    Bytes file = headerJpeg ({ jpegSegment (0xE0, app0), jpegSegment (0xE1, xmp), jpegSegment (0xE1, other),
                               jpegSegment (0xFE, com1), jpegSegment (0xFE, com2) });
    Reader r;
    ASSERT_TRUE (r.scan (file));
    EXPECT_TRUE (r.info.jfifPresent);
    EXPECT_EQ (r.info.jfifUnits, 2);
    EXPECT_EQ (r.info.jfifXDensity, 72);
    EXPECT_EQ (r.info.jfifYDensity, 72);
    EXPECT_EQ (r.info.width, 400);
    EXPECT_EQ (r.info.height, 300);
    EXPECT_EQ (r.info.isColor, 1);
    EXPECT_EQ (r.info.process, 0xC0);
    EXPECT_STREQ (r.info.comment, "a\nb?");
    std::vector<int> types;
    for (auto& s : r.sections)
        types.push_back (s.type);
    EXPECT_EQ (types, (std::vector<int> { JpegMarker::XMP, JpegMarker::COM, 0xC0, JpegMarker::SOS }));

    // Defaults when no APP0 is present, and a short JFIF header.
    Reader r2;
    ASSERT_TRUE (r2.scan (headerJpeg ({ jpegSegment (0xE0, { 'J', 'F', 'I', 'F', 0 }) })));
    EXPECT_EQ (r2.info.jfifUnits, 1);
    EXPECT_EQ (r2.info.jfifXDensity, 300);
    EXPECT_TRUE (hasMessage (r2, "Jfif header too short\n"));
}

TEST (JpegSections, PaddingBeforeAMarker)
{
    for (int extra : { 10, 15 })
    {
        Bytes file { 0xFF, 0xD8 };
        file.insert (file.end(), (size_t) extra, 0xFF);
        Bytes rest = headerJpeg ({});
        file.insert (file.end(), rest.begin() + 2, rest.end());
        Reader r;
        ASSERT_TRUE (r.scan (file));
        EXPECT_EQ (hasMessage (r, "Extraneous 15 padding bytes before section C0"), extra == 15);
        EXPECT_EQ (r.messages.empty(), extra == 10);
    }
}

TEST (JpegSections, QualityEstimate)
{
    static const int natural[64] = {
        16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
        14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99 };
    static const int zigzag[64] = {
        0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
        35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63 };
    struct Case { int divisor; bool ones; bool sixteenBit; int expected; };
    for (const Case c : { Case { 1, false, false, 50 }, Case { 2, false, false, 75 }, Case { 1, true, false, 100 },
                          Case { 1, false, true, 50 } })
    {
        Bytes dqt { (uint8_t) (c.sixteenBit ? 0x10 : 0x00) };
        for (int k = 0; k < 64; ++k)
        {
            const int v = c.ones ? 1 : (natural[zigzag[k]] + c.divisor / 2) / c.divisor;
            if (c.sixteenBit)
                dqt.push_back (0);
            dqt.push_back ((uint8_t) v);
        }
        Reader r;
        ASSERT_TRUE (r.scan (headerJpeg ({ jpegSegment (0xDB, dqt) })));
        EXPECT_NEAR (r.info.qualityGuess, c.expected, 1) << c.divisor << c.ones;
    }
    // A table cut short by its section gives no estimate and reads nothing beyond it.
    Reader r;
    ASSERT_TRUE (r.scan (headerJpeg ({ jpegSegment (0xDB, Bytes (30, 1)) })));
    EXPECT_EQ (r.info.qualityGuess, 0);
}

TEST (JpegSections, FailuresStopCleanly)
{
    Reader notJpeg;
    EXPECT_FALSE (notJpeg.scan ({ 0x89, 'P', 'N', 'G' }));
    Reader empty;
    EXPECT_FALSE (empty.scan ({}));

    Reader eoi;
    EXPECT_FALSE (eoi.scan ({ 0xFF, 0xD8, 0xFF, 0xD9 }));
    EXPECT_TRUE (hasMessage (eoi, "No image in jpeg!\n"));

    Reader longSection;
    EXPECT_FALSE (longSection.scan ({ 0xFF, 0xD8, 0xFF, 0xE1, 0x40, 0x00, 'E', 'x', 'i', 'f', 0, 0 }));
    EXPECT_EQ (longSection.fatalError, "Premature end of file?");

    Reader badLength;
    EXPECT_FALSE (badLength.scan ({ 0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01 }));
    EXPECT_EQ (badLength.fatalError, "invalid marker");

    // Every prefix of a file with EXIF stops at its end with a false result.
    ExifTestBuilder b (false);
    b.addShort (0, 0x0112, 6).addAscii (0, 0x010F, "Maker");
    const Bytes file = headerJpeg ({ b.segment() });
    size_t sosEnd = file.size() - 5;
    for (size_t n = 0; n < sosEnd; ++n)
    {
        Reader r;
        EXPECT_FALSE (r.scan (Bytes (file.begin(), file.begin() + (long) n))) << n;
    }
    Reader whole;
    EXPECT_TRUE (whole.scan (file));
    EXPECT_EQ (whole.info.orientation, 6);
}

TEST (JpegSections, ReadModesAndFiles)
{
    const std::string notJpegPath = tempPath ("not.jpg"), zeroPath = tempPath ("zero.jpg"), jpegPath = tempPath ("exif.jpg");
    writeFile (notJpegPath, { 'h', 'e', 'l', 'l', 'o' });
    writeFile (zeroPath, {});
    ExifTestBuilder b (true);
    b.addShort (0, 0x0112, 8);
    writeFile (jpegPath, headerJpeg ({ b.segment() }));

    Reader r;
    r.info.orientation = 3;
    EXPECT_TRUE (r.readJpegExif (notJpegPath.c_str(), JpegReadMode::MetadataAnyFile));
    EXPECT_EQ (r.info.orientation, 3);
    EXPECT_TRUE (r.readJpegExif (zeroPath.c_str(), JpegReadMode::MetadataAnyFile));
    EXPECT_FALSE (r.readJpegExif (notJpegPath.c_str(), JpegReadMode::Metadata));
    EXPECT_TRUE (hasMessage (r, "Not JPEG: " + notJpegPath + "\n"));
    EXPECT_EQ (r.info.orientation, 0);
    EXPECT_FALSE (r.readJpegExif ((notJpegPath + ".missing").c_str(), JpegReadMode::MetadataAnyFile));

    r.resetJpegExifState();
    ASSERT_TRUE (r.readJpegExif (jpegPath.c_str(), JpegReadMode::MetadataAnyFile));
    EXPECT_EQ (r.info.orientation, 8);
    EXPECT_FALSE (r.haveAllImageData);

    // Without the metadata bit the EXIF section is neither kept nor read.
    Reader plain;
    ASSERT_TRUE (plain.readJpegExif (jpegPath.c_str(), 0));
    EXPECT_EQ (plain.info.orientation, 0);
    EXPECT_EQ (plain.findSectionOfType (JpegMarker::APP1), nullptr);

    std::remove (notJpegPath.c_str());
    std::remove (zeroPath.c_str());
    std::remove (jpegPath.c_str());
}

TEST (JpegSections, RewritingSections)
{
    const std::string in = tempPath ("in.jpg"), out = tempPath ("out.jpg");
    ExifTestBuilder b (false);
    const int thumb = b.addDirectory();
    b.dirs[0].next = thumb;
    b.addShort (0, 0x0112, 6).add (thumb, 0x0112, 4, 1, b.u32 (6));
    Bytes file = headerJpeg ({ b.segment(), jpegSegment (0xE5, { 1, 2 }) });
    writeFile (in, file);

    Reader r;
    ASSERT_TRUE (r.readJpegExif (in.c_str(), JpegReadMode::Metadata | JpegReadMode::ImageData));
    ASSERT_TRUE (r.haveAllImageData);
    EXPECT_EQ (r.sections.back().type, JpegMarker::ImageData);
    EXPECT_EQ (r.sections.back().size, 5);

    EXPECT_STREQ (r.resetOrientationTags(), "rotate 90");
    EXPECT_TRUE (r.removeUnknownSections());
    EXPECT_EQ (r.findSectionOfType (0xE5), nullptr);
    ASSERT_TRUE (r.insertSection (JpegMarker::COM, Bytes { 0, 4, 'h', 'i' }.data(), 4));
    EXPECT_EQ (r.sections[1].type, JpegMarker::COM);
    ASSERT_TRUE (r.writeJpegFile (out.c_str()));

    Reader again;
    ASSERT_TRUE (again.readJpegExif (out.c_str(), JpegReadMode::Metadata | JpegReadMode::ImageData));
    EXPECT_EQ (again.info.orientation, 1);
    EXPECT_STREQ (again.info.comment, "hi");
    EXPECT_EQ (again.info.width, 400);
    EXPECT_EQ (again.sections.back().bytes, r.sections.back().bytes);

    again.keepOnlyMetadataSections();
    ASSERT_EQ (again.sections.size(), 2u);
    EXPECT_EQ (again.sections[0].type, JpegMarker::APP1);
    EXPECT_FALSE (again.writeJpegFile (out.c_str()));     // the image data is gone
    std::remove (in.c_str());
    std::remove (out.c_str());
}

TEST (JpegSections, MinimalExifAndThumbnails)
{
    const std::string in = tempPath ("plain.jpg"), out = tempPath ("thumbed.jpg");
    const std::string thumbIn = tempPath ("thumb.bin"), thumbOut = tempPath ("thumb_out.bin");
    writeFile (in, headerJpeg ({ jpegSegment (0xFE, { 'c' }) }));
    const Bytes thumbnail { 0xFF, 0xD8, 1, 2, 3, 4, 5, 0xFF, 0xD9 };
    writeFile (thumbIn, thumbnail);

    Reader r;
    ASSERT_TRUE (r.readJpegExif (in.c_str(), JpegReadMode::Metadata | JpegReadMode::ImageData));
    EXPECT_FALSE (r.replaceExifThumbnail (thumbIn.c_str()));        // no EXIF yet
    EXPECT_TRUE (hasMessage (r, "Image contains no thumbnail to replace - add is not possible\n"));

    std::strcpy (r.info.dateTime, "2021:02:03 04:05:06");
    r.info.numDateTimeTags = 1;
    r.createMinimalExif();
    ASSERT_NE (r.findSectionOfType (JpegMarker::APP1), nullptr);
    EXPECT_EQ (r.findSectionOfType (JpegMarker::APP1)->bytes.size(), 134u);
    EXPECT_EQ (r.sections[0].type, JpegMarker::APP1);
    EXPECT_EQ (r.info.thumbnailOffset, 126u);
    EXPECT_EQ (r.info.thumbnailSize, 0u);
    EXPECT_TRUE (r.info.thumbnailAtEnd);
    EXPECT_STREQ (r.info.dateTime, "2021:02:03 04:05:06");

    ASSERT_TRUE (r.replaceExifThumbnail (thumbIn.c_str()));
    ASSERT_TRUE (r.writeJpegFile (out.c_str()));

    Reader again;
    ASSERT_TRUE (again.readJpegExif (out.c_str(), JpegReadMode::Metadata | JpegReadMode::ImageData));
    EXPECT_EQ (again.info.thumbnailSize, thumbnail.size());
    EXPECT_STREQ (again.info.dateTime, "2021:02:03 04:05:06");
    EXPECT_STREQ (again.info.comment, "c");
    ASSERT_TRUE (again.saveExifThumbnail (thumbOut.c_str()));
    std::FILE* f = std::fopen (thumbOut.c_str(), "rb");
    ASSERT_NE (f, nullptr);
    Bytes saved (64);
    saved.resize (std::fread (saved.data(), 1, saved.size(), f));
    std::fclose (f);
    EXPECT_EQ (saved, thumbnail);

    // Removing it leaves an empty thumbnail at the end.
    ASSERT_TRUE (again.replaceExifThumbnail (nullptr));
    EXPECT_EQ (again.info.thumbnailSize, 0u);
    EXPECT_EQ (again.findSectionOfType (JpegMarker::APP1)->bytes.size(), 134u);
    EXPECT_FALSE (again.saveExifThumbnail (thumbOut.c_str()));
    for (const auto& p : { in, out, thumbIn, thumbOut })
        std::remove (p.c_str());
}

TEST (JpegSections, SavesReplaceTheTargetWholeOrNotAtAll)
{
    const std::string in = tempPath ("source.jpg"), out = tempPath ("saved.jpg"), thumbOut = tempPath ("saved_thumb.bin");
    const std::string thumbIn = tempPath ("thumb_src.bin");
    const Bytes thumbnail { 0xFF, 0xD8, 9, 8, 7, 0xFF, 0xD9 };
    writeFile (thumbIn, thumbnail);
    Bytes big = headerJpeg ({ jpegSegment (0xFE, Bytes (60000, 'c')) });
    writeFile (in, big);

    Reader r;
    ASSERT_TRUE (r.readJpegExif (in.c_str(), JpegReadMode::Metadata | JpegReadMode::ImageData));
    r.createMinimalExif();
    ASSERT_TRUE (r.replaceExifThumbnail (thumbIn.c_str()));

    // Files of the user's beside the targets are not touched.
    const Bytes own { 'm', 'i', 'n', 'e' };
    writeFile (out + ".tmp", own);
    writeFile (thumbOut + ".tmp", own);
    const Bytes old { 'o', 'l', 'd' };
    writeFile (out, old);
    writeFile (thumbOut, old);

    const auto contents = [] (const std::string& path)
    {
        Bytes b;
        if (std::FILE* f = std::fopen (path.c_str(), "rb"))
        {
            int c;
            while ((c = std::fgetc (f)) != EOF)
                b.push_back ((uint8_t) c);
            std::fclose (f);
        }
        return b;
    };

    {
        // The disk fills up part-way: both saves fail and the old files stay.
        const coretest::FileSizeLimit limit (4);
        EXPECT_FALSE (r.writeJpegFile (out.c_str()));
        EXPECT_FALSE (r.saveExifThumbnail (thumbOut.c_str()));
    }
    EXPECT_EQ (contents (out), old);
    EXPECT_EQ (contents (thumbOut), old);

    ASSERT_TRUE (r.writeJpegFile (out.c_str()));
    ASSERT_TRUE (r.saveExifThumbnail (thumbOut.c_str()));
    EXPECT_EQ (contents (thumbOut), thumbnail);
    Reader again;
    ASSERT_TRUE (again.readJpegExif (out.c_str(), JpegReadMode::Metadata | JpegReadMode::ImageData));
    EXPECT_EQ (again.info.thumbnailSize, thumbnail.size());

    EXPECT_EQ (contents (out + ".tmp"), own);
    EXPECT_EQ (contents (thumbOut + ".tmp"), own);

    // Nothing else is left beside the targets.
    int leftovers = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (juce::String (::testing::TempDir())), false,
                                                           juce::String ("h5_") + juce::String (::getpid()) + "_saved*"))
        leftovers += entry.getFile().getFileName().endsWith (".tmp") ? 1 : 0;
    EXPECT_EQ (leftovers, 2);

    for (const auto& p : { in, out, thumbOut, thumbIn, out + ".tmp", thumbOut + ".tmp" })
        std::remove (p.c_str());
}
