/*
 * Picks a reader by file name for TIFF and by the leading bytes for JPEG and PNG, and brings what
 * it finds to dots per inch. Each reader starts from a default ImageResolution and replaces it
 * only when the file gives usable values in a usable unit, so giving up early is the same as
 * reporting the default. readImageFileResolution makes the last check on the numbers.
 */
#include "core/formats/ImageFileResolution.h"

#include "core/formats/JpegExifReader.h"

#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
    constexpr float kCentimetresPerInch = 2.54f;

    bool isTiffName (const juce::File& file)
    {
        const juce::String name = file.getFileName().toLowerCase();
        return name.endsWith ("tif") || name.endsWith ("tiff");
    }

    ImageResolution tiffResolution (const juce::File& file)
    {
        ImageResolution r;
        // This handler is libtiff's global one, so warnings go quiet for the whole process, not
        // just for this file.
        TIFFSetWarningHandler (nullptr);
        TIFF* tiff = TIFFOpen (file.getFullPathName().toRawUTF8(), "r");
        if (tiff == nullptr)
            return r;
        float x = 0.0f, y = 0.0f;
        uint16_t unit = RESUNIT_INCH;
        if (TIFFGetField (tiff, TIFFTAG_XRESOLUTION, &x) == 1 && TIFFGetField (tiff, TIFFTAG_YRESOLUTION, &y) == 1
            && x > 0.0f && y > 0.0f)
        {
            TIFFGetFieldDefaulted (tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
            // 118.11 dots per centimetre become 118.11 * 2.54 = 300 dots per inch. RESUNIT_NONE
            // states only a ratio between the axes, so the default stays.
            if (unit == RESUNIT_CENTIMETER)
                r = { x * kCentimetresPerInch, y * kCentimetresPerInch };
            else if (unit != RESUNIT_NONE)
                r = { x, y };
        }
        TIFFClose (tiff);
        return r;
    }

    ImageResolution jpegResolution (const juce::File& file)
    {
        ImageResolution r;
        auto reader = std::make_unique<JpegExifReader>();
        reader->suppressWarnings = true;
        reader->resetJpegExifState();
        reader->info.clear();
        if (! reader->readJpegExif (file.getFullPathName().toRawUTF8(), 5))
            return r;
        const JpegImageInfo& info = reader->info;
        if (info.jfifPresent && info.jfifXDensity > 0 && info.jfifYDensity > 0)
        {
            if (info.jfifUnits == 1)
                r = { (float) info.jfifXDensity, (float) info.jfifYDensity };
            else if (info.jfifUnits == 2)
                r = { info.jfifXDensity * kCentimetresPerInch, info.jfifYDensity * kCentimetresPerInch };
        }
        // EXIF is looked at second and so wins over the JFIF density. Unit 3 is centimetres, unit
        // 1 has no length and is passed over, and other values count as inches.
        if (info.xResolution > 0.0f && info.yResolution > 0.0f && info.resolutionUnit != 1)
        {
            const float f = info.resolutionUnit == 3 ? kCentimetresPerInch : 1.0f;
            r = { info.xResolution * f, info.yResolution * f };
        }
        return r;
    }

    uint32_t bigEndian32 (const uint8_t* p) noexcept
    {
        // The casts come before the shifts because a byte promotes to signed int, where 0x80 << 24
        // would not fit.
        return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3];
    }

    /** Walks the chunks up to the first image data; a pHYs chunk in metres gives
        the resolution. Every length is checked against the file. */
    ImageResolution pngResolution (juce::InputStream& in)
    {
        ImageResolution r;
        in.setPosition (8);
        const juce::int64 total = in.getTotalLength();
        uint8_t header[8];
        while (in.read (header, 8) == 8)
        {
            const uint32_t length = bigEndian32 (header);
            // Skips the body and its 4-byte checksum: an IHDR header at 8 leaves the position at
            // 16, and with length 13 the next chunk starts at 16 + 13 + 4 = 33. The 64-bit sum
            // cannot wrap.
            const juce::int64 next = in.getPosition() + (juce::int64) length + 4;
            if (next > total)
                break;
            if (std::memcmp (header + 4, "IDAT", 4) == 0 || std::memcmp (header + 4, "IEND", 4) == 0)
                break;
            if (std::memcmp (header + 4, "pHYs", 4) == 0 && length == 9)
            {
                uint8_t body[9];
                if (in.read (body, 9) != 9)
                    break;
                const uint32_t x = bigEndian32 (body), y = bigEndian32 (body + 4);
                // Unit 1 is the metre: 11811 dots per metre * 0.0254 is about 300 dots per inch.
                if (body[8] == 1 && x > 0 && y > 0)
                    r = { (float) (x * 0.0254), (float) (y * 0.0254) };
                break;
            }
            if (! in.setPosition (next))
                break;
        }
        return r;
    }
}

ImageResolution readImageFileResolution (const juce::File& file)
{
    ImageResolution r;
    if (isTiffName (file))
        r = tiffResolution (file);
    else
    {
        juce::FileInputStream in (file);
        uint8_t magic[8] = {};
        if (! in.openedOk() || in.read (magic, 8) != 8)
            return r;
        static const uint8_t pngMagic[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        if (magic[0] == 0xff && magic[1] == 0xd8)
            r = jpegResolution (file);
        else if (std::memcmp (magic, pngMagic, 8) == 0)
            r = pngResolution (in);
    }
    // The negated comparisons make NaN fail as well. One bad axis resets both, so a real value is
    // not paired with a default.
    if (! (r.x > 0.0f) || ! (r.y > 0.0f) || ! std::isfinite (r.x) || ! std::isfinite (r.y))
        r = {};
    return r;
}
