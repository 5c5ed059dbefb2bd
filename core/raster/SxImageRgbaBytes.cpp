/*
 * Implements the life cycle and bulk pixel work of a 32-bit image whose words hold alpha in the
 * lowest byte, then red, green and blue. The factories obtain or wrap a buffer, record in
 * ownsPixels who frees it, and give the image a fresh id, which also names its swap file. Copies
 * and fills first clip to the images concerned, then work on whole rows, splitting large jobs into
 * row bands where the order of rows does not matter. The last part moves single channels to and
 * from the one-channel image. Width and height can be set while pixels is null, so the pixel loops
 * test the pointer as well as the size.
 */
#include "core/raster/SxImageRgbaBytes.h"

#include "core/system/NumericConversions.h"
#include "core/raster/PixelBuffers.h"
#include "core/raster/SxImageAlphaByte.h"
#include "platform/AppEnvironment.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

namespace
{
    /** The process-wide image id counter; the first image made is "1". */
    std::atomic<std::uint32_t> nextImageId { 1 };

    using NumericConversions::truncToInt;
    using PackedArgb::unpremultipliedChannel;

    /** Replaces every pixel word w of the image by f(w). */
    template <typename Function>
    void mapEveryPixel (SxImageRgbaBytes& image, Function&& f) noexcept
    {
        // The pixel count comes from the size alone, so an image that has a size but no buffer
        // must be stopped here.
        if (image.pixels == nullptr)
            return;
        const std::size_t n = image.getPixelCount();
        for (std::size_t i = 0; i < n; ++i)
            image.pixels[i] = f (image.pixels[i]);
    }
}

//==============================================================================
SxImageRgbaBytes::SxImageRgbaBytes() noexcept = default;

SxImageRgbaBytes::~SxImageRgbaBytes()
{
    releasePixels();

    // The swap file's name is built from the id, so an image that never got one has no file of its
    // own to delete.
    if (swappedOut && id.isNotEmpty())
        getSwapFile().deleteFile();   // a missing file is not an error
}

void SxImageRgbaBytes::assignFreshId()
{
    // fetch_add returns the value before the increment, so concurrent callers get different
    // numbers. Relaxed order is enough because the counter guards no other data.
    id = juce::String (nextImageId.fetch_add (1, std::memory_order_relaxed));
}

juce::File SxImageRgbaBytes::getSwapFile() const
{
    return AppEnvironment::getApplicationDataFile (id + ".tmp");
}

//==============================================================================
std::uint32_t* SxImageRgbaBytes::allocatePixelBuffer (int w, int h) noexcept
{
    return PixelBuffers::allocateZeroed<std::uint32_t> (w, h);
}

void SxImageRgbaBytes::freePixelBuffer (std::uint32_t* buffer) noexcept
{
    // std::free ignores null, so images without a buffer need no special case. Any buffer handed
    // over for ownership must therefore come from allocatePixelBuffer().
    std::free (buffer);
}

void SxImageRgbaBytes::releasePixels() noexcept
{
    // A wrapped buffer belongs to someone else, so only the pointer is dropped. Width, height and
    // ownsPixels keep their old values, and a caller that goes on using the image has to set them,
    // as takeOwnership() does.
    if (ownsPixels)
        freePixelBuffer (pixels);
    pixels = nullptr;
}

void SxImageRgbaBytes::takeOwnership (std::uint32_t* buffer, int newWidth, int newHeight) noexcept
{
    // Being given the buffer it already holds must not free it, or the image would keep a dangling
    // pointer. This also lets a wrapped buffer become an owned one, or the size change around the
    // same memory.
    if (buffer == pixels)
    {
        ownsPixels = buffer != nullptr || ownsPixels;
    }
    else
    {
        releasePixels();
        pixels = buffer;
    }
    width = newWidth;
    height = newHeight;
    ownsPixels = true;
}

