/*
 * Moves rows, columns and single pixels between images and plain buffers, and turns an optional
 * rectangle into pixel bounds. Image rows lie back to back, so a column is walked in steps of one
 * width. Row access and column writes check the position once and then copy, while column reads
 * and single pixels go through the image's getPixel and setPixel.
 */
#include "imaging/PixelHelpers.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <cstring>

void getRow (const SxImageRgbaBytes& image, void* destination, int y) noexcept
{
    // Tested before the cast below, which would turn a negative width into a huge size. The buffer
    // then stays as it was, whereas an image with a width but no pixels gives zeros.
    if (image.width <= 0)
        return;
    const std::size_t bytes = (std::size_t) image.width * 4;
    if (image.pixels == nullptr || y < 0 || y >= image.height)
        std::memset (destination, 0, bytes);
    else
        std::memcpy (destination, getImageRow (image, y), bytes);
}

void setRow (SxImageRgbaBytes& image, const void* source, int y) noexcept
{
    if (image.pixels == nullptr || image.width <= 0 || y < 0 || y >= image.height)
        return;
    std::memcpy (getImageRow (image, y), source, (std::size_t) image.width * 4);
}

void getRow (const SxImageAlphaByte& image, void* destination, int y) noexcept
{
    if (image.width <= 0)
        return;
    const std::size_t bytes = (std::size_t) image.width;
    if (image.pixels == nullptr || y < 0 || y >= image.height)
        std::memset (destination, 0, bytes);
    else
        std::memcpy (destination, image.pixels + (std::size_t) y * bytes, bytes);
}

void setRow (SxImageAlphaByte& image, const void* source, int y) noexcept
{
    if (image.pixels == nullptr || image.width <= 0 || y < 0 || y >= image.height)
        return;
    std::memcpy (image.pixels + (std::size_t) y * (std::size_t) image.width, source, (std::size_t) image.width);
}

void getColumn (const SxImageRgbaBytes& image, std::uint32_t* destination, int x) noexcept
{
    for (int i = 0; i < image.height; ++i)
        destination[i] = image.getPixel (x, i);
}

void setColumn (SxImageRgbaBytes& image, const std::uint32_t* source, int x) noexcept
{
    if (image.pixels == nullptr || x < 0 || x >= image.width)
        return;
    std::uint32_t* p = image.pixels + x;
    for (int i = 0; i < image.height; ++i, p += image.width)
        *p = source[i];
}

void getPixelBytes (const SxImageRgbaBytes& image, std::uint8_t* destination, int x, int y) noexcept
{
    const std::uint32_t w = image.getPixel (x, y);
    // Shifting puts the low byte first on a host of any byte order: 0x40302010 gives 0x10, 0x20,
    // 0x30, 0x40.
    destination[0] = (std::uint8_t) (w & 0xffu);
    destination[1] = (std::uint8_t) ((w >> 8) & 0xffu);
    destination[2] = (std::uint8_t) ((w >> 16) & 0xffu);
    destination[3] = (std::uint8_t) (w >> 24);
}

void setPixelFromWord (SxImageRgbaBytes& image, const std::uint32_t* word, int x, int y) noexcept
{
    image.setPixel (*word, x, y);
}

PixelSpan clippedRectSpan (const std::optional<PixelRect>& rect, int width, int height) noexcept
{
    const PixelRect whole = PixelRect::ofSize (width, height);
    PixelRect area = rect.has_value() ? *rect : whole;
    // Clips a local copy, so the caller's rectangle is unchanged. levelsAlpha calls covered()
    // without this step and tests for an empty span instead.
    area.clipTo (whole);
    return PixelSpan::covered (area, width, height);
}
