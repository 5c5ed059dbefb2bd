#pragma once

#include "core/geometry/PixelRect.h"
#include "core/system/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <optional>

class SxImageRgbaBytes;
class SxPropertySet;

/** The one-channel image: width x height bytes, row-major, top row first, rows
    back to back (the stride is the width). 0 means empty (transparent, no paint,
    lowest height) and 255 full. Pixel (x, y) is pixels[y * width + x]; code all
    over the program reads and writes the buffer directly through the three
    fields.

    Images are reference counted: every factory returns an image with a count of
    1 owned by the caller, shared with retain() and dropped with release(). The
    image always owns its buffer. It carries no id, no swap file and no lock:
    worker threads may write disjoint row bands of one image at the same time.

    Operations that take an optional rectangle use the whole image when none is
    given. Rectangles are inclusive; loops run from truncate(left) while the
    column is not greater than right (rows likewise). Writers never write outside
    the images taking part, and readers never read outside them.
*/
class SxImageAlphaByte : public SxSmartPtr
{
public:
    //==============================================================================
    // Fields (read and written directly by the image code of the whole program)

    /** width x height bytes, or null for an empty image. */
    std::uint8_t* pixels = nullptr;
    /** Width in pixels. */
    int width = 0;
    /** Height in pixels. */
    int height = 0;

