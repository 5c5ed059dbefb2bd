/*
 * Implements an 8-bit single-channel image: conversion from and to colour images, point sampling,
 * scaling, region copies, fills, masks, bounds and quarter turns. Pixels lie in one block, row
 * after row with no padding, so a pixel's index is y * width + x. Operations that change the size
 * fill a new buffer first and then pass it to takeOwnership, which frees the old one. Most pixel
 * loops limit their rows and columns once beforehand and then run without bounds checks, relying
 * on getPixelCount to have ruled out an image without a buffer.
 */
#include "core/raster/SxImageAlphaByte.h"

#include "core/raster/ImageSampling.h"
#include "core/system/NumericConversions.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/PixelBuffers.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace
{
    using NumericConversions::truncToInt;
    using NumericConversions::truncToLong;

    // Takes a wide integer so that a position beyond the int range is limited before it is
    // narrowed. The size must be at least 1; with size 10, -3 gives 0 and 12 gives 9.
    inline int clampIndex (long long v, int size) noexcept
    {
        return v < 0 ? 0 : (v >= size ? size - 1 : (int) v);
    }

    /** A position clamped into 0 .. last (NaN gives 0). */
    inline float clampPosition (float v, int last) noexcept
    {
        // Written as a negation because a comparison with NaN is false, which sends NaN down the
        // same path as negative positions.
        if (! (v > 0.0f))
            return 0.0f;
        return v > (float) last ? (float) last : v;
    }

    /** The integer mean of red, green and blue of a colour word. */
    inline std::uint8_t greyOf (std::uint32_t word) noexcept
    {
        // Bytes 10, 20 and 40 give 70 / 3 = 23. Alpha plays no part, so a fully transparent word
        // still yields the mean of its colour bytes.
        return (std::uint8_t) (((unsigned) PackedArgb::getRed (word) + PackedArgb::getGreen (word)
                                + PackedArgb::getBlue (word)) / 3u);
    }

    /** Fills a buffer of the RGBA image's size with the grey mean of its pixels. */
    void fillGreyFromRgba (std::uint8_t* out, const SxImageRgbaBytes& image) noexcept
    {
        // A source without pixels leaves the output untouched, so a freshly zeroed buffer stays
        // black.
        if (out == nullptr || image.pixels == nullptr)
            return;
        const std::size_t n = (std::size_t) image.width * (std::size_t) image.height;
        for (std::size_t i = 0; i < n; ++i)
            out[i] = greyOf (image.pixels[i]);
    }

    /** The rows and columns [first, last] of an inclusive span limited to 0 .. size - 1. */
    struct Range
    {
        long long first = 0, last = -1;
        bool isEmpty() const noexcept { return last < first; }
    };

    inline Range limitRange (long long first, long long last, int size) noexcept
    {
        // With size 10, the span -3 .. 12 becomes 0 .. 9, while 12 .. 15 becomes 12 .. 9, which
        // isEmpty reports. Callers must test for that before computing a count, as last - first +
        // 1 would go negative.
        return { std::max (first, 0LL), std::min (last, (long long) size - 1) };
    }

    /** The two source indices a bilinear sample reads along one axis and the
        8-bit weight (0 .. 255) of the second. */
    struct BilinearTaps
    {
        int first = 0, second = 0, weight = 0;
    };
}

//==============================================================================
SxImageAlphaByte::SxImageAlphaByte() noexcept = default;

SxImageAlphaByte::~SxImageAlphaByte()
{
    freePixelBuffer (pixels);
    pixels = nullptr;
}

std::uint8_t* SxImageAlphaByte::allocatePixelBuffer (int w, int h) noexcept
{
    return PixelBuffers::allocateZeroed<std::uint8_t> (w, h);
}

void SxImageAlphaByte::freePixelBuffer (std::uint8_t* buffer) noexcept
{
    std::free (buffer);
}

// Replaces the buffer and the size together. The buffer must come from the malloc family, since it
// is later freed with std::free, and must hold newWidth x newHeight bytes, which is not checked
// here. Passing the buffer already held changes just the size.
void SxImageAlphaByte::takeOwnership (std::uint8_t* buffer, int newWidth, int newHeight) noexcept
{
    if (buffer != pixels)
        freePixelBuffer (pixels);
    pixels = buffer;
    width = newWidth;
    height = newHeight;
}

std::size_t SxImageAlphaByte::getPixelCount() const noexcept
{
    // The pointer is tested along with the size because an image can have a size but no buffer,
    // for example after takeOwnership with null.
    if (pixels == nullptr || width <= 0 || height <= 0)
        return 0;
    return (std::size_t) width * (std::size_t) height;
}