std::size_t SxImageRgbaBytes::getPixelCount() const noexcept
{
    // Negative sizes must be caught before the casts, which would turn them into huge counts.
    // Multiplying as size_t avoids int overflow: 50000 x 50000 is 2.5 billion, more than a 32-bit
    // int holds.
    if (width <= 0 || height <= 0)
        return 0;
    return (std::size_t) width * (std::size_t) height;
}

//==============================================================================
SxImageRgbaBytes* SxImageRgbaBytes::createEmpty()
{
    auto* image = new SxImageRgbaBytes();
    image->assignFreshId();
    return image;
}

SxImageRgbaBytes* SxImageRgbaBytes::tryCreateBlank (int w, int h) noexcept
{
    return tryCreate (w, h, true);
}

SxImageRgbaBytes* SxImageRgbaBytes::tryCreateUncleared (int w, int h) noexcept
{
    return tryCreate (w, h, false);
}

SxImageRgbaBytes* SxImageRgbaBytes::tryCreate (int w, int h, bool cleared) noexcept
{
    auto* image = PixelBuffers::tryCreate<SxImageRgbaBytes> (w, h, cleared, [] { return new (std::nothrow) SxImageRgbaBytes(); });
    if (image == nullptr)
        return nullptr;

    // Set before the id is made: if building the id string throws, release() in the handler then
    // frees the buffer along with the image. The exception must not leave this noexcept method, as
    // that would end the program.
    image->ownsPixels = true;
    try
    {
        image->assignFreshId();
    }
    catch (...)
    {
        image->release();
        return nullptr;
    }
    return image;
}

SxImageRgbaBytes* SxImageRgbaBytes::createBlank (int w, int h)
{
    if (auto* image = tryCreateBlank (w, h))
        return image;
    throw std::bad_alloc();
}

SxImageRgbaBytes* SxImageRgbaBytes::createUncleared (int w, int h)
{
    // The pixel values are indeterminate until written, so the caller must fill every pixel before
    // reading any.
    if (auto* image = tryCreate (w, h, false))
        return image;
    throw std::bad_alloc();
}

// The buffer stays the caller's: it must hold w x h words with rows back to back and outlive the
// image's use of it, because the image neither copies nor frees it.
SxImageRgbaBytes* SxImageRgbaBytes::createWrapping (int w, int h, std::uint32_t* buffer)
{
    auto* image = new SxImageRgbaBytes();
    image->pixels = buffer;
    image->width = w;
    image->height = h;
    image->ownsPixels = false;
    image->assignFreshId();
    return image;
}

SxImageRgbaBytes* SxImageRgbaBytes::createCopyOf (const SxImageRgbaBytes& other)
{
    // Every pixel is copied over, so the buffer needs no clearing (a source without
    // pixels gives a blank copy).
    auto* image = other.pixels != nullptr ? createUncleared (other.width, other.height) : createBlank (other.width, other.height);
    image->copyPixelsFrom (other);
    return image;
}

SxImageRgbaBytes* SxImageRgbaBytes::createBlockCopyOf (const SxImageRgbaBytes& other)
{
    auto* image = other.pixels != nullptr ? createUncleared (other.width, other.height) : createBlank (other.width, other.height);
    // memcpy must not be given a null pointer even for zero bytes, and an image of zero size may
    // have no buffer.
    if (image->pixels != nullptr && other.pixels != nullptr)
        std::memcpy (image->pixels, other.pixels, image->getPixelCount() * sizeof (std::uint32_t));
    return image;
}

SxImageRgbaBytes* SxImageRgbaBytes::clone() const
{
    return createCopyOf (*this);
}

//==============================================================================
void SxImageRgbaBytes::copyPixelsFrom (const SxImageRgbaBytes& other) noexcept
{
    PixelBuffers::copyOverlap (*this, other);
}

namespace
{
    /** True when the two images' buffers share any byte (one may wrap part of the other). */
    bool buffersOverlap (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) noexcept
    {
        // Each buffer is the half-open range from begin to end, and two such ranges overlap when
        // each begins before the other ends. Words 0 to 99 and 50 to 149 overlap, while 0 to 99
        // and 100 to 199 only touch. std::less is used because the plain < has no specified result
        // for pointers into unrelated buffers.
        const auto* aBegin = a.pixels;
        const auto* bBegin = b.pixels;
        const auto* aEnd = aBegin + a.getPixelCount();
        const auto* bEnd = bBegin + b.getPixelCount();
        return std::less<const std::uint32_t*>() (aBegin, bEnd) && std::less<const std::uint32_t*>() (bBegin, aEnd);
    }
}