    /** Stores the image under the key prefix of a property set, packed or plain
        (see ImagePersistence.h). */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool plain) const;

    //==============================================================================
    // Construction (each factory returns a count of 1)

    /** An image of width 0 and height 0 without a buffer. */
    static SxImageAlphaByte* createEmpty();

    /** A new image of width x height values, all 0. A width or height of 0 gives an
        image of that size without a buffer. Throws std::bad_alloc when the size is
        negative or the buffer can't be had. */
    static SxImageAlphaByte* createBlank (int width, int height);

    /** As createBlank, but gives null instead of throwing (for sizes from files). */
    static SxImageAlphaByte* tryCreateBlank (int width, int height) noexcept;

    /** A new image of the RGBA image's size; each value is (R + G + B) / 3
        (integer, truncating); the alpha byte is ignored. */
    static SxImageAlphaByte* createFromRgbaImage (const SxImageRgbaBytes& image);

    /** A new image of the framework image's size filled by its pixel format:
        premultiplied ARGB gives 0 where alpha is 0, otherwise (R + G + B) / 3 of
        the stored bytes; RGB gives (R + G + B) / 3; single channel the byte itself;
        any other format (and a null image, which gives size 0) leaves it all 0. */
    static SxImageAlphaByte* createFromJuceImage (const juce::Image& image);

    /** A new image (count 1) of the same size with a copy of the values. */
    SxImageAlphaByte* clone() const;

    //==============================================================================
    // Buffer management

    /** A zeroed buffer of width x height bytes, or null when the size is not
        positive, overflows, or the memory can't be had. Free it with freePixelBuffer(). */
    static std::uint8_t* allocatePixelBuffer (int width, int height) noexcept;

    /** Frees a buffer from allocatePixelBuffer() (null is ignored). */
    static void freePixelBuffer (std::uint8_t* buffer) noexcept;

    /** Frees the current buffer and takes over one from allocatePixelBuffer()
        (or null) together with its size. */
    void takeOwnership (std::uint8_t* buffer, int newWidth, int newHeight) noexcept;

    /** Number of values, width x height (0 for an image without a buffer). */
    std::size_t getPixelCount() const noexcept;

    /** True when (x, y) lies inside the image. */
    bool isInside (int x, int y) const noexcept
    {
        return (unsigned) x < (unsigned) width && (unsigned) y < (unsigned) height && pixels != nullptr;
    }

    /** The inclusive rectangle of the whole image, (0, 0, width - 1, height - 1). */
    PixelRect getPixelRect() const noexcept { return PixelRect::ofSize (width, height); }

    //==============================================================================
    // Conversions

    /** Replaces the buffer and size by the RGBA image's, each value (R + G + B) / 3
        as createFromRgbaImage gives. Throws std::bad_alloc (leaving this image as it
        was) when the buffer can't be had. */
    void assignFromRgbaImage (const SxImageRgbaBytes& image);

    /** Replaces the buffer and size by the colour image's, each value that pixel's
        alpha byte. Throws std::bad_alloc (leaving this image as it was) when the buffer
        can't be had. */
    void copyAlphaChannel (const SxImageRgbaBytes& image);

    /** A new ARGB framework image of the same size, every pixel the opaque grey
        (v, v, v); a null framework image for an image without pixels. */
    juce::Image toJuceImage() const;

    //==============================================================================
    // Sampling and scaled drawing

    /** The value at a fractional position in pixel-index coordinates (the centre of
        pixel (i, j) is at (i, j)), positions kept inside the image: mode 0 nearest,
        1 bilinear (8-bit fixed point), 3 the value at the truncated position, 2 and
        every other value bicubic. An image without pixels gives 0. */
    std::uint8_t sampleAt (float x, float y, int mode) const noexcept;

    /** Fills the destination rectangle of this image with the source rectangle of
        the source, stretched independently in x and y by right - left (not the
        inclusive size): mode 0 nearest, 1 bilinear, 2 bicubic, 3 area average, 4
        bilinear when the destination is wider, area average otherwise; other modes
        draw nothing. Both rectangles are truncated in place; rectangles of equal
        extent are copied without resampling (copyRegion). The destination is clipped
        to this image and reads stay inside the source. */
    void drawScaled (const SxImageAlphaByte& source, PixelRect& sourceRect, PixelRect& destRect, int mode);

    /** As above for rectangles the caller does not need back. */
    void drawScaled (const SxImageAlphaByte& source, const PixelRect& sourceRect, const PixelRect& destRect, int mode);

    /** Replaces the pixels by the whole image drawn scaled into a new buffer of the
        new size from (0, 0, width, height) into (0, 0, newWidth, newHeight). Mode 4
        becomes area average when widening, bilinear when narrowing; mode 50 leaves
        the new buffer all 0. Throws std::bad_alloc (leaving the image as it was)
        for a negative or impossible size. */
    void resize (int newWidth, int newHeight, int mode);

    //==============================================================================
    // Copies

    /** Copies the source's values: one block copy when the sizes are equal,
        otherwise each value lands at the same position of this image (limited to
        the area both images cover). */
    void copyPixelsFrom (const SxImageAlphaByte& source) noexcept;

    /** Copies the source rectangle (inclusive) so that its top-left corner lands at
        the destination point, clipped to both images. The rectangle is truncated in
        place. */
    void copyRegion (const SxImageAlphaByte& source, PixelRect& sourceRect, juce::Point<float> destination) noexcept;

    /** As above for a rectangle the caller does not need back. */
    void copyRegion (const SxImageAlphaByte& source, const PixelRect& sourceRect, juce::Point<float> destination) noexcept;

    //==============================================================================
    // Fills and mask arithmetic

    /** Every value 0. */
    void clear() noexcept;

    /** Every value set to the byte. */
    void fill (std::uint8_t value) noexcept;

    /** Sets rows truncate(top) to truncate(bottom) and columns truncate(left) to
        truncate(right), inclusive, to the value; the part outside the image is
        left alone. */
    void fillRect (const PixelRect& rect, std::uint8_t value) noexcept;

    /** Every value v becomes 255 - v. A rectangle is first clipped to the image with
        PixelRect::clipTo, so an unset or all-zero rectangle inverts everything. */
    void invert (std::optional<PixelRect> rect = std::nullopt) noexcept;

    /** Every value inside the rectangle becomes truncate((m / 255) * v) in single
        precision, m the mask's value at the same position. Only the area both
        images cover is visited. */
    void multiplyByMask (const SxImageAlphaByte& mask, std::optional<PixelRect> rect = std::nullopt) noexcept;

    /** Every value inside the rectangle becomes v + ((255 - v) * m) / 255 (integer),
        adding the mask's coverage without exceeding 255. Only the area both images
        cover is visited. */
    void addMask (const SxImageAlphaByte& mask, std::optional<PixelRect> rect = std::nullopt) noexcept;

    //==============================================================================
    // Drawing
    /** Writes the value at (x, y) when that lies inside the image and the flag is
        not 255; otherwise does nothing. */
    void setValueIfInside (std::uint8_t value, int x, int y, std::uint8_t flag) noexcept
    {
        if (flag != 255 && isInside (x, y))
            pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x] = value;
    }
    /** Writes the value on the pixels of the segment from p0 to p1 (end points
        truncated), the same pixels SxImageRgbaBytes::drawLine sets, clipped to the
        image. */
    void drawLine (juce::Point<float> p0, juce::Point<float> p1, std::uint8_t value) noexcept;
    /** A line lineWidth pixels wide: a width of exactly 1 is drawLine; any other
        width walks an anti-aliased thick-line rasteriser from the truncated start to
        the truncated end and writes the value (no blending) on every pixel inside
        the image that the line touches. A width that is not a number draws nothing. */
    void drawThickLine (juce::Point<float> from, juce::Point<float> to, std::uint8_t value, float lineWidth) noexcept;
    /** Fills the rectangle (inclusive; rounded when cornerRadius > 0, then inset by
        half the line thickness) with the grey fillValue and outlines it with
        frameValue at the line thickness, through the framework's 2-D renderer. */
    void drawFramedRect (const PixelRect& rect, std::uint8_t fillValue, std::uint8_t frameValue, float cornerRadius,
                         float lineThickness);
    //==============================================================================
    // Queries and rotations

    /** (smallest column, smallest row, largest column, largest row) of the values
        above the threshold; (width, height, 0, 0) when there is none. */
    PixelRect boundsAbove (std::uint8_t threshold) const noexcept;

    /** Turns the image a quarter clockwise in place: (x, y) goes to
        (height - 1 - y, x) of an image height wide and width tall. */
    void rotate90Clockwise();

    /** Turns the image half round in place: (x, y) goes to (width - 1 - x, height - 1 - y). */
    void rotate180();

    /** Turns the image a quarter counter-clockwise in place: (x, y) goes to
        (y, width - 1 - x) of an image height wide and width tall. */
    void rotate90CounterClockwise();

protected:
    SxImageAlphaByte() noexcept;

    /** Frees the buffer. */
    ~SxImageAlphaByte() override;
};

//==============================================================================
/** Writes each source value v of the rectangle as the word whose four bytes all
    equal v into the destination, source (truncate(left) + i, y) landing at
    (truncate(point.x) + i, truncate(y - top + point.y)); positions outside either
    image are skipped. */
void copyAlphaAsGreyRect (SxImageRgbaBytes& destination, const SxImageAlphaByte& source,
                          const PixelRect& sourceRect, juce::Point<float> point) noexcept;