//==============================================================================
SxImageAlphaByte* SxImageAlphaByte::createEmpty()
{
    return new SxImageAlphaByte();
}

SxImageAlphaByte* SxImageAlphaByte::tryCreateBlank (int w, int h) noexcept
{
    return PixelBuffers::tryCreateBlank<SxImageAlphaByte> (w, h, [] { return new (std::nothrow) SxImageAlphaByte(); });
}

// A negative size throws just as exhausted memory does, since tryCreateBlank answers both with
// null. A zero width or height is accepted and gives an image without a buffer.
SxImageAlphaByte* SxImageAlphaByte::createBlank (int w, int h)
{
    if (auto* image = tryCreateBlank (w, h))
        return image;
    throw std::bad_alloc();
}

SxImageAlphaByte* SxImageAlphaByte::createFromRgbaImage (const SxImageRgbaBytes& source)
{
    auto* image = createBlank (std::max (source.width, 0), std::max (source.height, 0));
    fillGreyFromRgba (image->pixels, source);
    return image;
}

// A null framework image gives an empty image, and a pixel format other than the three handled
// here gives a black one of the same size.
SxImageAlphaByte* SxImageAlphaByte::createFromJuceImage (const juce::Image& source)
{
    if (! source.isValid())
        return createEmpty();

    auto* image = createBlank (source.getWidth(), source.getHeight());
    const auto format = source.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB && format != juce::Image::SingleChannel)
        return image;

    const juce::Image::BitmapData data (source, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image->height; ++y)
    {
        // Lines are fetched through the bitmap and pixels stepped by its stride, because the
        // framework's rows may be padded and its pixels wider than one byte.
        const std::uint8_t* in = data.getLinePointer (y);
        std::uint8_t* out = image->pixels + (std::size_t) y * (std::size_t) image->width;

        for (int x = 0; x < image->width; ++x, in += data.pixelStride)
        {
            if (format == juce::Image::ARGB)
            {
                const auto& p = *reinterpret_cast<const juce::PixelARGB*> (in);
                // The framework stores ARGB pixels premultiplied, so the mean already includes the
                // alpha: white at alpha 128 gives 128 and not 255. This differs from greyOf, which
                // averages straight colours.
                out[x] = p.getAlpha() == 0 ? 0
                                           : (std::uint8_t) (((unsigned) p.getRed() + p.getGreen() + p.getBlue()) / 3u);
            }
            else if (format == juce::Image::RGB)
            {
                const auto& p = *reinterpret_cast<const juce::PixelRGB*> (in);
                out[x] = (std::uint8_t) (((unsigned) p.getRed() + p.getGreen() + p.getBlue()) / 3u);
            }
            else
            {
                out[x] = in[0];
            }
        }
    }
    return image;
}

SxImageAlphaByte* SxImageAlphaByte::clone() const
{
    // A source that has a size but no buffer gives a zeroed clone of that size, because
    // copyPixelsFrom then does nothing.
    auto* image = createBlank (std::max (width, 0), std::max (height, 0));
    image->copyPixelsFrom (*this);
    return image;
}

//==============================================================================
void SxImageAlphaByte::assignFromRgbaImage (const SxImageRgbaBytes& source)
{
    const int w = std::max (source.width, 0);
    const int h = std::max (source.height, 0);
    std::uint8_t* buffer = nullptr;
    if (w > 0 && h > 0)
    {
        // The new buffer is obtained before the old one is let go, so a failed allocation throws
        // with this image unchanged.
        buffer = allocatePixelBuffer (w, h);
        if (buffer == nullptr)
            throw std::bad_alloc();
        fillGreyFromRgba (buffer, source);
    }
    takeOwnership (buffer, w, h);
}

void SxImageAlphaByte::copyAlphaChannel (const SxImageRgbaBytes& source)
{
    const int w = std::max (source.width, 0);
    const int h = std::max (source.height, 0);
    std::uint8_t* buffer = nullptr;
    if (w > 0 && h > 0 && source.pixels != nullptr)
    {
        buffer = allocatePixelBuffer (w, h);
        if (buffer == nullptr)
            throw std::bad_alloc();
        for (std::size_t i = 0, n = (std::size_t) w * (std::size_t) h; i < n; ++i)
            buffer[i] = PackedArgb::getAlpha (source.pixels[i]);
    }
    // An empty source, or one without pixels, resets this image to 0 x 0; assignFromRgbaImage
    // instead keeps the source's size in that case.
    takeOwnership (buffer, buffer != nullptr ? w : 0, buffer != nullptr ? h : 0);
}