void SxImageRgbaBytes::copyFrom (const SxImageRgbaBytes& source, const PixelRect& rect, juce::Point<float> point) noexcept
{
    if (pixels == nullptr || source.pixels == nullptr)
        return;

    const long long px = truncToInt (point.x);
    const long long py = truncToInt (point.y);
    // ox and oy are the shift from source to destination, so destination column c reads source
    // column c - ox. With rect.left 10, rect.right 19 and point.x 4, ox is -6 and columns 4 to 13
    // read source columns 10 to 19. The wide type keeps the sums below from overflowing.
    const long long ox = truncToInt ((double) ((float) px - rect.left));
    const long long oy = truncToInt ((double) ((float) py - rect.top));

    const long long lastCol = std::min ({ (long long) truncToInt ((double) ((float) ox + rect.right)),
                                          (long long) width - 1, ox + source.width - 1 });
    const long long lastRow = std::min ({ (long long) truncToInt ((double) ((float) oy + rect.bottom)),
                                          (long long) height - 1, oy + source.height - 1 });
    // The first column is the largest of three lower limits: where the rectangle starts, the
    // destination's edge, and ox, where source column 0 lands. Below ox the source index would be
    // negative. The last column is likewise the smallest of the three upper limits.
    const long long firstCol = std::max ({ px, 0LL, ox });
    const long long firstRow = std::max ({ py, 0LL, oy });

    // With equal sizes, covering columns 0 to width - 1 is possible only when ox is 0, and the
    // same holds for rows and oy. The whole image can therefore be copied without applying a
    // shift.
    if (source.width == width && source.height == height && firstCol == 0 && firstRow == 0
        && lastCol == width - 1 && lastRow == height - 1 && point.x == 0.0f && point.y == 0.0f)
    {
        copyPixelsFrom (source);
        return;
    }

    // Clipping may leave nothing. Without this test a negative column count would become an
    // enormous byte count.
    if (lastCol < firstCol || lastRow < firstRow)
        return;

    const std::size_t rowBytes = (std::size_t) (lastCol - firstCol + 1) * sizeof (std::uint32_t);
    const auto copyRow = [&] (long long row)
    {
        // memmove, not memcpy, because a sideways shift within one image makes the source and
        // destination runs of a row overlap.
        std::memmove (getImageRow (*this, (int) row) + firstCol,
                      getImageRow (source, (int) (row - oy)) + (firstCol - ox), rowBytes);
    };

    // Within one image, rows moving down are copied bottom first so that no source
    // row is overwritten before it is read.
    if (&source == this && oy > 0)
        for (long long row = lastRow; row >= firstRow; --row)
            copyRow (row);
    else if (buffersOverlap (*this, source))
        for (long long row = firstRow; row <= lastRow; ++row)
            copyRow (row);
    else
        runRowBands ((int) (lastRow - firstRow + 1), (int) (lastCol - firstCol + 1), [&] (int first, int end)
        {
            // first and end count from firstRow. The bands rely on no order between rows, which is
            // why this branch is kept for buffers that share no memory.
            for (long long row = firstRow + first; row < firstRow + end; ++row)
                copyRow (row);
        }, PixelBuffers::kLargeCopyBandPixels);
}

void clearImage (SxImageRgbaBytes& image) noexcept
{
    if (image.pixels == nullptr)
        return;
    for (int y = 0; y < image.height; ++y)
        std::memset (getImageRow (image, y), 0, (std::size_t) image.width * sizeof (std::uint32_t));
}

