/*
 * Splits a JPEG into marker sections, decodes what they say into info, and can edit the list and
 * write it back. readJpegExif opens the file and scanSections walks the markers up to the scan
 * data; an Exif section goes to parseExifBlock, whose directory walk hands entries to storeTag.
 * The Exif readers share block, blockLength and motorolaOrder, and their offsets count from byte 8
 * of the section, behind the length and "Exif\0\0". Writing back needs a read in a mode with the
 * ImageData bit, which leaves the raw image bytes as the last section.
 */
#include "core/formats/JpegExifReader.h"

#include "core/system/AtomicFileSave.h"
#include "core/system/NumericConversions.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace
{
// Bytes per component of the EXIF/TIFF number formats 0 … 12.
const int bytesPerFormat[13] = { 0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8 };

// Number formats as stored in a directory entry. The values index bytesPerFormat, so a new format
// needs an entry there and a case in exifValueAsDouble. Text and undefined data have no numeric
// reading and give 0 with a warning when asked for one.
enum ExifFormat
{
    fmtByte = 1, fmtString = 2, fmtUShort = 3, fmtULong = 4, fmtURational = 5, fmtSByte = 6,
    fmtUndefined = 7, fmtSShort = 8, fmtSLong = 9, fmtSRational = 10, fmtSingle = 11, fmtDouble = 12
};

// Tag numbers that storeTag and createMinimalExif use. A tag without a case in storeTag is passed
// over without a message.
enum ExifTag
{
    tagMake = 0x010F, tagModel = 0x0110, tagOrientation = 0x0112, tagXResolution = 0x011A,
    tagYResolution = 0x011B, tagResolutionUnit = 0x0128, tagDateTime = 0x0132,
    tagThumbnailOffset = 0x0201, tagThumbnailLength = 0x0202, tagExposureTime = 0x829A,
    tagFNumber = 0x829D, tagExifOffset = 0x8769, tagExposureProgram = 0x8822, tagGpsInfo = 0x8825,
    tagIsoEquivalent = 0x8827, tagDateTimeOriginal = 0x9003, tagDateTimeDigitized = 0x9004,
    tagShutterSpeed = 0x9201, tagAperture = 0x9202, tagExposureBias = 0x9204, tagMaxAperture = 0x9205,
    tagSubjectDistance = 0x9206, tagMeteringMode = 0x9207, tagLightSource = 0x9208, tagFlash = 0x9209,
    tagFocalLength = 0x920A, tagMakerNote = 0x927C, tagUserComment = 0x9286, tagXpComment = 0x9C9C,
    tagExifImageWidth = 0xA002, tagExifImageLength = 0xA003, tagInteropOffset = 0xA005,
    tagFocalPlaneXRes = 0xA20E, tagFocalPlaneUnits = 0xA210, tagExposureIndex = 0xA215,
    tagExposureMode = 0xA402, tagWhiteBalance = 0xA403, tagDigitalZoomRatio = 0xA404,
    tagFocalLength35mm = 0xA405, tagDistanceRange = 0xA40C
};

// A guard against directory graphs that fan out (many links to the same directory):
// real blocks hold about six directories.
const int maxDirectoriesPerBlock = 128;
// Guards the index into info.dateTimeOffsets, so it must not grow beyond that array.
const int maxDateCopies = 10;

// Example quantisation tables of the JPEG standard (Annex K, tables K.1 and K.2), in
// natural (row-major) order.
const int luminanceTable[64] = {
    16, 11, 10, 16, 24, 40, 51, 61,     12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56,     14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77,   24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99 };
// Both tables stay in natural order for reading; estimateJpegQuality reorders them to match the
// order in which a DQT section stores its values.
const int chrominanceTable[64] = {
    17, 18, 24, 47, 99, 99, 99, 99,  18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99,  47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,  99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,  99, 99, 99, 99, 99, 99, 99, 99 };
// Natural-order index of the k-th coefficient in zig-zag order.
const int zigZagToNatural[64] = {
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63 };

// C4, C8 and CC lie inside the frame marker range but do not start a frame. Letting them through
// would make scanSections read a Huffman table as image dimensions.
bool isFrameMarker (int m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

using NumericConversions::truncToInt;

/** The file a path names, a relative one taken from the working folder. */
juce::File fileFromPath (const char* path)
{
    // getChildFile returns an absolute path unchanged, so both kinds of path work here.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path));
}

// Converts a tag's number to an offset or size without leaving the range of unsigned, since
// casting an out-of-range double is undefined.
unsigned toUnsigned (double v)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as 0.
    if (! (v > 0.0))
        return 0;
    if (v >= 4294967295.0)
        return 4294967295u;
    return (unsigned) v;
}

// Builds a message from a printf format. Text beyond 599 characters is cut, which can happen with
// a long path.
std::string formatText (const char* format, ...)
{
    char buffer[600];
    va_list args;
    va_start (args, format);
    std::vsnprintf (buffer, sizeof (buffer), format, args);
    va_end (args);
    return buffer;
}
} // namespace

// Indexed by the Exif orientation value, so the order is fixed: 6 gives "rotate 90". Entry 0 also
// serves for values outside 1 to 8.
const char* const orientationNames[9] = {
    "Undefined", "Normal", "flip horizontal", "rotate 180", "flip vertical",
    "transpose", "rotate 90", "transverse", "rotate 270" };

// Zero means "not given" for most fields, and storeTag relies on it when it fills a value just
// once or derives one from another tag. The memset requires the struct to stay plain data: a
// std::string member, for example, would be corrupted by it.
void JpegImageInfo::clear()
{
    std::memset (this, 0, sizeof (*this));
}

//==============================================================================
JpegExifReader::JpegExifReader() = default;
JpegExifReader::~JpegExifReader() = default;

// Drops the sections and the collected texts. The decoded values in info stay as they are;
// discardJpegData is the method that clears those.
void JpegExifReader::resetJpegExifState()
{
    sections.clear();
    haveAllImageData = false;
    messages.clear();
    fatalError.clear();
}

// Keeps the text for the caller even when logging is suppressed. The trailing line break that
// callers pass is trimmed for the log alone.
void JpegExifReader::writeMessage (const std::string& text)
{
    messages.push_back (text);
    if (! suppressWarnings)
        juce::Logger::writeToLog (juce::String (text).trimEnd());
}

// For problems that cost one entry or one directory while reading goes on. The format may use
// none, one or both of the integers; surplus printf arguments are ignored.
void JpegExifReader::reportExifWarning (const char* format, int a, int b)
{
    char text[400];
    std::snprintf (text, sizeof (text), format, a, b);
    messages.emplace_back (text);
    if (! suppressWarnings)
        juce::Logger::writeToLog ("Nonfatal Error : " + juce::String (text));
}

// Keeps the first reason, because later failures are usually consequences of it.
void JpegExifReader::reportExifFatal (const char* text)
{
    // Silent by design: the caller sees a false result and stops reading.
    if (fatalError.empty())
        fatalError = text;
}

// Opens the file, scans it and closes it on every path. A null path counts as a file that cannot
// be opened. Whether a failed scan is an error depends on the mode.
bool JpegExifReader::readJpegExif (const char* path, int mode)
{
    std::FILE* file = path != nullptr ? std::fopen (path, "rb") : nullptr;
    if (file == nullptr)
    {
        writeMessage (formatText ("can't open '%s'\n", path != nullptr ? path : ""));
        return false;
    }

    bool result = scanJpegSections (file, mode);
    if (! result)
    {
        // With MetadataAnyFile a file that is not a JPEG, or that breaks off, still counts as
        // read, and whatever was gathered before the failure is kept. In the other modes a failed
        // scan discards the sections and clears info.
        if (mode != JpegReadMode::MetadataAnyFile)
        {
            writeMessage (formatText ("Not JPEG: %s\n", path));
            std::fclose (file);
            discardJpegData();
            return false;
        }
        result = true;
    }
    std::fclose (file);
    return result;
}

