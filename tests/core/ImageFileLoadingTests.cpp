/*
 * Builds JPEG, PNG and TIFF files in memory or in a temporary folder, loads them by file name,
 * memory block or stream, and compares the pixels with the values they were made from. Helpers at
 * the top encode the test pictures, attach EXIF data and map displayed positions back to stored
 * ones, so that the turning of photos can be checked pixel by pixel. Lossy or premultiplied paths
 * are compared with a tolerance, the others exactly. The damage tests reuse the same good files,
 * cut or altered.
 */
#include "core/formats/ImageFileLoading.h"
#include "core/formats/JpegExifReader.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "tests/core/CoreTestHelpers.h"
#include "tests/core/ExifTestBuilder.h"
#include "tests/core/JpegTestEncoding.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <png.h>
#include <tiffio.h>

#include <functional>
#include <random>

namespace
{
using Pixel = uint32_t;

// Alpha sits in the lowest byte and blue in the highest: argb (255, 180, 100, 9) is 0x0964B4FF.
// The order has to match the pixel words of the loaded images, as the tests compare them directly.
Pixel argb (unsigned a, unsigned r, unsigned g, unsigned b) { return a | (r << 8) | (g << 16) | (b << 24); }
unsigned channel (Pixel p, int i) { return (p >> (8 * i)) & 0xFF; }   // 0 alpha, 1 red, 2 green, 3 blue

// A folder of its own for every test, removed afterwards.
struct TempFolder
{
    // The random identifier keeps the folders of tests that run at the same time apart, so one
    // test's clean-up cannot remove another's files.
    juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile (juce::String ("h5_loading") + "_" + juce::Uuid().toString(), "", false);
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
    // An existing file of that name is replaced, so a test may write one name again and again with
    // different contents.
    juce::File write (const juce::String& name, const Bytes& bytes) const
    {
        auto f = dir.getChildFile (name);
        f.replaceWithData (bytes.data(), bytes.size());
        return f;
    }
};

// The 48 x 32 test photo: six 16 x 16 blocks of distinct colours, so that every
// turn and mirror of it is told apart after lossy compression.
const Pixel blockColours[6] = { argb (255, 230, 30, 30), argb (255, 30, 200, 40), argb (255, 40, 40, 220),
                                argb (255, 240, 240, 40), argb (255, 30, 220, 220), argb (255, 250, 250, 250) };
// Valid for x below 48 and y below 32. For example (40, 20) lies in block 1 * 3 + 2 = 5, the
// near-white one.
Pixel photoPixel (int x, int y) { return blockColours[(y / 16) * 3 + x / 16]; }

// Encodes at the highest quality so that the flat blocks come back close to their colours. The
// image has no alpha, so the alpha of the given pixels is dropped.
Bytes jpegOf (int w, int h, const std::function<Pixel (int, int)>& pixel)
{
    juce::Image image (juce::Image::RGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const Pixel p = pixel (x, y);
            image.setPixelAt (x, y, juce::Colour ((uint8_t) channel (p, 1), (uint8_t) channel (p, 2), (uint8_t) channel (p, 3)));
        }
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat format;
    format.setQuality (1.0f);
    format.writeImageToStream (image, out);
    return Bytes (static_cast<const uint8_t*> (out.getData()), static_cast<const uint8_t*> (out.getData()) + out.getDataSize());
}

using coretest::pngOf;

// Where the displayed pixel (X, Y) of an EXIF orientation comes from in the stored image.
void storedPosition (int orientation, int w, int h, int X, int Y, int& x, int& y)
{
    // w and h are the stored size; for 5 to 8 the displayed picture is h wide and w high. With
    // orientation 6 and a 48 x 32 photo, the displayed pixel (8, 8) comes from x = 8, y = 32 - 1 -
    // 8 = 23, the first block of the second row. Values outside 2 to 8 leave the picture as it is.
    switch (orientation)
    {
        case 2: x = w - 1 - X; y = Y; break;
        case 3: x = w - 1 - X; y = h - 1 - Y; break;
        case 4: x = X; y = h - 1 - Y; break;
        case 5: x = Y; y = X; break;
        case 6: x = Y; y = h - 1 - X; break;
        case 7: x = w - 1 - Y; y = h - 1 - X; break;
        case 8: x = w - 1 - Y; y = X; break;
        default: x = X; y = Y; break;
    }
}

// Alpha counts like a colour channel. The difference is taken as signed, because subtracting a
// larger unsigned channel would wrap to a huge value.
bool near (Pixel a, Pixel b, unsigned tolerance)
{
    for (int i = 0; i < 4; ++i)
        if ((unsigned) std::abs ((int) channel (a, i) - (int) channel (b, i)) > tolerance)
            return false;
    return true;
}

// Directory 0 gets the make, the orientation, 240 by 240 dots per inch and a link to the GPS
// directory. The motorola flag selects big-endian data.
ExifTestBuilder photoExif (bool motorola, int orientation)
{
    ExifTestBuilder b (motorola);
    const int gps = b.addDirectory();
    b.addAscii (0, 0x010F, "Quor").addShort (0, 0x0112, (unsigned) orientation)
     .addRational (0, 0x011A, 240, 1).addRational (0, 0x011B, 240, 1).addShort (0, 0x0128, 2)
     .addLink (0, 0x8825, gps);
    // A latitude is one entry of three rationals, degrees, minutes and seconds, so their bytes are
    // joined before the entry is added. The seconds are 2412 / 100 = 24.12.
    Bytes lat = b.rational (48, 1);
    for (auto& v : { b.rational (51, 1), b.rational (2412, 100) })
        lat.insert (lat.end(), v.begin(), v.end());
    b.addAscii (gps, 1, "S").add (gps, 2, 5, 3, lat);
    return b;
}

// Adopts the returned image at once, so tests need not release it; a failed load comes out as a
// null reference.
SxRef<SxImageRgbaBytes> load (const juce::File& f) { return sxAdopt (loadImageFile (f)); }

// Writes a TIFF with libtiff; samples are given per pixel in file order.
juce::File writeTiff (const juce::File& f, int w, int h, int samples, int bits, bool alpha, bool tiled,
                      const std::function<unsigned (int x, int y, int s)>& sample)
{
    TIFF* t = TIFFOpen (f.getFullPathName().toRawUTF8(), "w");
    EXPECT_NE (t, nullptr);
    TIFFSetField (t, TIFFTAG_IMAGEWIDTH, (uint32_t) w);
    TIFFSetField (t, TIFFTAG_IMAGELENGTH, (uint32_t) h);
    TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) samples);
    TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, (uint16_t) bits);
    TIFFSetField (t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField (t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField (t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (alpha)
    {
        // Declares the extra sample as unassociated alpha, meaning that the colours are stored
        // straight. Without the tag a reader could not tell what the fourth sample is.
        uint16_t extra[1] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField (t, TIFFTAG_EXTRASAMPLES, (uint16_t) 1, extra);
    }
    const int bytesPerSample = bits / 8;
    // libtiff takes 16-bit samples in the machine's own byte order. Copying the first two bytes of
    // the unsigned yields its low half on a little-endian machine.
    auto put = [&] (uint8_t* p, unsigned v) { if (bytesPerSample == 2) std::memcpy (p, &v, 2); else *p = (uint8_t) v; };
    if (tiled)
    {
        // TIFF requires tile sides to be multiples of 16, so this is the smallest tile allowed.
        TIFFSetField (t, TIFFTAG_TILEWIDTH, (uint32_t) 16);
        TIFFSetField (t, TIFFTAG_TILELENGTH, (uint32_t) 16);
        std::vector<uint8_t> tile ((size_t) 16 * 16 * samples * bytesPerSample);
        for (int ty = 0; ty < h; ty += 16)
            for (int tx = 0; tx < w; tx += 16)
            {
                // Tiles are written at full size even at the right and bottom edges. A 20 x 18
                // image takes four tiles, and the right-hand ones use just 4 columns; clearing
                // keeps samples of the previous tile out of the unused part.
                std::fill (tile.begin(), tile.end(), 0);
                for (int y = 0; y < 16 && ty + y < h; ++y)
                    for (int x = 0; x < 16 && tx + x < w; ++x)
                        for (int s = 0; s < samples; ++s)
                            put (&tile[(size_t) ((y * 16 + x) * samples + s) * bytesPerSample], sample (tx + x, ty + y, s));
                TIFFWriteTile (t, tile.data(), (uint32_t) tx, (uint32_t) ty, 0, 0);
            }
    }
    else
    {
        // With two rows per strip, a three-row image has a full strip and a short last one.
        TIFFSetField (t, TIFFTAG_ROWSPERSTRIP, (uint32_t) 2);
        std::vector<uint8_t> row ((size_t) w * samples * bytesPerSample);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
                for (int s = 0; s < samples; ++s)
                    put (&row[(size_t) (x * samples + s) * bytesPerSample], sample (x, y, s));
            TIFFWriteScanline (t, row.data(), (uint32_t) y, 0);
        }
    }
    // Closing writes out the remaining data and the directory, so the file can be read only after
    // this.
    TIFFClose (t);
    return f;
}
} // namespace

