/*
 * Blurs 8-bit alpha, RGBA, 16-bit grey and float images with moving averages. The box entry points
 * settle which pixels to read, the shared size and the written area, then the work reaches
 * runBoxWindows with two callbacks: one adds or removes a source row, the other turns a window's
 * sums into a pixel. The real-radius blurs are made of such box passes, mixed or run twice, and
 * the blended ones mix two real-radius blurs. Source rows are read again after target rows have
 * been written, so a call with one image as both source and target works from a copy.
 */
#include "imaging/BoxBlur.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/SxImageAlphaFloat.h"
#include "imaging/SxImageGray16.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    /** Inclusive bounds of the pixels a pass writes. */
    struct WriteArea
    {
        int x0, y0, x1, y1;
        // The bounds are inclusive, so x1 == x0 is still one column.
        bool isEmpty() const noexcept { return x1 < x0 || y1 < y0; }
    };

    using NumericConversions::truncToIntWithMargin;

    /** The written area of a box pass: the whole work area, or the rectangle's bounds
        (left = trunc(left), right = min(trunc(right), sourceWidth - 1), top and bottom
        likewise) kept inside the work area. */
    WriteArea boxPassArea (const std::optional<PixelRect>& rect, int sourceWidth, int sourceHeight, int w, int h)
    {
        if (! rect)
            return { 0, 0, w - 1, h - 1 };

        // The truncated right and bottom edges are written too: left 2.5 and right 5.5 cover
        // columns 2 to 5.
        WriteArea a { truncToIntWithMargin (rect->left), truncToIntWithMargin (rect->top),
                      std::min (truncToIntWithMargin (rect->right), sourceWidth - 1),
                      std::min (truncToIntWithMargin (rect->bottom), sourceHeight - 1) };
        // runBoxWindows sizes its buffers and counts its pixels from these bounds, so they must
        // lie inside w x h. A rectangle wholly beyond the image ends up with x1 < x0 or y1 < y0,
        // which counts as empty.
        a.x0 = std::max (a.x0, 0);
        a.y0 = std::max (a.y0, 0);
        a.x1 = std::min (a.x1, w - 1);
        a.y1 = std::min (a.y1, h - 1);
        return a;
    }

    /** The exact quotient trunc(s / n) of whole numbers from an approximate reciprocal
        of n: s * reciprocal never exceeds the true quotient by a whole unit and falls
        short by at most one, which the remainder test corrects. */
    template <typename Acc>
    inline Acc exactQuotient (Acc s, Acc n, double reciprocal) noexcept
    {
        // Needs n above 0 and a sum that fits a signed 64-bit integer. The product is tested first
        // because Acc is unsigned in the calls here: s - q * n would wrap if q were one too large.
        Acc q = (Acc) (std::int64_t) ((double) (std::int64_t) s * reciprocal);
        if (q * n > s)
            --q;
        else if (s - q * n >= n)
            ++q;
        return q;
    }

    /**
        The running-sum engine of every box pass. For each pixel (x, y) of the area it
        hands the emitter the per-channel sums over rows y - before .. y + after and
        columns x - before .. x + after that lie inside w x h, and their count.

        addRow (j, c0, c1, columnSums, subtract) adds (or subtracts) row j, columns
        c0 .. c1, into columnSums (C accumulators per column, column c0 first).
        Cost per pixel is independent of the window size.
    */
    template <int C, typename Acc, typename AddRow, typename Emit>
    void runBoxWindows (int w, int h, int before, int after, const WriteArea& area, AddRow&& addRow, Emit&& emit)
    {
        if (area.isEmpty() || w <= 0 || h <= 0)
            return;

        // Only columns that some written window can reach are summed. Entry 0 of col stands for
        // column c0, so every later access has to subtract c0.
        const int c0 = std::max (area.x0 - before, 0);
        const int c1 = std::min (area.x1 + after, w - 1);
        const int columns = c1 - c0 + 1;
        std::vector<Acc> col ((std::size_t) columns * C, Acc (0));

        // Loads the rows of the first window, clipped to the image: with before = after = 2 and y0
        // = 0 these are rows 0 to 2.
        for (int j = std::max (area.y0 - before, 0), last = std::min (area.y0 + after, h - 1); j <= last; ++j)
            addRow (j, c0, c1, col.data(), false);

        // Column counts of the window for every written column.
        const int areaColumns = area.x1 - area.x0 + 1;
        // The horizontal count is the same in every row, so it is worked out once. With w = 10 and
        // before = after = 2, x = 0 counts 3 columns and x = 5 counts 5.
        std::vector<int> countX ((std::size_t) areaColumns);
        for (int x = area.x0; x <= area.x1; ++x)
            countX[(std::size_t) (x - area.x0)] = std::min (x + after, w - 1) - std::max (x - before, 0) + 1;

        for (int y = area.y0; y <= area.y1; ++y)
        {
            if (y > area.y0)
            {
                // Moving down one row brings in row y + after and drops row y - before - 1, each
                // only if it lies inside the image. With before = after = 2 in a tall image, y = 1
                // adds row 3 and drops nothing, while y = 3 adds row 5 and drops row 0.
                if (y + after < h)
                    addRow (y + after, c0, c1, col.data(), false);
                if (y - before - 1 >= 0)
                    addRow (y - before - 1, c0, c1, col.data(), true);
            }

            const int countY = std::min (y + after, h - 1) - std::max (y - before, 0) + 1;

            // The window sum is rebuilt from the column sums at the start of each row, then moved
            // right by taking one column in and letting one out.
            Acc win[C] = {};
            for (int k = std::max (area.x0 - before, 0), last = std::min (area.x0 + after, w - 1); k <= last; ++k)
                for (int c = 0; c < C; ++c)
                    win[c] += col[(std::size_t) (k - c0) * C + c];

            for (int x = area.x0; x <= area.x1; ++x)
            {
                if (x > area.x0)
                {
                    if (x + after < w)
                        for (int c = 0; c < C; ++c)
                            win[c] += col[(std::size_t) (x + after - c0) * C + c];
                    if (x - before - 1 >= 0)
                        for (int c = 0; c < C; ++c)
                            win[c] -= col[(std::size_t) (x - before - 1 - c0) * C + c];
                }

                // Both counts are at least 1 as long as before and after are not negative, because
                // the window then holds the pixel itself. The emitters rely on this when they
                // divide by the product.
                emit (x, y, win, countX[(std::size_t) (x - area.x0)], countY);
            }
        }
    }

    /** One box pass of interleaved integer channels: C values of type T per pixel,
        summed in Acc. */
    template <int C, typename T, typename Acc>
    void boxPassWith (const T* src, int srcStride, T* dst, int dstStride, int w, int h, int radius,
                      const WriteArea& area)
    {
        auto addRow = [&] (int j, int c0, int c1, Acc* col, bool subtract)
        {
            // The stride counts values of T, not pixels, so c0 is multiplied by C here while
            // srcStride is used as it is.
            const T* row = src + (std::size_t) j * (std::size_t) srcStride + (std::size_t) c0 * C;
            const std::size_t n = (std::size_t) (c1 - c0 + 1) * C;
            if (subtract)
                for (std::size_t k = 0; k < n; ++k) col[k] -= row[k];
            else
                for (std::size_t k = 0; k < n; ++k) col[k] += row[k];
        };

        // Reciprocals of the window counts, per column and per row.
        std::vector<double> inverse ((std::size_t) std::max (w, h) + 2);
        // Entry 0 stays 0 and is not read, as counts start at 1. Clipped counts never exceed
        // max(w, h), so the table covers them all.
        for (std::size_t i = 1; i < inverse.size(); ++i)
            inverse[i] = 1.0 / (double) i;

        auto emit = [&] (int x, int y, const Acc* sums, int countX, int countY)
        {
            // The product of two rounded reciprocals can differ slightly from 1 / n; exactQuotient
            // makes up for that.
            const double reciprocal = inverse[(std::size_t) countX] * inverse[(std::size_t) countY];
            const Acc n = (Acc) countX * (Acc) countY;
            T* out = dst + (std::size_t) y * (std::size_t) dstStride + (std::size_t) x * C;
            for (int c = 0; c < C; ++c)
                out[c] = (T) exactQuotient<Acc> (sums[c], n, reciprocal);
        };

        runBoxWindows<C, Acc> (w, h, radius, radius, area, addRow, emit);
    }

    /** One box pass, with 32-bit sums wherever the largest window sum fits in them. */
    template <int C, typename T>
    void boxPassChannels (const T* src, int srcStride, T* dst, int dstStride, int w, int h, int radius,
                          const WriteArea& area)
    {
        // The window cannot be larger than the image, so a huge radius on a small image may still
        // use 32 bits. On a large 8-bit image radius 2051 gives 255 * 4103 * 4103 = 4292825295 and
        // fits, while radius 2052 needs 64 bits. For 16-bit values the change comes at radius 128.
        const double side = 2.0 * radius + 1.0;
        const double largestSum = (double) std::numeric_limits<T>::max() * std::min (side, (double) w)
                                * std::min (side, (double) h);
        if (largestSum < 4294967295.0)
            boxPassWith<C, T, std::uint32_t> (src, srcStride, dst, dstStride, w, h, radius, area);
        else
            boxPassWith<C, T, std::uint64_t> (src, srcStride, dst, dstStride, w, h, radius, area);
    }

    /** R = floor(radius + 0.5), computed without overflow (0 for no number). */
    int roundedRadius (float radius) noexcept
    {
        // 2.5 becomes 3 and 2.4 becomes 2. The upper limit leaves room in an int for the x + after
        // and y + after of runBoxWindows.
        return std::min (truncToIntWithMargin (std::floor ((double) radius + 0.5)), 1000000000);
    }

    using AlphaRef = SxRef<SxImageAlphaByte>;
    using RgbaRef = SxRef<SxImageRgbaBytes>;

    void copyIfDifferent (const SxImageAlphaByte& source, SxImageAlphaByte& target)
    {
        if (&source != &target)
            target.copyPixelsFrom (source);
    }

    void copyIfDifferent (const SxImageRgbaBytes& source, SxImageRgbaBytes& target)
    {
        if (&source != &target)
            target.copyPixelsFrom (source);
    }

    /** The opening of every whole-radius box pass over an 8-bit image: below radius 1
        (or no number) the target becomes a copy of the source and null is returned;
        otherwise the image to read (a clone kept in holder when the source is the
        target) and, in w and h, the size both images cover; null when that is empty. */
    template <typename Image>
    const Image* openBoxPass (const Image& source, Image& target, float radius, SxRef<Image>& holder, int& w, int& h)
    {
        // The raw radius is tested, not the rounded one: 0.9 would round to 1 but still only
        // copies. Past this point roundedRadius gives at least 1.
        if (! (radius >= 1.0f))   // below 1, or no number
        {
            copyIfDifferent (source, target);
            return nullptr;
        }

        // A clone belongs to the caller's holder, so the returned pointer may be used only while
        // that holder is alive.
        const auto& src = readableSource (source, target, holder);
        w = std::min (src.width, target.width);
        h = std::min (src.height, target.height);
        if (w <= 0 || h <= 0 || src.pixels == nullptr || target.pixels == nullptr)
            return nullptr;
        return &src;
    }
}

