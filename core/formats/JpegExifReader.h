#pragma once

// Reader of a JPEG file's header sections and of the EXIF block inside them.
// It never decodes pixels: it walks the sections from the start-of-image
// marker up to the first scan and fills a JpegImageInfo record (frame size,
// JFIF density, comment, quality estimate, EXIF orientation, resolution, GPS
// and the camera values). Every reader object keeps its own state, so two
// threads may read two files with two readers.
//
// This file pair depends on the C and C++ standard libraries only.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

/** Marker types and pseudo types of the sections a JpegExifReader keeps. */
namespace JpegMarker
{
    enum : int
    {
        SOF0 = 0xC0,  SOF15 = 0xCF,
        DHT = 0xC4,   SOI = 0xD8,  EOI = 0xD9,  SOS = 0xDA,  DQT = 0xDB,  DRI = 0xDD,
        APP0 = 0xE0,  APP1 = 0xE1, APP13 = 0xED, COM = 0xFE,
        XMP = 0x10E1,        ///< an APP1 section that holds XMP
        ImageData = 0x123    ///< the entropy-coded data after the scan header
    };
}

/** Read modes of JpegExifReader::readJpegExif (a bit set). */
namespace JpegReadMode
{
    enum : int
    {
        Metadata = 1,          ///< collect APP1, APP13 and COM sections
        ImageData = 2,         ///< also keep the image data after the scan
        AnyFile = 4,           ///< a file that is not JPEG is not an error
        MetadataAnyFile = 5    ///< the mode the program uses
    };
}

/** One header section of a JPEG file. */
struct JpegSection
{
    /** The section's bytes, starting with its two length bytes (high byte first). */
    std::vector<uint8_t> bytes;
    /** The marker's second byte, or JpegMarker::XMP / JpegMarker::ImageData. */
    int type = 0;
    /** The section's length field, or for image data the number of bytes held. */
    int size = 0;
};

/** What a JPEG file's header sections say about the photo. */
struct JpegImageInfo
{
    char fileName[260];             ///< set by nobody; kept for the record's shape
    int fileSize;                   ///< set by nobody
    std::time_t fileDate;           ///< set by nobody

    bool jfifPresent;               ///< an APP0 JFIF section was read
    int8_t jfifUnits;               ///< 0 aspect ratio, 1 dots per inch, 2 dots per cm
    int16_t jfifXDensity;           ///< JFIF horizontal density
    int16_t jfifYDensity;           ///< JFIF vertical density

    char cameraMake[32];            ///< EXIF "Make"
    char cameraModel[40];           ///< EXIF "Model"
    char dateTime[20];              ///< EXIF date and time "YYYY:MM:DD HH:MM:SS"

    int height;                     ///< frame height in pixels
    int width;                      ///< frame width in pixels
    int orientation;                ///< EXIF orientation 0 … 8 (0: none)
    int isColor;                    ///< 1 when the frame has three components
    int process;                    ///< the frame marker 0xC0 … 0xCF

    int flashUsed;                  ///< EXIF flash code
    float focalLength;              ///< millimetres
    float exposureTime;             ///< seconds
    float apertureFNumber;          ///< f-number
    float distance;                 ///< subject distance in metres; −1 means infinity
    float ccdWidth;                 ///< sensor width in millimetres
    float exposureBias;             ///< exposure bias in EV
    float digitalZoomRatio;         ///< digital zoom ratio
    int focalLength35mmEquiv;       ///< 35 mm equivalent focal length
    int whiteBalance;               ///< EXIF white-balance code
    int meteringMode;               ///< EXIF metering-mode code
    int exposureProgram;            ///< EXIF exposure-program code
    int exposureMode;               ///< EXIF exposure-mode code
    int isoEquivalent;              ///< ISO speed
    int lightSource;                ///< EXIF light-source code
    int distanceRange;              ///< EXIF subject-distance-range code

    float xResolution;              ///< first-directory XResolution
    float yResolution;              ///< first-directory YResolution
    int resolutionUnit;             ///< 1 none, 2 inch, 3 centimetre

