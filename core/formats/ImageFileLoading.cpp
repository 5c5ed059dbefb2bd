/*
 * Loads photos from files, memory or streams into straight-alpha colour images, or returns null.
 * loadImageFile sends TIFF names to libtiff and reads other files into memory, where
 * decodeImageBytes picks the JPEG or PNG decoder by the first bytes. Each decoder checks the
 * stated size before it creates the image and gives back what it holds on failure. Only
 * loadImageFile applies the EXIF orientation, so pictures decoded from memory keep their stored
 * direction. The caller gets a reference that it has to release.
 */
#include "core/formats/ImageFileLoading.h"

#include "core/formats/JpegExifReader.h"
#include "core/system/NumericConversions.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "platform/StoredFileReading.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

namespace
{
bool nameEndsWith (const juce::String& name, const char* a, const char* b)
{
    return name.endsWithIgnoreCase (a) || name.endsWithIgnoreCase (b);
}

// The sides are tested before the product, so the 64-bit multiplication can't overflow.
bool sizeIsAcceptable (long long width, long long height)
{
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF
        && width * height <= maxDecodedPixels;
}

// Returning 1 tells libtiff that the message is dealt with; 0 would pass it on to the process-wide
// handler.
int quietTiffHandler (TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

//==============================================================================
// JPEG through libjpeg. Its error handler must not return, so fatal errors jump
// back here; the premature-end warning (libjpeg would pad the rest with grey)
// counts as a failure too.
struct JpegErrorManager
{
    // Has to stay the first member: libjpeg keeps a pointer to this part only, and the handlers
    // below cast it back to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool truncated;
};

void jpegErrorExit (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrorManager*> (info->err)->jump, 1);
}

// Negative levels are warnings, the others trace messages. Warnings besides the premature end are
// dropped, so a picture that libjpeg can recover is still delivered.
void jpegEmitMessage (j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrorManager*> (info->err)->truncated = true;
}

// Replaces libjpeg's default, which prints to the standard error output.
void jpegOutputMessage (j_common_ptr) {}

/** A row of C, M, Y, K samples as opaque colour words: each colour is
    (255 - ink) x (255 - K) / 255. Files with the Adobe marker store every sample
    inverted (255 - ink), as Adobe's applications write them. */
void cmykRowToRgba (const uint8_t* src, uint32_t* dest, int width, bool inverted)
{
    using NumericConversions::div255Round;
    for (int x = 0; x < width; ++x, src += 4)
    {
        // Exclusive-or with 255 is 255 - x, so both storage forms end up as "255 - ink". A plain
        // sample of ink 0 with K 128 gives 255 x 127 / 255 = 127; inverted samples are already in
        // that form.
        const int flip = inverted ? 0 : 255;
        const int c = src[0] ^ flip, m = src[1] ^ flip, yellow = src[2] ^ flip, k = src[3] ^ flip;
        const uint32_t r = (uint32_t) div255Round (c * k), g = (uint32_t) div255Round (m * k), b = (uint32_t) div255Round (yellow * k);
        dest[x] = 0xFFu | (r << 8) | (g << 16) | (b << 24);
    }
}

SxImageRgbaBytes* decodeJpegBytes (const uint8_t* data, size_t size)
{
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    std::memset (&info, 0, sizeof (info));
    info.err = jpeg_std_error (&errors.pub);
    errors.pub.error_exit = jpegErrorExit;
    errors.pub.emit_message = jpegEmitMessage;
    errors.pub.output_message = jpegOutputMessage;
    errors.truncated = false;

    // Assigned after setjmp and read after the jump back; without volatile its value would be
    // indeterminate there.
    SxImageRgbaBytes* volatile image = nullptr;

    // Set before the first libjpeg call that can fail. Later failures, including the checks made
    // here through jpegErrorExit, arrive in this branch, which is the one place that cleans up.
    // The zeroed info lets jpeg_destroy_decompress cope with a failure during creation.
    if (setjmp (errors.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        if (image != nullptr)
            image->release();
        return nullptr;
    }

    jpeg_create_decompress (&info);
    info.mem->max_memory_to_use = 1L << 30;
    jpeg_mem_src (&info, data, (unsigned long) size);
    jpeg_read_header (&info, TRUE);

    // Checked before jpeg_start_decompress, which may allocate working memory in proportion to the
    // stated size.
    if (! sizeIsAcceptable (info.image_width, info.image_height))
        jpegErrorExit ((j_common_ptr) &info);

    // Photos from print workflows are CMYK or YCCK: libjpeg gives them as CMYK,
    // which is turned into RGB here.
    const bool isCmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool invertedCmyk = isCmyk && info.saw_Adobe_marker;
    // Colour photos are decoded straight into the image's rows: libjpeg-turbo's
    // alpha-first layout is the image's byte order with alpha 255.
    const int components = 4;
    info.out_color_space = isCmyk ? JCS_CMYK : JCS_EXT_ARGB;
    jpeg_start_decompress (&info);
    const int width = (int) info.output_width, height = (int) info.output_height;
    // Rows are written straight into the image at 4 bytes per pixel, so another component count or
    // an output size that differs from the allocation would write outside it.
    if (info.output_components != components || ! sizeIsAcceptable (width, height))
        jpegErrorExit ((j_common_ptr) &info);

    image = SxImageRgbaBytes::tryCreateBlank (width, height);
    if (image == nullptr)
        jpegErrorExit ((j_common_ptr) &info);

    if (isCmyk)
    {
        // The row belongs to libjpeg's image pool, which goes away with the decompressor, so the
        // failure branch has nothing more to free.
        JSAMPARRAY row = (*info.mem->alloc_sarray) ((j_common_ptr) &info, JPOOL_IMAGE, (JDIMENSION) width * 4, 1);
        while (info.output_scanline < info.output_height)
        {
            const int y = (int) info.output_scanline;
            if (jpeg_read_scanlines (&info, row, 1) != 1 || errors.truncated)
                jpegErrorExit ((j_common_ptr) &info);
            cmykRowToRgba (row[0], image->pixels + (size_t) y * (size_t) width, width, invertedCmyk);
        }
    }
    else
    {
        constexpr int kRowsPerRead = 16;
        JSAMPROW rows[kRowsPerRead];
        while (info.output_scanline < info.output_height)
        {
            const int y = (int) info.output_scanline;
            // The last group can be smaller: with 100 rows and y = 96 only 4 pointers are set.
            // libjpeg may also deliver fewer rows than asked; output_scanline counts the real
            // ones, and the next round starts there.
            const int count = std::min (kRowsPerRead, height - y);
            for (int k = 0; k < count; ++k)
                rows[k] = reinterpret_cast<JSAMPROW> (image->pixels + (size_t) (y + k) * (size_t) width);
            if (jpeg_read_scanlines (&info, rows, (JDIMENSION) count) < 1 || errors.truncated)
                jpegErrorExit ((j_common_ptr) &info);
        }
    }
    jpeg_finish_decompress (&info);
    // Finishing reads on to the end marker and can raise the premature-end warning itself, so the
    // flag is tested once more.
    if (errors.truncated)
        jpegErrorExit ((j_common_ptr) &info);
    jpeg_destroy_decompress (&info);
    return image;
}

//==============================================================================
// PNG through libpng's simplified interface, which handles its own errors and
// delivers straight (not premultiplied) 8-bit RGBA of every PNG colour type.
SxImageRgbaBytes* decodePngBytes (const uint8_t* data, size_t size)
{
    png_image png;
    std::memset (&png, 0, sizeof (png));
    png.version = PNG_IMAGE_VERSION;
    if (! png_image_begin_read_from_memory (&png, data, size))
        return nullptr;

    // Set after the header is read, because that call fills in the file's own format. The
    // finishing call converts to whatever stands here.
    png.format = PNG_FORMAT_RGBA;
    if (! sizeIsAcceptable (png.width, png.height))
    {
        png_image_free (&png);
        return nullptr;
    }

    SxImageRgbaBytes* image = SxImageRgbaBytes::tryCreateBlank ((int) png.width, (int) png.height);
    if (image == nullptr)
    {
        png_image_free (&png);
        return nullptr;
    }

    // A positive row stride puts the top row first. No background colour is needed as alpha is
    // kept, and no colour map as the format has none. This call also frees libpng's read state, so
    // the successful path has no png_image_free.
    if (! png_image_finish_read (&png, nullptr, image->pixels, (png_int_32) (png.width * 4), nullptr))
    {
        png_image_free (&png);
        image->release();
        return nullptr;
    }

    image->toArgbByteOrder();   // bytes R, G, B, A become A, R, G, B
    return image;
}

SxImageRgbaBytes* decodeImageBytes (const uint8_t* data, size_t size)
{
    // Both signature tests, the longer of which reads 8 bytes, rely on this minimum.
    if (data == nullptr || size < 8)
        return nullptr;
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpegBytes (data, size);
    if (png_sig_cmp (data, 0, 8) == 0)
        return decodePngBytes (data, size);
    return nullptr;
}
} // namespace

//==============================================================================
namespace
{
/** libtiff's options for every read: its messages about damaged files are kept
    to this handle and dropped, and its single allocations are bounded like the
    decoded image. Null when libtiff can't make them. */
TIFFOpenOptions* makeTiffOptions()
{
    // The caller frees the options, which it may do as soon as the file is open.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR (options, quietTiffHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR (options, quietTiffHandler, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc (options, (tmsize_t) (maxDecodedPixels * 4 + 65536));
    return options;
}

/** Reads the first picture of an open TIFF through libtiff's RGBA interface and
    closes it; null when it can't be read. */
SxImageRgbaBytes* readTiffAndClose (TIFF* tiff)
{
    if (tiff == nullptr)
        return nullptr;

    // A missing tag leaves its value 0, which the size check then refuses.
    uint32_t width = 0, height = 0;
    TIFFGetField (tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField (tiff, TIFFTAG_IMAGELENGTH, &height);
    if (! sizeIsAcceptable (width, height))
    {
        TIFFClose (tiff);
        return nullptr;
    }

    auto* raster = static_cast<uint32_t*> (_TIFFmalloc ((tmsize_t) width * (tmsize_t) height * 4));
    if (raster == nullptr)
    {
        TIFFClose (tiff);
        return nullptr;
    }

    SxImageRgbaBytes* image = nullptr;
    // The last argument 0 tells libtiff to carry on after a damaged strip or tile, so a partly
    // readable picture is still returned.
    if (TIFFReadRGBAImage (tiff, width, height, raster, 0) != 0)
    {
        image = SxImageRgbaBytes::tryCreateBlank ((int) width, (int) height);
        if (image != nullptr)
        {
            // The raster arrives bottom row first, with its colours multiplied by alpha
            // (libtiff premultiplies unassociated alpha); our images hold straight colours.
            for (uint32_t y = 0; y < height; ++y)
            {
                // For a height of 3, output row 0 comes from raster row 2 and output row 2 from
                // raster row 0.
                const uint32_t* src = raster + (size_t) (height - 1 - y) * width;
                uint32_t* dest = image->pixels + (size_t) y * width;
                for (uint32_t x = 0; x < width; ++x)
                    dest[x] = PackedArgb::unpremultiplied (PackedArgb::toArgbOrder (src[x]));
            }
        }
    }

    _TIFFfree (raster);
    TIFFClose (tiff);
    return image;
}

/** TIFF bytes in memory as a read-only libtiff client. */
struct TiffMemory
{
    // Borrowed from the caller of decodeTiffImage, hence the close and unmap callbacks that free
    // nothing.
    const uint8_t* data;
    toff_t size;
    toff_t position = 0;

    static tmsize_t read (thandle_t handle, void* dest, tmsize_t count)
    {
        auto& m = *static_cast<TiffMemory*> (handle);
        if (count <= 0 || m.position >= m.size)
            return 0;
        const auto n = (tmsize_t) std::min<toff_t> ((toff_t) count, m.size - m.position);
        std::memcpy (dest, m.data + m.position, (size_t) n);
        m.position += (toff_t) n;
        return n;
    }

    static tmsize_t write (thandle_t, void*, tmsize_t) { return -1; }

    static toff_t seek (thandle_t handle, toff_t offset, int whence)
    {
        auto& m = *static_cast<TiffMemory*> (handle);
        const toff_t base = whence == SEEK_CUR ? m.position : (whence == SEEK_END ? m.size : 0);
        // toff_t is unsigned, so the sum is tested before it is made. A position past the end is
        // accepted; read then returns 0.
        if (offset > std::numeric_limits<toff_t>::max() - base)
            return (toff_t) -1;
        m.position = base + offset;
        return m.position;
    }

    static int close (thandle_t) { return 0; }
    static toff_t sizeOf (thandle_t handle) { return static_cast<TiffMemory*> (handle)->size; }
    /** The bytes are handed over as a mapped file, as libtiff reads files. */
    static int map (thandle_t handle, void** base, toff_t* size)
    {
        auto& m = *static_cast<TiffMemory*> (handle);
        *base = const_cast<uint8_t*> (m.data);
        *size = m.size;
        return 1;
    }

    static void unmap (thandle_t, void*, toff_t) {}
};
} // namespace

SxImageRgbaBytes* loadTiffFile (const juce::File& file)
{
    TIFFOpenOptions* options = makeTiffOptions();
    if (options == nullptr)
        return nullptr;
    // Only a regular file, opened without waiting on it (a named pipe would block).
    const int fd = StoredFileReading::openRegular (file);
    TIFF* tiff = fd >= 0 ? TIFFFdOpenExt (fd, file.getFullPathName().toRawUTF8(), "r", options) : nullptr;
    // An open TIFF owns the descriptor and TIFFClose closes it. After a failed open it is still
    // ours and would leak.
    if (tiff == nullptr && fd >= 0)
        ::close (fd);
    TIFFOpenOptionsFree (options);
    return readTiffAndClose (tiff);
}

SxImageRgbaBytes* decodeTiffImage (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;

    TIFFOpenOptions* options = makeTiffOptions();
    if (options == nullptr)
        return nullptr;
    // libtiff keeps this object's address as its handle, so it has to live until readTiffAndClose
    // has closed the TIFF.
    TiffMemory memory { static_cast<const uint8_t*> (data), (toff_t) size };
    TIFF* tiff = TIFFClientOpenExt ("memory", "r", &memory, TiffMemory::read, TiffMemory::write, TiffMemory::seek,
                                    TiffMemory::close, TiffMemory::sizeOf, TiffMemory::map, TiffMemory::unmap, options);
    TIFFOpenOptionsFree (options);
    return readTiffAndClose (tiff);
}

// Takes over the caller's reference: the result is either the same image, changed in place, or a
// new one after the old was released. Orientation 1 and values outside 2 to 8 change nothing.
SxImageRgbaBytes* applyExifOrientation (SxImageRgbaBytes* image, int orientation)
{
    if (image == nullptr)
        return nullptr;

    // The turned copy is the argument, so it is finished before the source is released here.
    auto replaceBy = [image] (SxImageRgbaBytes* turned)
    {
        image->release();
        return turned;
    };

    switch (orientation)
    {
        case 2: image->flip (true); return image;                       // mirrored left-right
        case 3: return replaceBy (image->rotated180());
        case 4: image->flip (false); return image;                      // mirrored top-bottom
        case 5:                                                          // transposed
        {
            // Turning clockwise and then mirroring left-right swaps x and y. In a 3 x 2 image,
            // pixel (2, 0) moves to (1, 2) and then to (0, 2).
            auto* turned = replaceBy (image->rotated90Clockwise());
            turned->flip (true);
            return turned;
        }
        case 6: return replaceBy (image->rotated90Clockwise());
        case 7:                                                          // transversed
        {
            // Mirroring top-bottom instead gives the other diagonal: in a 3 x 2 image, pixel (0,
            // 0) moves to (1, 0) and then to the bottom right corner (1, 2).
            auto* turned = replaceBy (image->rotated90Clockwise());
            turned->flip (false);
            return turned;
        }
        case 8: return replaceBy (image->rotated90CounterClockwise());
        default: return image;
    }
}

SxImageRgbaBytes* loadImageFile (const juce::File& file)
{
    const juce::String name = file.getFileName();
    if (nameEndsWith (name, "TIF", "TIFF"))
        return loadTiffFile (file);

    juce::MemoryBlock bytes;
    if (StoredFileReading::read (file, kMaxPhotoFileBytes, bytes) != StoredFileReading::Outcome::read)
        return nullptr;

    SxImageRgbaBytes* image = decodeImageBytes (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    if (image == nullptr)
        return nullptr;

    // The name decides here although the decoder went by content, so JPEG bytes under another
    // extension are returned as stored.
    if (nameEndsWith (name, "JPG", "JPEG"))
    {
        JpegExifReader reader;
        reader.resetJpegExifState();
        reader.info.clear();
        reader.readJpegExif (file.getFullPathName().toRawUTF8(), JpegReadMode::MetadataAnyFile);
        image = applyExifOrientation (image, reader.info.orientation);
    }
    return image;
}

juce::String chooseImageFile (const juce::File& startFolder)
{
    juce::FileChooser chooser ("Image Selection", startFolder, "*.jpg;*.jpeg;*.png;*.tiff;*.tif", true);
    if (chooser.browseForFileToOpen())
        return chooser.getResult().getFullPathName();
    return {};
}

SxImageRgbaBytes* chooseAndLoadImageFile()
{
    // A cancelled dialog gives an empty path, so null stands for both "nothing chosen" and "could
    // not be loaded".
    const juce::String path = chooseImageFile();
    if (path.isEmpty())
        return nullptr;
    return loadImageFile (juce::File (path));
}

SxImageRgbaBytes* decodeImage (const void* data, int size, juce::InputStream* stream)
{
    // A stream takes precedence: data and size are then ignored, and the stream is read from its
    // current position to its end.
    if (stream != nullptr)
    {
        juce::MemoryBlock bytes;
        stream->readIntoMemoryBlock (bytes);
        return decodeImageBytes (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }
    if (data == nullptr || size <= 0)
        return nullptr;
    return decodeImageBytes (static_cast<const uint8_t*> (data), (size_t) size);
}

SxImageAlphaByte* decodeAlphaImage (const void* data, int size, juce::InputStream* stream)
{
    // The colour image is only a step on the way to the grey one; a failed decode passes its null
    // on.
    const auto rgba = sxAdopt (decodeImage (data, size, stream));
    return rgba != nullptr ? SxImageAlphaByte::createFromRgbaImage (*rgba) : nullptr;
}