// Checks the two start bytes FF D8 and sets the defaults before handing over to scanSections,
// which expects the file position just behind them.
bool JpegExifReader::scanJpegSections (std::FILE* file, int mode)
{
    if (file == nullptr)
        return false;
    const int a = std::fgetc (file);
    const int b = std::fgetc (file);
    if (a != 0xFF || b != JpegMarker::SOI)
        return false;

    // Stands in when the file has no usable APP0 section: 300 by 300 with unit 1, dots per inch.
    // writeJpegFile puts these values into the JFIF header it creates.
    info.jfifUnits = 1;
    info.jfifXDensity = 300;
    info.jfifYDensity = 300;
    info.orientation = 0;
    commentTakenInScan = false;
    return scanSections (file, mode);
}

// Reads one section per round until the start of scan, which is the only successful way out. An
// end-of-image marker, a length below 2 or the end of the file before that point returns false.
// Sections read so far stay in the list, and the caller decides what becomes of them.
bool JpegExifReader::scanSections (std::FILE* file, int mode)
{
    for (;;)
    {
        // The marker is the first byte other than 0xFF that follows a 0xFF.
        int bytesBefore = 0, previous = 0, marker = 0;
        for (;;)
        {
            marker = std::fgetc (file);
            if (marker == EOF)
            {
                reportExifFatal ("Unexpected end of file");
                return false;
            }
            // A marker may be preceded by any number of FF fill bytes, so the loop runs on until a
            // different byte follows one. For FF FF E1 it stops at E1 with bytesBefore 2, which is
            // one byte of padding.
            if (marker != 0xFF && previous == 0xFF)
                break;
            previous = marker;
            ++bytesBefore;
        }
        // One of the counted bytes is the FF that belongs to the marker itself.
        const int padding = bytesBefore - 1;
        if (padding > 10)
            reportExifWarning ("Extraneous %d padding bytes before section %02X", padding, marker);

        // End of image has no length field.
        if (marker == JpegMarker::EOI)
        {
            writeMessage ("No image in jpeg!\n");
            return false;
        }

        const int hi = std::fgetc (file);
        const int lo = std::fgetc (file);
        if (hi == EOF || lo == EOF)
        {
            reportExifFatal ("Unexpected end of file");
            return false;
        }
        // The length is big-endian whatever the byte order of the Exif data, and it counts its own
        // two bytes; hence the minimum of 2 and the length - 2 bytes read below.
        const int length = (hi << 8) | lo;
        if (length < 2)
        {
            reportExifFatal ("invalid marker");
            return false;
        }

        JpegSection section;
        section.type = marker;
        section.size = length;
        section.bytes.resize ((size_t) length);
        // The length bytes are kept at the front, so the payload begins at index 2 and
        // writeJpegFile can put out the bytes directly behind the marker. Code that resizes a
        // section has to update these two bytes as well.
        section.bytes[0] = (uint8_t) hi;
        section.bytes[1] = (uint8_t) lo;
        if (std::fread (section.bytes.data() + 2, 1, (size_t) length - 2, file) != (size_t) length - 2)
        {
            reportExifFatal ("Premature end of file?");
            return false;
        }
        const uint8_t* d = section.bytes.data();

        if (isFrameMarker (marker))
        {
            // Behind the length come the precision at 2, the height at 3, the width at 5 and the
            // component count at 7. Bytes 01 E0 02 80 from index 3 on mean a height of 480 and a
            // width of 640. A shorter section is kept but leaves info untouched.
            if (length >= 8)
            {
                info.height = (d[3] << 8) | d[4];
                info.width = (d[5] << 8) | d[6];
                info.isColor = d[7] == 3 ? 1 : 0;
                info.process = marker;
            }
            sections.push_back (std::move (section));
            continue;
        }

        switch (marker)
        {
            case JpegMarker::SOS:
            {
                sections.push_back (std::move (section));
                // Without this bit the scan ends here with the headers alone, and haveAllImageData
                // stays false so that writeJpegFile refuses to write an incomplete image.
                if ((mode & JpegReadMode::ImageData) != 0)
                {
                    // The size of the rest is found by seeking to the end and back. It covers the
                    // compressed data and everything behind it, including later scans and the end
                    // marker, and is stored as one unparsed section.
                    const long here = std::ftell (file);
                    if (here < 0 || std::fseek (file, 0, SEEK_END) != 0)
                    {
                        reportExifFatal ("could not read the rest of the image");
                        return false;
                    }
                    const long end = std::ftell (file);
                    if (end < here || std::fseek (file, here, SEEK_SET) != 0)
                    {
                        reportExifFatal ("could not read the rest of the image");
                        return false;
                    }
                    JpegSection data;
                    data.type = JpegMarker::ImageData;
                    data.size = (int) std::min<long> (end - here, 0x7FFFFFFF);
                    data.bytes.resize ((size_t) data.size);
                    if (std::fread (data.bytes.data(), 1, data.bytes.size(), file) != data.bytes.size())
                    {
                        reportExifFatal ("could not read the rest of the image");
                        return false;
                    }
                    sections.push_back (std::move (data));
                    haveAllImageData = true;
                }
                return true;
            }

            case JpegMarker::DQT:
                // Must come before the move below, while section still owns the bytes.
                estimateJpegQuality (d, length);
                sections.push_back (std::move (section));
                break;

            case JpegMarker::APP0:
                processApp0 (section);     // read, then dropped
                break;

            case JpegMarker::APP1:
                // APP1 is shared by Exif and XMP, so the payload's first bytes decide. The length
                // test comes first in each condition to keep memcmp inside the section. An APP1
                // section of another kind, or one read without the Metadata bit, is dropped.
                if ((mode & JpegReadMode::Metadata) != 0 && length >= 6 && std::memcmp (d + 2, "Exif", 4) == 0)
                {
                    sections.push_back (std::move (section));
                    // Parsed after the move, in its final buffer, because the parser blanks
                    // trailing comment spaces in these bytes and remembers a pointer into them for
                    // resetOrientationTags.
                    JpegSection& kept = sections.back();
                    parseExifBlock (kept.bytes.data(), length);
                }
                else if ((mode & JpegReadMode::Metadata) != 0 && length >= 7 && std::memcmp (d + 2, "http:", 5) == 0)
                {
                    // The separate type keeps a search for APP1 from finding this section in place
                    // of the Exif one.
                    section.type = JpegMarker::XMP;
                    sections.push_back (std::move (section));
                }
                break;

            case JpegMarker::APP13:
                if ((mode & JpegReadMode::Metadata) != 0)
                    sections.push_back (std::move (section));
                break;

            case JpegMarker::COM:
                // The first comment section wins. Later ones are neither decoded nor kept, so they
                // are missing from a file written back.
                if (! commentTakenInScan && (mode & JpegReadMode::Metadata) != 0)
                {
                    processComment (d, length);
                    commentTakenInScan = true;
                    sections.push_back (std::move (section));
                }
                break;

            default:
                sections.push_back (std::move (section));
                break;
        }
    }
}

// Takes the density from a JFIF header. The units byte sits at 9 and the big-endian densities at
// 10 and 12: 01 2C reads as 300. The section is not stored, since writeJpegFile makes a new header
// from these fields when one is needed.
void JpegExifReader::processApp0 (const JpegSection& s)
{
    const uint8_t* d = s.bytes.data();
    const int length = s.size;
    if (length < 7 || std::memcmp (d + 2, "JFIF\0", 5) != 0)
        writeMessage ("Header missing JFIF marker\n");

    if (length >= 16)
    {
        info.jfifPresent = true;
        info.jfifUnits = (int8_t) d[9];
        info.jfifXDensity = (int16_t) ((d[10] << 8) | d[11]);
        info.jfifYDensity = (int16_t) ((d[12] << 8) | d[13]);
    }
    else
    {
        writeMessage ("Jfif header too short\n");
    }
}