//==============================================================================
TEST (ImageFileLoading, JpegTurnedUprightByEveryOrientationInBothByteOrders)
{
    TempFolder tmp;
    const Bytes photo = jpegOf (48, 32, photoPixel);
    for (bool motorola : { false, true })
        for (int orientation = 1; orientation <= 8; ++orientation)
        {
            // The photo is encoded once and the EXIF segment inserted behind its start marker, so
            // the compressed data is identical in all sixteen files and just the orientation and
            // byte order differ.
            const auto exif = photoExif (motorola, orientation);
            const auto file = tmp.write ("photo" + juce::String (orientation) + (motorola ? ".JPG" : ".jpeg"),
                                         spliceAfterSoi (photo, exif.segment()));
            auto image = load (file);
            ASSERT_NE (image, nullptr);
            // Orientations 5 to 8 exchange rows and columns, so width and height trade places.
            const bool swapped = orientation >= 5;
            EXPECT_EQ (image->width, swapped ? 32 : 48) << orientation;
            EXPECT_EQ (image->height, swapped ? 48 : 32) << orientation;
            // The centre of every displayed 16 x 16 block shows the stored block it comes from.
            for (int Y = 8; Y < image->height; Y += 16)
                for (int X = 8; X < image->width; X += 16)
                {
                    int x, y;
                    storedPosition (orientation, 48, 32, X, Y, x, y);
                    // Block centres lie away from the colour edges, where JPEG smears the most, so
                    // a tolerance of 10 is enough and still far below the difference between two
                    // blocks.
                    EXPECT_TRUE (near (image->getPixel (X, Y), photoPixel (x, y), 10))
                        << "orientation " << orientation << " at " << X << "," << Y;
                }

            // The same file's metadata.
            JpegExifReader reader;
            reader.suppressWarnings = true;
            ASSERT_TRUE (reader.readJpegExif (file.getFullPathName().toRawUTF8(), JpegReadMode::MetadataAnyFile));
            EXPECT_EQ (reader.info.orientation, orientation);
            // The metadata gives the stored width, 48 in every case, although the loaded image may
            // have been turned to 32.
            EXPECT_EQ (reader.info.width, 48);
            EXPECT_FLOAT_EQ (reader.info.xResolution, 240.0f);
            EXPECT_EQ (reader.info.resolutionUnit, 2);
            EXPECT_STREQ (reader.info.gpsLat, "S 48d 51m 24.12s");
            EXPECT_TRUE (reader.info.jfifPresent);
            EXPECT_EQ (reader.info.jfifXDensity, 1);      // the framework's writer stores aspect 1:1
            EXPECT_GT (reader.info.qualityGuess, 90);
        }
}