    char comment[2000];             ///< COM section or EXIF user comment
    int commentWidthChars;          ///< 0 for a byte comment, else the count of 16-bit characters

    unsigned thumbnailOffset;       ///< thumbnail position within the EXIF data
    unsigned thumbnailSize;         ///< thumbnail size in bytes
    unsigned largestExifOffset;     ///< largest offset met in the EXIF data
    bool thumbnailAtEnd;            ///< the thumbnail is the last thing in the EXIF data
    int thumbnailSizeOffset;        ///< position of the thumbnail-length value

    int dateTimeOffsets[10];        ///< positions of the date/time values in the EXIF data
    int numDateTimeTags;            ///< how many of dateTimeOffsets are set

    int gpsInfoPresent;             ///< a GPS directory was read
    char gpsLat[32];                ///< e.g. "N 48d 51m 24.12s"
    char gpsLong[32];               ///< e.g. "E  2d 21m  7.00s"
    char gpsAlt[20];                ///< e.g. " 35.00m"

    int qualityGuess;               ///< JPEG quality estimated from table 0, 0 when none

    JpegImageInfo() { clear(); }
    /** Sets every field to 0 or empty text. */
    void clear();
};

/** The nine orientation names, indexed by the EXIF orientation value. */
extern const char* const orientationNames[9];

/** Reads JPEG header sections and EXIF data into its own JpegImageInfo record. */
class JpegExifReader
{
public:
    JpegExifReader();
    ~JpegExifReader();
    JpegExifReader (const JpegExifReader&) = delete;
    JpegExifReader& operator= (const JpegExifReader&) = delete;

    //==============================================================================
    /** The record filled by the reads. */
    JpegImageInfo info;

    /** The sections kept by the last read, in file order. */
    std::vector<JpegSection> sections;

    /** True when the last read kept the image data after the scan. */
    bool haveAllImageData = false;

    /** When set, warnings are only collected in messages, not written to the
        framework's log. */
    bool suppressWarnings = false;

    /** Every warning and diagnostic of the reads since the last reset, in order. */
    std::vector<std::string> messages;

    /** The fatal condition that stopped the last read, or empty text. */
    std::string fatalError;

    //==============================================================================
    /** Forgets the previous read's sections, messages and image-data flag (not the record). */
    void resetJpegExifState();

    /** Opens the file (UTF-8 path), scans its sections and closes it. With mode 5 a
        file that is not JPEG still gives true and leaves the record untouched. */
    bool readJpegExif (const char* path, int mode);

    /** Scans the sections of an open file positioned at its start; false when the file is
        not JPEG, ends without a scan or meets a fatal condition. */
    bool scanJpegSections (std::FILE* file, int mode);

    /** Writes a warning ("Nonfatal Error : " and the formatted text) and records it. */
    void reportExifWarning (const char* format, int a = 0, int b = 0);

    /** Records a condition the read cannot go on from; the read then stops. */
    void reportExifFatal (const char* text);

    /** Updates info.qualityGuess from one DQT section. */
    void estimateJpegQuality (const uint8_t* section, int length);

    //==============================================================================
    /** Parses an APP1 "Exif" section (its bytes from the length field on). The bytes are
        changed in place where a user comment has trailing spaces. */
    void parseExifBlock (uint8_t* section, int length);

    /** Parses the directory at dirOffset (from base) and the directories it links. */
    void parseExifDirectory (uint32_t dirOffset, uint8_t* base, int exifLength, int nesting);

    /** Parses the GPS directory at dirOffset (from base). */
    void parseGpsDirectory (uint32_t dirOffset, uint8_t* base, int exifLength);

    /** Reads a maker note when its format is one the reader knows. */
    void parseMakerNote (uint32_t valueOffset, int byteCount, uint8_t* base, int exifLength);

    /** Reads the ISO, light source and subject distance of a Canon maker note. */
    void parseCanonMakerNote (uint32_t dirOffset, uint8_t* base, int exifLength);