juce::Image SxImageAlphaByte::toJuceImage() const
{
    if (getPixelCount() == 0)
        return {};

    // The new image is not cleared, which is fine because the loop writes each of its pixels.
    // Alpha 255 makes premultiplied and straight colours the same, so the grey value can be stored
    // directly.
    juce::Image image (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* in = pixels + (std::size_t) y * (std::size_t) width;
        std::uint8_t* out = data.getLinePointer (y);
        for (int x = 0; x < width; ++x, out += data.pixelStride)
            reinterpret_cast<juce::PixelARGB*> (out)->setARGB (255, in[x], in[x], in[x]);
    }
    return image;
}

//==============================================================================
std::uint8_t SxImageAlphaByte::sampleAt (float x, float y, int mode) const noexcept
{
    if (getPixelCount() == 0)
        return 0;

    const auto at = [this] (int col, int row) noexcept -> int
    {
        return pixels[(std::size_t) row * (std::size_t) width + (std::size_t) col];
    };

    // Mode 0 clamps the position and then truncates it, so x = 2.9 reads column 2 and x = -4 reads
    // column 0.
    if (mode == 0)
    {
        const float cx = clampPosition (x, width - 1);
        const float cy = clampPosition (y, height - 1);
        return (std::uint8_t) at ((int) cx, (int) cy);
    }

    if (mode == 1)
    {
        const float cx = clampPosition (x, width - 1);
        const float cy = clampPosition (y, height - 1);
        const int x0 = (int) cx;
        const int y0 = (int) cy;
        // At the last column or row the second tap repeats the first, so nothing beyond the buffer
        // is read.
        const int x1 = x0 < width - 1 ? x0 + 1 : x0;
        const int y1 = y0 < height - 1 ? y0 + 1 : y0;
        // The fractions become weights from 0 to 255 out of 256. They can't reach 256, because the
        // fraction is below 1.
        const int ex = (int) ((cx - (float) x0) * 256.0f);
        const int ey = (int) ((cy - (float) y0) * 256.0f);

        // Adding 127 before the shift rounds to the nearest value, with exact halves going down.
        // Values 100 and 200 with ex = 64 give (19200 + 12800 + 127) >> 8 = 125. The rows are
        // blended from these rounded results, so the order, columns first, affects the last digit.
        const int top = ((at (x0, y0) * (256 - ex) + at (x1, y0) * ex + 127) >> 8) & 0xff;
        const int bottom = ((at (x0, y1) * (256 - ex) + at (x1, y1) * ex + 127) >> 8) & 0xff;
        return (std::uint8_t) ((top * (256 - ey) + bottom * ey + 127) >> 8);
    }

    // Mode 3 averages areas in drawScaled, but a single point has no area, so here it just reads
    // the truncated position.
    if (mode == 3)
        return (std::uint8_t) at (clampIndex (truncToLong (x), width), clampIndex (truncToLong (y), height));

    // Bicubic over the 4 x 4 neighbourhood, indices clamped into the image.
    const long long xi = truncToLong (x);
    const long long yi = truncToLong (y);
    const float fx = x - (float) xi;
    const float fy = y - (float) yi;
    // The four weights belong to the pixels at xi - 1, xi, xi + 1 and xi + 2 and take their
    // distances from x. For x = 5.25 these are columns 4, 5, 6 and 7 at distances 1.25, 0.25, 0.75
    // and 1.75.
    const float wx[4] = { bicubicWeight (fx + 1.0f), bicubicWeight (fx), bicubicWeight (1.0f - fx), bicubicWeight (2.0f - fx) };
    const float wy[4] = { bicubicWeight (fy + 1.0f), bicubicWeight (fy), bicubicWeight (1.0f - fy), bicubicWeight (2.0f - fy) };

    int cols[4];
    // Clamping repeats the edge pixel: at x = 0.25 the columns -1, 0, 1, 2 are read as 0, 0, 1, 2,
    // each still with its own weight.
    for (int i = 0; i < 4; ++i)
        cols[i] = clampIndex (xi - 1 + i, width);

    float sum = 0.0f;
    for (int j = 0; j < 4; ++j)
    {
        const int row = clampIndex (yi - 1 + j, height);
        float rowSum = 0.0f;
        for (int i = 0; i < 4; ++i)
            rowSum += wx[i] * (float) at (cols[i], row);
        sum += wy[j] * rowSum;
    }

    // Adding 0.5 rounds to nearest, and the clamp keeps a sum outside 0 .. 255 from wrapping
    // around in the byte cast.
    const int v = truncToInt ((double) (sum + 0.5f));
    return (std::uint8_t) std::clamp (v, 0, 255);
}

//==============================================================================
void SxImageAlphaByte::drawScaled (const SxImageAlphaByte& source, const PixelRect& sourceRect,
                                   const PixelRect& destRect, int mode)
{
    // Works on copies, because the other overload truncates the rectangles it is given in place.
    PixelRect src (sourceRect), dst (destRect);
    drawScaled (source, src, dst, mode);
}