void clearImageRect (SxImageRgbaBytes& image, const PixelRect& rect) noexcept
{
    if (image.pixels == nullptr)
        return;

    const auto span = PixelSpan::covered (rect, image.width, image.height);
    if (span.isEmpty())
        return;

    // Both ends of the span are inclusive, hence the + 1: columns 2 to 4 are three words, 12
    // bytes.
    const std::size_t bytes = (std::size_t) (span.x1 - span.x0 + 1) * sizeof (std::uint32_t);
    for (int y = span.y0; y <= span.y1; ++y)
        std::memset (getImageRow (image, y) + span.x0, 0, bytes);
}

void copyRectUnclipped (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                        const PixelRect& rect, juce::Point<float> point) noexcept
{
    if (destination.pixels == nullptr || source.pixels == nullptr)
        return;
    // Written as a negated >= so that a bound that is not a number also ends here, since it fails
    // every comparison.
    if (! (rect.bottom >= rect.top))
        return;

    // Columns: the same run for every row, limited once to both images.
    const auto columns = CopyColumns::limited (rect, point.x, source.width, destination.width);
    const long long srcX = columns.sourceX, dstX = columns.destinationX, count = columns.count;
    if (count <= 0)
        return;

    // Rows: y runs from top to bottom in steps of 1; rows outside either image are skipped.
    const double top = rect.top;
    // Counts the steps of 1 from top that do not pass bottom: 2.0 to 5.0 gives 4 rows, and 2.5 to
    // 5.0 gives 3 (2.5, 3.5 and 4.5).
    const double rows = std::floor ((double) rect.bottom - top) + 1.0;
    double first = 0.0;
    // Jumps ahead so that a far negative top costs no idle steps. For top -10.5, first is 9 and y
    // starts at -1.5, which is skipped; the next, -0.5, truncates to row 0 and must not be lost.
    if (top < -1.0)
        first = std::floor (-top) - 1.0;   // the rows before can't reach the source

    for (double i = first; i < rows; i += 1.0)
    {
        const double y = top + i;
        const long long srcRow = truncToInt (y);
        // Source rows only grow, so nothing later can be inside. The test below must go on
        // instead, because negative rows can be followed by valid ones.
        if (srcRow >= source.height)
            break;
        const long long dstRow = truncToInt ((double) ((float) y - rect.top + point.y));
        if (srcRow < 0 || dstRow < 0 || dstRow >= destination.height)
            continue;

        std::memmove (getImageRow (destination, (int) dstRow) + dstX,
                      getImageRow (source, (int) srcRow) + srcX, (std::size_t) count * sizeof (std::uint32_t));
    }
}

//==============================================================================
void SxImageRgbaBytes::toRgbaByteOrder() noexcept
{
    mapEveryPixel (*this, PackedArgb::toRgbaOrder);
}

void SxImageRgbaBytes::toArgbByteOrder() noexcept
{
    mapEveryPixel (*this, PackedArgb::toArgbOrder);
}

void SxImageRgbaBytes::premultiplyAlpha() noexcept
{
    mapEveryPixel (*this, PackedArgb::premultiplied);
}

void SxImageRgbaBytes::unpremultiplyAlpha() noexcept
{
    mapEveryPixel (*this, PackedArgb::unpremultiplied);
}

void SxImageRgbaBytes::unpremultiplyFromReversedOrder() noexcept
{
    const std::size_t n = getPixelCount();
    if (pixels == nullptr)
        return;
    for (std::size_t i = 0; i < n; ++i)
    {
        // Stored bytes: alpha, blue, green, red.
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p & 0xffu;
        // With zero alpha the original colour can't be recovered, so the whole word is cleared.
        if (a == 0)
        {
            pixels[i] = 0;
            continue;
        }
        const std::uint32_t r = unpremultipliedChannel (p >> 24, a);
        const std::uint32_t g = unpremultipliedChannel ((p >> 16) & 0xffu, a);
        const std::uint32_t b = unpremultipliedChannel ((p >> 8) & 0xffu, a);
        // Besides undoing the premultiplication this swaps red and blue: red moves from the top
        // byte to the second lowest and blue the other way, while alpha and green keep their
        // places.
        pixels[i] = a | (r << 8) | (g << 16) | (b << 24);
    }
}