// Copies the section's text into info.comment, replacing what an earlier Exif comment left there.
// Carriage returns in front of a line feed are dropped, so "A\r\nB" becomes "A\nB", and other
// control characters turn into question marks.
void JpegExifReader::processComment (const uint8_t* d, int length)
{
    // Reading starts at 2, so at most sizeof - 2 characters are written and the closing zero fits.
    const int stop = std::min (length, (int) sizeof (info.comment));
    int n = 0;
    for (int a = 2; a < stop; ++a)
    {
        const int ch = d[a];
        if (ch == '\r' && a + 1 < length && d[a + 1] == '\n')
            continue;
        info.comment[n++] = (ch >= 32 || ch == '\n' || ch == '\t') ? (char) ch : '?';
    }
    info.comment[n] = 0;
    // Zero marks the comment as single-byte text, in contrast to the two-byte units that the
    // tagXpComment case stores.
    info.commentWidthChars = 0;
}

// Guesses the quality setting by comparing the file's quantisation values with the standard's
// example tables. The average percentage is turned back into a quality with the inverse of
// libjpeg's scaling: an average of 50 gives (200 - 50) / 2 = 75, and one of 200 gives 5000 / 200 =
// 25.
void JpegExifReader::estimateJpegQuality (const uint8_t* d, int length)
{
    static int referenceTables[2][64];
    // The reference tables are filled once, on the first call; the language makes this
    // initialisation run a single time even with several threads. They are put in zig-zag order,
    // as DQT values are: entry 2 is natural index 8, the luminance value 12.
    static const bool tablesMade = []
    {
        for (int k = 0; k < 64; ++k)
        {
            referenceTables[0][k] = luminanceTable[zigZagToNatural[k]];
            referenceTables[1][k] = chrominanceTable[zigZagToNatural[k]];
        }
        return true;
    }();
    (void) tablesMade;

    const int* reference = nullptr;
    double sum = 0.0, sumSquares = 0.0;
    bool allOnes = true;
    int p = 2;

    while (p < length)
    {
        // The low four bits give the table number and the high four the precision. 0x10 is
        // therefore table 0 with two-byte values, which takes 128 bytes in place of 64.
        const int c = d[p++];
        const int tableIndex = c & 15;
        const int valueBytes = c >= 16 ? 2 : 1;
        if (tableIndex < 2)
            reference = referenceTables[tableIndex];

        // A table cut short by the section's end gives no estimate.
        if (p + 64 * valueBytes > length)
            return;

        for (int k = 0; k < 64; ++k)
        {
            unsigned value = d[p++];
            if (valueBytes == 2)
                value = (value << 8) | d[p++];
            if (reference != nullptr)
            {
                const double x = 100.0 * (double) value / (double) reference[k];
                sum += x;
                sumSquares += x * x;
                if (value != 1)
                    allOnes = false;
            }
        }

        if (reference != nullptr)
        {
            sum /= 64.0;
            sumSquares /= 64.0;
            double quality;
            if (allOnes)
                quality = 100.0;
            else if (sum <= 100.0)
                quality = (200.0 - sum) / 2.0;
            else
                quality = 5000.0 / sum;
            // The guess comes from table 0, the one conventionally used for luminance. Adding 0.5
            // rounds to the nearest whole number.
            if (tableIndex == 0)
                info.qualityGuess = (int) (quality + 0.5);
        }
    }
}

//==============================================================================
bool JpegExifReader::blockHas (uint32_t offset, uint32_t count) const noexcept
{
    // The sum is formed in 64 bits because offsets come from the file: in 32 bits FFFFFFFE plus 4
    // would wrap to 2 and pass. A null block has nothing.
    return block != nullptr && (uint64_t) offset + count <= blockLength;
}

// Reads in the byte order set by parseExifBlock. Outside the block the result is 0, which the
// caller cannot tell from a stored 0, so a directory there looks as if it had no entries.
unsigned JpegExifReader::exifRead16 (uint32_t offset) const
{
    if (! blockHas (offset, 2))
        return 0;
    const uint8_t* p = block + offset;
    return motorolaOrder ? (unsigned) ((p[0] << 8) | p[1]) : (unsigned) ((p[1] << 8) | p[0]);
}

uint32_t JpegExifReader::exifReadUnsigned32 (uint32_t offset) const
{
    if (! blockHas (offset, 4))
        return 0;
    const uint8_t* p = block + offset;
    if (motorolaOrder)
        return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3];
    return ((uint32_t) p[3] << 24) | ((uint32_t) p[2] << 16) | ((uint32_t) p[1] << 8) | p[0];
}

int32_t JpegExifReader::exifReadSigned32 (uint32_t offset) const
{
    return (int32_t) exifReadUnsigned32 (offset);
}

// Counterpart of exifReadUnsigned32 with the same byte order and the same range check. A write
// that does not fit in the block is left out completely rather than in part.
void JpegExifReader::exifWrite32 (uint32_t offset, int32_t value)
{
    if (! blockHas (offset, 4))
        return;
    uint8_t* p = block + offset;
    const uint32_t v = (uint32_t) value;
    if (motorolaOrder)
    {
        p[0] = (uint8_t) (v >> 24); p[1] = (uint8_t) (v >> 16); p[2] = (uint8_t) (v >> 8); p[3] = (uint8_t) v;
    }
    else
    {
        p[3] = (uint8_t) (v >> 24); p[2] = (uint8_t) (v >> 16); p[1] = (uint8_t) (v >> 8); p[0] = (uint8_t) v;
    }
}

// Turns a value of any numeric format into a double so that storeTag need not care which one a
// camera chose. The result is 0 for data beyond the block, for a zero denominator and, with a
// warning, for formats that are not numbers.
double JpegExifReader::exifValueAsDouble (uint32_t offset, int format)
{
    switch (format)
    {
        case fmtByte:    return blockHas (offset, 1) ? (double) block[offset] : 0.0;
        case fmtSByte:   return blockHas (offset, 1) ? (double) (int8_t) block[offset] : 0.0;
        case fmtUShort:  return (double) exifRead16 (offset);
        case fmtSShort:  return (double) (int16_t) exifRead16 (offset);
        case fmtULong:   return (double) exifReadUnsigned32 (offset);
        case fmtSLong:   return (double) exifReadSigned32 (offset);
        case fmtURational:
        case fmtSRational:
        {
            const int32_t num = exifReadSigned32 (offset);
            const int32_t den = exifReadSigned32 (offset + 4);
            if (den == 0)
                return 0.0;
            if (format == fmtSRational)
                return (double) num / (double) den;
            // The signed reads are reinterpreted here so that numerators and denominators above
            // 2147483647 do not turn negative.
            return (double) (uint32_t) num / (double) (uint32_t) den;
        }
        case fmtSingle:
        {
            float f = 0.0f;
            if (blockHas (offset, 4))
                std::memcpy (&f, block + offset, 4);
            return (double) f;
        }
        case fmtDouble:
        {
            double v = 0.0;
            if (blockHas (offset, 8))
                std::memcpy (&v, block + offset, 8);
            return v;
        }
        default:
            reportExifWarning ("Illegal format code %d in Exif header", format);
            return 0.0;
    }
}

// Stops at the first zero byte, at maxBytes, at the end of the block or when dest is full,
// whichever comes first, and then adds the closing zero. The capacity must be at least 1.
void JpegExifReader::copyText (char* dest, int capacity, uint32_t offset, int maxBytes) const
{
    int n = 0;
    while (n < maxBytes && n < capacity - 1 && blockHas (offset + (uint32_t) n, 1) && block[offset + n] != 0)
    {
        dest[n] = (char) block[offset + n];
        ++n;
    }
    dest[n] = 0;
}