// Scales the source rectangle onto the destination rectangle and leaves both truncated to whole
// numbers for the caller, even when nothing is drawn. Modes: 0 nearest, 1 bilinear, 2 bicubic, 3
// area average, 4 a choice between 1 and 3.
void SxImageAlphaByte::drawScaled (const SxImageAlphaByte& source, PixelRect& src, PixelRect& dst, int mode)
{
    for (PixelRect* r : { &src, &dst })
    {
        r->left = std::trunc (r->left);
        r->top = std::trunc (r->top);
        r->right = std::trunc (r->right);
        r->bottom = std::trunc (r->bottom);
    }

    // An extent is right - left, while the drawing loops include the right column and the bottom
    // row. A destination of 0 .. 9 thus has an extent of 9 but covers ten columns, which matters
    // when choosing rectangles.
    const float srcW = src.right - src.left;
    const float srcH = src.bottom - src.top;
    const float dstW = dst.right - dst.left;
    const float dstH = dst.bottom - dst.top;

    // Equal extents: a plain copy, whatever the mode.
    if (truncToLong (srcW) == truncToLong (dstW) && truncToLong (srcH) == truncToLong (dstH))
    {
        copyRegion (source, src, { dst.left, dst.top });
        return;
    }

    // The width alone decides: 100 x 100 onto 200 x 10 is drawn bilinearly although its height
    // shrinks.
    if (mode == 4)
        mode = dstW > srcW ? 1 : 3;
    // Any other mode draws nothing, but equal extents have already been copied above by then.
    if (mode < 0 || mode > 3)
        return;
    if (getPixelCount() == 0 || source.getPixelCount() == 0)
        return;

    // Just the destination is limited here. The scale still comes from the full rectangles, so a
    // partly hidden destination shows the same pixels as it would unclipped.
    const Range cols = limitRange (truncToLong (dst.left), truncToLong (dst.right), width);
    const Range rows = limitRange (truncToLong (dst.top), truncToLong (dst.bottom), height);
    if (cols.isEmpty() || rows.isEmpty())
        return;

    const std::size_t colCount = (std::size_t) (cols.last - cols.first + 1);
    const auto srcRow = [&source] (long long r) noexcept
    {
        return source.pixels + (std::size_t) r * (std::size_t) source.width;
    };

    if (mode == 0)
    {
        // Nearest: product first, then the division; source indices kept inside the source.
        const float dw = (float) std::max (truncToLong (dstW), 1LL);
        // An extent below 1 counts as 1, which avoids a division by zero for a single row or
        // column.
        const float dh = (float) std::max (truncToLong (dstH), 1LL);

        std::vector<int> sourceCols (colCount);
        for (std::size_t i = 0; i < colCount; ++i)
        {
            const float x = (float) (cols.first + (long long) i);
            // The result is truncated, so a tiny rounding shortfall would pick the previous
            // column. With a source extent of 8 and a destination extent of 4, both starting at 0,
            // x = 3 gives 3 * 8 / 4 = 6.
            sourceCols[i] = clampIndex (truncToLong ((x - dst.left) * srcW / dw + src.left), source.width);
        }

        for (long long y = rows.first; y <= rows.last; ++y)
        {
            const int sy = clampIndex (truncToLong (((float) y - dst.top) * srcH / dh + src.top), source.height);
            const std::uint8_t* in = srcRow (sy);
            std::uint8_t* out = pixels + (std::size_t) y * (std::size_t) width + (std::size_t) cols.first;
            for (std::size_t i = 0; i < colCount; ++i)
                out[i] = in[sourceCols[i]];
        }
        return;
    }

    if (mode == 1 || mode == 2)
    {
        const float invW = 1.0f / (float) std::max (truncToLong (dstW), 1LL);
        const float invH = 1.0f / (float) std::max (truncToLong (dstH), 1LL);

        // Source positions depend on the column alone, so they are computed once and reused for
        // each row.
        std::vector<float> sourceX (colCount);
        for (std::size_t i = 0; i < colCount; ++i)
            sourceX[i] = ((float) (cols.first + (long long) i) - dst.left) * srcW * invW + src.left;

        if (mode == 2)
        {
            for (long long y = rows.first; y <= rows.last; ++y)
            {
                const float sy = ((float) y - dst.top) * srcH * invH + src.top;
                std::uint8_t* out = pixels + (std::size_t) y * (std::size_t) width + (std::size_t) cols.first;
                // Bicubic sampling goes through sampleAt for each pixel, so its weights are worked
                // out anew each time; nothing but the positions is shared.
                for (std::size_t i = 0; i < colCount; ++i)
                    out[i] = source.sampleAt (sourceX[i], sy, mode);
            }
            return;
        }

        // Bilinear: sampleAt's mode 1 with the clamped taps and 8-bit weights of each
        // column worked out once per draw and those of each row once per row.
        const auto tapsOf = [] (float p, int size) noexcept
        {
            const float c = clampPosition (p, size - 1);
            const int first = (int) c;
            // With size 10, position 3.5 gives taps 3 and 4 with weight 128, and position 12 is
            // clamped to 9, giving taps 9 and 9 with weight 0.
            return BilinearTaps { first, first < size - 1 ? first + 1 : first, (int) ((c - (float) first) * 256.0f) };
        };

        std::vector<BilinearTaps> columnTaps (colCount);
        for (std::size_t i = 0; i < colCount; ++i)
            columnTaps[i] = tapsOf (sourceX[i], source.width);

        for (long long y = rows.first; y <= rows.last; ++y)
        {
            const BilinearTaps rowTaps = tapsOf (((float) y - dst.top) * srcH * invH + src.top, source.height);
            const std::uint8_t* upper = srcRow (rowTaps.first);
            const std::uint8_t* lower = srcRow (rowTaps.second);
            const int ey = rowTaps.weight;
            std::uint8_t* out = pixels + (std::size_t) y * (std::size_t) width + (std::size_t) cols.first;
            for (std::size_t i = 0; i < colCount; ++i)
            {
                const BilinearTaps& t = columnTaps[i];
                // This arithmetic must stay identical to mode 1 of sampleAt, including the 127 and
                // the order of the two blends, or drawn and sampled values will differ.
                const int top = ((upper[t.first] * (256 - t.weight) + upper[t.second] * t.weight + 127) >> 8) & 0xff;
                const int bottom = ((lower[t.first] * (256 - t.weight) + lower[t.second] * t.weight + 127) >> 8) & 0xff;
                out[i] = (std::uint8_t) ((top * (256 - ey) + bottom * ey + 127) >> 8);
            }
        }
        return;
    }

    // Area average. A zero destination extent counts as 1, so the whole source
    // extent is averaged into that one row or column.
    const float invW = 1.0f / (dstW == 0.0f ? 1.0f : dstW);
    const float invH = 1.0f / (dstH == 0.0f ? 1.0f : dstH);

    // The box of a destination position p: [start, limit) with start = truncate(p0)
    // (not below 0) and limit = min(size, p1).
    struct Box
    {
        long long start;
        float limit;
    };
    const auto boxOf = [] (float p, float origin, float extent, float inv, float start, int size) noexcept
    {
        // With source extent 10 and destination extent 4, position 0 spans 0 to 2.5 and reads
        // columns 0, 1, 2, while position 1 spans 2.5 to 5 and reads columns 2, 3, 4. Column 2
        // counts fully in both boxes, as there is no weighting by partial coverage.
        const float p0 = (p - origin) * extent * inv + start;
        float p1 = (p + 1.0f - origin) * extent * inv + start;
        // A source extent of zero or one running backwards would give an empty box, so it is
        // widened to one pixel.
        if (p0 >= p1)
            p1 = p0 + 1.0f;
        // Limiting the start to 0 and the limit to the source size keeps the summing loops inside
        // the buffer. A box wholly outside the source ends up empty.
        return Box { std::max (truncToLong (p0), 0LL), std::min ((float) size, p1) };
    };

    std::vector<Box> colBoxes (colCount);
    for (std::size_t i = 0; i < colCount; ++i)
        colBoxes[i] = boxOf ((float) (cols.first + (long long) i), dst.left, srcW, invW, src.left, source.width);

    for (long long y = rows.first; y <= rows.last; ++y)
    {
        const Box rowBox = boxOf ((float) y, dst.top, srcH, invH, src.top, source.height);
        std::uint8_t* out = pixels + (std::size_t) y * (std::size_t) width + (std::size_t) cols.first;

        for (std::size_t i = 0; i < colCount; ++i)
        {
            const Box& colBox = colBoxes[i];
            float sum = 0.0f;
            int count = 0;
            for (long long r = rowBox.start; (float) r < rowBox.limit; ++r)
            {
                const std::uint8_t* in = srcRow (r);
                for (long long c = colBox.start; (float) c < colBox.limit; ++c)
                {
                    sum += (float) in[c];
                    ++count;
                }
            }
            // An empty box writes 0, where the other modes would repeat the edge pixel. The mean
            // is truncated: 10 and 11 average to 10.5 and are stored as 10.
            out[i] = count == 0 ? 0 : (std::uint8_t) truncToInt ((double) (sum * (1.0f / (float) count)));
        }
    }
}

