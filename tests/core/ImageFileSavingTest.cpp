/*
 * Checks that images saved as PNG, TIFF and JPEG come out with the right pixels, resolution and
 * byte layout, and that a save which cannot succeed reports failure. Tests build an image in
 * memory, pass it to saveImageFile, then either load the file back or read its raw bytes through
 * libtiff, zlib or plain offsets, so that a mistake shared by saver and loader can still show up.
 * The JPEG encoder is also compared byte for byte with a reference encoding made here through
 * libjpeg. The saving tests share a fixture that gives each one its own temporary folder.
 */
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileSaving.h"
#include "core/formats/PngImageData.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <csignal>
#include <cstdint>
#include <set>
#include <cstring>
#include <vector>
#include <sys/resource.h>
#include <tiffio.h>
#include <zlib.h>

namespace
{
    /** A small image with a gradient, some transparency and an odd size. */
    SxRef<SxImageRgbaBytes> sampleImage (int width = 37, int height = 23)
    {
        // With the default size, columns 0 to 17 are opaque and the rest have alpha from 40 in the
        // top row to 128 in the bottom one. In taller images the alpha wraps at 256, so row 54
        // gives 40 + 216 = 256, stored as 0.
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->pixels[(size_t) (y * width + x)] = PackedArgb::fromArgb (
                    (uint8_t) (x < width / 2 ? 255 : 40 + 4 * y), (uint8_t) (x * 6), (uint8_t) (y * 11), 90);
        return image;
    }

    // The folder is made before each test and deleted with its contents afterwards, so tests may
    // reuse file names and count files without seeing each other's output.
    class ImageFileSavingTest : public ::testing::Test
    {
    protected:
        juce::File folder = juce::File::createTempFile ("savetest");
        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }

        juce::MemoryBlock bytesOf (const juce::File& f)
        {
            juce::MemoryBlock block;
            f.loadFileAsData (block);
            return block;
        }
    };

    int bigEndian16 (const uint8_t* p) { return (p[0] << 8) | p[1]; }
    // The first byte is widened to unsigned before the shift; as a plain int, a value of 128 or
    // more shifted by 24 would reach the sign bit.
    uint32_t bigEndian32 (const uint8_t* p) { return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3]; }
}