// Entry point for one Exif section, with s at its length bytes and length covering the whole
// section. It checks the header, sets the byte order and the block for the other methods, walks
// the directories and then derives the values that depend on several tags. A bad header gives a
// warning and leaves info without Exif values.
void JpegExifReader::parseExifBlock (uint8_t* s, int length)
{
    // These belong to a single block. Leftovers from an earlier one would spoil the sensor width,
    // the orientation list and the directory limit.
    exifImageWidth = 0;
    focalPlaneXRes = 0;
    focalPlaneUnits = 0;
    numOrientations = 0;
    directoriesVisited = 0;
    blockAbandoned = false;
    block = nullptr;
    blockLength = 0;

    if (s == nullptr || length < 8 || std::memcmp (s + 2, "Exif\0\0", 6) != 0)
    {
        reportExifWarning ("Incorrect Exif header");
        return;
    }
    if (length < 10)
    {
        reportExifWarning ("Invalid Exif alignment marker.");
        return;
    }
    if (s[8] == 'I' && s[9] == 'I')
        motorolaOrder = false;
    else if (s[8] == 'M' && s[9] == 'M')
        motorolaOrder = true;
    else
    {
        reportExifWarning ("Invalid Exif alignment marker.");
        return;
    }

    // Offsets inside the data count from the byte order mark, 8 bytes into the section. The check
    // for 42 must follow the byte order detection, since it is read in that order.
    uint8_t* base = s + 8;
    const int exifLength = length - 8;
    block = base;
    blockLength = (uint32_t) exifLength;

    if (exifRead16 (2) != 0x2A)
    {
        reportExifWarning ("Invalid Exif start (1)");
        return;
    }

    const uint32_t first = exifReadUnsigned32 (4);
    // 8 is the usual place, directly behind the header, and values up to 16 pass silently.
    // Anything below 8 is rejected; from 17 up to length - 16 a warning is given and reading goes
    // on.
    if (first < 8 || first > 16)
    {
        if (first < 16 || (int64_t) first > (int64_t) length - 16)
        {
            reportExifWarning ("invalid offset for first Exif IFD value");
            return;
        }
        reportExifWarning ("Suspicious offset of first Exif IFD value");
    }

    parseExifDirectory (first, base, exifLength, 0);

    // A thumbnail behind all recorded offsets can be cut or replaced without moving other data,
    // which replaceExifThumbnail requires. It is decided here because the offsets are complete
    // only after the walk.
    info.thumbnailAtEnd = info.thumbnailOffset >= info.largestExifOffset;

    if (focalPlaneXRes != 0 && exifImageWidth != 0)
    {
        // Image width divided by pixels per unit gives the sensor width in millimetres. With 3000
        // pixels, 10160 per inch and 25.4 the result is 7.5; a 15 mm lens then counts as 15 / 7.5
        // * 36 = 72 mm on 35 mm film. A stored equivalent has priority.
        info.ccdWidth = (float) (exifImageWidth * focalPlaneUnits / focalPlaneXRes);
        if (info.focalLength != 0 && info.focalLength35mmEquiv == 0)
            info.focalLength35mmEquiv = truncToInt (info.focalLength / info.ccdWidth * 36 + 0.5);
    }
}

// Reads one directory: a 16-bit entry count, 12 bytes per entry and a link to the next directory.
// Each entry is checked and passed to storeTag, which may call back here for linked directories.
// The thumbnail offset and size are gathered over the loop and stored at the end, as they come
// from two separate entries.
void JpegExifReader::parseExifDirectory (uint32_t dirOffset, uint8_t* base, int exifLength, int nesting)
{
    block = base;
    blockLength = (uint32_t) std::max (exifLength, 0);
    const uint64_t end = blockLength;

    if (blockAbandoned)
        return;
    // Depth and total are limited separately. The depth limit breaks a loop of directories that
    // link to each other but ends just this branch; the total ends the whole block.
    if (++directoriesVisited > maxDirectoriesPerBlock || nesting >= 5)
    {
        reportExifWarning ("Maximum Exif directory nesting exceeded (corrupt Exif header)");
        // Too many directories: the links fan out, so the rest of the block is skipped.
        blockAbandoned = directoriesVisited > maxDirectoriesPerBlock;
        return;
    }

    const unsigned numEntries = exifRead16 (dirOffset);
    // Two entries at offset 8 end at 8 + 2 + 24 = 34, where the link to the next directory is
    // expected.
    const uint64_t dirEnd = (uint64_t) dirOffset + 2 + 12 * (uint64_t) numEntries;
    // A directory that ends exactly at the end of the block, or two bytes before it, is accepted
    // without its link; other overruns are rejected before an entry is read.
    if (dirEnd + 4 > end && dirEnd + 2 != end && dirEnd != end)
    {
        reportExifWarning ("Illegally sized Exif subdirectory (%d entries)", (int) numEntries);
        return;
    }

    bool gaveThumbnailOffset = false;
    unsigned thumbOffset = 0, thumbSize = 0;

    for (unsigned i = 0; i < numEntries && ! blockAbandoned; ++i)
    {
        const uint32_t entry = dirOffset + 2 + 12 * i;
        const int tag = (int) exifRead16 (entry);
        const int format = (int) exifRead16 (entry + 2);
        const uint32_t components = exifReadUnsigned32 (entry + 4);

        if (format >= 13)
        {
            reportExifWarning ("Illegal number format %d for tag %04x in Exif", format, tag);
            continue;
        }
        // Keeps the byte count below small: 65536 components of 8 bytes are 524288, well within an
        // int.
        if (components > 65536)
        {
            reportExifWarning ("Too many components %d for tag %04x in Exif", (int) components, tag);
            continue;
        }

        const int byteCount = (int) components * bytesPerFormat[format];
        // Values of up to four bytes lie in the entry itself and larger ones at the offset stored
        // there. A single 16-bit number is read in place, while a rational with its 8 bytes is
        // fetched from elsewhere. storeTag gets the right position in both cases.
        uint32_t valueOffset = entry + 8;
        if (byteCount > 4)
        {
            const uint32_t offset = exifReadUnsigned32 (entry + 8);
            if ((uint64_t) offset + (uint64_t) byteCount > end)
            {
                reportExifWarning ("Illegal value pointer for tag %04x in Exif", tag);
                continue;
            }
            valueOffset = offset;
            info.largestExifOffset = std::max (info.largestExifOffset, (unsigned) offset);
        }

        storeTag (tag, format, components, byteCount, valueOffset, entry, base, exifLength, nesting,
                  gaveThumbnailOffset, thumbOffset, thumbSize);
        // A linked directory may have been read in the meantime; this block is still ours.
        block = base;
        blockLength = (uint32_t) exifLength;
    }

    if (dirEnd + 4 <= end && ! blockAbandoned)
    {
        const uint32_t next = exifReadUnsigned32 ((uint32_t) dirEnd);
        if (next != 0)
        {
            // A link to less than 20 bytes past the end is skipped without a warning. It still
            // counts towards largestExifOffset, as does a valid one.
            if ((uint64_t) next < end)
                parseExifDirectory (next, base, exifLength, nesting + 1);
            else if ((uint64_t) next >= end + 20)
                reportExifWarning ("Illegal subdirectory link in Exif header");
            info.largestExifOffset = std::max (info.largestExifOffset, (unsigned) next);
        }
    }

    if (gaveThumbnailOffset && thumbOffset != 0)
    {
        info.thumbnailAtEnd = false;
        // An offset equal to the length is allowed, which is how createMinimalExif marks the place
        // for a thumbnail that is not there yet. A size that runs past the end is shortened:
        // offset 4800 and size 400 in a block of 5000 leave 200.
        if (thumbOffset <= (unsigned) exifLength)
        {
            if (thumbSize > (unsigned) exifLength - thumbOffset)
                thumbSize = (unsigned) exifLength - thumbOffset;
            info.thumbnailOffset = thumbOffset;
            info.thumbnailSize = thumbSize;
        }
    }
}

