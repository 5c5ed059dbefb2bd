#pragma once

#include "core/geometry/PixelRect.h"
#include "core/system/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

/** One pixel of a float image: four single-precision values, copied and cleared
    as one unit. What the four values mean is up to the user (the Lab working
    images keep alpha, L, a and b in them). */
struct FloatPixel
{
    float v[4] = { 0.0f, 0.0f, 0.0f, 0.0f };   /**< The four channels. */

    /** Exact comparison of the four values. */
    bool operator== (const FloatPixel& o) const noexcept
    {
        return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3];
    }

    /** Exact comparison of the four values. */
    bool operator!= (const FloatPixel& o) const noexcept { return ! operator== (o); }
};

static_assert (sizeof (FloatPixel) == 16, "a float pixel is four packed floats");

/** An image of four floats per pixel, the floating-point sibling of
    SxImageRgbaBytes: width x height FloatPixels, row-major, top row first, rows
    back to back.

    Reference counted like the other image types: every factory returns an image
    with a count of 1 owned by the caller. No id, no persistence, no lock.
    getRow() is unchecked; every other accessor and copy keeps inside the images.
*/
class SxImageRgbaFloat : public SxSmartPtr
{
public:
    //==============================================================================
    // Fields

    /** width x height pixels, or null for an empty image. */
    FloatPixel* pixels = nullptr;
    /** Width in pixels. */
    int width = 0;
    /** Height in pixels. */
    int height = 0;
    /** True when the image allocated its buffer and frees it when destroyed. */
    bool ownsPixels = false;

    //==============================================================================
    // Construction (each factory returns a count of 1)

    /** Width 0, height 0, no buffer, not owning. */
    static SxImageRgbaFloat* createEmpty();

    /** A new owned buffer of width x height pixels, every float 0. A width or height
        of 0 gives an image of that size without a buffer. Throws std::bad_alloc when
        the size is negative or the buffer can't be had. */
    static SxImageRgbaFloat* createBlank (int width, int height);

    /** As createBlank, but gives null instead of throwing. */
    static SxImageRgbaFloat* tryCreateBlank (int width, int height) noexcept;

    /** A new image of the other's size with its own copy of the other's pixels. */
    static SxImageRgbaFloat* createCopyOf (const SxImageRgbaFloat& other);

    /** A new image (count 1) made with createCopyOf. */
    SxImageRgbaFloat* clone() const;

    //==============================================================================
    // Pixel access (x is the column, y the row)

    /** True when (x, y) lies inside the image. */
    bool isInside (int x, int y) const noexcept
    {
        return (unsigned) x < (unsigned) width && (unsigned) y < (unsigned) height && pixels != nullptr;
    }

    /** The pixel at (x, y), or four zeros outside the image. */
    FloatPixel getPixel (int x, int y) const noexcept
    {
        return isInside (x, y) ? pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x] : FloatPixel {};
    }

    /** Copies the pixel into out only when (x, y) lies inside; otherwise out is unchanged. */
    void getPixelIfInside (FloatPixel& out, int x, int y) const noexcept
    {
        if (isInside (x, y))
            out = pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x];
    }

    /** Stores the pixel at (x, y); positions outside the image are ignored. */
    void setPixel (const FloatPixel& pixel, int x, int y) noexcept
    {
        if (isInside (x, y))
            pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x] = pixel;
    }

    /** The address of the first pixel of row y (unchecked). */
    FloatPixel* getRow (int y) noexcept { return pixels + (std::size_t) y * (std::size_t) width; }

    /** The address of the first pixel of row y (unchecked). */
    const FloatPixel* getRow (int y) const noexcept { return pixels + (std::size_t) y * (std::size_t) width; }

    /** Number of pixels, width x height (0 for an image without a buffer). */
    std::size_t getPixelCount() const noexcept;

    //==============================================================================
    // Copies and fills

    /** Copies the other's pixels: one block copy when the sizes are equal, otherwise
        each pixel lands at the same position of this image (limited to the area both
        images cover). */
    void copyPixelsFrom (const SxImageRgbaFloat& other) noexcept;

    /** Every float of every pixel 0. */
    void clear() noexcept;

    /** Copies the source rectangle so that source (truncate(left) + i, y) lands at
        (truncate(point.x) + i, truncate(y - top + point.y)), rows from truncate(top)
        while not beyond bottom, columns likewise; positions outside either image are
        skipped. */
    void copyRectFrom (const SxImageRgbaFloat& source, const PixelRect& sourceRect, juce::Point<float> point) noexcept;

protected:
    SxImageRgbaFloat() noexcept;

    /** Frees the buffer when the image owns it. */
    ~SxImageRgbaFloat() override;
};