//==============================================================================
void SxImageRgbaBytes::fill (std::uint32_t word) noexcept
{
    const std::size_t n = getPixelCount();
    if (pixels == nullptr)
        return;
    if (n == 0)
        return;
    // memset can write only one repeated byte, so it suits a word such as 0x7f7f7f7f. A word such
    // as 0xffffff00 has to go through std::fill.
    const bool sameBytes = word == PackedArgb::allBytes ((std::uint8_t) word);
    const std::size_t rowPixels = (std::size_t) width;
    runRowBands (height, width, [&] (int first, int end)
    {
        std::uint32_t* from = pixels + (std::size_t) first * rowPixels;
        const std::size_t count = (std::size_t) (end - first) * rowPixels;
        if (sameBytes)
            std::memset (from, (int) (word & 0xffu), count * sizeof (std::uint32_t));
        else
            std::fill (from, from + count, word);
    }, PixelBuffers::kLargeCopyBandPixels);
}

void SxImageRgbaBytes::fillRect (const PixelRect& rect, std::uint32_t word) noexcept
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;

    // clipTo changes the rectangle in place, so it works on a copy and the caller's rectangle
    // stays as it was.
    PixelRect r = rect;
    r.clipTo (getPixelRect());

    // After clipping the bounds lie inside the image; rows and columns run from
    // truncate(top) to truncate(bottom) and truncate(left) to truncate(right).
    const int x0 = std::max (0, truncToInt (r.left));
    const int x1 = std::min (width - 1, truncToInt (r.right));
    const int y0 = std::max (0, truncToInt (r.top));
    const int y1 = std::min (height - 1, truncToInt (r.bottom));
    // std::fill needs its start not to lie after its end. Rows need no such test, as the loop
    // simply does not run.
    if (x1 < x0)
        return;

    for (int y = y0; y <= y1; ++y)
    {
        auto* row = getImageRow (*this, y);
        std::fill (row + x0, row + x1 + 1, word);
    }
}

void SxImageRgbaBytes::invertColours() noexcept
{
    const std::size_t n = getPixelCount();
    if (pixels == nullptr)
        return;
    // Flipping all bits of a byte gives 255 - v. The mask leaves the alpha byte alone: 0x102030ff
    // becomes 0xefdfcfff, and a second call restores it.
    for (std::size_t i = 0; i < n; ++i)
        pixels[i] ^= 0xffffff00u;
}

bool SxImageRgbaBytes::equals (const SxImageRgbaBytes& other) const noexcept
{
    // Only size and pixel words count, not ids or ownership. Colour differences under zero alpha
    // still make images unequal, and two images without any pixels are equal when their sizes
    // match.
    if (width != other.width || height != other.height)
        return false;
    const std::size_t n = getPixelCount();
    if (n == 0)
        return true;
    if (pixels == nullptr || other.pixels == nullptr)
        return pixels == other.pixels;
    return std::memcmp (pixels, other.pixels, n * sizeof (std::uint32_t)) == 0;
}

void SxImageRgbaBytes::flip (bool horizontally) noexcept
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;

    if (horizontally)
    {
        for (int y = 0; y < height; ++y)
        {
            auto* row = getImageRow (*this, y);
            std::reverse (row, row + width);
        }
        return;
    }

    // Stopping at height / 2 swaps each pair once; going further would undo the flip. With 5 rows,
    // 0 swaps with 4 and 1 with 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges (getImageRow (*this, y), getImageRow (*this, y) + width, getImageRow (*this, height - 1 - y));
}

PixelRect SxImageRgbaBytes::boundsAbove (std::uint8_t threshold) const noexcept
{
    // These starting values are also the answer when no pixel qualifies: (width, height, 0, 0),
    // which for a non-empty image has left greater than right.
    int minX = width, minY = height, maxX = 0, maxY = 0;
    bool found = false;

    if (pixels != nullptr)
    {
        for (int y = 0; y < height; ++y)
        {
            const auto* row = getImageRow (*this, y);
            for (int x = 0; x < width; ++x)
            {
                // Strictly greater: threshold 0 finds every pixel that is not fully transparent,
                // and 255 finds none.
                if ((row[x] & 0xffu) > threshold)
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
                    // Rows are visited in rising order, so the current row is always the largest
                    // so far.
                    maxY = y;
                }
            }
        }
    }

    return { (float) minX, (float) minY, (float) maxX, (float) maxY };
}