void SxImageAlphaByte::resize (int newWidth, int newHeight, int mode)
{
    // The scaled image is created first, so a size that can't be allocated throws before this
    // image is touched.
    SxRef<SxImageAlphaByte> scaled (createBlank (newWidth, newHeight));

    if (mode == 4)
        mode = width < newWidth ? 3 : (width > newWidth ? 1 : 4);

    // Mode 50 skips the drawing, so the image takes its new size with all pixels zero, even when
    // the size stays the same.
    if (mode != 50)
        scaled->drawScaled (*this, PixelRect (0.0f, 0.0f, (float) width, (float) height),
                            PixelRect (0.0f, 0.0f, (float) newWidth, (float) newHeight), mode);

    takeOwnership (scaled->pixels, scaled->width, scaled->height);
    // The buffer now belongs to this image. Without this line the temporary's destructor would
    // free it as well.
    scaled->pixels = nullptr;
}

//==============================================================================
void SxImageAlphaByte::copyPixelsFrom (const SxImageAlphaByte& source) noexcept
{
    // This image keeps its size, and pixels outside the shared top-left part keep their values.
    PixelBuffers::copyOverlap (*this, source);
}

void SxImageAlphaByte::copyRegion (const SxImageAlphaByte& source, const PixelRect& sourceRect,
                                   juce::Point<float> destination) noexcept
{
    PixelRect r (sourceRect);
    copyRegion (source, r, destination);
}