//==============================================================================
void boxBlurInto (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, std::optional<PixelRect> rect)
{
    AlphaRef clone;
    int w = 0, h = 0;
    const auto* opened = openBoxPass (source, target, radius, clone, w, h);
    if (opened == nullptr)
        return;

    const auto& src = *opened;
    // Each image's own width is its row stride, so images of different widths still match row by
    // row. The rectangle is cut against the source size first and then against the overlap.
    boxPassChannels<1> (src.pixels, src.width, target.pixels, target.width, w, h, roundedRadius (radius),
                        boxPassArea (rect, src.width, src.height, w, h));
}

void boxBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    RgbaRef clone;
    int w = 0, h = 0;
    const auto* opened = openBoxPass (source, target, radius, clone, w, h);
    if (opened == nullptr)
        return;

    const auto& src = *opened;
    // The four bytes of a pixel are treated alike, so their order within the word does not matter.
    // Strides are counted in bytes here, hence width * 4.
    boxPassChannels<4> (reinterpret_cast<const std::uint8_t*> (src.pixels), src.width * 4,
                        reinterpret_cast<std::uint8_t*> (target.pixels), target.width * 4,
                        w, h, roundedRadius (radius), WriteArea { 0, 0, w - 1, h - 1 });
}

void boxBlurGray16 (const SxImageGray16& source, SxImageGray16& target, float radius, std::optional<PixelRect> rect)
{
    const int w = std::min (source.width, target.width), h = std::min (source.height, target.height);
    if (w <= 0 || h <= 0 || source.data == nullptr || target.data == nullptr)
        return;

    if (! (radius >= 1.0f))   // below 1, or no number
    {
        if (&source == &target)
            return;
        // Equal sizes allow one block copy. Otherwise the widths may differ, so each row of the
        // overlap is copied from its own offset.
        if (source.width == target.width && source.height == target.height)
            std::memcpy (target.data, source.data, source.getValueCount() * sizeof (std::uint16_t));
        else
            for (int y = 0; y < h; ++y)
                std::memcpy (target.data + (std::size_t) y * (std::size_t) target.width,
                             source.data + (std::size_t) y * (std::size_t) source.width,
                             (std::size_t) w * sizeof (std::uint16_t));
        return;
    }

    // In place, a row is overwritten before the running sums have to subtract it. Taking blurred
    // values out of sums built from the original ones would spoil the later averages. The vector
    // is declared at this level because src points into it during the pass.
    std::vector<std::uint16_t> copy;
    const std::uint16_t* src = source.data;
    if (&source == &target)
    {
        copy.assign (source.data, source.data + source.getValueCount());
        src = copy.data();
    }

    boxPassChannels<1> (src, source.width, target.data, target.width, w, h, roundedRadius (radius),
                        boxPassArea (rect, source.width, source.height, w, h));
}