TEST (ImageFileLoading, OrientationTransformsAreExact)
{
    // 0 and 9 lie outside the defined values and have to act like 1: same size, same pixels.
    for (int orientation = 0; orientation <= 9; ++orientation)
    {
        // The raw pointer is passed to the transform and just the returned image is adopted, so
        // the original is not used after the call.
        auto* image = SxImageRgbaBytes::createBlank (5, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                image->setPixel (argb (255, (unsigned) x, (unsigned) y, 7), x, y);
        auto turned = sxAdopt (applyExifOrientation (image, orientation));
        const bool swapped = orientation >= 5 && orientation <= 8;
        ASSERT_EQ (turned->width, swapped ? 3 : 5);
        for (int Y = 0; Y < turned->height; ++Y)
            for (int X = 0; X < turned->width; ++X)
            {
                int x, y;
                storedPosition (orientation, 5, 3, X, Y, x, y);
                EXPECT_EQ (turned->getPixel (X, Y), argb (255, (unsigned) x, (unsigned) y, 7)) << orientation;
            }
    }
    EXPECT_EQ (applyExifOrientation (nullptr, 6), nullptr);
}

TEST (ImageFileLoading, NamesDecideTheRoute)
{
    TempFolder tmp;
    // Stored as 32 x 16 with orientation 6, so the width alone tells the outcome: 16 when the
    // loader turned it, 32 when it did not.
    const Bytes rotatedJpeg = spliceAfterSoi (jpegOf (32, 16, photoPixel), photoExif (false, 6).segment());
    std::vector<uint8_t> rgba (4 * 3 * 2, 255);
    const Bytes png = pngOf (3, 2, rgba);

    // A width of -1 means that the load has to give null. The names and contents disagree on
    // purpose, to show whether the name or the data picks the decoder.
    struct Case { const char* name; const Bytes* bytes; int width; };
    const Case cases[] = {
        { "photo.jpeg", &rotatedJpeg, 16 },      // turned
        { "photo.JPG", &rotatedJpeg, 16 },       // turned
        { "photo.png", &rotatedJpeg, 32 },       // never turned
        { "photo", &rotatedJpeg, 32 },           // no JPEG name: not turned
        { "png.jpg", &png, 3 },                  // a PNG behind a JPEG name decodes, unturned
        { "photo.TIFF", &rotatedJpeg, -1 },      // TIFF route: libtiff refuses a JPEG
        { "photo.tif", &png, -1 },
        { "motif", &png, -1 },                   // the dot is not required
    };
    for (const auto& c : cases)
    {
        auto image = load (tmp.write (c.name, *c.bytes));
        if (c.width < 0)
            EXPECT_EQ (image, nullptr) << c.name;
        else
        {
            ASSERT_NE (image, nullptr) << c.name;
            EXPECT_EQ (image->width, c.width) << c.name;
        }
    }

    // A TIFF named without a dot loads through libtiff.
    auto motif = writeTiff (tmp.dir.getChildFile ("motif"), 4, 2, 3, 8, false, false,
                            [] (int x, int y, int s) { return (unsigned) (s == 0 ? x * 60 : s == 1 ? y * 100 : 9); });
    auto image = load (motif);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getPixel (3, 1), argb (255, 180, 100, 9));
}