// Copies the rectangle, right and bottom edges included, so that its top-left corner lands on the
// point. The rectangle is left truncated for the caller, even when either image is empty.
void SxImageAlphaByte::copyRegion (const SxImageAlphaByte& source, PixelRect& rect, juce::Point<float> point) noexcept
{
    rect.left = std::trunc (rect.left);
    rect.top = std::trunc (rect.top);
    rect.right = std::trunc (rect.right);
    rect.bottom = std::trunc (rect.bottom);

    if (getPixelCount() == 0 || source.getPixelCount() == 0)
        return;

    // ox and oy lead from source to destination: destination column = source column + ox. A left
    // edge of 10 and a point at 3 give ox = -7.
    const long long ox = truncToLong ((double) (point.x - rect.left));
    const long long oy = truncToLong ((double) (point.y - rect.top));
    const long long px = truncToLong (point.x);
    const long long py = truncToLong (point.y);

    // The end is limited by the rectangle, this image and the source in turn. For a rectangle 10
    // .. 14 placed at 3, a source 13 wide and a destination 100 wide, the last column is min (7,
    // 99, 5) = 5 and the first is max (3, 0, -7) = 3, so source columns 10 .. 12 are copied.
    const long long lastCol = std::min ({ truncToLong ((double) ox + rect.right), (long long) width - 1, ox + source.width - 1 });
    const long long lastRow = std::min ({ truncToLong ((double) oy + rect.bottom), (long long) height - 1, oy + source.height - 1 });
    // The 0 keeps the destination index from going negative, and ox does the same for the source
    // index.
    const long long firstCol = std::max ({ px, 0LL, ox });
    const long long firstRow = std::max ({ py, 0LL, oy });

    // With equal sizes, these limits can all hold only if ox and oy are 0, so the whole image is
    // copied in place. copyPixelsFrom can split a large copy into bands and returns at once when
    // both share one buffer.
    if (source.width == width && source.height == height && firstCol == 0 && firstRow == 0
        && lastCol == width - 1 && lastRow == height - 1 && point.x == 0.0f && point.y == 0.0f)
    {
        copyPixelsFrom (source);
        return;
    }

    if (lastCol < firstCol || lastRow < firstRow)
        return;

    const std::size_t count = (std::size_t) (lastCol - firstCol + 1);
    const auto copyRow = [&] (long long r)
    {
        // memmove is needed because source and destination can overlap within a row when an image
        // is shifted sideways onto itself.
        std::memmove (pixels + (std::size_t) r * (std::size_t) width + (std::size_t) firstCol,
                      source.pixels + (std::size_t) (r - oy) * (std::size_t) source.width + (std::size_t) (firstCol - ox),
                      count);
    };

    // Within one image, rows moving down are copied bottom first so that no source
    // row is overwritten before it is read.
    if (&source == this && oy > 0)
        for (long long r = lastRow; r >= firstRow; --r)
            copyRow (r);
    else
        for (long long r = firstRow; r <= lastRow; ++r)
            copyRow (r);
}

//==============================================================================
void SxImageAlphaByte::clear() noexcept
{
    fill (0);
}

void SxImageAlphaByte::fill (std::uint8_t value) noexcept
{
    if (const std::size_t n = getPixelCount())
        std::memset (pixels, value, n);
}

