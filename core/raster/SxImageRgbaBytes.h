#pragma once

#include "core/raster/PackedArgb.h"
#include "core/geometry/PixelRect.h"
#include "core/system/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <optional>

class SxImageAlphaByte;
class SxPropertySet;

/** The main raster type: width x height pixels of 8 bits per channel with
    straight (not premultiplied) alpha, one PackedArgb word per pixel (bytes
    alpha, red, green, blue), rows top to bottom and back to back (stride
    width * 4 bytes).

    Images are reference counted: every factory returns an image with a count of
    1 owned by the caller, shared with retain() and dropped with release(). Each
    image made by a factory gets a fresh id, the decimal text of a process-wide
    counter that starts at 1; the id names the image's swap file.

    Operations that take an optional rectangle use the whole image when none is
    given. Rectangles are inclusive; loops run from truncate(left) while the
    column is not greater than right, and from truncate(top) while the row is
    not greater than bottom. Writers never write outside the images taking part:
    a rectangle reaching beyond them is limited to the area they share.

    Images carry no lock: worker threads may write disjoint row bands of one
    image at the same time.
*/
class SxImageRgbaBytes : public SxSmartPtr
{
public:
    //==============================================================================
    // Fields (read and written directly by the image code of the whole program)

    /** width x height pixel words, or null for an empty image. */
    std::uint32_t* pixels = nullptr;
    /** Width in pixels. */
    int width = 0;
    /** Height in pixels. */
    int height = 0;
    /** True when the image allocated its buffer and frees it when destroyed. */
    bool ownsPixels = false;
    /** True while the image's swap file holds its current pixels. */
    bool swappedOut = false;
    /** The image's identity: decimal text of the process-wide counter (empty for
        images read back from the application-data file). */
    juce::String id;