TEST (ImageFileLoading, TiffKinds)
{
    TempFolder tmp;
    // The 5 x 3 files are written in strips and the 20 x 18 ones in tiles; the latter size is no
    // multiple of 16, so partly filled tiles are read as well.
    struct Case { const char* name; int w, h, samples, bits; bool alpha, tiled; };
    const Case cases[] = {
        { "rgb.tif", 5, 3, 3, 8, false, false },
        { "rgba.tiff", 5, 3, 4, 8, true, false },
        { "rgb16.TIF", 5, 3, 3, 16, false, false },
        { "tiled.tif", 20, 18, 3, 8, false, true },
        { "tiled_rgba16.tif", 20, 18, 4, 16, true, true },
    };
    // Colour channels from the position, alpha 255 except in the first column.
    auto value8 = [] (int x, int y, int s) -> unsigned
    {
        // The first column is transparent, the second has alpha 128 and the rest are opaque, which
        // gives each alpha file all three kinds of pixel.
        if (s == 3) return x == 0 ? 0u : (x == 1 ? 128u : 255u);
        return (unsigned) ((x * 37 + y * 11 + s * 70) % 256);
    };
    for (const auto& c : cases)
    {
        // Multiplying by 257 spreads a byte over the full 16-bit range: 128 becomes 0x8080 and 255
        // becomes 0xFFFF. Reduced to 8 bits again, each sample has to return to its original
        // value.
        auto file = writeTiff (tmp.dir.getChildFile (c.name), c.w, c.h, c.samples, c.bits, c.alpha, c.tiled,
                               [&] (int x, int y, int s) { return c.bits == 16 ? value8 (x, y, s) * 257 : value8 (x, y, s); });
        auto image = load (file);
        ASSERT_NE (image, nullptr) << c.name;
        ASSERT_EQ (image->width, c.w);
        ASSERT_EQ (image->height, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                const unsigned a = c.alpha ? value8 (x, y, 3) : 255;
                const Pixel want = argb (a, value8 (x, y, 0), value8 (x, y, 1), value8 (x, y, 2));
                const Pixel got = image->getPixel (x, y);
                // Where alpha is 0 the colours are left open and just the alpha is compared.
                // Partly transparent pixels may differ by 2 per channel, opaque ones not at all.
                if (a == 0)
                    EXPECT_EQ (channel (got, 0), 0u) << c.name;
                else
                    EXPECT_TRUE (near (got, want, a == 255 ? 0 : 2)) << c.name << " at " << x << "," << y << " got "
                                                                       << std::hex << got << " want " << want;
            }

        // The same bytes from memory give the same pixels; cut short, none.
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        auto fromMemory = sxAdopt (decodeTiffImage (bytes.getData(), bytes.getSize()));
        ASSERT_NE (fromMemory, nullptr) << c.name;
        EXPECT_TRUE (fromMemory->equals (*image)) << c.name;
        // A TIFF header takes 8 bytes, so 7 cannot even name the first directory.
        EXPECT_EQ (decodeTiffImage (bytes.getData(), 7), nullptr);
    }
}

