/*
 * Scales, samples, rotates and tiles images whose pixels are 32-bit words with alpha in the low
 * byte, then red, green and blue. Coordinates are first clamped or turned into source ranges, and
 * the small helpers then read, mix and repack the four channels. The resize methods draw the old
 * pixels through drawScaled into a fresh buffer, and only then hand that buffer to takeOwnership,
 * because the old pixels are the source. The shrink methods work out a size and go through resize,
 * while the nine-piece frame is nine drawScaled calls. Rectangles are inclusive: right and bottom
 * name the last pixel.
 */
#include "core/raster/ImageSampling.h"

#include "core/system/NumericConversions.h"
#include "core/system/RowBands.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    using NumericConversions::truncToInt;

    /** The last whole number below the limit (what "while c < limit" reaches). */
    inline long long lastBelow (float limit) noexcept
    {
        // Only NaN differs from itself. The lowest int makes the range built in areaRange empty.
        if (limit != limit)
            return std::numeric_limits<int>::min();
        if (limit <= -2147483648.0f)
            return std::numeric_limits<int>::min();
        // Both limit tests keep the result inside int, because areaRange narrows it to int later.
        if (limit >= 2147483647.0f)
            return std::numeric_limits<int>::max();
        // Rounding up before subtracting excludes a whole limit but keeps a started pixel: 3.0
        // gives 2, 3.2 gives 3.
        return (long long) std::ceil ((double) limit) - 1;
    }

    /** clamp(truncate(v), 0, 255) as a word to shift into place. */
    inline std::uint32_t clampToByte (float v) noexcept { return (std::uint32_t) NumericConversions::clampByte (v); }

    /** clamp(truncate(v + 0.5), 0, 255) of a filtered channel. */
    inline std::uint32_t roundedChannel (float v) noexcept
    {
        // Cubic filters can overshoot, so the sum may lie below 0 or above 255 and needs the
        // clamp. 127.6 becomes 128, and -3 becomes 0.
        return clampToByte (v + 0.5f);
    }

    /** The position clamped into 0 .. size - 1 (x < 0 gives 0, NaN the last index). */
    inline float clampPosition (float v, int size) noexcept
    {
        const float last = (float) (size - 1);
        // Both comparisons are false for NaN, which therefore falls through to the last index.
        // Swapping the tests around would change that.
        if (v < 0.0f)
            return 0.0f;
        return v < last ? v : last;
    }

    /** blendColorToward inlined for the resampling loops (same arithmetic). */
    inline std::uint32_t towards (std::uint32_t c, std::uint32_t o, float t) noexcept
    {
        // Each channel is truncated, not rounded: going from 10 to 20 at t = 0.25 gives 12.5 and
        // stores 12. The SSE2 path has to truncate at the same points to agree with this one.
        const float s = 1.0f - t;
        const float a = (float) (c & 0xffu) * s + (float) (o & 0xffu) * t;
        const float r = (float) ((c >> 8) & 0xffu) * s + (float) ((o >> 8) & 0xffu) * t;
        const float g = (float) ((c >> 16) & 0xffu) * s + (float) ((o >> 16) & 0xffu) * t;
        const float b = (float) (c >> 24) * s + (float) (o >> 24) * t;
        return clampToByte (a) | (clampToByte (r) << 8) | (clampToByte (g) << 16) | (clampToByte (b) << 24);
    }

    inline std::uint32_t pixelAt (const SxImageRgbaBytes& image, int x, int y) noexcept
    {
        // There is no bounds check, so callers clamp x and y first. Widening before the
        // multiplication keeps large images from overflowing int.
        return image.pixels[(std::size_t) y * (std::size_t) image.width + (std::size_t) x];
    }

    inline float channel (std::uint32_t p, int c) noexcept
    {
        return (float) ((p >> (8 * c)) & 0xffu);
    }