    /** Stores the image under the key prefix of a property set, packed or plain
        (see ImagePersistence.h). */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool plain) const;

    //==============================================================================
    // Construction (each factory returns a count of 1 and assigns a fresh id)

    /** An image of width 0 and height 0 without pixels. */
    static SxImageRgbaBytes* createEmpty();

    /** A new transparent black image of width x height pixels that owns its buffer.
        Throws std::bad_alloc when the size is negative or the buffer can't be had. */
    static SxImageRgbaBytes* createBlank (int width, int height);

    /** As createBlank, but gives null instead of throwing (for sizes read from files). */
    static SxImageRgbaBytes* tryCreateBlank (int width, int height) noexcept;

    /** As createBlank, but the pixels are not cleared: they hold whatever the memory
        held, for a caller that writes every pixel before it reads any (clearing a
        large buffer the heap hands out again costs a pass over it on one thread). */
    static SxImageRgbaBytes* createUncleared (int width, int height);

    /** As createUncleared, but gives null instead of throwing. */
    static SxImageRgbaBytes* tryCreateUncleared (int width, int height) noexcept;

    /** An image over the caller's buffer of width x height words, used in place and
        never freed by the image. */
    static SxImageRgbaBytes* createWrapping (int width, int height, std::uint32_t* buffer);

    /** A new image of the other's size holding a copy of its pixels (copyPixelsFrom). */
    static SxImageRgbaBytes* createCopyOf (const SxImageRgbaBytes& other);

    /** The same result as createCopyOf, made with one block copy. */
    static SxImageRgbaBytes* createBlockCopyOf (const SxImageRgbaBytes& other);

    /** A new image of the framework image's size, filled from it by its pixel format:
        RGB gives opaque pixels, premultiplied ARGB is un-premultiplied
        (min(255, c * 255 / A)), single channel gives opaque grey; any other format
        leaves the image transparent black. The framework image must be valid. */
    static SxImageRgbaBytes* createFromJuceImage (const juce::Image& image);

    /** A new image (count 1, fresh id) with the same size and pixels. */
    SxImageRgbaBytes* clone() const;

    //==============================================================================
    // Buffer management

    /** A zeroed buffer of width x height words, or null when the size is negative,
        overflows, or the memory can't be had. Free it with freePixelBuffer(). */
    static std::uint32_t* allocatePixelBuffer (int width, int height) noexcept;

    /** Frees a buffer from allocatePixelBuffer() (null is ignored). */
    static void freePixelBuffer (std::uint32_t* buffer) noexcept;

    /** Frees the buffer when the image owns it and clears the pointer, as the
        destructor does; width and height are kept. */
    void releasePixels() noexcept;

    /** Releases the current buffer and takes over one from allocatePixelBuffer()
        with its size; the image then owns it. */
    void takeOwnership (std::uint32_t* buffer, int newWidth, int newHeight) noexcept;

    /** Number of pixels, width x height (0 for an empty image). */
    std::size_t getPixelCount() const noexcept;

    /** The swap file of this image: "<id>.tmp" in the application's data folder. */
    juce::File getSwapFile() const;

    //==============================================================================
    // Pixel access (x is the column, y the row; both 0-based)

    /** The pixel word, or 0 (transparent black) outside the image. */
    std::uint32_t getPixel (int x, int y) const noexcept
    {
        return isInside (x, y) ? pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x] : 0u;
    }

    /** Stores the pixel into out only when (x, y) lies inside; otherwise out is unchanged. */
    void getPixelIfInside (std::uint32_t& out, int x, int y) const noexcept
    {
        if (isInside (x, y))
            out = pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x];
    }

    /** Stores the word at (x, y); positions outside the image are ignored. */
    void setPixel (std::uint32_t word, int x, int y) noexcept
    {
        if (isInside (x, y))
            pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x] = word;
    }

    /** True when (x, y) lies inside the image. */
    bool isInside (int x, int y) const noexcept
    {
        return (unsigned) x < (unsigned) width && (unsigned) y < (unsigned) height;
    }

    /** Bytes per row, width * 4. */
    int getRowBytes() const noexcept { return width * 4; }

    /** The framework's float rectangle (0, 0, width, height). */
    juce::Rectangle<float> getBoundsFloat() const noexcept { return { 0.0f, 0.0f, (float) width, (float) height }; }

    /** The inclusive rectangle of the whole image, (0, 0, width - 1, height - 1). */
    PixelRect getPixelRect() const noexcept { return PixelRect::ofSize (width, height); }

    //==============================================================================
    // Whole-image copies

    /** Copies the other image's pixels: one block copy when the sizes are equal,
        otherwise the other's pixels land at the same positions of this image
        (limited to the area both images cover). */
    void copyPixelsFrom (const SxImageRgbaBytes& other) noexcept;

    /** Copies the source rectangle (inclusive) so that its top-left corner lands at
        the destination point of this image, clipped to both images. */
    void copyFrom (const SxImageRgbaBytes& source, const PixelRect& sourceRect, juce::Point<float> destination) noexcept;

    //==============================================================================
    // Byte order and premultiplication (in place, whole image)

    /** Rotates every word right by 8 bits: bytes A, R, G, B become R, G, B, A. */
    void toRgbaByteOrder() noexcept;

    /** Rotates every word left by 8 bits: the inverse of toRgbaByteOrder(). */
    void toArgbByteOrder() noexcept;

    /** Each colour becomes truncate(c * (A / 255)) in single precision; alpha kept. */
    void premultiplyAlpha() noexcept;

    /** Alpha 0 gives all zero; otherwise each colour becomes min(255, c * 255 / A). */
    void unpremultiplyAlpha() noexcept;

    /** The same for premultiplied words stored A, B, G, R; the result is A, R, G, B. */
    void unpremultiplyFromReversedOrder() noexcept;

    //==============================================================================
    // Fills and simple edits

    /** Sets every pixel to the word. */
    void fill (std::uint32_t word) noexcept;

    /** Sets the rectangle's pixels to the word after clipping it to the image with
        PixelRect::clipTo (so an unset or all-zero rectangle fills everything). */
    void fillRect (const PixelRect& rect, std::uint32_t word) noexcept;

    /** Red, green and blue become 255 - v; alpha kept. */
    void invertColours() noexcept;

    /** True when the sizes and every pixel byte are equal. */
    bool equals (const SxImageRgbaBytes& other) const noexcept;

    /** Mirrors every row (horizontally true) or swaps the rows top to bottom. */
    void flip (bool horizontally) noexcept;

    /** The smallest rectangle holding every pixel whose alpha is above the threshold;
        (width, height, 0, 0) when there is none. */
    PixelRect boundsAbove (std::uint8_t threshold) const noexcept;

    /** Reads the pixel at (truncate(x), truncate(y)) (0 outside) as a direction
        u = red - blue, v = green - alpha and returns its angle in radians. */
    float directionAt (float x, float y) const noexcept;

    //==============================================================================
    // Conversions with one-channel images (the alpha image has the size stated)

    /** Each pixel of the common area becomes opaque grey (255, v, v, v). */
    void setFromAlpha (const SxImageAlphaByte& alpha) noexcept;

    /** Copies the alpha values into one byte of every pixel: channel 0 alpha, 1 red,
        2 green, any other blue. Only the area both images cover is written. */
    void setChannelFromAlpha (const SxImageAlphaByte& alpha, int channel) noexcept;

    /** Copies one byte of every pixel into the alpha image (same channel numbering);
        only the area both images cover is written. */
    void copyChannelToAlpha (SxImageAlphaByte& alpha, int channel) const noexcept;

    //==============================================================================
    // Sampling, scaling and rotation

    /** The pixel value at a fractional position (pixel centres at whole numbers),
        positions clamped into the image: mode 0 nearest, 1 bilinear, 2 bicubic, any
        other the four-point curve. Stores the value into out and returns it. An
        empty image gives 0. */
    std::uint32_t sample (std::uint32_t& out, float x, float y, int mode) const noexcept;

    /** Fills the destination rectangle of this image with the source rectangle of
        the source stretched into it: mode 0 nearest; 1, 2, 5 bilinear; 3 area
        average; 4 bilinear when enlarging, area average otherwise; others draw
        nothing. Equal-size rectangles are copied without resampling. */
    void drawScaled (const SxImageRgbaBytes& source, const PixelRect& sourceRect, const PixelRect& destRect, int mode);

    /** Replaces the pixels by the whole image drawn scaled into a new buffer of the
        new size (mode 4: area average when narrowing, else bilinear; 50: leave the
        new buffer transparent black). Keeps the id and the swap flag; afterwards the
        image owns its buffer. Throws std::bad_alloc for an impossible size. */
    void resize (int newWidth, int newHeight, int mode);

    /** Replaces the image by one of the target's size (target left and top are 0)
        filled with the whole image scaled to cover it, centred, keeping its aspect. */
    void resizeToFill (const PixelRect& target, int mode);

    /** A new image turned a quarter clockwise: (x, y) goes to (height - 1 - y, x). */
    SxImageRgbaBytes* rotated90Clockwise() const;

    /** A new image turned a quarter counter-clockwise: (x, y) goes to (y, width - 1 - x). */
    SxImageRgbaBytes* rotated90CounterClockwise() const;

    /** A new image turned half round: (x, y) goes to (width - 1 - x, height - 1 - y). */
    SxImageRgbaBytes* rotated180() const;

    /** Shrinks (never enlarges) to the size PixelRect::fitCenteredInside gives inside
        the bounds, with mode 4. */
    void shrinkToFit (const PixelRect& bounds);

    /** Resizes to the size PixelRect::fitSizeWithin gives for the bounds when that is
        not larger than the image, otherwise to its own size, with mode 4. */
    void shrinkToFitWithin (const PixelRect& bounds);

    /** Fills every pixel with the bilinear sample of the source repeated as a pattern
        scaled by the factor. */
    void fillTiled (const SxImageRgbaBytes& source, float scale) noexcept;

    //==============================================================================
    // Compositing (straight alpha)

    /** This image, its alpha scaled by the opacity, laid over the other image; the
        result replaces this image's pixels inside the rectangle. */
    void compositeUnder (const SxImageRgbaBytes& other, float opacity, std::optional<PixelRect> rect = std::nullopt) noexcept;

    /** Blends the source into this image through the mask with coverage
        truncate(mask * amount * source alpha / 255). The rectangle (whole source when
        absent) is clipped to the source. */
    void blendThroughMaskAmount (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask, float amount,
                                 std::optional<PixelRect> rect = std::nullopt) noexcept;

    /** Lays every pixel over the colour; with an opaque colour the image becomes opaque. */
    void flattenOntoColour (std::uint32_t colour) noexcept;

    /** Alpha becomes truncate(other alpha / 255 * alpha); the rectangle (whole image
        when absent) is clipped to this image. */
    void multiplyAlphaBy (const SxImageRgbaBytes& other, std::optional<PixelRect> rect = std::nullopt) noexcept;

    /** Every channel moves toward the other's by the amount; the rectangle (the
        other's whole image when absent) is clipped to the other image. */
    void mixWith (const SxImageRgbaBytes& other, float amount, std::optional<PixelRect> rect = std::nullopt) noexcept;

    /** As mixWith over the whole image with the per-pixel amount mask / 255 * amount. */
    void mixWithThroughMask (const SxImageRgbaBytes& other, const SxImageAlphaByte& mask, float amount) noexcept;

    /** Every channel moves toward the colour's by the amount. */
    void mixWithColour (std::uint32_t colour, float amount) noexcept;

    /** Lays the colour through the inverted mask (255 - mask) over the whole image. */
    void fillColourThroughInverseMask (std::uint32_t colour, const SxImageAlphaByte& mask) noexcept;

    /** Lays the colour through the mask pixels of the rectangle (this image's size
        when absent), each at (offsetX + column, offsetY + row); positions outside
        this image are skipped. */
    void fillColourThroughMaskAt (std::uint32_t colour, const SxImageAlphaByte& mask, int offsetX, int offsetY,
                                  std::optional<PixelRect> rect = std::nullopt) noexcept;

    /** Alpha becomes truncate(mask / 255 * alpha) over the whole image. */
    void multiplyAlphaByMask (const SxImageAlphaByte& mask) noexcept;

    /** Alpha becomes truncate((1 - amount) * alpha + amount * 255). */
    void raiseAlpha (float amount) noexcept;

    //==============================================================================
    // Framework image bridge

    /** Converts this image's own pixels in place to the framework's premultiplied
        B, G, R, A bytes and returns a framework image over this buffer. The image
        must outlive the framework image and serves only for display afterwards. */
    juce::Image shareAsJuceImage();

    /** Writes the rectangle (clipped to this image; unset means all) into an ARGB
        framework image at the same positions, premultiplied as (c * A + 127) >> 8;
        optionally tells the framework image's listeners. Other formats get nothing. */
    void copyToJuceImage (juce::Image& target, const PixelRect& rect, bool tellListeners) const;

    /** The reverse of copyToJuceImage: un-premultiplies the rectangle of an ARGB
        framework image into this image. When the sizes differ this image first
        gets a cleared buffer of the framework image's size. */
    void copyFromJuceImage (const juce::Image& source, const PixelRect& rect);

    //==============================================================================
    // Lines and circles

    /** Draws the pixels of the segment from p0 to p1 in the colour, clipped to the image. */
    void drawLine (juce::Point<float> p0, juce::Point<float> p1, std::uint32_t colour) noexcept;

    /** Draws a circle outline (midpoint circle); points outside the image are skipped. */
    void drawCircle (juce::Point<float> centre, float radius, std::uint32_t colour) noexcept;

    /** Draws a filled circle from horizontal spans, clipped to the image. */
    void fillCircle (juce::Point<float> centre, float radius, std::uint32_t colour) noexcept;