TEST (ImageFileKindTest, LastExtensionInAnyCaseDecides)
{
    const std::pair<const char*, ImageFileKind> cases[] = {
        { "/tmp/a.jpg", ImageFileKind::jpeg }, { "/tmp/a.JPEG", ImageFileKind::jpeg },
        { "/tmp/a.Png", ImageFileKind::png },  { "/tmp/a.TIF", ImageFileKind::tiff },
        { "/tmp/a.tiff", ImageFileKind::tiff }, { "/tmp/a.png.txt", ImageFileKind::none },
        { "/tmp/jpg", ImageFileKind::none },    { "/tmp/a.jpg.png", ImageFileKind::png },
        { "/tmp/a.gif", ImageFileKind::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (imageFileKindOf (juce::File (c.first)), c.second) << c.first;
}

TEST_F (ImageFileSavingTest, PngAndTiffKeepEveryPixelWithAlphaAndTheResolution)
{
    const SxRef<SxImageRgbaBytes> image = sampleImage();
    ImageSaveOptions options;
    // The two resolutions differ so that swapping the axes, or writing one value twice, fails the
    // checks below.
    options.dotsPerInchX = 300.0f;
    options.dotsPerInchY = 150.0f;

    juce::String error;
    ASSERT_TRUE (saveImageFile (*image, folder.getChildFile ("out.png"), options, &error)) << error;
    ASSERT_TRUE (saveImageFile (*image, folder.getChildFile ("out.TIF"), options, &error)) << error;
    SxRef<SxImageRgbaBytes> back = sxAdopt (loadImageFile (folder.getChildFile ("out.png")));
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->equals (*image));

    const juce::MemoryBlock png = bytesOf (folder.getChildFile ("out.png"));
    const auto* p = static_cast<const uint8_t*> (png.getData());
    int at = -1;
    // The bound keeps byte i + 12, the last one read from the chunk below, inside the file. If the
    // name is never found, at stays -1 and the assertion stops the test before it is used as an
    // offset.
    for (size_t i = 0; at < 0 && i + 13 < png.getSize(); ++i)
        if (std::memcmp (p + i, "pHYs", 4) == 0)
            at = (int) i;
    ASSERT_GT (at, 0);
    // The position found is that of the chunk's type, so X follows at 4, Y at 8 and the unit at
    // 12, where 1 means metre. The values must be rounded, not cut off: 300 / 0.0254 is 11811.02,
    // but 150 / 0.0254 is 5905.51 and has to become 5906.
    EXPECT_EQ (bigEndian32 (p + at + 4), 11811u);   // 300 dpi in pixels per metre
    EXPECT_EQ (bigEndian32 (p + at + 8), 5906u);    // 150 dpi
    EXPECT_EQ (p[at + 12], 1);

    TIFF* tiff = TIFFOpen (folder.getChildFile ("out.TIF").getFullPathName().toRawUTF8(), "r");
    ASSERT_NE (tiff, nullptr);
    float rx = 0, ry = 0;
    uint16_t unit = 0, samples = 0, compression = 0;
    TIFFGetField (tiff, TIFFTAG_XRESOLUTION, &rx);
    TIFFGetField (tiff, TIFFTAG_YRESOLUTION, &ry);
    TIFFGetField (tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField (tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField (tiff, TIFFTAG_COMPRESSION, &compression);
    // The stored samples are the straight R, G, B, A bytes of every pixel.
    std::vector<uint8_t> row ((size_t) TIFFScanlineSize (tiff));
    // For the 37-pixel sample this is 148 bytes, meaning four 8-bit samples stored together per
    // pixel. The indexing below relies on it, so a mismatch has to end the test here.
    ASSERT_EQ (row.size(), (size_t) image->width * 4);
    // Gathering the result in one flag gives a single failure instead of one for each wrong
    // sample.
    bool same = true;
    for (int y = 0; y < image->height; ++y)
    {
        ASSERT_EQ (TIFFReadScanline (tiff, row.data(), (uint32_t) y, 0), 1);
        for (int x = 0; x < image->width; ++x)
        {
            const uint32_t w = image->pixels[(size_t) (y * image->width + x)];
            same = same && row[(size_t) (4 * x)] == PackedArgb::getRed (w) && row[(size_t) (4 * x + 1)] == PackedArgb::getGreen (w)
                        && row[(size_t) (4 * x + 2)] == PackedArgb::getBlue (w) && row[(size_t) (4 * x + 3)] == PackedArgb::getAlpha (w);
        }
    }
    EXPECT_TRUE (same);
    TIFFClose (tiff);
    EXPECT_FLOAT_EQ (rx, 300.0f);
    EXPECT_FLOAT_EQ (ry, 150.0f);
    EXPECT_EQ (unit, RESUNIT_INCH);
    EXPECT_EQ (samples, 4);
    EXPECT_EQ (compression, COMPRESSION_NONE);
}

TEST_F (ImageFileSavingTest, PngOfManySeparatelyCompressedRunsIsOneStreamWithEveryPixel)
{
    // Wide enough for runs of a few hundred rows: three runs, the last one short, over
    // noise, flat areas, gradients and varying alpha, so every filter gets chosen.
    const int width = 4000, height = PngImageData::rowsPerRun (width) * 2 + 17;
    SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
    // The fixed seed makes the noise the same on each run. The state relies on unsigned
    // wrap-around, and the noise is taken from its top byte because the low bits of such a
    // generator repeat after short periods.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            state = state * 1664525u + 1013904223u;
            // Tiles are 500 pixels wide and 40 rows high. For example, x = 1200 and y = 85 give (2
            // + 2) % 4 = 0, a noise tile; band 1 has constant red, and band 3 takes its alpha from
            // the row number.
            const int band = (x / 500 + y / 40) % 4;
            const auto noise = (std::uint8_t) (state >> 24);
            const std::uint8_t r = band == 0 ? noise : band == 1 ? 200 : (std::uint8_t) (x + y);
            image->pixels[(size_t) y * (size_t) width + (size_t) x]
                = PackedArgb::fromArgb ((std::uint8_t) (band == 3 ? y : 255), r, (std::uint8_t) (x / 16), (std::uint8_t) (band * 60));
        }
    const juce::File file = folder.getChildFile ("runs.png");
    juce::String error;
    ASSERT_TRUE (saveImageFile (*image, file, {}, &error)) << error;
    SxRef<SxImageRgbaBytes> back = sxAdopt (loadImageFile (file));
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->equals (*image));

    // The IDAT chunks joined are one zlib stream holding every filtered row.
    const juce::MemoryBlock png = bytesOf (file);
    const auto* p = static_cast<const uint8_t*> (png.getData());
    std::vector<uint8_t> stream;
    int chunks = 0;
    // Chunks start after the 8-byte signature. Each has a 4-byte length, a 4-byte type, the data
    // and a 4-byte checksum, so the step to the next one is 12 plus the length, which counts the
    // data alone.
    for (size_t at = 8; at + 12 <= png.getSize();)
    {
        const uint32_t length = bigEndian32 (p + at);
        if (std::memcmp (p + at + 4, "IDAT", 4) == 0)
        {
            stream.insert (stream.end(), p + at + 8, p + at + 8 + length);
            ++chunks;
        }
        at += 12 + length;
    }
    // One chunk per run is expected: two full runs and the 17 rows left over.
    EXPECT_EQ (chunks, 3);
    // A row is one filter byte plus four bytes per pixel, 16001 in all. The extra byte at the end
    // leaves room for a stream that is one byte too long to show up in the length check.
    std::vector<uint8_t> rows ((size_t) height * ((size_t) width * 4 + 1) + 1);
    uLongf rowsLength = (uLongf) rows.size();
    // Z_OK needs a complete stream with a matching checksum, so runs that were joined wrongly fail
    // here even if each one inflates by itself. The call replaces rowsLength with the size
    // actually produced.
    ASSERT_EQ (uncompress (rows.data(), &rowsLength, stream.data(), (uLong) stream.size()), Z_OK);
    ASSERT_EQ (rowsLength, (uLongf) height * ((uLongf) width * 4 + 1));
    std::set<int> filters;
    for (int y = 0; y < height; ++y)
        filters.insert (rows[(size_t) y * ((size_t) width * 4 + 1)]);
    // The set is ordered, so its last element is the highest filter used. PNG defines types 0 to
    // 4, so this shows both that Paeth (4) occurs and that no row carries an invalid type.
    EXPECT_EQ (*filters.rbegin(), 4);
    EXPECT_GE (filters.size(), 3u) << "the rows take different filters";
}

TEST_F (ImageFileSavingTest, JpegIsTheImageOverWhiteWithItsResolution)
{
    SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (16, 8));
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y)
            image->pixels[y * 16 + x] = x < 8 ? PackedArgb::fromArgb (255, 200, 40, 10)   // opaque orange
                                              : PackedArgb::fromArgb (0, 0, 0, 0);        // transparent
    ImageSaveOptions options;
    options.dotsPerInchX = options.dotsPerInchY = 240.0f;
    const juce::File file = folder.getChildFile ("out.jpeg");
    ASSERT_TRUE (saveImageFile (*image, file, options));

    SxRef<SxImageRgbaBytes> back = sxAdopt (loadImageFile (file));
    ASSERT_NE (back, nullptr);
    // Index 18 is column 2 of row 1 and index 125 is column 13 of row 7. Both lie well away from
    // the edge at column 8, where lossy compression may blend the two halves.
    const uint32_t orange = back->pixels[8 * 2 + 2], white = back->pixels[8 * 16 - 3];
    EXPECT_NEAR (PackedArgb::getRed (orange), 200, 6);
    EXPECT_NEAR (PackedArgb::getGreen (orange), 40, 6);
    // The source pixels here are transparent black, so dropping the alpha without blending would
    // give black instead of white.
    EXPECT_EQ (PackedArgb::getAlpha (white), 255);
    EXPECT_GE (PackedArgb::getRed (white), 250);
    EXPECT_GE (PackedArgb::getBlue (white), 250);

    const juce::MemoryBlock jpeg = bytesOf (file);
    const auto* p = static_cast<const uint8_t*> (jpeg.getData());
    // The start marker, the segment marker and the segment length take two bytes each, which puts
    // the identifier at 6. After its closing zero and two version bytes come the unit at 13 and
    // the two densities at 14 and 16.
    ASSERT_EQ (std::memcmp (p + 6, "JFIF", 4), 0);
    EXPECT_EQ (p[13], 1);                      // dots per inch
    EXPECT_EQ (bigEndian16 (p + 14), 240);
    EXPECT_EQ (bigEndian16 (p + 16), 240);
}