TEST (ImageFileLoading, PngWithAlphaKeepsStraightColours)
{
    TempFolder tmp;
    // The alphas include 0 and 1, where a detour through premultiplied colours would lose or
    // coarsen them: (7, 8, 9) at alpha 0 has to come back as it is.
    const std::vector<uint8_t> rgba { 10, 20, 30, 255,   200, 100, 50, 128,   7, 8, 9, 0,
                                      255, 255, 255, 1,   0, 0, 0, 255,        90, 180, 45, 64 };
    auto image = load (tmp.write ("alpha.png", pngOf (3, 2, rgba)));
    ASSERT_NE (image, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (image->getPixel (i % 3, i / 3), argb (rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2])) << i;

    // The same bytes through memory, a stream, and as an alpha image.
    const Bytes png = pngOf (3, 2, rgba);
    auto fromMemory = sxAdopt (decodeImage (png.data(), (int) png.size(), nullptr));
    ASSERT_NE (fromMemory, nullptr);
    EXPECT_TRUE (fromMemory->equals (*image));
    juce::MemoryInputStream stream (png.data(), png.size(), false);
    // With no memory block given, the decoder reads from the stream instead.
    auto fromStream = sxAdopt (decodeImage (nullptr, 0, &stream));
    ASSERT_NE (fromStream, nullptr);
    EXPECT_TRUE (fromStream->equals (*image));
    auto alpha = sxAdopt (decodeAlphaImage (png.data(), (int) png.size(), nullptr));
    ASSERT_NE (alpha, nullptr);
    // The alpha image is made from the mean of red, green and blue, not from the PNG's alpha: the
    // second pixel gives 350 / 3 = 116 although its alpha is 128, and the fourth gives 255 with an
    // alpha of 1.
    EXPECT_EQ (alpha->pixels[0], (10 + 20 + 30) / 3);
    EXPECT_EQ (alpha->pixels[1], (200 + 100 + 50) / 3);
    EXPECT_EQ (alpha->pixels[3], 255);

    // Neither data nor a stream, or data of length 0, has to give null and not a blank image.
    EXPECT_EQ (decodeImage (nullptr, 0, nullptr), nullptr);
    EXPECT_EQ (decodeImage (png.data(), 0, nullptr), nullptr);
    EXPECT_EQ (decodeAlphaImage (nullptr, 0, nullptr), nullptr);
}

