// libFuzzer target over the JPEG section reader and the EXIF parser.
// The input is read both as a whole file and as the body of an EXIF block.

#include "core/formats/JpegExifReader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;

    // As a file: sections, JFIF, comments, quality tables and any EXIF inside.
    if (std::FILE* file = fmemopen (const_cast<uint8_t*> (data), size, "rb"))
    {
        JpegExifReader reader;
        reader.suppressWarnings = true;
        reader.resetJpegExifState();
        reader.info.clear();
        if (reader.scanJpegSections (file, JpegReadMode::Metadata | JpegReadMode::ImageData))
        {
            reader.resetOrientationTags();
            reader.replaceExifThumbnail (nullptr);
            reader.removeUnknownSections();
        }
        std::fclose (file);
    }

    // As an EXIF block: the TIFF structure straight after a valid "Exif" header.
    if (size <= 0xFFF0)
    {
        std::vector<uint8_t> section (size + 8);
        const size_t length = section.size();
        section[0] = (uint8_t) (length >> 8);
        section[1] = (uint8_t) length;
        std::memcpy (section.data() + 2, "Exif\0\0", 6);
        std::memcpy (section.data() + 8, data, size);
        JpegExifReader reader;
        reader.suppressWarnings = true;
        reader.parseExifBlock (section.data(), (int) length);
    }
    return 0;
}