void SxImageAlphaByte::fillRect (const PixelRect& rect, std::uint8_t value) noexcept
{
    if (getPixelCount() == 0)
        return;

    // Bounds are truncated (not floored) here, then limited to the image once.
    const Range cols = limitRange (truncToLong (rect.left), truncToLong (rect.right), width);
    const Range rows = limitRange (truncToLong (rect.top), truncToLong (rect.bottom), height);
    if (cols.isEmpty() || rows.isEmpty())
        return;

    for (long long y = rows.first; y <= rows.last; ++y)
        std::memset (pixels + (std::size_t) y * (std::size_t) width + (std::size_t) cols.first, value,
                     (std::size_t) (cols.last - cols.first + 1));
}

void SxImageAlphaByte::invert (std::optional<PixelRect> rect) noexcept
{
    if (getPixelCount() == 0)
        return;

    PixelRect area = getPixelRect();
    if (rect)
    {
        // Clips a copy, so a rectangle reaching beyond the image inverts just the part inside it.
        // Without a rectangle the whole image is inverted.
        area = *rect;
        area.clipTo (getPixelRect());
    }

    const PixelSpan span = PixelSpan::covered (area, width, height);
    if (span.isEmpty())
        return;

    for (int y = span.y0; y <= span.y1; ++y)
    {
        std::uint8_t* row = pixels + (std::size_t) y * (std::size_t) width;
        // Applying this twice restores the value, as 255 - (255 - v) = v.
        for (int x = span.x0; x <= span.x1; ++x)
            row[x] = (std::uint8_t) (255 - row[x]);
    }
}

namespace
{
    /** Calls op (value, maskValue) for every value of the rectangle (whole image when
        absent) that lies inside both images. */
    template <typename Op>
    void forEachMasked (SxImageAlphaByte& image, const SxImageAlphaByte& mask, const std::optional<PixelRect>& rect, Op op) noexcept
    {
        if (image.getPixelCount() == 0 || mask.getPixelCount() == 0)
            return;

        const PixelRect area = rect ? *rect : image.getPixelRect();
        // Image and mask are aligned at their top-left corners. Limiting the span to the smaller
        // size means that pixels beyond a smaller mask keep their values; they are not treated as
        // masked with 0.
        const PixelSpan span = PixelSpan::covered (area, std::min (image.width, mask.width), std::min (image.height, mask.height));
        if (span.isEmpty())
            return;

        for (int y = span.y0; y <= span.y1; ++y)
        {
            std::uint8_t* row = image.pixels + (std::size_t) y * (std::size_t) image.width;
            const std::uint8_t* m = mask.pixels + (std::size_t) y * (std::size_t) mask.width;
            for (int x = span.x0; x <= span.x1; ++x)
                row[x] = op (row[x], m[x]);
        }
    }
}

void SxImageAlphaByte::multiplyByMask (const SxImageAlphaByte& mask, std::optional<PixelRect> rect) noexcept
{
    forEachMasked (*this, mask, rect, [] (std::uint8_t v, std::uint8_t m) noexcept
    {
        // A mask of 255 gives a factor of exactly 1 and keeps the value, and 0 clears it. Value
        // 200 under mask 128 gives 100.39, stored as 100.
        return (std::uint8_t) (int) (((float) m / 255.0f) * (float) v);
    });
}

void SxImageAlphaByte::addMask (const SxImageAlphaByte& mask, std::optional<PixelRect> rect) noexcept
{
    forEachMasked (*this, mask, rect, [] (std::uint8_t v, std::uint8_t m) noexcept
    {
        // Moves the value toward 255 by the mask's share of the remaining distance, so the sum
        // can't exceed 255. Value 100 with mask 128 gives 100 + 155 * 128 / 255 = 100 + 77 = 177.
        return (std::uint8_t) (v + ((255 - v) * m) / 255);
    });
}

//==============================================================================
PixelRect SxImageAlphaByte::boundsAbove (std::uint8_t threshold) const noexcept
{
    // Scans the whole image for values strictly greater than the threshold. The returned right and
    // bottom are the last matching column and row, not one past them: a single match at (3, 4)
    // gives 3, 4, 3, 4.
    int minX = width, minY = height, maxX = 0, maxY = 0;
    bool found = false;

    if (getPixelCount() != 0)
    {
        for (int y = 0; y < height; ++y)
        {
            const std::uint8_t* row = pixels + (std::size_t) y * (std::size_t) width;
            for (int x = 0; x < width; ++x)
            {
                if (row[x] > threshold)
                {
                    if (! found)
                    {
                        minX = maxX = x;
                        minY = maxY = y;
                        found = true;
                    }
                    minX = std::min (minX, x);
                    maxX = std::max (maxX, x);
                    minY = std::min (minY, y);
                    maxY = std::max (maxY, y);
                }
            }
        }
    }

    // With no match the rectangle is inside out, left at the width and right at 0, so a caller can
    // tell it from a one-pixel result at the origin.
    if (! found)
        return { (float) width, (float) height, 0.0f, 0.0f };
    return { (float) minX, (float) minY, (float) maxX, (float) maxY };
}