// Stores one entry in info or follows it to another directory. value is the checked position of
// the data, not the data itself. The three references carry the thumbnail findings back to the
// directory loop. As the block can hold the same tag in several directories, many cases decide
// which occurrence counts.
void JpegExifReader::storeTag (int tag, int format, uint32_t components, int byteCount, uint32_t value,
                               uint32_t entry, uint8_t* base, int exifLength, int nesting,
                               bool& gaveThumbnailOffset, unsigned& thumbOffset, unsigned& thumbSize)
{
    const uint64_t end = (uint64_t) exifLength;
    auto number = [&] { return exifValueAsDouble (value, format); };
    auto addDatePosition = [&]
    {
        if (info.numDateTimeTags >= maxDateCopies)
        {
            reportExifWarning ("More than %d date fields in Exif.  This is nuts", maxDateCopies);
            return;
        }
        // The position is recorded along with the text because a block can hold several dates.
        info.dateTimeOffsets[info.numDateTimeTags++] = (int) value;
    };
    // Links are offsets from the same base as everything else. GPS directories have their own tag
    // numbers, in which 1 to 6 mean position data, so they need a separate reader.
    auto followLink = [&] (const char* warning, bool gps)
    {
        const uint32_t target = exifReadUnsigned32 (value);
        if ((uint64_t) target > end)
        {
            reportExifWarning (warning);
            return;
        }
        if (gps)
            parseGpsDirectory (target, base, exifLength);
        else
            parseExifDirectory (target, base, exifLength, nesting + 1);
    };

    switch (tag)
    {
        case tagMake:   copyText (info.cameraMake, (int) sizeof (info.cameraMake), value, 31); break;
        case tagModel:  copyText (info.cameraModel, (int) sizeof (info.cameraModel), value, 39); break;

        case tagOrientation:
        {
            // The main image and the thumbnail can each have an orientation, and there is room for
            // two positions. The first one found sets info.orientation, while both are remembered
            // so that resetOrientationTags can rewrite them together.
            if (numOrientations >= 2)
            {
                reportExifWarning ("More than two orientation in Exif");
                break;
            }
            orientationBlock = base;
            orientationOffsets[numOrientations] = value;
            orientationFormats[numOrientations] = format;
            if (numOrientations == 0)
                info.orientation = truncToInt (number());
            if (info.orientation < 0 || info.orientation > 8)
            {
                reportExifWarning ("Undefined rotation value %d in Exif", info.orientation);
                info.orientation = 0;
            }
            ++numOrientations;
            break;
        }

        case tagXResolution:
            // The first directory describes the main image. The thumbnail's directory is read at a
            // deeper nesting, so its resolution cannot replace the image's. If one axis is missing
            // it takes the value of the other.
            if (nesting == 0)
            {
                info.xResolution = (float) number();
                if (info.yResolution == 0)
                    info.yResolution = info.xResolution;
            }
            break;
        case tagYResolution:
            if (nesting == 0)
            {
                info.yResolution = (float) number();
                if (info.xResolution == 0)
                    info.xResolution = info.yResolution;
            }
            break;
        case tagResolutionUnit:
            if (nesting == 0)
                info.resolutionUnit = truncToInt (number());
            break;

        case tagDateTimeOriginal:
            // The time of taking overwrites any other date. The two tags below fill in just while
            // no text starting with a digit is there, so the order of the tags in the file does
            // not matter.
            copyText (info.dateTime, (int) sizeof (info.dateTime), value, 19);
            addDatePosition();
            break;
        case tagDateTimeDigitized:
        case tagDateTime:
            if (! std::isdigit ((unsigned char) info.dateTime[0]))
                copyText (info.dateTime, (int) sizeof (info.dateTime), value, 19);
            addDatePosition();
            break;

        case tagThumbnailOffset:
            thumbOffset = toUnsigned (number());
            gaveThumbnailOffset = true;
            break;
        case tagThumbnailLength:
            thumbSize = toUnsigned (number());
            // The position of the length value is kept so that replaceExifThumbnail can write a
            // new length in place.
            info.thumbnailSizeOffset = (int) value;
            break;

        case tagExposureTime:   info.exposureTime = (float) number(); break;
        case tagFNumber:        info.apertureFNumber = (float) number(); break;
        case tagExposureProgram: info.exposureProgram = truncToInt (number()); break;
        case tagIsoEquivalent:  info.isoEquivalent = truncToInt (number()); break;
        case tagShutterSpeed:
            if (info.exposureTime == 0)
                info.exposureTime = (float) (1.0 / std::exp (number() * std::log (2.0)));
            break;
        case tagAperture:
        case tagMaxAperture:
            if (info.apertureFNumber == 0)
                info.apertureFNumber = (float) std::exp (number() * std::log (2.0) * 0.5);
            break;
        case tagExposureBias:   info.exposureBias = (float) number(); break;
        case tagSubjectDistance: info.distance = (float) number(); break;
        case tagMeteringMode:   info.meteringMode = truncToInt (number()); break;
        case tagLightSource:    info.lightSource = truncToInt (number()); break;
        case tagFlash:          info.flashUsed = truncToInt (number()); break;
        case tagFocalLength:    info.focalLength = (float) number(); break;

        case tagExifOffset:
        case tagInteropOffset:
            followLink ("Illegal Exif or interop ofset directory link", false);
            break;
        case tagGpsInfo:
            followLink ("Illegal GPS directory link in Exif", true);
            break;

        case tagMakerNote:
            parseMakerNote (value, byteCount, base, exifLength);
            break;

        case tagUserComment:
        {
            // A comment found earlier, in a comment section or another tag, is kept.
            if (info.comment[0] != 0)
                break;
            // Trailing spaces become zero bytes in the section itself.
            int64_t available = (int64_t) end - value;
            int64_t last = std::min<int64_t> (byteCount, available) - 1;
            for (; last >= 0 && base[value + last] == ' '; --last)
                base[value + last] = 0;

            // Bounded by the declared size, by what the block still holds and by 1999 bytes, so
            // the comparison and the copies below stay inside the block.
            const int n = (int) std::max<int64_t> (0, std::min<int64_t> ({ (int64_t) byteCount, available, 1999 }));
            if (n <= 5)
            {
                copyText (info.comment, (int) sizeof (info.comment), value, n);
            }
            else if (std::memcmp (base + value, "ASCII", 5) == 0)
            {
                // Behind the word "ASCII" comes padding, normally three zero bytes, and the text
                // starts at the first byte that is neither zero nor a space. For
                // "ASCII\0\0\0Hello" that is position 8. If positions 5 to 9 are all padding, no
                // comment is stored.
                for (int a = 5; a < 10 && a < n; ++a)
                {
                    const uint8_t c = base[value + a];
                    if (c != 0 && c != ' ')
                    {
                        copyText (info.comment, (int) sizeof (info.comment), value + (uint32_t) a, n - a);
                        break;
                    }
                }
            }
            else
            {
                copyText (info.comment, (int) sizeof (info.comment), value, n);
            }
            break;
        }

        case tagXpComment:
            if (info.comment[0] == 0 && byteCount >= 2)
            {
                const int n = std::min (byteCount, (int) sizeof (info.comment));
                if (blockHas (value, (uint32_t) n))
                {
                    std::memcpy (info.comment, base + value, (size_t) n);
                    if (n < (int) sizeof (info.comment))
                        info.comment[n] = 0;
                    // This tag holds two-byte characters, copied here as raw bytes. The nonzero
                    // count tells readers of info.comment not to treat it as single-byte text,
                    // where the first zero byte would end it.
                    info.commentWidthChars = n / 2;
                }
            }
            break;

        case tagExifImageWidth:
        case tagExifImageLength:
            // Width and height share a field that keeps the larger, so a portrait picture gives
            // the same long side for the sensor calculation as a landscape one.
            exifImageWidth = std::max (exifImageWidth, number());
            break;

        case tagFocalPlaneXRes: focalPlaneXRes = number(); break;
        case tagFocalPlaneUnits:
            switch (truncToInt (number()))
            {
                // Millimetres per unit of the focal plane resolution: inches, centimetres,
                // millimetres and micrometres.
                case 1: case 2: focalPlaneUnits = 25.4; break;
                case 3: focalPlaneUnits = 10; break;
                case 4: focalPlaneUnits = 1; break;
                case 5: focalPlaneUnits = 0.001; break;
                default: break;
            }
            break;

        case tagExposureIndex:
            if (info.isoEquivalent == 0)
                info.isoEquivalent = truncToInt (number());
            break;
        case tagExposureMode:     info.exposureMode = truncToInt (number()); break;
        case tagWhiteBalance:     info.whiteBalance = truncToInt (number()); break;
        case tagDigitalZoomRatio: info.digitalZoomRatio = (float) number(); break;
        case tagFocalLength35mm:  info.focalLength35mmEquiv = truncToInt (number()); break;
        case tagDistanceRange:    info.distanceRange = truncToInt (number()); break;

        default:
            break;
    }
    (void) components;
    (void) entry;
}