    /** The value at offset (from base) of the given format as a double. */
    double exifValueAsDouble (uint32_t offset, int format);

    /** 16-bit unsigned value at offset in the block's byte order (0 outside the block). */
    unsigned exifRead16 (uint32_t offset) const;
    /** 32-bit unsigned value at offset in the block's byte order (0 outside the block). */
    uint32_t exifReadUnsigned32 (uint32_t offset) const;
    /** 32-bit signed value at offset in the block's byte order (0 outside the block). */
    int32_t exifReadSigned32 (uint32_t offset) const;
    /** Stores 32 bits at offset in the block's byte order (nothing outside the block). */
    void exifWrite32 (uint32_t offset, int32_t value);

    /** True while the block being read is in Motorola (big-endian) order. */
    bool isMotorolaOrder() const noexcept { return motorolaOrder; }

    //==============================================================================
    /** Frees every section, clears the record and the image-data flag. */
    void discardJpegData();

    /** Keeps the first EXIF, COM, APP13 and XMP section (in that order), frees the rest. */
    void keepOnlyMetadataSections();

    /** The first section of a type, or nullptr. */
    JpegSection* findSectionOfType (int type);

    /** Removes the first section of a type among all but the last section. */
    bool removeSectionOfType (int type);

    /** Removes every section of a type the writer does not know; true when any was removed. */
    bool removeUnknownSections();

    /** Inserts a section (bytes from the length field on) before the others, or after the
        leading APP0/APP1 sections. */
    bool insertSection (int type, const uint8_t* bytes, int size);

    /** Writes the kept sections and image data as a JPEG file (needs mode 2 reads).
        Written beside the target and renamed over it, so a failure leaves the old file. */
    bool writeJpegFile (const char* path);

    /** Writes 1 into every recorded orientation value; the name of the former orientation,
        or nullptr when the block had none or a value has a format that cannot be reset. */
    const char* resetOrientationTags();

    /** Replaces any EXIF section by a minimal one (date/time, original date/time and an
        empty thumbnail at its end) and parses it. The dates are the record's, or the
        record's file date when it has none. */
    void createMinimalExif();

    /** Replaces the thumbnail at the end of the first EXIF section by the file's bytes, or
        removes it when path is nullptr. False when there is no thumbnail at the end, the
        file cannot be read or the section would grow beyond 64 KiB. */
    bool replaceExifThumbnail (const char* path);

    /** Writes the thumbnail of the first EXIF section to a file (standard output for "-");
        false when there is none or the write fails. */
    bool saveExifThumbnail (const char* path);

    /** Reads "YYYY:MM:DD HH:MM:SS" (or month.day.year) into calendar fields. */
    static bool parseExifDateTime (const char* text, std::tm& out);

private:
    bool scanSections (std::FILE* file, int mode);
    void processApp0 (const JpegSection& s);
    void processComment (const uint8_t* bytes, int length);
    void storeTag (int tag, int format, uint32_t components, int byteCount, uint32_t valueOffset,
                   uint32_t entryOffset, uint8_t* base, int exifLength, int nesting,
                   bool& gaveThumbnailOffset, unsigned& thumbOffset, unsigned& thumbSize);
    void writeMessage (const std::string& text);
    bool blockHas (uint32_t offset, uint32_t count) const noexcept;
    void copyText (char* dest, int capacity, uint32_t offset, int maxBytes) const;

    // Per-block state of the EXIF parser.
    uint8_t* block = nullptr;        // base of the block being parsed (the byte-order mark)
    uint32_t blockLength = 0;        // EXIF length of that block
    bool motorolaOrder = false;
    double exifImageWidth = 0;
    double focalPlaneXRes = 0;
    double focalPlaneUnits = 0;
    int numOrientations = 0;
    uint8_t* orientationBlock = nullptr;
    uint32_t orientationOffsets[2] = {};
    int orientationFormats[2] = {};
    int directoriesVisited = 0;
    bool blockAbandoned = false;
    bool commentTakenInScan = false;
};