TEST (ImageFileLoading, DamagedFilesFailCleanly)
{
    TempFolder tmp;
    const Bytes jpeg = spliceAfterSoi (jpegOf (48, 32, photoPixel), photoExif (true, 6).segment());
    std::vector<uint8_t> rgba (4 * 16 * 16);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = (uint8_t) (i * 7);
    const Bytes png = pngOf (16, 16, rgba);
    auto tiffFile = writeTiff (tmp.dir.getChildFile ("good.tif"), 20, 18, 3, 8, false, false,
                               [] (int x, int y, int s) { return (unsigned) (x + y + s); });
    juce::MemoryBlock tiffBytes;
    // The finished TIFF is read back into memory, so that it can be cut and altered like the other
    // two.
    tiffFile.loadFileAsData (tiffBytes);
    const Bytes tiff (static_cast<const uint8_t*> (tiffBytes.getData()),
                      static_cast<const uint8_t*> (tiffBytes.getData()) + tiffBytes.getSize());

    // Zero-byte, missing and truncated files of each kind give null.
    for (const char* name : { "zero.jpg", "zero.png", "zero.tif" })
        EXPECT_EQ (load (tmp.write (name, {})), nullptr) << name;
    EXPECT_EQ (load (tmp.dir.getChildFile ("missing.jpg")), nullptr);
    struct Source { const char* name; const Bytes* bytes; };
    // The cuts run from a single byte through a broken header to a file that lacks just its last
    // 40 bytes. Even that last one has to be refused, not returned as a picture with its end
    // missing.
    for (const Source& s : { Source { "cut.jpg", &jpeg }, Source { "cut.png", &png }, Source { "cut.tif", &tiff } })
        for (size_t n : { (size_t) 1, (size_t) 9, s.bytes->size() / 3, s.bytes->size() / 2, s.bytes->size() - 40 })
            EXPECT_EQ (load (tmp.write (s.name, Bytes (s.bytes->begin(), s.bytes->begin() + (long) n))), nullptr)
                << s.name << " cut at " << n;

    // Flipped bytes may decode to something or nothing, but never crash.
    std::mt19937 random (5);
    for (const Source& s : { Source { "bad.jpg", &jpeg }, Source { "bad.png", &png }, Source { "bad.tif", &tiff } })
        for (int round = 0; round < 40; ++round)
        {
            Bytes damaged = *s.bytes;
            // The mask lies between 1 and 255 and is thus not 0, so each hit really alters the
            // byte it lands on.
            for (int k = 0; k < 4; ++k)
                damaged[random() % damaged.size()] ^= (uint8_t) (1 + random() % 255);
            load (tmp.write (s.name, damaged));
            // The same bytes also go through the memory route, where the content and not a file
            // name has to pick the decoder.
            sxAdopt (decodeImage (damaged.data(), (int) damaged.size(), nullptr));
        }

    // Other formats are not decoded.
    const Bytes gif { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255 };
    EXPECT_EQ (decodeImage (gif.data(), (int) gif.size(), nullptr), nullptr);
}