#if defined (__SSE2__)
    /** The four bytes of a word as four floats. */
    inline __m128 bytesToFloats (std::uint32_t w) noexcept
    {
        // Interleaving with zero twice widens the bytes to 16 and then 32 bits without sign
        // extension. Lane 0 holds the low byte, alpha, and lane 3 holds blue.
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128 ((int) w);
        return _mm_cvtepi32_ps (_mm_unpacklo_epi16 (_mm_unpacklo_epi8 (bytes, zero), zero));
    }

    /** blendColorToward for 0 <= t <= 1 (where no clamping is needed), on four
        channels at once: truncate(own * (1 - t) + other * t), then back to floats. */
    inline __m128 towardsTruncated (__m128 own, __m128 other, float t) noexcept
    {
        const __m128 mixed = _mm_add_ps (_mm_mul_ps (own, _mm_set1_ps (1.0f - t)), _mm_mul_ps (other, _mm_set1_ps (t)));
        return _mm_cvtepi32_ps (_mm_cvttps_epi32 (mixed));
    }
#endif

    /** Bilinear sample at a clamped position (the sampler's mode 1): three moves
        with blendColorToward's arithmetic, truncated after each. */
    inline std::uint32_t bilinear (const SxImageRgbaBytes& image, float xc, float yc) noexcept
    {
        // The position is already clamped and not negative, so the cast rounds down and the
        // fractions below stay in 0 .. 1.
        const int x0 = (int) xc;
        int y0 = (int) yc;
        y0 = std::min (std::max (y0, 0), image.height - 1);
        // On the last column or row the neighbour is the pixel itself, so nothing beyond the
        // buffer is read.
        const int x1 = x0 < image.width - 1 ? x0 + 1 : x0;
        const int y1 = y0 < image.height - 1 ? y0 + 1 : y0;
        const float fx = xc - (float) x0;
        const float fy = yc - (float) y0;
#if defined (__SSE2__)
        // Both rows are mixed horizontally and truncated before the vertical mix. With 10 and 15
        // above, 13 and 13 below and both fractions 0.5, the top is 12, the bottom 13 and the
        // result 12.
        const __m128 top = towardsTruncated (bytesToFloats (pixelAt (image, x0, y0)), bytesToFloats (pixelAt (image, x1, y0)), fx);
        const __m128 bottom = towardsTruncated (bytesToFloats (pixelAt (image, x0, y1)), bytesToFloats (pixelAt (image, x1, y1)), fx);
        const __m128 mixed = _mm_add_ps (_mm_mul_ps (top, _mm_set1_ps (1.0f - fy)), _mm_mul_ps (bottom, _mm_set1_ps (fy)));
        const __m128i words = _mm_cvttps_epi32 (mixed);
        // The two packing steps narrow 32 bits to 16 and then to 8 while keeping lane order, so
        // the low four bytes again form a pixel word.
        const __m128i packed = _mm_packus_epi16 (_mm_packs_epi32 (words, words), _mm_setzero_si128());
        return (std::uint32_t) _mm_cvtsi128_si32 (packed);
#else
        const std::uint32_t top = towards (pixelAt (image, x0, y0), pixelAt (image, x1, y0), fx);
        const std::uint32_t bottom = towards (pixelAt (image, x0, y1), pixelAt (image, x1, y1), fx);
        return towards (top, bottom, fy);
#endif
    }

    /** Sum of a box of source pixels as the area average reads them: pixels outside
        the source count as transparent black. */
    struct AreaRange
    {
        long long first = 0;    // truncate(start)
        long long last = -1;    // last index below the limit
        int readFirst = 0;      // first index inside the source
        int readLast = -1;      // last index inside the source
        // The default range 0 .. -1 counts as empty. Indexes before the source are included in the
        // count, although they are never read.
        long long count() const noexcept { return last >= first ? last - first + 1 : 0; }
    };

    AreaRange areaRange (float start, float end, int sourceSize) noexcept
    {
        // An empty or reversed span is widened to one source pixel, so that a position inside the
        // source still yields a sample.
        if (start >= end)
            end = start + 1.0f;
        // Capping the end at the source size leaves pixels past the right or bottom edge out of
        // the count. Pixels before index 0 do stay in it.
        const float limit = std::min ((float) sourceSize, end);

        AreaRange r;
        r.first = truncToInt (start);
        r.last = lastBelow (limit);
        // From -1.5 to 1.5 the range is -1 .. 1 with a count of 3, but only indexes 0 and 1 are
        // read. The third pixel adds nothing to the sums and still takes part in the division.
        r.readFirst = (int) std::max (r.first, 0LL);
        r.readLast = (int) std::min (r.last, (long long) sourceSize - 1);
        return r;
    }
}

