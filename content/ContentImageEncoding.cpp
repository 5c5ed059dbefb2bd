/*
 * Encodes pixel buffers in memory, as PNG through libpng and as JPEG through JUCE. Both PNG
 * functions end in one shared row writer, and the grey JPEG function widens its picture to RGBA
 * and calls the colour one. A failed encoding gives an empty block with no message, so callers
 * have to test for that.
 */
#include "content/ContentImageEncoding.h"

#include <juce_graphics/juce_graphics.h>

#include <png.h>

#include <csetjmp>
#include <vector>

namespace
{
    // Libpng calls this repeatedly with pieces of the file; the io pointer is the block registered
    // in writePng.
    void appendToBlock (png_structp png, png_bytep data, png_size_t length)
    {
        auto* block = static_cast<juce::MemoryBlock*> (png_get_io_ptr (png));
        block->append (data, length);
    }

    // Memory needs no flushing, but a null flush function would make libpng fall back on its own,
    // which expects a C file.
    void flushNothing (png_structp) {}

    // Libpng requires that an error handler does not return, so this jumps back to the setjmp in
    // writePng.
    void stopOnError (png_structp png, png_const_charp)
    {
        png_longjmp (png, 1);
    }

    // Replaces libpng's default handler, which prints to the error stream.
    void ignoreWarning (png_structp, png_const_charp) {}

    /** Writes rows of `channels` bytes per pixel with the PNG colour type. */
    juce::MemoryBlock writePng (const std::uint8_t* pixels, int width, int height, int channels, int colourType)
    {
        juce::MemoryBlock block;
        if (width <= 0 || height <= 0 || pixels == nullptr)
            return block;

        png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, stopOnError, ignoreWarning);
        if (png == nullptr)
            return block;
        png_infop info = png_create_info_struct (png);
        if (info == nullptr)
        {
            png_destroy_write_struct (&png, nullptr);
            return block;
        }

        // Created before the setjmp, so that a jump back does not skip its destructor. Rows are
        // packed without padding: at width 100 with 4 channels, row 3 starts at byte 1200. The
        // cast is there because libpng takes non-const row pointers.
        std::vector<png_bytep> rows ((size_t) height);
        for (int y = 0; y < height; ++y)
            rows[(size_t) y] = const_cast<png_bytep> (pixels + (size_t) y * (size_t) width * (size_t) channels);

        // Errors in the calls below land here. Whatever was already appended is discarded by
        // returning a fresh empty block.
        if (setjmp (png_jmpbuf (png)))
        {
            png_destroy_write_struct (&png, &info);
            return {};
        }

        // The output must be set before the header is written, as png_write_info already sends
        // bytes.
        png_set_write_fn (png, &block, appendToBlock, flushNothing);
        png_set_compression_level (png, 6);
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, colourType,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info (png, info);
        png_write_image (png, rows.data());
        png_write_end (png, nullptr);
        png_destroy_write_struct (&png, &info);
        return block;
    }
}

namespace ContentImageEncoding
{
    juce::MemoryBlock pngGrey (const GreyPixels& picture)
    {
        return writePng (picture.data.data(), picture.width, picture.height, 1, PNG_COLOR_TYPE_GRAY);
    }

    juce::MemoryBlock pngRgba (const RgbaPixels& picture, bool withAlpha)
    {
        if (withAlpha)
            return writePng (picture.data.data(), picture.width, picture.height, 4, PNG_COLOR_TYPE_RGBA);

        // Packs four bytes per pixel into three and leaves alpha out: pixel 2 moves from bytes 8
        // to 10 to bytes 6 to 8.
        std::vector<std::uint8_t> rgb ((size_t) picture.width * (size_t) picture.height * 3);
        for (size_t i = 0, n = (size_t) picture.width * (size_t) picture.height; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[i * 3 + (size_t) c] = picture.data[i * 4 + (size_t) c];
        return writePng (rgb.data(), picture.width, picture.height, 3, PNG_COLOR_TYPE_RGB);
    }

    juce::MemoryBlock jpeg (const RgbaPixels& picture, float quality)
    {
        if (picture.width <= 0 || picture.height <= 0)
            return {};
        // Not cleared on creation, because the loop sets every pixel. Alpha is ignored rather than
        // blended, so transparent pixels show their stored colour.
        juce::Image image (juce::Image::RGB, picture.width, picture.height, false, juce::SoftwareImageType());
        {
            juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                {
                    const auto* s = picture.pixel (x, y);
                    bits.setPixelColour (x, y, juce::Colour (s[0], s[1], s[2]));
                }
        }
        juce::MemoryOutputStream out;
        juce::JPEGImageFormat format;
        format.setQuality (quality);
        // Checked so that a partly written stream is never returned as a picture.
        if (! format.writeImageToStream (image, out))
            return {};
        return out.getMemoryBlock();
    }

    // Takes the colour path with three equal channels and full alpha.
    juce::MemoryBlock jpegGrey (const GreyPixels& picture, float quality)
    {
        RgbaPixels rgba (picture.width, picture.height);
        for (size_t i = 0; i < picture.data.size(); ++i)
        {
            rgba.data[i * 4] = rgba.data[i * 4 + 1] = rgba.data[i * 4 + 2] = picture.data[i];
            rgba.data[i * 4 + 3] = 255;
        }
        return jpeg (rgba, quality);
    }
}