namespace
{
    /** The JPEG libjpeg makes of the image over white, one row handed over at a time, with
        the settings the saver uses (its quality and a JFIF header with dots per inch). */
    std::vector<uint8_t> jpegRowByRow (const SxImageRgbaBytes& image, const ImageSaveOptions& options)
    {
        jpeg_compress_struct info {};
        jpeg_error_mgr errors {};
        // The error handler has to be in place before the compressor is created, since creation
        // can already report errors through it.
        info.err = jpeg_std_error (&errors);
        jpeg_create_compress (&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest (&info, &buffer, &size);
        info.image_width = (JDIMENSION) image.width;
        info.image_height = (JDIMENSION) image.height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on the input colour space, so that is set first. They also reset the
        // quality and the JFIF fields, so those settings must come after this call.
        jpeg_set_defaults (&info);
        jpeg_set_quality (&info, juce::roundToInt (options.jpegQuality * 100.0f), TRUE);
        info.write_JFIF_header = TRUE;
        info.density_unit = 1;
        info.X_density = (UINT16) juce::roundToInt (options.dotsPerInchX);
        info.Y_density = (UINT16) juce::roundToInt (options.dotsPerInchY);
        jpeg_start_compress (&info, TRUE);
        std::vector<uint8_t> row ((size_t) image.width * 3);
        // The loop has no counter of its own: jpeg_write_scanlines advances next_scanline.
        while (info.next_scanline < info.image_height)
        {
            const uint32_t* words = image.pixels + (size_t) info.next_scanline * (size_t) image.width;
            for (int x = 0; x < image.width; ++x)
            {
                const int a = PackedArgb::getAlpha (words[x]);
                const int channel[3] = { PackedArgb::getRed (words[x]), PackedArgb::getGreen (words[x]), PackedArgb::getBlue (words[x]) };
                // Straight alpha over white, rounded to nearest. Channel 200 at alpha 128 gives
                // (25600 + 127) / 255 = 100, plus 127 is 227. Alpha 0 gives 255, alpha 255 keeps
                // the channel, and the sum never exceeds 255.
                for (int c = 0; c < 3; ++c)
                    row[(size_t) (3 * x + c)] = (uint8_t) ((channel[c] * a + 127) / 255 + 255 - a);
            }
            JSAMPROW rows[1] = { row.data() };
            jpeg_write_scanlines (&info, rows, 1);
        }
        // Finishing flushes the last data and sets the final buffer and size, so neither may be
        // read earlier. The buffer was allocated by libjpeg with malloc, outlives the compressor
        // and has to be freed here.
        jpeg_finish_compress (&info);
        jpeg_destroy_compress (&info);
        std::vector<uint8_t> bytes (buffer, buffer + size);
        std::free (buffer);
        return bytes;
    }
}

TEST_F (ImageFileSavingTest, JpegIsTheSameBytesAsRowByRowEncodingForAnyHeight)
{
    // The saver hands rows over in bands: heights below, at and across a band's end,
    // and a width of one, give the bytes of handing them over one at a time.
    const std::pair<int, int> sizes[] = { { 37, 1 }, { 1, 40 }, { 37, 127 }, { 37, 128 }, { 29, 129 }, { 53, 300 } };
    ImageSaveOptions options;
    options.dotsPerInchX = 300.0f;
    options.dotsPerInchY = 200.0f;
    for (const auto& [w, h] : sizes)
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        const SxRef<SxImageRgbaBytes> image = sampleImage (w, h);
        // Every seventh pixel gets scattered values that wrap at 256, so that many alpha levels
        // pass through the blend. Pixel 7, for example, has alpha 259 - 256 = 3.
        for (int i = 0; i < w * h; i += 7)
            image->pixels[i] = PackedArgb::fromArgb ((uint8_t) (i * 37), (uint8_t) (i * 11), (uint8_t) (i * 3), (uint8_t) (i * 5));
        const juce::File file = folder.getChildFile ("rows.jpg");
        // Without this, a save that wrote nothing could leave the previous size's file to be
        // compared.
        file.deleteFile();
        ASSERT_TRUE (saveImageFile (*image, file, options));
        const juce::MemoryBlock saved = bytesOf (file);
        // Equality holds only while this reference and the saver agree on blending, rounding,
        // quality and header, so a change to one of these in the saver needs the same change in
        // jpegRowByRow.
        const std::vector<uint8_t> expected = jpegRowByRow (*image, options);
        ASSERT_EQ (saved.getSize(), expected.size());
        EXPECT_EQ (std::memcmp (saved.getData(), expected.data(), expected.size()), 0);
    }
}