//==============================================================================
void mixToward (SxImageAlphaByte& image, const SxImageAlphaByte& other, float amount)
{
    const float scaled = amount * 256.0f;
    // The inner clamp comes before the cast because converting an infinite or far too large float
    // to int is undefined. Amount 0.25 gives c = 64.
    const int c = scaled == scaled ? std::clamp ((int) std::clamp (scaled, -1.0e6f, 1.0e6f), 0, 256) : 0;   // no number: 0
    const int w = std::min (image.width, other.width), h = std::min (image.height, other.height);
    if (w <= 0 || h <= 0 || image.pixels == nullptr || other.pixels == nullptr)
        return;

    for (int y = 0; y < h; ++y)
    {
        std::uint8_t* row = image.pixels + (std::size_t) y * (std::size_t) image.width;
        const std::uint8_t* otherRow = other.pixels + (std::size_t) y * (std::size_t) other.width;
        // Adding 127 rounds to the nearest value with exact halves going down: 100 moved toward
        // 101 with c = 128 gives 25855 >> 8 = 100. With c = 0 the value is unchanged, and with c =
        // 256 it is exactly the other image's.
        for (int x = 0; x < w; ++x)
            row[x] = (std::uint8_t) (((256 - c) * row[x] + c * otherRow[x] + 127) >> 8);
    }
}