//==============================================================================
float bicubicWeight (float x) noexcept
{
    // The two branches meet at 0 for |x| = 1. Halfway between two pixels the four weights are
    // -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1, so flat areas keep their value.
    const float t = std::abs (x);
    if (t < 1.0f)
        return 1.5f * t * t * t - 2.5f * t * t + 1.0f;
    return -0.5f * t * t * t + 2.5f * t * t - 4.0f * t + 2.0f;
}

float curveInterpolate (float t, float p0, float p1, float p2, float p3) noexcept
{
    // Two estimates are blended by this S-shaped weight, which is 0 at t = 0, 0.5 at t = 0.5 and 1
    // at t = 1.
    const float f = t * t * (3.0f - 2.0f * t);
    // The first estimate follows the line from p0 to p2 and adds p1's distance from its midpoint,
    // fading out as t grows. At t = 0 it is exactly p1.
    const float a = (p1 - (p0 + p2) * 0.5f) * (1.0f - t * t * t) + (p2 - p0) * ((t + 1.0f) * 0.5f) + p0;
    const float u = 1.0f - t;
    // The second estimate mirrors the first along the line from p1 to p3, with p2's distance
    // fading in. At t = 1 it is exactly p2.
    const float b = (1.0f - u * u * u) * (p2 - (p1 + p3) * 0.5f) + (p3 - p1) * (t * 0.5f) + p1;
    return a * (1.0f - f) + b * f;
}

//==============================================================================
std::uint32_t SxImageRgbaBytes::sample (std::uint32_t& out, float x, float y, int mode) const noexcept
{
    // An image without pixels samples as transparent black, and this must be settled before
    // clamping because a size of 0 has no last index.
    if (pixels == nullptr || width <= 0 || height <= 0)
        return out = 0;

    const float xc = clampPosition (x, width);
    const float yc = clampPosition (y, height);

    // The nearest mode truncates instead of rounding, so x = 2.9 reads column 2.
    if (mode == 0)
        return out = pixelAt (*this, (int) xc, (int) yc);

    if (mode == 1)
        return out = bilinear (*this, xc, yc);

    const int x0 = (int) xc;
    const int y0 = (int) yc;
    const float fx = xc - (float) x0;
    const float fy = yc - (float) y0;

    // The 4 x 4 neighbourhood runs from one pixel before the position to two after it, with edge
    // pixels repeated. At x0 = 0 the columns read are 0, 0, 1 and 2.
    std::uint32_t block[4][4];
    for (int j = 0; j < 4; ++j)
    {
        const int sy = std::min (std::max (y0 - 1 + j, 0), height - 1);
        for (int i = 0; i < 4; ++i)
            block[j][i] = pixelAt (*this, std::min (std::max (x0 - 1 + i, 0), width - 1), sy);
    }

    std::uint32_t result = 0;
    if (mode == 2)
    {
        // The arguments are the distances from the position to the four columns. As fx lies in 0
        // .. 1 they stay within 0 .. 2, the span the kernel is meant for.
        const float wx[4] = { bicubicWeight (fx + 1.0f), bicubicWeight (fx), bicubicWeight (1.0f - fx), bicubicWeight (2.0f - fx) };
        const float wy[4] = { bicubicWeight (fy + 1.0f), bicubicWeight (fy), bicubicWeight (1.0f - fy), bicubicWeight (2.0f - fy) };
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int j = 0; j < 4; ++j)
            {
                float rowSum = 0.0f;
                for (int i = 0; i < 4; ++i)
                    rowSum += wx[i] * channel (block[j][i], c);
                sum += wy[j] * rowSum;
            }
            // Rounding and clamping happen once, after both directions, so the row sums keep their
            // fractions and any overshoot.
            result |= roundedChannel (sum) << (8 * c);
        }
    }
    else
    {
        // Every mode other than 0, 1 and 2 ends here: four horizontal curves give one value per
        // row, and a vertical curve runs through those.
        for (int c = 0; c < 4; ++c)
        {
            float rows[4];
            for (int j = 0; j < 4; ++j)
                rows[j] = curveInterpolate (fx, channel (block[j][0], c), channel (block[j][1], c),
                                            channel (block[j][2], c), channel (block[j][3], c));
            result |= roundedChannel (curveInterpolate (fy, rows[0], rows[1], rows[2], rows[3])) << (8 * c);
        }
    }
    return out = result;
}