TEST_F (ImageFileSavingTest, RefusalsAndFailedWritesLeaveTheOldFileAlone)
{
    const juce::File target = folder.getChildFile ("keep.png");
    ASSERT_TRUE (target.replaceWithText ("the old painting"));
    SxRef<SxImageRgbaBytes> empty = sxAdopt (SxImageRgbaBytes::createEmpty());
    juce::String error;

    // Three refusals follow: an image without pixels, an extension with no known format, and a
    // folder that does not exist.
    EXPECT_FALSE (saveImageFile (*empty, target, {}, &error));
    EXPECT_FALSE (error.isEmpty());
    EXPECT_FALSE (saveImageFile (*sampleImage(), folder.getChildFile ("keep.gif"), {}, &error));
    EXPECT_FALSE (saveImageFile (*sampleImage(), folder.getChildFile ("missing/out.png"), {}, &error));

    // A write that fails part-way (the file-size limit stops it) leaves the target as it was
    // and no temporary file behind.
    struct rlimit old {};
    getrlimit (RLIMIT_FSIZE, &old);
    // Going over the file-size limit raises this signal, which by default ends the process. It
    // must be ignored before the limit is lowered, so that the write returns an error instead.
    auto* previous = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again.
    small.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    SxRef<SxImageRgbaBytes> big = sxAdopt (SxImageRgbaBytes::createBlank (300, 300));
    // Noise hardly compresses, so the 360000 bytes of pixels stay far above 4096 in each format
    // and the write is sure to hit the limit.
    juce::Random noise (7);
    for (size_t i = 0; i < 300 * 300; ++i)
        big->pixels[i] = (uint32_t) noise.nextInt();
    for (const char* name : { "keep.png", "keep.jpg", "keep.tiff" })
    {
        const juce::File t = folder.getChildFile (name);
        t.replaceWithText ("the old painting");
        EXPECT_FALSE (saveImageFile (*big, t, {}, &error)) << name;
        EXPECT_EQ (t.loadFileAsString(), "the old painting") << name;
    }
    // The limit applies to the whole process, so it is restored for later tests, and before the
    // signal handler, so that no write can meet the low limit with the fatal default action.
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previous);
    // The three files are the keep targets written in the loop. A leftover temporary file, or a
    // keep.gif from the refused save, would raise the count.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 3);
}