namespace
{
    // These overloads give the templates below one name for each step, so the image type alone
    // picks the alpha or the RGBA routine.
    void mixTowardBy (SxImageAlphaByte& target, const SxImageAlphaByte& other, float t) { mixToward (target, other, t); }
    void mixTowardBy (SxImageRgbaBytes& target, const SxImageRgbaBytes& other, float t) { target.mixWith (other, t); }

    void boxPass (const SxImageAlphaByte& s, SxImageAlphaByte& t, float r) { boxBlurInto (s, t, r); }
    void boxPass (const SxImageRgbaBytes& s, SxImageRgbaBytes& t, float r) { boxBlurRgba (s, t, r); }

    /** The real-radius soft blur, shared by the alpha and RGBA entry points. */
    template <typename Image>
    void blurByRealRadius (const Image& source, Image& target, float radius)
    {
        // The negated test sends NaN to the copy as well.
        if (! (radius > 0.0f))
        {
            copyIfDifferent (source, target);
            return;
        }

        // Below radius 3 the source may be read by two passes, and the first already writes the
        // target. An in-place call therefore needs the original set aside before anything is
        // written.
        SxRef<Image> clone;
        const Image& src = readableSource (source, target, clone);

        if (radius < 3.0f)
        {
            // For radius 2.25, c is 3, whole is 2 and t is 0.25, so the result is about three
            // quarters of box 2 and one quarter of box 3. A whole radius makes c - radius exactly
            // 0, which is why t can be compared with 1 directly.
            const float c = std::ceil (radius);
            const float t = 1.0f - (c - radius);
            const float whole = std::trunc (radius);

            if (t == 1.0f)
            {
                boxPass (src, target, whole);
                return;
            }

            // The clone only supplies a buffer of the source's size. Its pixels are overwritten by
            // the pass with c, which is at least 1 here.
            SxRef<Image> wider (src.clone());
            // Below radius 1 the narrower image is the unblurred source: radius 0.5 mixes it
            // halfway toward box 1.
            if (whole < 1.0f)
                target.copyPixelsFrom (src);
            else
                boxPass (src, target, whole);

            boxPass (src, *wider, c);
            mixTowardBy (target, *wider, t);
            return;
        }

        // Half the radius is rounded to a whole R, so the blur grows in steps: radius 3 and radius
        // 4.9 both run R = 2 twice, and radius 5 runs R = 3 twice.
        boxPass (src, target, radius * 0.5f);
        // The second pass needs the first result intact while it overwrites the target.
        SxRef<Image> firstPass (target.clone());
        boxPass (*firstPass, target, radius * 0.5f);
    }