float SxImageRgbaBytes::directionAt (float x, float y) const noexcept
{
    const std::uint32_t p = getPixel (truncToInt (x), truncToInt (y));
    // The direction is stored as two differences, red minus blue for x and green minus alpha for
    // y. Equal red and blue with green 255 and alpha 0 give (0, 255), an angle of pi / 2. The
    // result is in radians from -pi to pi.
    const float u = (float) PackedArgb::getRed (p) - (float) PackedArgb::getBlue (p);
    const float v = (float) PackedArgb::getGreen (p) - (float) PackedArgb::getAlpha (p);
    const float length = std::sqrt (u * u + v * v);
    // The exact comparison works because both differences are whole numbers, so the length is 0
    // only when both are. Dividing by it would give a value that is not a number.
    if (length == 0.0f)
        return 0.0f;   // a zero vector has no direction
    return std::atan2 (v / length, u / length);
}

//==============================================================================
// Conversions with one-channel images


namespace
{
    /** Bit shift of a channel number: 0 alpha, 1 red, 2 green, any other blue. */
    inline int channelShift (int channel) noexcept
    {
        return channel == 0 ? 0 : (channel == 1 ? 8 : (channel == 2 ? 16 : 24));
    }
}

void SxImageRgbaBytes::setFromAlpha (const SxImageAlphaByte& alpha) noexcept
{
    if (pixels == nullptr || alpha.pixels == nullptr)
        return;

    // Only the area both images cover is written; pixels beyond it keep their old words.
    const int w = std::min (width, alpha.width);
    const int h = std::min (height, alpha.height);
    for (int y = 0; y < h; ++y)
    {
        auto* row = getImageRow (*this, y);
        const std::uint8_t* values = alpha.pixels + (std::size_t) y * (std::size_t) alpha.width;
        for (int x = 0; x < w; ++x)
            row[x] = PackedArgb::allBytes (values[x]) | 0xffu;
    }
}

void SxImageRgbaBytes::setChannelFromAlpha (const SxImageAlphaByte& alpha, int channel) noexcept
{
    if (pixels == nullptr || alpha.pixels == nullptr)
        return;

    const int shift = channelShift (channel);
    // Clears just the target byte: channel 2 has shift 16 and keep 0xff00ffff, so the other three
    // channels survive. Colours are not rescaled when the alpha channel is replaced.
    const std::uint32_t keep = ~(0xffu << shift);
    const int w = std::min (width, alpha.width);
    const int h = std::min (height, alpha.height);
    for (int y = 0; y < h; ++y)
    {
        auto* row = getImageRow (*this, y);
        const std::uint8_t* values = alpha.pixels + (std::size_t) y * (std::size_t) alpha.width;
        for (int x = 0; x < w; ++x)
            row[x] = (row[x] & keep) | ((std::uint32_t) values[x] << shift);
    }
}

void SxImageRgbaBytes::copyChannelToAlpha (SxImageAlphaByte& alpha, int channel) const noexcept
{
    if (pixels == nullptr || alpha.pixels == nullptr)
        return;

    const int shift = channelShift (channel);
    const int w = std::min (width, alpha.width);
    const int h = std::min (height, alpha.height);
    for (int y = 0; y < h; ++y)
    {
        const auto* row = getImageRow (*this, y);
        std::uint8_t* values = alpha.pixels + (std::size_t) y * (std::size_t) alpha.width;
        // The cast keeps only the lowest byte, so no mask is needed: 0x11223344 with channel 1
        // shifts to 0x112233 and stores 0x33.
        for (int x = 0; x < w; ++x)
            values[x] = (std::uint8_t) (row[x] >> shift);
    }
}