// Reads the position into three text fields. It follows no links, so it needs no nesting guard,
// and a single bad entry is skipped while one that crosses the end of the block stops the loop.
void JpegExifReader::parseGpsDirectory (uint32_t dirOffset, uint8_t* base, int exifLength)
{
    block = base;
    blockLength = (uint32_t) std::max (exifLength, 0);
    const uint64_t end = blockLength;

    const unsigned numEntries = exifRead16 (dirOffset);
    info.gpsInfoPresent = 1;
    // Slot 0 takes the reference letter, slot 1 stays a space and the coordinate is written from
    // slot 2. The two tags can thus arrive in either order, and a missing one leaves its question
    // mark.
    std::strcpy (info.gpsLat, "? ?");
    std::strcpy (info.gpsLong, "? ?");
    info.gpsAlt[0] = 0;

    for (unsigned i = 0; i < numEntries; ++i)
    {
        const uint64_t entry = (uint64_t) dirOffset + 2 + 12 * (uint64_t) i;
        if (entry + 12 > end)
        {
            reportExifWarning ("GPS info directory goes past end of exif");
            return;
        }
        const int tag = (int) exifRead16 ((uint32_t) entry);
        const int format = (int) exifRead16 ((uint32_t) entry + 2);
        const uint32_t components = exifReadUnsigned32 ((uint32_t) entry + 4);
        if (format < 1 || format > 12)
        {
            reportExifWarning ("Illegal number format %d for Exif gps tag %04x", format, tag);
            continue;
        }
        const int componentSize = bytesPerFormat[format];
        const uint64_t byteCount = (uint64_t) components * (uint64_t) componentSize;
        uint32_t value = (uint32_t) entry + 8;
        if (byteCount > 4)
        {
            const uint32_t offset = exifReadUnsigned32 ((uint32_t) entry + 8);
            if ((uint64_t) offset + byteCount > end)
            {
                reportExifWarning ("Illegal value pointer for Exif gps tag %04x", tag);
                continue;
            }
            value = offset;
        }

        switch (tag)
        {
            case 1:  // latitude reference
            case 3:  // longitude reference
                (tag == 1 ? info.gpsLat : info.gpsLong)[0] = (char) (blockHas (value, 1) ? base[value] : 0);
                break;

            case 5:  // altitude reference
                // The sign goes into slot 0 and the number into the slots behind it, independently
                // of each other. Any nonzero reference value means below sea level.
                info.gpsAlt[0] = blockHas (value, 1) && base[value] != 0 ? '-' : ' ';
                break;

            case 6:  // altitude
                std::snprintf (info.gpsAlt + 1, sizeof (info.gpsAlt) - 1, "%.2fm", exifValueAsDouble (value, format));
                break;

            case 2:  // latitude
            case 4:  // longitude
            {
                if (format != fmtURational)
                    reportExifWarning ("Inappropriate format (%d) for Exif GPS coordinates!", format);
                const char letters[3] = { 'd', 'm', 's' };
                std::string text;
                for (int a = 0; a < 3; ++a)
                {
                    // The denominator decides how many decimals are shown, up to six. For 45/1,
                    // 30/1 and 1234/100 the last has two digits and a width of 5, which gives "45d
                    // 30m 12.34s". The offset of 4 skips the numerator.
                    int den = exifReadSigned32 (value + 4 + (uint32_t) (a * componentSize));
                    int digits = 0;
                    while (den > 1 && digits < 6)
                    {
                        den /= 10;
                        ++digits;
                    }
                    const int width = 2 + digits + (digits > 0 ? 1 : 0);
                    const double v = exifValueAsDouble (value + (uint32_t) (a * componentSize), format);
                    char part[64];
                    std::snprintf (part, sizeof (part), "%*.*f%c", width, digits, v, letters[a]);
                    if (a > 0)
                        text += ' ';
                    text += part;
                }
                char* dest = (tag == 2 ? info.gpsLat : info.gpsLong) + 2;
                std::snprintf (dest, 30, "%.29s", text.c_str());
                break;
            }

            default:
                break;
        }
    }
}

// Maker notes have no common layout, so the camera make selects the parser, and the make tag must
// have been read before this one. Canon's are read in Intel order whatever the block uses; the
// previous order is restored because the directory loop goes on with it.
void JpegExifReader::parseMakerNote (uint32_t valueOffset, int byteCount, uint8_t* base, int exifLength)
{
    if (std::strstr (info.cameraMake, "Canon") == nullptr)
        return;
    const bool savedOrder = motorolaOrder;
    motorolaOrder = false;
    parseCanonMakerNote (valueOffset, base, exifLength);
    motorolaOrder = savedOrder;
    (void) byteCount;
}

// Reads a directory in the usual entry layout, with offsets from the same base as the rest of the
// block, and picks sensitivity, light source and distance out of two arrays of 16-bit numbers. An
// element's position is its index times two.
void JpegExifReader::parseCanonMakerNote (uint32_t dirOffset, uint8_t* base, int exifLength)
{
    block = base;
    blockLength = (uint32_t) std::max (exifLength, 0);
    const uint64_t end = blockLength;

    const unsigned numEntries = exifRead16 (dirOffset);
    if ((uint64_t) dirOffset + 2 + 12 * (uint64_t) numEntries > end)
    {
        reportExifWarning ("Illegally sized Exif makernote subdir (%d entries)", (int) numEntries);
        return;
    }

    for (unsigned i = 0; i < numEntries; ++i)
    {
        const uint32_t entry = dirOffset + 2 + 12 * i;
        const int tag = (int) exifRead16 (entry);
        const int format = (int) exifRead16 (entry + 2);
        const uint32_t components = exifReadUnsigned32 (entry + 4);
        if (format < 1 || format > 12)
        {
            reportExifWarning ("Illegal Exif number format %d for maker tag %04x", format, tag);
            continue;
        }
        if (components > 65536)
        {
            reportExifWarning ("Too many components (%d) for Exif maker tag %04x", (int) components, tag);
            continue;
        }
        const uint32_t byteCount = components * (uint32_t) bytesPerFormat[format];
        uint32_t value = entry + 8;
        if (byteCount > 4)
        {
            const uint32_t offset = exifReadUnsigned32 (entry + 8);
            if ((uint64_t) offset + byteCount > end)
            {
                reportExifWarning ("Illegal value pointer for Exif maker tag %04x", tag);
                continue;
            }
            value = offset;
        }

        if (tag == 1 && components > 16)
        {
            // Element 16, at byte 32, is a step number in which each step doubles the sensitivity:
            // 16 gives 50, 17 gives 100 and 24 gives 12800. Other codes leave the value alone.
            const unsigned code = exifRead16 (value + 32);
            if (code >= 16 && code <= 24)
                info.isoEquivalent = 50 << (code - 16);
        }
        if (tag == 4 && format == fmtUShort)
        {
            if (components > 7)
            {
                // Element 7 holds Canon's own white balance code, translated here to the numbers
                // used for info.lightSource. Unknown codes keep what the standard tag gave.
                switch (exifRead16 (value + 14))
                {
                    case 1: case 2: info.lightSource = 1; break;
                    case 3: info.lightSource = 3; break;
                    case 4: info.lightSource = 2; break;
                    case 5: info.lightSource = 4; break;
                    default: break;
                }
            }
            if (components > 19 && info.distance <= 0)
            {
                // Element 19 is in hundredths, so 250 becomes 2.5. The largest value, 65535, is
                // stored as -1 to mark an infinite distance.
                const unsigned d = exifRead16 (value + 38);
                info.distance = d == 65535 ? -1.0f : (float) d / 100.0f;
            }
        }
    }
}

//==============================================================================
void JpegExifReader::discardJpegData()
{
    sections.clear();
    info.clear();
    haveAllImageData = false;
}