    void realRadiusBlur (const SxImageAlphaByte& s, SxImageAlphaByte& t, float r) { blurAlphaImage (s, t, r); }
    void realRadiusBlur (const SxImageRgbaBytes& s, SxImageRgbaBytes& t, float r) { blurRgbaImage (s, t, r); }

    /** The fraction blend of two real-radius blurs, shared by both image types. */
    template <typename Image>
    void blurBlendedByRealRadius (const Image& source, Image& target, float radius)
    {
        if (! (radius > 0.0f))
        {
            copyIfDifferent (source, target);
            return;
        }

        // Mixing whole radii smooths the steps of blurByRealRadius, which jumps from R = 2 to R =
        // 3 at radius 5: here 4.5 gives an even mix of the blurs for 4 and 5. Up to radius 2 both
        // functions give the same result.
        const float c = std::ceil (radius);
        const float t = 1.0f - (c - radius);
        if (t == 1.0f)
        {
            realRadiusBlur (source, target, radius);
            return;
        }

        // Both blurs below must start from the unblurred image, though the first of them
        // overwrites the target.
        SxRef<Image> clone;
        const Image& src = readableSource (source, target, clone);

        SxRef<Image> scratch (src.clone());
        realRadiusBlur (src, target, std::trunc (radius));   // radius below 1 copies
        realRadiusBlur (src, *scratch, c);
        mixTowardBy (target, *scratch, t);
    }
}

void blurAlphaImage (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius)
{
    blurByRealRadius (source, target, radius);
}

void blurRgbaImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    blurByRealRadius (source, target, radius);
}

void blurAlphaImageBlended (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius)
{
    blurBlendedByRealRadius (source, target, radius);
}

void blurRgbaImageBlended (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    blurBlendedByRealRadius (source, target, radius);
}

//==============================================================================
void boxBlurRgbaAlphaWeighted (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    RgbaRef clone;
    int w = 0, h = 0;
    const auto* opened = openBoxPass (source, target, radius, clone, w, h);
    if (opened == nullptr)
        return;
    const auto& src = *opened;

    // Channels summed: A, R * A, G * A, B * A.
    auto addRow = [&] (int j, int c0, int c1, std::uint64_t* col, bool subtract)
    {
        const std::uint32_t* row = getImageRow (src, j);
        for (int k = c0; k <= c1; ++k, col += 4)
        {
            const std::uint32_t p = row[k];
            // Weighting by alpha keeps the colour of transparent pixels out of the mean. An opaque
            // pixel with red 200 beside a fully transparent one gives red 51000 / 255 = 200 and
            // alpha 127.
            const std::uint64_t a = PackedArgb::getAlpha (p);
            // A product can reach 65025, so a 32-bit sum would overflow at 66052 opaque white
            // pixels. The order of the four values must match the way emit reads sums.
            const std::uint64_t v[4] = { a, a * PackedArgb::getRed (p), a * PackedArgb::getGreen (p),
                                         a * PackedArgb::getBlue (p) };
            for (int c = 0; c < 4; ++c)
                col[c] = subtract ? col[c] - v[c] : col[c] + v[c];
        }
    };

    auto emit = [&] (int x, int y, const std::uint64_t* sums, int countX, int countY)
    {
        const std::uint64_t alphaSum = sums[0], count = (std::uint64_t) countX * (std::uint64_t) countY;
        const auto a = (std::uint8_t) exactQuotient<std::uint64_t> (alphaSum, count, 1.0 / (double) count);
        std::uint8_t colour[3] = { 0, 0, 0 };
        // A fully transparent window would divide by zero, so it keeps colour 0 and the written
        // pixel is 0 in all four channels.
        if (alphaSum != 0)
        {
            const double reciprocal = 1.0 / (double) alphaSum;
            for (int c = 0; c < 3; ++c)
                colour[c] = (std::uint8_t) exactQuotient<std::uint64_t> (sums[c + 1], alphaSum, reciprocal);
        }
        getImageRow (target, y)[x] = PackedArgb::fromArgb (a, colour[0], colour[1], colour[2]);
    };

    runBoxWindows<4, std::uint64_t> (w, h, roundedRadius (radius), roundedRadius (radius),
                                     WriteArea { 0, 0, w - 1, h - 1 }, addRow, emit);
}

