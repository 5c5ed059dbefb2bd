#pragma once

#include "core/geometry/PixelRect.h"
#include "core/system/SxSmartPtr.h"

#include <cstdint>
#include <optional>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Copy helpers that move a row, a column or one pixel between an image and a
   plain buffer; the Gaussian blur and the block filters read and write their
   lines through them. A buffer must hold a full row (width * 4 bytes, or width
   bytes for alpha images) or a full column (height words). Rows and columns
   outside the image are not touched on writes and read as zeros. */

/** Copies width * 4 bytes of row y into the buffer (zeros for a row outside). */
void getRow (const SxImageRgbaBytes& image, void* destination, int y) noexcept;

/** Copies width * 4 bytes from the buffer into row y (nothing for a row outside). */
void setRow (SxImageRgbaBytes& image, const void* source, int y) noexcept;

/** Copies width bytes of row y into the buffer (zeros for a row outside). */
void getRow (const SxImageAlphaByte& image, void* destination, int y) noexcept;

/** Copies width bytes from the buffer into row y (nothing for a row outside). */
void setRow (SxImageAlphaByte& image, const void* source, int y) noexcept;

/** Element i of the array (height words) becomes pixel (x, i); a column outside
    the image gives zeros. */
void getColumn (const SxImageRgbaBytes& image, std::uint32_t* destination, int x) noexcept;

/** Stores element i of the array (height words) at (x, i) for every row; a
    column outside the image is ignored. */
void setColumn (SxImageRgbaBytes& image, const std::uint32_t* source, int x) noexcept;

/** The four bytes of pixel (x, y) in memory order (A, R, G, B); all zero outside. */
void getPixelBytes (const SxImageRgbaBytes& image, std::uint8_t* destination, int x, int y) noexcept;

/** Stores the word at (x, y); a position outside the image is ignored. */
void setPixelFromWord (SxImageRgbaBytes& image, const std::uint32_t* word, int x, int y) noexcept;

/** The image a filter reads from: source itself, or, when source is also the
    target, a copy of it that holder keeps alive, so the filter never reads pixels
    it has already written. */
template <typename Image>
const Image& readableSource (const Image& source, const Image& target, SxRef<Image>& holder)
{
    if (&source != &target)
        return source;
    holder = sxAdopt (source.clone());
    return *holder;
}

/** readableSource for images held by value (clone() returns the copy itself). */
template <typename Image>
const Image& readableSource (const Image& source, const Image& target, Image& holder)
{
    if (&source != &target)
        return source;
    holder = source.clone();
    return holder;
}

/** True when the image has pixels and a size of at least 1 x 1. */
template <typename Image>
bool isUsable (const Image& image) noexcept
{
    return image.pixels != nullptr && image.width > 0 && image.height > 0;
}

/** True when the two images (of any types) have one width and one height. */
template <typename A, typename B>
bool sameSize (const A& a, const B& b) noexcept
{
    return a.width == b.width && a.height == b.height;
}

/** The pixels of the rectangle clipped to a width x height image (PixelRect::clipTo,
    which holds a rectangle outside the image on its nearest row or column); the
    whole image when there is no rectangle. */
PixelSpan clippedRectSpan (const std::optional<PixelRect>& rect, int width, int height) noexcept;