// Keeps the first section of each metadata type, in the order of the list below and not in that of
// the file. The image data goes too, so writeJpegFile refuses until a file has been read again.
// Moving a vector keeps its buffer, so the remembered orientation position stays valid.
void JpegExifReader::keepOnlyMetadataSections()
{
    std::vector<JpegSection> kept;
    for (int type : { (int) JpegMarker::APP1, (int) JpegMarker::COM, (int) JpegMarker::APP13, (int) JpegMarker::XMP })
        for (auto& s : sections)
            if (s.type == type)
            {
                kept.push_back (std::move (s));
                break;
            }
    sections = std::move (kept);
    haveAllImageData = false;
}

// Returns the first match or null. The pointer is into the list and becomes invalid when a section
// is added or removed.
JpegSection* JpegExifReader::findSectionOfType (int type)
{
    for (auto& s : sections)
        if (s.type == type)
            return &s;
    return nullptr;
}

// Removes the first match. The last section is left out of the search, since after a complete read
// it is the image data, which must stay in the list and at its end.
bool JpegExifReader::removeSectionOfType (int type)
{
    for (size_t i = 0; i + 1 < sections.size(); ++i)
        if (sections[i].type == type)
        {
            sections.erase (sections.begin() + (long) i);
            return true;
        }
    return false;
}

// Drops sections that are neither on the list below nor last. The index advances just when nothing
// was erased, because the next section slides into the freed place and would otherwise be skipped.
bool JpegExifReader::removeUnknownSections()
{
    auto known = [] (int t)
    {
        return (t >= 0xC0 && t <= 0xC7) || (t >= 0xC9 && t <= 0xCB) || (t >= 0xCD && t <= 0xCF)
            || (t >= 0xD8 && t <= 0xDB) || t == JpegMarker::DRI || t == JpegMarker::APP0 || t == JpegMarker::APP1
            || t == JpegMarker::APP13 || t == JpegMarker::COM || t == JpegMarker::XMP;
    };
    bool removed = false;
    for (size_t i = 0; i + 1 < sections.size();)
    {
        if (! known (sections[i].type))
        {
            sections.erase (sections.begin() + (long) i);
            removed = true;
        }
        else
        {
            ++i;
        }
    }
    return removed;
}

// bytes must begin with the two length bytes, as in sections read from a file, hence the minimum
// of 2; they are copied. A new APP1 goes to the front, and other types go behind up to three
// leading APP0 or APP1 sections, since readers expect those first.
bool JpegExifReader::insertSection (int type, const uint8_t* bytes, int size)
{
    if (bytes == nullptr || size < 2)
        return false;
    size_t index = 0;
    auto isApp01 = [this] (size_t i) { return sections[i].type == JpegMarker::APP0 || sections[i].type == JpegMarker::APP1; };
    if (type != JpegMarker::APP1 && ! sections.empty() && isApp01 (0))
        while (index < 3 && index < sections.size() && isApp01 (index))
            ++index;

    JpegSection s;
    s.type = type;
    s.size = size;
    s.bytes.assign (bytes, bytes + size);
    sections.insert (sections.begin() + (long) index, std::move (s));
    return true;
}

// Needs a read with the ImageData bit and an unchanged haveAllImageData. The sections go out in
// list order, including edits made in their bytes.
bool JpegExifReader::writeJpegFile (const char* path)
{
    if (! haveAllImageData || sections.empty() || path == nullptr)
    {
        reportExifFatal ("Can't write back - didn't read all");
        return false;
    }

    const int firstType = sections.front().type;
    // Without a leading APP0 or APP1 section a JFIF header is created below, so the Exif
    // resolution, when known, is carried over into it. Exif counts 2 as inches and 3 as
    // centimetres where JFIF uses 1 and 2, hence the minus one.
    if (firstType != JpegMarker::APP0 && firstType != JpegMarker::APP1
         && (info.resolutionUnit == 2 || info.resolutionUnit == 3))
    {
        info.jfifUnits = (int8_t) (info.resolutionUnit - 1);
        info.jfifXDensity = (int16_t) truncToInt (info.xResolution);
        info.jfifYDensity = (int16_t) truncToInt (info.yResolution);
    }

    const auto write = [this, firstType] (juce::OutputStream& out)
    {
        bool ok = out.writeByte ((char) 0xFF) && out.writeByte ((char) JpegMarker::SOI);

        if (firstType != JpegMarker::APP0 && firstType != JpegMarker::APP1)
        {
            // The density is cast back to unsigned, so values above 32767 that were read into the
            // signed field come out with the same bits.
            const uint16_t xd = (uint16_t) info.jfifXDensity, yd = (uint16_t) info.jfifYDensity;
            const uint8_t jfif[18] = { 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, (uint8_t) info.jfifUnits,
                                       (uint8_t) (xd >> 8), (uint8_t) xd, (uint8_t) (yd >> 8), (uint8_t) yd, 0, 0 };
            ok = ok && out.write (jfif, sizeof (jfif));
        }

        // Stops before the last section, which is written after the loop without a marker because
        // it is the raw data behind the scan header. Just the low byte of a type reaches the file,
        // as internal types can be larger than a byte.
        for (size_t i = 0; ok && i + 1 < sections.size(); ++i)
        {
            const auto& s = sections[i];
            ok = out.writeByte ((char) 0xFF) && out.writeByte ((char) (s.type & 0xFF))
              && (s.bytes.empty() || out.write (s.bytes.data(), s.bytes.size()));
        }
        const auto& last = sections.back();
        return ok && (last.bytes.empty() || out.write (last.bytes.data(), last.bytes.size()));
    };

    if (! AtomicFileSave::save (fileFromPath (path), write))
    {
        reportExifFatal ("Could not open file for write");
        return false;
    }
    return true;
}

// Sets the stored orientations to 1, meaning upright, and returns the name of the orientation read
// before, or null when there is nothing to change. It edits the section's bytes in memory, so
// writeJpegFile has to follow; info.orientation keeps its old value.
const char* JpegExifReader::resetOrientationTags()
{
    if (numOrientations == 0 || orientationBlock == nullptr)
        return nullptr;

    // The values live in a kept section; a section removed since then cannot be written.
    const JpegSection* owner = nullptr;
    // The section is recognised by its buffer address. If its bytes have been reallocated since
    // parsing, no section matches and nothing is written.
    for (const auto& s : sections)
        if (s.bytes.size() > 8 && s.bytes.data() + 8 == orientationBlock)
            owner = &s;
    if (owner == nullptr)
        return nullptr;

    block = orientationBlock;
    blockLength = (uint32_t) (owner->bytes.size() - 8);
    for (int i = 0; i < numOrientations; ++i)
    {
        const uint32_t offset = orientationOffsets[i];
        switch (orientationFormats[i])
        {
            case fmtByte:
            case fmtSByte:
                if (blockHas (offset, 1))
                    block[offset] = 1;
                break;
            case fmtUShort:
                if (blockHas (offset, 2))
                {
                    // The 16-bit 1 is written by hand in the block's byte order: 00 01 for
                    // Motorola and 01 00 for Intel.
                    block[offset] = motorolaOrder ? 0 : 1;
                    block[offset + 1] = motorolaOrder ? 1 : 0;
                }
                break;
            case fmtULong:
            case fmtSLong:
                exifWrite32 (offset, 1);
                break;
            default:
                return nullptr;
        }
    }
    return orientationNames[info.orientation >= 0 && info.orientation <= 8 ? info.orientation : 0];
}

