#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

/* JPEG fixtures made through libjpeg itself, for the kinds the framework's
   writer can't make: CMYK and YCCK (with the Adobe marker libjpeg writes for
   them) and arithmetic coding. */
namespace coretest
{
    /** How a fixture is stored. */
    struct JpegKind
    {
        J_COLOR_SPACE input = JCS_RGB;     ///< what the samples hold: JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
        J_COLOR_SPACE stored = JCS_YCbCr;  ///< the file's colour space
        bool arithmetic = false;           ///< arithmetic instead of Huffman coding
        bool adobeMarker = true;           ///< the Adobe marker libjpeg writes for CMYK and YCCK
        int quality = 95;
    };

    /** The JPEG of w x h pixels; samples are interleaved row by row with as many
        bytes a pixel as the input colour space has components. */
    inline std::vector<std::uint8_t> jpegWithLibjpeg (int w, int h, const std::vector<std::uint8_t>& samples, const JpegKind& kind)
    {
        jpeg_compress_struct info {};
        jpeg_error_mgr errors {};
        info.err = jpeg_std_error (&errors);
        jpeg_create_compress (&info);

        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest (&info, &buffer, &size);

        info.image_width = (JDIMENSION) w;
        info.image_height = (JDIMENSION) h;
        info.in_color_space = kind.input;
        info.input_components = kind.input == JCS_CMYK ? 4 : (kind.input == JCS_GRAYSCALE ? 1 : 3);
        jpeg_set_defaults (&info);
        jpeg_set_colorspace (&info, kind.stored);
        jpeg_set_quality (&info, kind.quality, TRUE);
        info.arith_code = kind.arithmetic ? TRUE : FALSE;
        if (! kind.adobeMarker)
            info.write_Adobe_marker = FALSE;

        jpeg_start_compress (&info, TRUE);
        const std::size_t rowBytes = (std::size_t) w * (std::size_t) info.input_components;
        while (info.next_scanline < info.image_height)
        {
            auto* row = const_cast<JSAMPROW> (samples.data() + info.next_scanline * rowBytes);
            jpeg_write_scanlines (&info, &row, 1);
        }
        jpeg_finish_compress (&info);
        jpeg_destroy_compress (&info);

        std::vector<std::uint8_t> out (buffer, buffer + size);
        std::free (buffer);
        return out;
    }
}
