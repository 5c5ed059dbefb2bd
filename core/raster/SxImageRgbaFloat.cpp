/*
 * Allocates, clears and copies images of four floats per pixel. Allocation runs down one path:
 * createCopyOf calls createBlank, which calls tryCreateBlank and turns its null into
 * std::bad_alloc. getPixelCount guards clear and copyRectFrom, because it is 0 for an image
 * without a buffer as well as for one without area.
 */
#include "core/raster/SxImageRgbaFloat.h"

#include "core/system/NumericConversions.h"
#include "core/raster/PixelBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace
{
    using NumericConversions::floorToLong;
    using NumericConversions::truncToLong;
}

//==============================================================================
SxImageRgbaFloat::SxImageRgbaFloat() noexcept = default;

SxImageRgbaFloat::~SxImageRgbaFloat()
{
    // An owned buffer must come from the malloc family, since it is released with std::free;
    // borrowed pixels are left to their owner.
    if (ownsPixels)
        std::free (pixels);
    pixels = nullptr;
}

SxImageRgbaFloat* SxImageRgbaFloat::createEmpty()
{
    return new SxImageRgbaFloat();
}

SxImageRgbaFloat* SxImageRgbaFloat::tryCreateBlank (int w, int h) noexcept
{
    // The nothrow new matters here: an exception leaving this noexcept function would end the
    // program.
    auto* image = PixelBuffers::tryCreateBlank<SxImageRgbaFloat> (w, h, [] { return new (std::nothrow) SxImageRgbaFloat(); });
    if (image != nullptr)
        image->ownsPixels = true;
    return image;
}

SxImageRgbaFloat* SxImageRgbaFloat::createBlank (int w, int h)
{
    if (auto* image = tryCreateBlank (w, h))
        return image;
    throw std::bad_alloc();
}

SxImageRgbaFloat* SxImageRgbaFloat::createCopyOf (const SxImageRgbaFloat& other)
{
    // Negative sides become 0, because createBlank throws for them.
    auto* image = createBlank (std::max (other.width, 0), std::max (other.height, 0));
    image->copyPixelsFrom (other);
    return image;
}

SxImageRgbaFloat* SxImageRgbaFloat::clone() const
{
    return createCopyOf (*this);
}

std::size_t SxImageRgbaFloat::getPixelCount() const noexcept
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return 0;
    return (std::size_t) width * (std::size_t) height;
}

//==============================================================================
void SxImageRgbaFloat::copyPixelsFrom (const SxImageRgbaFloat& other) noexcept
{
    PixelBuffers::copyOverlap (*this, other);
}

void SxImageRgbaFloat::clear() noexcept
{
    if (const std::size_t n = getPixelCount())
        std::fill (pixels, pixels + n, FloatPixel {});
}

void SxImageRgbaFloat::copyRectFrom (const SxImageRgbaFloat& source, const PixelRect& rect, juce::Point<float> point) noexcept
{
    if (getPixelCount() == 0 || source.getPixelCount() == 0)
        return;

    // Columns: source x from truncate(left) while x <= right lands at px + x - truncate(left);
    // the run is limited once to both images.
    const long long left = truncToLong (rect.left);
    // Distance from a source column to its destination column. With left 2 and point.x -3 it is
    // -5, so firstCol is max(2, 0, 5) = 5, which lands in column 0.
    const long long shiftX = truncToLong (point.x) - left;
    const long long firstCol = std::max ({ left, 0LL, -shiftX });
    const long long lastCol = std::min ({ floorToLong (rect.right), (long long) source.width - 1,
                                          (long long) width - 1 - shiftX });
    if (lastCol < firstCol)
        return;

    const long long firstRow = std::max (truncToLong (rect.top), 0LL);
    const long long lastRow = std::min (floorToLong (rect.bottom), (long long) source.height - 1);
    if (lastRow < firstRow)
        return;

    const std::size_t count = (std::size_t) (lastCol - firstCol + 1);
    const auto copyRow = [&] (long long y)
    {
        // Rows are truncated one at a time after the float sum, so two can meet: with top 0.5 and
        // point.y 0, rows 0 and 1 both give 0 and the one copied last stays.
        const long long dy = truncToLong ((double) ((float) y - rect.top + point.y));
        if (dy < 0 || dy >= height)
            return;
        // memmove, as the two runs overlap when a row is shifted sideways within one image.
        std::memmove (getRow ((int) dy) + (firstCol + shiftX), source.getRow ((int) y) + firstCol,
                      count * sizeof (FloatPixel));
    };

    // Within one image, rows moving down are copied bottom first so that no source
    // row is overwritten before it is read.
    if (&source == this && point.y > rect.top)
        for (long long y = lastRow; y >= firstRow; --y)
            copyRow (y);
    else
        for (long long y = firstRow; y <= lastRow; ++y)
            copyRow (y);
}