//==============================================================================
void SxImageRgbaBytes::drawScaled (const SxImageRgbaBytes& source, const PixelRect& src, const PixelRect& dst, int mode)
{
    // Spans are right minus left, one less than the pixel count. That is enough to compare sizes,
    // while the scale further down adds the 1.
    const int srcSpanW = truncToInt ((double) (src.right - src.left));
    const int srcSpanH = truncToInt ((double) (src.bottom - src.top));
    if (srcSpanW == truncToInt ((double) (dst.right - dst.left)) && srcSpanH == truncToInt ((double) (dst.bottom - dst.top)))
    {
        // Equal sizes never resample.
        copyFrom (source, { src.left, src.top, src.left + (float) srcSpanW, src.top + (float) srcSpanH }, { dst.left, dst.top });
        return;
    }

    if (pixels == nullptr || source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;

    // Clipping limits only which target pixels are visited. Source positions are still measured
    // from dst.left and dst.top, so a partly hidden picture is cut off and not squeezed.
    const int c0 = std::max (truncToInt (dst.left), 0);
    const int c1 = std::min (truncToInt (dst.right), width - 1);
    const int r0 = std::max (truncToInt (dst.top), 0);
    const int r1 = std::min (truncToInt (dst.bottom), height - 1);
    if (c1 < c0 || r1 < r0)
        return;

    // The scale is source pixels per target pixel, from whole sizes: 0 .. 99 drawn into 0 .. 49
    // gives 100 / 50 = 2.
    const float sx = (float) truncToInt ((double) (src.right - src.left + 1.0f)) / (float) truncToInt ((double) (dst.right - dst.left + 1.0f));
    const float sy = (float) truncToInt ((double) (src.bottom - src.top + 1.0f)) / (float) truncToInt ((double) (dst.bottom - dst.top + 1.0f));

    // Automatic mode looks at widths alone: a wider target is interpolated, any other is averaged,
    // even if its height grows.
    if (mode == 4)
        mode = (dst.right - dst.left > src.right - src.left) ? 1 : 3;

    const std::size_t columns = (std::size_t) (c1 - c0 + 1);

    if (mode == 0)
    {
        // The column mapping is the same for each row, so it is computed once. Entries may lie
        // outside the source and are tested when read.
        std::vector<int> sourceColumn (columns);
        for (int k = c0; k <= c1; ++k)
            sourceColumn[(std::size_t) (k - c0)] = truncToInt ((double) (((float) k - dst.left) * sx + src.left));

        for (int j = r0; j <= r1; ++j)
        {
            const int sr = truncToInt ((double) (((float) j - dst.top) * sy + src.top));
            auto* row = getImageRow (*this, j);
            if (sr < 0 || sr >= source.height)
            {
                // Target pixels that map outside the source are overwritten with transparent
                // black, not left as they were.
                std::fill (row + c0, row + c1 + 1, 0u);
                continue;
            }
            const auto* srow = getImageRow (source, sr);
            for (std::size_t i = 0; i < columns; ++i)
            {
                const int sc = sourceColumn[i];
                // The unsigned comparison rejects negative columns and those past the right edge
                // in one test, since -1 turns into a huge value.
                row[c0 + (int) i] = (unsigned) sc < (unsigned) source.width ? srow[sc] : 0u;
            }
        }
        return;
    }

    // Modes 2 and 5 are drawn bilinearly here, although sample() treats both as four-by-four
    // filters.
    if (mode == 1 || mode == 2 || mode == 5)
    {
        // Clamped source positions of the columns, computed once per draw.
        std::vector<float> sourceX (columns);
        for (int k = c0; k <= c1; ++k)
            sourceX[(std::size_t) (k - c0)] = clampPosition (((float) k - dst.left) * sx + src.left, source.width);

        // Every row of the target on its own: bands of rows on worker threads.
        runRowBands (r1 - r0 + 1, (int) columns, [&] (int first, int end)
        {
            // Bands count from 0 with an exclusive end, hence the offset by r0. Source and target
            // must be different buffers, because source rows are read while target rows are being
            // written.
            for (int j = r0 + first; j < r0 + end; ++j)
            {
                const float yc = clampPosition (((float) j - dst.top) * sy + src.top, source.height);
                auto* row = getImageRow (*this, j) + c0;
                for (std::size_t i = 0; i < columns; ++i)
                    row[i] = bilinear (source, sourceX[i], yc);
            }
        });
        return;
    }

    if (mode == 3)
    {
        // Each range ends where the next begins, and a shared pixel counts fully in both. Scaling
        // 3 columns to 2 has a step of 1.5, which gives ranges 0 .. 1 and 1 .. 2.
        std::vector<AreaRange> columnRanges (columns);
        for (int k = c0; k <= c1; ++k)
            columnRanges[(std::size_t) (k - c0)] = areaRange (((float) k - dst.left) * sx + src.left,
                                                              ((float) (k + 1) - dst.left) * sx + src.left, source.width);

        runRowBands (r1 - r0 + 1, (int) columns, [&] (int first, int end)
        {
            for (int j = r0 + first; j < r0 + end; ++j)
            {
                const AreaRange rows = areaRange (((float) j - dst.top) * sy + src.top,
                                                  ((float) (j + 1) - dst.top) * sy + src.top, source.height);
                auto* row = getImageRow (*this, j) + c0;

                for (std::size_t i = 0; i < columns; ++i)
                {
                    const AreaRange& cols = columnRanges[i];
                    const long long count = rows.count() * cols.count();
                    // A box that starts past the source's right or bottom edge holds no pixels.
                    // Handling it here also avoids dividing by zero below.
                    if (count == 0)
                    {
                        row[i] = 0;
                        continue;
                    }

                    float sa = 0.0f, sr = 0.0f, sg = 0.0f, sb = 0.0f;
                    // Only the part inside the source is read, while the division uses the full
                    // count, so boxes reaching over the left or top edge fade towards transparent.
                    for (int r = rows.readFirst; r <= rows.readLast; ++r)
                    {
                        const auto* srow = getImageRow (source, r);
                        for (int c = cols.readFirst; c <= cols.readLast; ++c)
                        {
                            const std::uint32_t p = srow[c];
                            sa += (float) (p & 0xffu);
                            sr += (float) ((p >> 8) & 0xffu);
                            sg += (float) ((p >> 16) & 0xffu);
                            sb += (float) (p >> 24);
                        }
                    }

                    // The average is truncated: 10 and 11 give 10.
                    const float inv = 1.0f / (float) count;
                    row[i] = clampToByte (sa * inv) | (clampToByte (sr * inv) << 8)
                           | (clampToByte (sg * inv) << 16) | (clampToByte (sb * inv) << 24);
                }
            }
        });
    }
    // Any other mode draws nothing.
}

//==============================================================================
void SxImageRgbaBytes::resize (int newWidth, int newHeight, int mode)
{
    // Failures are thrown before takeOwnership, so the image still has its old pixels and size.
    if (newWidth < 0 || newHeight < 0)
        throw std::bad_alloc();

    std::uint32_t* buffer = nullptr;
    if (newWidth > 0 && newHeight > 0)
    {
        buffer = allocatePixelBuffer (newWidth, newHeight);
        if (buffer == nullptr)
            throw std::bad_alloc();
    }

    // The mode is settled here, before drawScaled sees it. An unchanged width picks 1, where
    // drawScaled's own rule would pick 3.
    if (mode == 4)
        mode = newWidth < width ? 3 : 1;

    // Mode 50 changes the size without drawing, so the old picture is not carried over. With a
    // zero width or height the buffer stays null and drawing is skipped too.
    if (mode != 50 && buffer != nullptr)
    {
        SxImageRgbaBytes target;   // a view over the new buffer, takes no id
        target.pixels = buffer;
        target.width = newWidth;
        target.height = newHeight;
        target.drawScaled (*this, getPixelRect(), target.getPixelRect(), mode);
    }

    // This must come last, because drawScaled has just read the old pixels.
    takeOwnership (buffer, newWidth, newHeight);
}

void SxImageRgbaBytes::resizeToFill (const PixelRect& target, int mode)
{
    // The inclusive rectangle gives the new size: 0 .. 99 makes 100 pixels.
    const int w = truncToInt ((double) (target.right - target.left + 1.0f));
    const int h = truncToInt ((double) (target.bottom - target.top + 1.0f));
    if (w < 0 || h < 0)
        throw std::bad_alloc();

    PixelRect placed = getPixelRect();
    placed.coverKeepingAspect (target);

    std::uint32_t* buffer = nullptr;
    if (w > 0 && h > 0)
    {
        buffer = allocatePixelBuffer (w, h);
        if (buffer == nullptr)
            throw std::bad_alloc();

        SxImageRgbaBytes view;
        view.pixels = buffer;
        view.width = w;
        view.height = h;
        // Whatever part of the placed rectangle lies outside the view is clipped by drawScaled.
        // Mode 4 is also resolved there, from the placed width.
        view.drawScaled (*this, getPixelRect(), placed, mode);
    }

    takeOwnership (buffer, w, h);
}

//==============================================================================
namespace
{
    /** Quarter turn of a w x h pixel block into an h x w one, in square tiles so
        that both the rows read and the columns written stay in the cache.
        (x, y) goes to (h - 1 - y, x) clockwise, to (y, w - 1 - x) otherwise. */
    void rotateQuarterTiled (const std::uint32_t* src, int w, int h, std::uint32_t* dst, bool clockwise) noexcept
    {
        // Source rows are contiguous but target writes jump a whole row each, so small tiles limit
        // how many target rows are in use at once. Tiles at the edges are cut to the image.
        constexpr int tile = 64;
        const std::size_t dstWidth = (std::size_t) h;
        for (int y0 = 0; y0 < h; y0 += tile)
        {
            const int y1 = std::min (y0 + tile, h);
            for (int x0 = 0; x0 < w; x0 += tile)
            {
                const int x1 = std::min (x0 + tile, w);
                for (int y = y0; y < y1; ++y)
                {
                    const std::uint32_t* row = src + (std::size_t) y * (std::size_t) w;
                    if (clockwise)
                    {
                        // Source row y fills target column h - 1 - y from top to bottom. In a 3 x
                        // 2 block, pixel (2, 1) lands at (0, 2), index 4.
                        std::uint32_t* out = dst + (std::size_t) (h - 1 - y);
                        for (int x = x0; x < x1; ++x)
                            out[(std::size_t) x * dstWidth] = row[x];
                    }
                    else
                    {
                        // Source row y fills target column y from bottom to top. In a 3 x 2 block,
                        // pixel (0, 0) lands at (0, 2), index 4.
                        std::uint32_t* out = dst + (std::size_t) y;
                        for (int x = x0; x < x1; ++x)
                            out[(std::size_t) (w - 1 - x) * dstWidth] = row[x];
                    }
                }
            }
        }
    }
}

SxImageRgbaBytes* SxImageRgbaBytes::rotated90Clockwise() const
{
    // Width and height swap for a quarter turn. Without pixels to turn, the blank image is
    // returned as it is.
    auto* result = createBlank (height, width);
    if (pixels != nullptr && result->pixels != nullptr)
        rotateQuarterTiled (pixels, width, height, result->pixels, true);
    return result;
}

SxImageRgbaBytes* SxImageRgbaBytes::rotated90CounterClockwise() const
{
    auto* result = createBlank (height, width);
    if (pixels != nullptr && result->pixels != nullptr)
        rotateQuarterTiled (pixels, width, height, result->pixels, false);
    return result;
}

SxImageRgbaBytes* SxImageRgbaBytes::rotated180() const
{
    auto* result = createBlank (width, height);
    if (pixels == nullptr || result->pixels == nullptr)
        return result;

    const std::size_t n = getPixelCount();
    // Reversing the whole run of pixels flips rows and columns together: in a 3 x 2 image index 1,
    // at (1, 0), goes to index 4, at (1, 1).
    std::reverse_copy (pixels, pixels + n, result->pixels);
    return result;
}

//==============================================================================
void SxImageRgbaBytes::shrinkToFit (const PixelRect& bounds)
{
    PixelRect fitted = getPixelRect();
    fitted.fitCenteredInside (bounds);

    const float fw = fitted.right - fitted.left + 1.0f;
    const float fh = fitted.bottom - fitted.top + 1.0f;
    // Exceeding the current size in either direction leaves the image and its buffer untouched.
    if (fw > (float) width || fh > (float) height)
        return;   // never enlarges

    resize (truncToInt (fw), truncToInt (fh), 4);
}

void SxImageRgbaBytes::shrinkToFitWithin (const PixelRect& bounds)
{
    PixelRect r = getPixelRect();
    PixelRect::fitSizeWithin (r, bounds);

    const int w = truncToInt ((double) (r.right - r.left + 1.0f));
    const int h = truncToInt ((double) (r.bottom - r.top + 1.0f));
    // If the fit would enlarge, the image is resized to its own size, where drawScaled takes its
    // equal-size copy instead of resampling.
    if (w <= width && h <= height)
        resize (w, h, 4);
    else
        resize (width, height, 4);
}

void SxImageRgbaBytes::fillTiled (const SxImageRgbaBytes& source, float scale) noexcept
{
    if (pixels == nullptr || source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;

    std::vector<float> sourceX;
    // The method is noexcept, so a failed allocation has to be caught here. The image then stays
    // unchanged.
    try { sourceX.resize ((std::size_t) width); } catch (...) { return; }

    // The remainder wraps the position into the source. With scale 2 and a source 4 wide, x = 9
    // reads 0.5, while x = 7 gives 3.5 and is clamped to 3, so a tile's last column never blends
    // into the next tile's first.
    for (int x = 0; x < width; ++x)
        sourceX[(std::size_t) x] = clampPosition ((float) std::fmod ((double) ((float) x / scale), (double) source.width), source.width);

    for (int y = 0; y < height; ++y)
    {
        const float yc = clampPosition ((float) std::fmod ((double) ((float) y / scale), (double) source.height), source.height);
        auto* row = getImageRow (*this, y);
        for (int x = 0; x < width; ++x)
            row[x] = bilinear (source, sourceX[(std::size_t) x], yc);
    }
}

//==============================================================================
void drawNinePieceFrame (SxImageRgbaBytes& destination, const SxImageRgbaBytes* const pieces[9],
                         float scale, const PixelRect& frame)
{
    enum { topLeft, top, topRight, left, centre, right, bottomLeft, bottom, bottomRight };

    // A null piece has size 0, so its neighbours extend into its place.
    auto w = [&] (int i) { return pieces[i] != nullptr ? (float) pieces[i]->width * scale : 0.0f; };
    auto h = [&] (int i) { return pieces[i] != nullptr ? (float) pieces[i]->height * scale : 0.0f; };

    const float L = frame.left, T = frame.top, R = frame.right, B = frame.bottom;

    auto draw = [&] (int i, float l, float t, float r, float b)
    {
        if (pieces[i] == nullptr)
            return;
        // Edges are cut to whole pixels. Neighbours share an edge coordinate and drawScaled
        // includes both ends, so with a corner 10 wide at 0 the corner covers 0 .. 10 and the top
        // piece starts at 10. The order of the calls matters on such shared lines.
        const PixelRect to { (float) truncToInt (l), (float) truncToInt (t), (float) truncToInt (r), (float) truncToInt (b) };
        destination.drawScaled (*pieces[i], pieces[i]->getPixelRect(), to, 1);
    };

    // The top-left piece sets the height of the whole top row, and the bottom-left piece that of
    // the bottom row. Other pieces in those rows are stretched to match.
    draw (topLeft, L, T, L + w (topLeft), T + h (topLeft));
    draw (top, L + w (topLeft), T, R - w (topRight), T + h (topLeft));
    draw (topRight, R - w (topRight), T, R, T + h (topLeft));
    draw (bottomLeft, L, B - h (bottomLeft), L + w (bottomLeft), B);
    draw (bottom, L + w (bottomLeft), B - h (bottomLeft), R - w (bottomRight), B);
    draw (bottomRight, R - w (bottomRight), B - h (bottomLeft), R, B);
    draw (left, L, T + h (topLeft), L + w (left), B - h (bottomLeft));
    draw (right, R - w (right), T + h (topRight), R, B - h (bottomLeft));
    // The centre takes its margins from the four side pieces, not the corners. With a frame of 0
    // .. 99 and sides 10 thick it covers 10 .. 89.
    draw (centre, L + w (left), T + h (top), R - w (right), B - h (bottom));
}