TEST (ImageFileLoading, CmykAndYcckPhotosDecodeToRgb)
{
    // Four 16 x 16 blocks: red, green, blue and mid grey, given as inks (0 no ink).
    struct Ink { uint8_t c, m, y, k; Pixel rgb; };
    // Each colour is the complement of its inks, so cyan 0 with full magenta and yellow is red.
    // The grey comes from black ink alone: 255 - 128 = 127.
    const Ink inks[4] = { { 0, 255, 255, 0, argb (255, 255, 0, 0) }, { 255, 0, 255, 0, argb (255, 0, 255, 0) },
                          { 255, 255, 0, 0, argb (255, 0, 0, 255) }, { 0, 0, 0, 128, argb (255, 127, 127, 127) } };
    const int w = 32, h = 32;
    // Two blocks to a row: (20, 4) falls in block 0 * 2 + 1, the green one.
    const auto inkAt = [&] (int x, int y) -> const Ink& { return inks[(y / 16) * 2 + x / 16]; };

    struct Case { const char* name; J_COLOR_SPACE stored; bool adobe; };
    const Case cases[] = { { "Adobe CMYK", JCS_CMYK, true }, { "Adobe YCCK", JCS_YCCK, true }, { "plain CMYK", JCS_CMYK, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Adobe's applications store 255 - ink; without their marker the inks are stored as they are.
        std::vector<uint8_t> samples;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (uint8_t v : { inkAt (x, y).c, inkAt (x, y).m, inkAt (x, y).y, inkAt (x, y).k })
                    samples.push_back (c.adobe ? (uint8_t) (255 - v) : v);

        coretest::JpegKind kind;
        // The samples are handed over as CMYK in all three cases. For the YCCK file libjpeg
        // converts them while writing, so the decoder has to undo that step as well as the
        // inversion.
        kind.input = JCS_CMYK;
        kind.stored = c.stored;
        kind.adobeMarker = c.adobe;
        const auto jpeg = coretest::jpegWithLibjpeg (w, h, samples, kind);

        auto image = sxAdopt (decodeImage (jpeg.data(), (int) jpeg.size(), nullptr));
        ASSERT_NE (image, nullptr);
        ASSERT_EQ (image->width, w);
        // Sampling at 4 and 20 takes one pixel from inside each block, clear of the colour edges.
        for (int y = 4; y < h; y += 16)
            for (int x = 4; x < w; x += 16)
                EXPECT_TRUE (near (image->getPixel (x, y), inkAt (x, y).rgb, 6))
                    << x << "," << y << ": " << std::hex << image->getPixel (x, y);
    }
}

// Colour and grey photos are decoded several rows at a time straight into the
// image: every pixel must be libjpeg's own RGB decode of the file with alpha 255,
// over a height that is no multiple of the rows read at once.
TEST (ImageFileLoading, RgbAndGreyJpegsGiveLibjpegsRgbSamples)
{
    // Neither side is a multiple of 8 or 16, so the last blocks are partly filled and the last
    // read delivers fewer rows than the others.
    const int w = 45, h = 53;
    struct Case { const char* name; J_COLOR_SPACE input; int components; };
    const Case cases[] = { { "colour", JCS_RGB, 3 }, { "grey", JCS_GRAYSCALE, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<uint8_t> samples;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < c.components; ++k)
                    samples.push_back ((uint8_t) ((x * 5 + y * 3 + k * 70) & 0xff));
        coretest::JpegKind kind;
        kind.input = c.input;
        // Colour goes into the file as YCbCr, the usual form of photos, so both decodes have to
        // convert it back to RGB.
        kind.stored = c.input == JCS_RGB ? JCS_YCbCr : JCS_GRAYSCALE;
        const auto jpeg = coretest::jpegWithLibjpeg (w, h, samples, kind);

        // The reference: libjpeg's RGB samples, one row at a time.
        jpeg_decompress_struct info {};
        jpeg_error_mgr errors {};
        // The error handler has to be in place before the decompressor is created, since creating
        // it can already report an error.
        info.err = jpeg_std_error (&errors);
        jpeg_create_decompress (&info);
        jpeg_mem_src (&info, jpeg.data(), (unsigned long) jpeg.size());
        ASSERT_EQ (jpeg_read_header (&info, TRUE), JPEG_HEADER_OK);
        // Reading the header sets a default output colour space, so the choice of RGB must come
        // after it and before decompression starts. It also makes libjpeg spread a grey sample
        // over three equal channels.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress (&info);
        std::vector<uint8_t> rgb ((size_t) w * (size_t) h * 3);
        while (info.output_scanline < info.output_height)
        {
            // libjpeg advances output_scanline with each row it delivers, which both moves this
            // pointer and ends the loop.
            JSAMPROW row = rgb.data() + (size_t) info.output_scanline * (size_t) w * 3;
            jpeg_read_scanlines (&info, &row, 1);
        }
        jpeg_finish_decompress (&info);
        jpeg_destroy_decompress (&info);

        auto image = sxAdopt (decodeImage (jpeg.data(), (int) jpeg.size(), nullptr));
        ASSERT_NE (image, nullptr);
        ASSERT_EQ (image->width, w);
        ASSERT_EQ (image->height, h);
        // The comparison is exact, and it stops at the first wrong pixel instead of reporting
        // thousands. The pixel's position follows from the index: 100 is column 10 of row 2, as 2
        // * 45 + 10.
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ (image->pixels[i], argb (255, rgb[(size_t) i * 3], rgb[(size_t) i * 3 + 1], rgb[(size_t) i * 3 + 2]))
                << "pixel " << i;
    }
}