namespace
{
    /** Rebuilds the image into a new buffer of the given size: target (tx, ty) of
        each source (x, y) comes from place (x, y). */
    template <typename Place>
    void rebuildRotated (SxImageAlphaByte& image, int newWidth, int newHeight, Place place)
    {
        // An image without pixels just takes the new size and still has no buffer.
        if (image.getPixelCount() == 0)
        {
            image.takeOwnership (nullptr, std::max (newWidth, 0), std::max (newHeight, 0));
            return;
        }

        // The old image stays intact until the turn is complete, so a failed allocation throws
        // without changing it. A separate target is also needed because writing in place would
        // overwrite pixels not yet read.
        std::uint8_t* buffer = SxImageAlphaByte::allocatePixelBuffer (newWidth, newHeight);
        if (buffer == nullptr)
            throw std::bad_alloc();

        for (int y = 0; y < image.height; ++y)
        {
            const std::uint8_t* row = image.pixels + (std::size_t) y * (std::size_t) image.width;
            for (int x = 0; x < image.width; ++x)
            {
                const auto [tx, ty] = place (x, y);
                // The target index is not checked: place must map each source pixel to its own
                // position inside the new size, or bytes would be written out of range or left at
                // zero.
                buffer[(std::size_t) ty * (std::size_t) newWidth + (std::size_t) tx] = row[x];
            }
        }
        image.takeOwnership (buffer, newWidth, newHeight);
    }
}

// Row y becomes column h - 1 - y. A 4 x 3 image becomes 3 x 4, and its top-left pixel (0, 0) moves
// to (2, 0), the top right.
void SxImageAlphaByte::rotate90Clockwise()
{
    const int w = width, h = height;
    rebuildRotated (*this, h, w, [h] (int x, int y) noexcept { return std::pair<int, int> (h - 1 - y, x); });
}

// Both axes are mirrored and the size stays: in a 4 x 3 image, pixel (0, 0) moves to (3, 2).
void SxImageAlphaByte::rotate180()
{
    const int w = width, h = height;
    rebuildRotated (*this, w, h, [w, h] (int x, int y) noexcept { return std::pair<int, int> (w - 1 - x, h - 1 - y); });
}

// Column x becomes row w - 1 - x, which undoes rotate90Clockwise. In a 4 x 3 image, pixel (0, 0)
// moves to (0, 3), the bottom left.
void SxImageAlphaByte::rotate90CounterClockwise()
{
    const int w = width, h = height;
    rebuildRotated (*this, h, w, [w] (int x, int y) noexcept { return std::pair<int, int> (y, w - 1 - x); });
}

//==============================================================================
void copyAlphaAsGreyRect (SxImageRgbaBytes& destination, const SxImageAlphaByte& source,
                          const PixelRect& rect, juce::Point<float> point) noexcept
{
    if (destination.pixels == nullptr || source.getPixelCount() == 0)
        return;
    // The negated comparison also rejects a NaN edge along with a rectangle whose bottom lies
    // above its top.
    if (! (rect.bottom >= rect.top))
        return;

    // Columns: the same run for every row, limited once to both images.
    const auto columns = CopyColumns::limited (rect, point.x, source.width, destination.width);
    const long long srcX = columns.sourceX, dstX = columns.destinationX, count = columns.count;
    if (count <= 0)
        return;

    // Rows: y runs from truncate(top) while not beyond bottom; rows outside either
    // image are skipped, and the loop starts no earlier than the source's first row.
    const long long firstRow = std::max (truncToLong (rect.top), 0LL);
    for (long long y = firstRow; (float) y <= rect.bottom && y < source.height; ++y)
    {
        // The row is derived from the untruncated top and point: top 2 and point 10 send source
        // row 5 to row 13. A row that falls outside the destination is skipped and the loop goes
        // on, since later rows may still land inside.
        const long long dstRow = truncToLong ((double) ((float) y - rect.top + point.y));
        if (dstRow < 0 || dstRow >= destination.height)
            continue;

        const std::uint8_t* in = source.pixels + (std::size_t) y * (std::size_t) source.width + (std::size_t) srcX;
        std::uint32_t* out = destination.pixels + (std::size_t) dstRow * (std::size_t) destination.width + (std::size_t) dstX;
        for (long long i = 0; i < count; ++i)
            out[i] = PackedArgb::allBytes (in[i]);
    }
}