protected:
    SxImageRgbaBytes() noexcept;

    /** Frees an owned buffer; removes the swap file of a swapped-out image. */
    ~SxImageRgbaBytes() override;

    /** Takes the next id from the process-wide counter. */
    void assignFreshId();

private:
    /** tryCreateBlank, with the buffer cleared only when cleared is true. */
    static SxImageRgbaBytes* tryCreate (int width, int height, bool cleared) noexcept;
};

//==============================================================================
/** Address of the first pixel of row y (unchecked). */
inline std::uint32_t* getImageRow (SxImageRgbaBytes& image, int y) noexcept
{
    return image.pixels + (std::size_t) y * (std::size_t) image.width;
}

/** Address of the first pixel of row y (unchecked). */
inline const std::uint32_t* getImageRow (const SxImageRgbaBytes& image, int y) noexcept
{
    return image.pixels + (std::size_t) y * (std::size_t) image.width;
}

/** Sets every byte of the image to 0. */
void clearImage (SxImageRgbaBytes& image) noexcept;

/** Sets the rectangle's pixels (rows truncate(top) to bottom, columns truncate(left)
    to right) to 0; the part outside the image is ignored. */
void clearImageRect (SxImageRgbaBytes& image, const PixelRect& rect) noexcept;

/** Copies the source rectangle row by row so that (truncate(left), top) lands at
    (truncate(point.x), truncate(point.y)) of the destination. Made for tile
    assembly, whose rectangles lie inside both images; anything outside either
    image is skipped. */
void copyRectUnclipped (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                        const PixelRect& sourceRect, juce::Point<float> point) noexcept;