//==============================================================================
void boxBlurAlphaFloat (const SxImageAlphaFloat& source, SxImageAlphaFloat& target, float radius,
                        std::optional<PixelRect> rect)
{
    SxImageAlphaFloat clone;
    const SxImageAlphaFloat* src = &readableSource (source, target, clone);

    const int w = std::min (src->width, target.width), h = std::min (src->height, target.height);
    if (w <= 0 || h <= 0 || src->data == nullptr || target.data == nullptr)
        return;

    int r = roundedRadius (radius);
    // The window reaches r - 1 back and r forward. With r = 0 it would hold no pixel and emit
    // would divide by a count of 0, so even radius 0 averages up to 2 x 2 pixels.
    if (r <= 0)
        r = 1;

    WriteArea area { 0, 0, target.width - 1, target.height - 1 };
    if (rect)
        area = { std::max (truncToIntWithMargin (rect->left), 0), std::max (truncToIntWithMargin (rect->top), 0),
                 std::min (truncToIntWithMargin (rect->right), target.width - 1),
                 std::min (truncToIntWithMargin (rect->bottom), target.height - 1) };
    // The bounds so far respect only the target. A smaller source limits them again, because
    // addRow can read just w columns and h rows.
    area.x1 = std::min (area.x1, w - 1);
    area.y1 = std::min (area.y1, h - 1);

    // Summing in double keeps the rounding left behind by repeatedly adding and subtracting floats
    // small.
    auto addRow = [&] (int j, int c0, int c1, double* col, bool subtract)
    {
        const float* row = src->getRow (j);
        if (subtract)
            for (int k = c0; k <= c1; ++k) col[k - c0] -= row[k];
        else
            for (int k = c0; k <= c1; ++k) col[k - c0] += row[k];
    };

    auto emit = [&] (int x, int y, const double* sums, int countX, int countY)
    {
        // Clipping lowers the count at the edges: with r = 1 the last column of the image averages
        // a single column, while the first still averages two if the image is that wide.
        target.getRow (y)[x] = (1.0f / (float) (countX * countY)) * (float) sums[0];
    };

    // With an even number of columns and rows, an unclipped window is centred half a pixel to the
    // right of and below the written pixel.
    runBoxWindows<1, double> (w, h, r - 1, r, area, addRow, emit);
}

//==============================================================================
void assignFromAlphaFloat (SxImageAlphaByte& image, const SxImageAlphaFloat& values)
{
    if (image.pixels == nullptr || values.data == nullptr)
        return;

    // Values are limited before the cast because converting a float whose whole part does not fit
    // a byte is undefined. The cast itself truncates: 0.5 becomes 127.5 and is stored as 127.
    auto clamped = [] (float f)
    {
        const float v = f * 255.0f;
        return v > 0.0f ? std::min (v, 255.0f) : 0.0f;   // NaN gives 0
    };

    // Equal sizes let both buffers be walked as one run, with no row offsets.
    if (image.width == values.width && image.height == values.height)
    {
        const std::size_t n = values.getValueCount();
        for (std::size_t i = 0; i < n; ++i)
            image.pixels[i] = (std::uint8_t) clamped (values.data[i]);
        return;
    }

    const int w = std::min (image.width, values.width), h = std::min (image.height, values.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float v = clamped (values.getRow (y)[x]);
            if (v <= 1.0f)
                v *= 255.0f;
            image.pixels[(std::size_t) y * (std::size_t) image.width + (std::size_t) x] = (std::uint8_t) v;
        }
}
