/*
 * Encodes an image as JPEG, PNG or TIFF into an anonymous memory file, reads the bytes back and
 * hands them to AtomicFileSave, so a failed encoding does not reach the target file. encodeImage
 * is the shared middle step: it checks the input, gives the encoder a duplicate descriptor to use
 * up, and keeps its own for reading the result. libjpeg and libpng report fatal errors by jumping
 * back into the function that called them, which is why the order of set-up in writeJpeg and
 * writePng matters. Reasons for failure travel up in one string, which the public functions copy
 * out only when the caller gave somewhere to put it.
 */
#include "core/formats/ImageFileSaving.h"

#include "core/formats/PngImageData.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/AtomicFileSave.h"
#include "core/system/RowBands.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
    float dotsPerInch (float value) noexcept
    {
        // NaN fails both comparisons and so becomes 72 too, which keeps the later rounding to
        // integers within range.
        return (value >= 1.0f && value <= 1.0e6f) ? value : 72.0f;
    }

    /** One row of the image as R, G, B bytes over opaque white. */
    void rowOverWhite (const uint32_t* words, int width, uint8_t* out) noexcept
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t w = words[x];
            // Blends straight colour with white, rounding the colour part: red 200 at alpha 128
            // gives (25600 + 127) / 255 = 100, plus white 127, makes 227. The colour part is at
            // most a, so the sum cannot pass 255.
            const int a = PackedArgb::getAlpha (w), white = 255 - a;
            out[3 * x + 0] = (uint8_t) ((PackedArgb::getRed (w) * a + 127) / 255 + white);
            out[3 * x + 1] = (uint8_t) ((PackedArgb::getGreen (w) * a + 127) / 255 + white);
            out[3 * x + 2] = (uint8_t) ((PackedArgb::getBlue (w) * a + 127) / 255 + white);
        }
    }

    //==============================================================================
    struct JpegErrorTrap
    {
        // Must stay the first member: jpegErrorExit gets a pointer to the manager and casts it
        // back to the whole trap.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX] = {};
    };

    void jpegErrorExit (j_common_ptr info)
    {
        // libjpeg requires that this handler does not return. The text is formatted into the trap
        // before the jump, because writeJpeg reads it after landing in its setjmp branch.
        auto* trap = reinterpret_cast<JpegErrorTrap*> (info->err);
        (*info->err->format_message) (info, trap->message);
        std::longjmp (trap->jump, 1);
    }

    bool writeJpeg (std::FILE* file, const SxImageRgbaBytes& image, const ImageSaveOptions& options, juce::String& error)
    {
        jpeg_compress_struct info {};
        JpegErrorTrap trap;
        info.err = jpeg_std_error (&trap.manager);
        // Has to follow jpeg_std_error, which fills in a default error_exit that ends the process.
        trap.manager.error_exit = jpegErrorExit;
        // Rows go to the encoder a band at a time, each band turned over white on every
        // processor first: on one thread that turning costs a third of the encode.
        constexpr int kBandRows = 128;
        const int bandRows = std::max (1, std::min (kBandRows, image.height));
        const std::size_t rowBytes = (std::size_t) image.width * 3;
        // The buffers are built before setjmp, so a jump back does not skip their construction or
        // destruction, and they are freed on the normal return.
        std::vector<uint8_t> band (rowBytes * (std::size_t) bandRows);
        std::vector<JSAMPROW> bandPointers ((std::size_t) bandRows);
        for (int r = 0; r < bandRows; ++r)
            bandPointers[(size_t) r] = band.data() + (std::size_t) r * rowBytes;

        // Set before jpeg_create_compress, since that call can already fail. info starts zeroed,
        // so destroying it is valid even if nothing was allocated yet. The FILE stays open in both
        // outcomes and belongs to the caller.
        if (setjmp (trap.jump) != 0)
        {
            jpeg_destroy_compress (&info);
            error = "JPEG: " + juce::String (trap.message);
            return false;
        }
        jpeg_create_compress (&info);
        jpeg_stdio_dest (&info, file);
        info.image_width = (JDIMENSION) image.width;
        info.image_height = (JDIMENSION) image.height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // Needs in_color_space to be set already, and resets quality and density, so those
        // settings must come after it.
        jpeg_set_defaults (&info);
        // The option is a fraction: 0.85 becomes quality 85, and values outside the range are
        // clamped to 1 or 100.
        jpeg_set_quality (&info, juce::jlimit (1, 100, juce::roundToInt (options.jpegQuality * 100.0f)), TRUE);
        info.write_JFIF_header = TRUE;
        info.density_unit = 1;
        // The JFIF field has 16 bits, while dotsPerInch lets values up to a million through, hence
        // the second limit.
        info.X_density = (UINT16) juce::jlimit (1, 65535, juce::roundToInt (dotsPerInch (options.dotsPerInchX)));
        info.Y_density = (UINT16) juce::jlimit (1, 65535, juce::roundToInt (dotsPerInch (options.dotsPerInchY)));
        jpeg_start_compress (&info, TRUE);
        while (info.next_scanline < info.image_height)
        {
            // libjpeg advances next_scanline itself, so it drives the loop: an image of 300 rows
            // goes out as bands of 128, 128 and 44.
            const int first = (int) info.next_scanline;
            const int count = std::min (bandRows, image.height - first);
            // Row r of the band is filled from image row first + r. Each row has its own part of
            // the buffer, so the workers do not overlap, and no libjpeg call is made inside them,
            // so no error jump can start there.
            runRowBands (count, image.width, [&] (int begin, int end)
            {
                for (int r = begin; r < end; ++r)
                    rowOverWhite (image.pixels + (size_t) (first + r) * (size_t) image.width, image.width,
                                  bandPointers[(size_t) r]);
            });
            jpeg_write_scanlines (&info, bandPointers.data(), (JDIMENSION) count);
        }
        // Writes out what is still buffered and can therefore still fail into the setjmp branch
        // above, which then does the destroying.
        jpeg_finish_compress (&info);
        jpeg_destroy_compress (&info);
        return true;
    }

    //==============================================================================
    void pngError (png_structp png, png_const_charp message)
    {
        // The error pointer is the string given to png_create_write_struct, so the message is in
        // writePng's caller before the jump. libpng does not allow this function to return.
        if (auto* error = static_cast<juce::String*> (png_get_error_ptr (png)))
            *error = juce::String ("PNG: ") + message;
        png_longjmp (png, 1);
    }

    // An empty function rather than null, because with null libpng prints warnings itself.
    void pngWarning (png_structp, png_const_charp) {}

    bool writePng (std::FILE* file, const SxImageRgbaBytes& image, const ImageSaveOptions& options, juce::String& error)
    {
        // The image data is filtered and compressed on every processor first; the
        // chunks around it are libpng's. (Made before the error jump is set, so a
        // failed write that jumps back leaves it to be freed on return.)
        const auto chunks = PngImageData::encode (image, 6);
        if (chunks.empty())
            return error = "PNG: out of memory", false;
        png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
        if (png == nullptr)
            return error = "PNG: out of memory", false;
        png_infop info = png_create_info_struct (png);

        // A null info skips setjmp through the short circuit and shares the clean-up. png and info
        // are not changed between setjmp and a possible jump, so their values still hold here. The
        // message from pngError is kept, and the text below fills in only when there is none.
        if (info == nullptr || setjmp (png_jmpbuf (png)) != 0)
        {
            png_destroy_write_struct (&png, &info);
            if (error.isEmpty())
                error = "PNG: out of memory";
            return false;
        }
        png_init_io (png, file);
        png_set_IHDR (png, info, (png_uint_32) image.width, (png_uint_32) image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level (png, 6);
        // PNG stores dots per metre: 300 / 0.0254 is rounded to 11811, and 72 gives 2835.
        png_set_pHYs (png, info, (png_uint_32) juce::roundToInt (dotsPerInch (options.dotsPerInchX) / 0.0254f),
                      (png_uint_32) juce::roundToInt (dotsPerInch (options.dotsPerInchY) / 0.0254f), PNG_RESOLUTION_METER);
        png_write_info (png, info);
        static const png_byte idat[5] = { 'I', 'D', 'A', 'T', 0 }, iend[5] = { 'I', 'E', 'N', 'D', 0 };
        // The chunks are already compressed, so they bypass libpng's row writing; png_write_chunk
        // adds the length, the type and the checksum. Their order is the order of the compressed
        // stream. IEND is written by hand for the same reason.
        for (const auto& chunk : chunks)
            png_write_chunk (png, idat, chunk.data(), chunk.size());
        png_write_chunk (png, iend, nullptr, 0);
        png_destroy_write_struct (&png, &info);
        return true;
    }

    //==============================================================================
    int quietTiff (TIFF*, void*, const char*, const char*, va_list) { return 1; }

    // Takes over fd: TIFFClose closes it after a successful open, and the else branch does so when
    // opening failed. A negative fd, as from a failed dup, is not closed.
    bool writeTiff (int fd, const SxImageRgbaBytes& image, const ImageSaveOptions& options, juce::String& error)
    {
        TIFFOpenOptions* openOptions = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR (openOptions, quietTiff, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR (openOptions, quietTiff, nullptr);
        // The name serves only libtiff's messages; the data goes to fd.
        TIFF* tiff = TIFFFdOpenExt (fd, "image.tif", "w", openOptions);
        TIFFOpenOptionsFree (openOptions);
        bool ok = tiff != nullptr;
        if (ok)
        {
            // Marks the fourth sample as straight alpha, meaning the colours are not multiplied by
            // it.
            const uint16_t extra[1] = { EXTRASAMPLE_UNASSALPHA };
            // TIFFSetField takes variable arguments and reads them by the tag's type, so the casts
            // to the exact widths are needed. The first refusal stops the chain and also keeps the
            // row loop from running.
            ok = TIFFSetField (tiff, TIFFTAG_IMAGEWIDTH, (uint32_t) image.width)
              && TIFFSetField (tiff, TIFFTAG_IMAGELENGTH, (uint32_t) image.height)
              && TIFFSetField (tiff, TIFFTAG_PLANARCONFIG, (uint16_t) PLANARCONFIG_CONTIG)
              && TIFFSetField (tiff, TIFFTAG_PHOTOMETRIC, (uint16_t) PHOTOMETRIC_RGB)
              && TIFFSetField (tiff, TIFFTAG_BITSPERSAMPLE, (uint16_t) 8)
              && TIFFSetField (tiff, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) 4)
              && TIFFSetField (tiff, TIFFTAG_EXTRASAMPLES, (uint16_t) 1, extra)
              && TIFFSetField (tiff, TIFFTAG_COMPRESSION, (uint16_t) COMPRESSION_NONE)
              && TIFFSetField (tiff, TIFFTAG_XRESOLUTION, dotsPerInch (options.dotsPerInchX))
              && TIFFSetField (tiff, TIFFTAG_YRESOLUTION, dotsPerInch (options.dotsPerInchY))
              && TIFFSetField (tiff, TIFFTAG_RESOLUTIONUNIT, (uint16_t) RESUNIT_INCH)
              && TIFFSetField (tiff, TIFFTAG_ROWSPERSTRIP, (uint32_t) 1);
            std::vector<uint8_t> row ((size_t) image.width * 4);
            for (int y = 0; ok && y < image.height; ++y)
            {
                PngImageData::rgbaRow (image.pixels + (size_t) y * (size_t) image.width, image.width, row.data());
                ok = TIFFWriteScanline (tiff, row.data(), (uint32_t) y, 0) == 1;
            }
            // Flushed separately because TIFFClose returns nothing, so an error while writing out
            // the last data would otherwise go unseen.
            ok = ok && TIFFFlush (tiff) == 1;
            TIFFClose (tiff);
        }
        else if (fd >= 0)
            ::close (fd);
        if (! ok)
            error = "TIFF: writing failed";
        return ok;
    }

    /** The whole content of a file descriptor's file, from its start. */
    bool readAll (int fd, std::vector<uint8_t>& bytes)
    {
        // Duplicated descriptors share one file position, so it stands where the encoder left it.
        // Seeking to the end gives the size, and seeking back is needed before reading.
        const off_t size = ::lseek (fd, 0, SEEK_END);
        if (size < 0 || ::lseek (fd, 0, SEEK_SET) != 0)
            return false;
        bytes.resize ((size_t) size);
        size_t done = 0;
        while (done < bytes.size())
        {
            // read may deliver less than asked, so the loop continues from done. An end before the
            // measured size counts as failure, like an error.
            const ssize_t n = ::read (fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += (size_t) n;
        }
        return true;
    }
}

ImageFileKind imageFileKindOf (const juce::File& file)
{
    // The extension includes its dot and is only the last one: "Photo.JPG" is a JPEG, while
    // "scan.png.bak" is none.
    const juce::String extension = file.getFileExtension().toLowerCase();
    if (extension == ".jpg" || extension == ".jpeg")
        return ImageFileKind::jpeg;
    if (extension == ".png")
        return ImageFileKind::png;
    if (extension == ".tif" || extension == ".tiff")
        return ImageFileKind::tiff;
    return ImageFileKind::none;
}

bool saveImageFile (const SxImageRgbaBytes& image, const juce::File& file, const ImageSaveOptions& options,
                    juce::String* error)
{
    // Checked here, although encodeImage also refuses none, so that the message can name the file
    // whose ending was not known.
    const ImageFileKind kind = imageFileKindOf (file);
    if (kind == ImageFileKind::none)
    {
        if (error != nullptr)
            *error = "Unknown image file ending: " + file.getFileName();
        return false;
    }
    return saveImageFileAs (kind, image, file, options, error);
}

namespace
{
    /** The file's bytes in the given format, encoded in memory; false with the reason. */
    bool encodeImage (ImageFileKind kind, const SxImageRgbaBytes& image, const juce::File& file,
                      const ImageSaveOptions& options, std::vector<uint8_t>& bytes, juce::String& reason)
    {
        // Comes first because the encoders cast the sizes to unsigned types and index the pixels
        // without checks of their own.
        if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
            return reason = "Nothing to save: the image is empty", false;
        if (kind == ImageFileKind::none)
            return reason = "Unknown image file kind", false;
        // Tested before the encoding so that a hopeless target does not cost the whole work. A
        // missing parent folder is not created here.
        if (file.isDirectory() || ! file.getParentDirectory().isDirectory())
            return reason = "Cannot write to " + file.getFullPathName(), false;

        // A file that lives only in memory, which lets encoders that want a FILE or a descriptor
        // be used without a temporary file on disk. MFD_CLOEXEC keeps it from programs started
        // meanwhile.
        const int memory = ::memfd_create ("image", MFD_CLOEXEC);
        if (memory < 0)
            return reason = "Cannot encode " + file.getFileName(), false;

        bool ok = false;
        if (kind == ImageFileKind::tiff)
            ok = writeTiff (::dup (memory), image, options, reason);
        else if (const int copy = ::dup (memory); copy >= 0)
        {
            // On success the stream owns copy and fclose closes it; on failure copy is still ours
            // and must be closed by hand.
            std::FILE* out = ::fdopen (copy, "wb");
            if (out == nullptr)
            {
                ::close (copy);
                ::close (memory);
                return reason = "Cannot encode " + file.getFileName(), false;
            }
            ok = kind == ImageFileKind::jpeg ? writeJpeg (out, image, options, reason)
                                             : writePng (out, image, options, reason);
            // The flush and the close stand on the left of && so that they run even after a failed
            // encoder. Both must succeed before readAll, since buffered bytes would otherwise be
            // missing from the result.
            ok = (std::fflush (out) == 0) && ok && std::ferror (out) == 0;
            ok = (std::fclose (out) == 0) && ok;
        }
        ok = ok && readAll (memory, bytes);
        ::close (memory);
        // Covers failures that leave no text of their own, such as a failed dup, flush or read.
        if (! ok && reason.isEmpty())
            reason = "Writing " + file.getFileName() + " failed";
        return ok;
    }
}

// The given kind decides the format and the file's ending is not looked at, so the two may differ.
bool saveImageFileAs (ImageFileKind kind, const SxImageRgbaBytes& image, const juce::File& file,
                      const ImageSaveOptions& options, juce::String* error)
{
    // The encoders write into memory; the one atomic save puts the bytes in place.
    juce::String reason;
    std::vector<uint8_t> bytes;
    bool ok = encodeImage (kind, image, file, options, bytes, reason);
    // Reached with complete bytes only, so a failed encoding leaves a file already at that path as
    // it was.
    if (ok && ! AtomicFileSave::save (file, bytes.data(), bytes.size()))
        ok = false, reason = "Cannot write " + file.getFullPathName();
    if (! ok && error != nullptr)
        *error = reason;
    return ok;
}

// Success is told by the returned file, which is the one saveAsNew reports; an empty File means
// failure. The format comes from the ending of the requested name, and claimed is passed on
// unchanged.
juce::File saveImageFileAsNew (const SxImageRgbaBytes& image, const juce::File& file, const ImageSaveOptions& options,
                               juce::String* error, const AtomicFileSave::Claimed& claimed)
{
    juce::String reason;
    std::vector<uint8_t> bytes;
    const ImageFileKind kind = imageFileKindOf (file);
    juce::File written;
    if (kind == ImageFileKind::none)
        reason = "Unknown image file ending: " + file.getFileName();
    else if (encodeImage (kind, image, file, options, bytes, reason))
    {
        written = AtomicFileSave::saveAsNew (file, bytes.data(), bytes.size(), claimed);
        if (written == juce::File())
            reason = "Cannot write " + file.getFullPathName();
    }
    // The caller's string is written on failure only, so it keeps its old content after a success.
    if (written == juce::File() && error != nullptr)
        *error = reason;
    return written;
}