// Replaces the first APP1 section by a small Exif block with the date and an empty thumbnail
// entry, then parses it so that info matches. The date is the one already known, or else
// info.fileDate in local time.
void JpegExifReader::createMinimalExif()
{
    char date[20] = {};
    if (info.numDateTimeTags > 0)
    {
        // An Exif date is 19 characters long, as in "2004:05:17 12:30:45"; the twentieth byte
        // stays zero and ends it.
        std::memcpy (date, info.dateTime, sizeof (date) - 1);
    }
    else
    {
        std::tm local {};
        const std::time_t when = info.fileDate;
        if (localtime_r (&when, &local) != nullptr)
            std::strftime (date, sizeof (date), "%Y:%m:%d %H:%M:%S", &local);
    }

    // Intel order: IFD0 at 8 (DateTime, Exif link), Exif IFD at 58 (DateTimeOriginal),
    // IFD1 at 96 (thumbnail offset 126, length 0). Offsets count from byte 8.
    uint8_t b[134] = {};
    // In the calls below at counts from the start of the section while values passed as offsets
    // count from byte 8: the date at 46 is given as 38. Changing the layout means changing both.
    auto put16 = [&b] (int at, unsigned v) { b[at] = (uint8_t) v; b[at + 1] = (uint8_t) (v >> 8); };
    auto put32 = [&b] (int at, uint32_t v) { for (int k = 0; k < 4; ++k) b[at + k] = (uint8_t) (v >> (8 * k)); };
    auto entry = [&] (int at, unsigned tag, unsigned format, uint32_t count, uint32_t value)
    {
        put16 (at, tag); put16 (at + 2, format); put32 (at + 4, count); put32 (at + 8, value);
    };
    // The section length is big-endian even though the data behind it is in Intel order.
    b[0] = 0; b[1] = 134;
    std::memcpy (b + 2, "Exif\0\0II", 8);
    put16 (10, 42);
    put32 (12, 8);
    put16 (16, 2);
    entry (18, tagDateTime, fmtString, 20, 38);
    entry (30, tagExifOffset, fmtULong, 1, 58);
    put32 (42, 96);
    std::memcpy (b + 46, date, 20);
    put16 (66, 1);
    entry (68, tagDateTimeOriginal, fmtString, 20, 76);
    put32 (80, 0);
    std::memcpy (b + 84, date, 20);
    put16 (104, 2);
    // The offset 126 is the end of the block, 134 - 8, so a thumbnail can later be appended there
    // without moving anything.
    entry (106, tagThumbnailOffset, fmtULong, 1, 126);
    entry (118, tagThumbnailLength, fmtULong, 1, 0);
    put32 (130, 0);

    removeSectionOfType (JpegMarker::APP1);
    insertSection (JpegMarker::APP1, b, (int) sizeof (b));
    if (JpegSection* exif = findSectionOfType (JpegMarker::APP1))
        parseExifBlock (exif->bytes.data(), (int) exif->bytes.size());
}

// Puts the file's bytes in place of the stored thumbnail, or removes the thumbnail when path is
// null. Just the section in memory changes. False means that there was nothing to do or that a
// check failed; all checks come before the first change to the section.
bool JpegExifReader::replaceExifThumbnail (const char* path)
{
    if (info.thumbnailOffset == 0 || ! info.thumbnailAtEnd)
    {
        if (path != nullptr)
            writeMessage ("Image contains no thumbnail to replace - add is not possible\n");
        return false;
    }

    std::vector<uint8_t> thumbnail;
    if (path != nullptr)
    {
        std::FILE* file = std::fopen (path, "rb");
        long length = -1;
        if (file != nullptr && std::fseek (file, 0, SEEK_END) == 0)
            length = std::ftell (file);
        if (file == nullptr || length < 0 || std::fseek (file, 0, SEEK_SET) != 0)
        {
            if (file != nullptr)
                std::fclose (file);
            reportExifFatal ("Could not read thumbnail file");
            return false;
        }
        // A section's length has to fit in 16 bits. The sum may reach 65516, and with the 8 header
        // bytes the section is at most 65524 long.
        if ((uint64_t) length + info.thumbnailOffset > 0x10000 - 20)
        {
            std::fclose (file);
            reportExifFatal ("Thumbnail is too large to insert into exif header");
            return false;
        }
        thumbnail.resize ((size_t) length);
        const bool complete = std::fread (thumbnail.data(), 1, thumbnail.size(), file) == thumbnail.size();
        std::fclose (file);
        if (! complete)
        {
            reportExifFatal ("Could not read thumbnail file");
            return false;
        }
    }
    else if (info.thumbnailSize == 0)
    {
        return false;
    }

    JpegSection* exif = findSectionOfType (JpegMarker::APP1);
    const size_t newSize = (size_t) info.thumbnailOffset + 8 + thumbnail.size();
    // The length value must lie in front of the thumbnail, inside the section.
    if (exif == nullptr || exif->bytes.size() < (size_t) info.thumbnailOffset + 8
        || info.thumbnailSizeOffset < 0 || (size_t) info.thumbnailSizeOffset + 8 + 4 > (size_t) info.thumbnailOffset + 8)
        return false;

    // Cuts or extends the section at the thumbnail, discarding whatever followed its offset; this
    // is why the thumbnail has to lie at the end. The buffer may move, so block is set from the
    // new address before the length is written.
    exif->bytes.resize (newSize);
    std::copy (thumbnail.begin(), thumbnail.end(), exif->bytes.begin() + (long) info.thumbnailOffset + 8);
    info.thumbnailSize = (unsigned) thumbnail.size();

    uint8_t* savedBlock = block;
    const uint32_t savedLength = blockLength;
    block = exif->bytes.data() + 8;
    blockLength = (uint32_t) newSize - 8;
    exifWrite32 ((uint32_t) info.thumbnailSizeOffset, (int32_t) thumbnail.size());
    block = savedBlock;
    blockLength = savedLength;

    // The length bytes at the front must match the new size, or a reader would look for the next
    // marker in the wrong place. With offset 126 and 5000 bytes the size is 5134, stored as 14 0E.
    exif->bytes[0] = (uint8_t) (newSize >> 8);
    exif->bytes[1] = (uint8_t) newSize;
    exif->size = (int) newSize;
    return true;
}

// Writes the thumbnail's bytes unchanged to a file, or to standard output when path is "-". The
// range is checked against the section as it is now, because it may have been replaced since
// parsing.
bool JpegExifReader::saveExifThumbnail (const char* path)
{
    const JpegSection* exif = findSectionOfType (JpegMarker::APP1);
    const uint64_t start = (uint64_t) info.thumbnailOffset + 8;
    if (info.thumbnailSize == 0 || exif == nullptr || start + info.thumbnailSize > exif->bytes.size() || path == nullptr)
    {
        writeMessage ("Image contains no thumbnail\n");
        return false;
    }

    const auto* thumbnail = exif->bytes.data() + start;
    const bool ok = std::strcmp (path, "-") == 0
                        ? std::fwrite (thumbnail, 1, info.thumbnailSize, stdout) == info.thumbnailSize && std::fflush (stdout) == 0
                        : AtomicFileSave::save (fileFromPath (path), thumbnail, info.thumbnailSize);
    if (! ok)
        reportExifFatal ("Could not write thumbnail file");
    return ok;
}

// Reads an Exif date into the form that mktime expects. False means fewer than five numbers were
// found, so the seconds may be missing and stay 0. out is overwritten in either case, and the
// numbers are not checked for range.
bool JpegExifReader::parseExifDateTime (const char* text, std::tm& out)
{
    std::memset (&out, 0, sizeof (out));
    if (text == nullptr)
        return false;
    // Each %*c accepts any one character as separator, so "2004:05:17 12:30:45" and
    // "2004-05-17T12:30:45" both work.
    const int n = std::sscanf (text, "%d%*c%d%*c%d%*c%d:%d:%d",
                               &out.tm_year, &out.tm_mon, &out.tm_mday, &out.tm_hour, &out.tm_min, &out.tm_sec);
    if (n < 5)
        return false;
    // Recognises dates with the month first and the year third. "05.17.2004 12:30:00" arrives as
    // year 5, month 17, day 2004 and is rotated to year 2004, month 5, day 17.
    if (out.tm_year <= 12 && out.tm_mday > 2000 && std::strlen (text) > 2 && text[2] == '.')
    {
        const int month = out.tm_year;
        out.tm_year = out.tm_mday;
        out.tm_mday = out.tm_mon;
        out.tm_mon = month;
    }
    // -1 lets mktime find out whether summer time applies. It ignores the weekday on input and
    // fills it in on success, so a weekday still at -1 afterwards shows that the conversion
    // failed.
    out.tm_isdst = -1;
    out.tm_wday = -1;
    // The tm fields count months from 0 and years from 1900, so May 2004 becomes 4 and 104. This
    // has to follow the rotation above, which compares the numbers as written.
    out.tm_mon -= 1;
    out.tm_year -= 1900;
    return true;
}
