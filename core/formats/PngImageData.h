#pragma once

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/* The image data of an 8-bit RGBA PNG (the contents of its IDAT chunks), made on
   every processor: each run of rows is filtered and deflated on its own, and the
   runs join into one zlib stream (each ends on a byte boundary, the last one
   closes the stream). The runs have a fixed size, so the bytes are the same
   whatever the number of processors. Each row takes the filter whose output
   has the smallest sum of magnitudes, as libpng chooses. */
namespace PngImageData
{
    /** The IDAT chunks' contents in order; empty when out of memory. */
    std::vector<std::vector<std::uint8_t>> encode (const SxImageRgbaBytes& image, int compressionLevel);

    /** One row of packed words as R, G, B, A bytes (width * 4 of them). */
    void rgbaRow (const std::uint32_t* words, int width, std::uint8_t* out) noexcept;

    /** Rows in each separately deflated run for an image of this width. */
    int rowsPerRun (int width) noexcept;
}
