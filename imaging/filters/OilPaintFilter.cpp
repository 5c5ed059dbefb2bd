/*
 * Gives images a painted look by replacing each pixel with an average of its neighbourhood that
 * strongly favours the most frequent intensities. The public filters turn a mask or a disc into a
 * list of offsets and hand it to oilPaintWithOffsets, which slides one histogram along each row
 * instead of rebuilding it per pixel. The histogram is filled from copies taken before the first
 * write, so results never feed back into later windows. applyWeightedMask runs the mask filter on
 * two overlapping bands, one of them on a WeightedMaskThread, and joins the finished rows
 * afterwards.
 */
#include "imaging/filters/OilPaintFilter.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SystemHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    using namespace PackedArgb;

    // Position of a neighbour relative to the pixel being filtered.
    struct Offset { int dx, dy; };

    /** The integer exponent for repeated squaring, or 0 to use pow. */
    int integerExponent (float exponent) noexcept
    {
        // The tolerance lets a value such as 8.0005 count as 8. Fractions and values outside
        // 1..255 return 0, which sends raise to std::pow.
        if (exponent - std::floor (exponent) < 0.001f && exponent <= 255.0f && exponent >= 1.0f)
            return (int) exponent;
        return 0;
    }

    // Each round squares the base and multiplies it in where the exponent has a bit set. For n = 8
    // the base goes through ratio^2 and ratio^4 to ratio^8, and only that last power enters the
    // result.
    inline float raise (float ratio, int n, float exponent) noexcept
    {
        if (n == 0)
            return std::pow (ratio, exponent);
        float result = 1.0f, square = ratio;
        for (; n != 0; n >>= 1)
        {
            if (n & 1)
                result *= square;
            square *= square;
        }
        return result;
    }

    // The three weights add up to 1, so the truncated sum fits a byte and can index the 256 bins
    // directly.
    std::vector<std::uint8_t> intensitiesOf (const SxImageRgbaBytes& image)
    {
        std::vector<std::uint8_t> values (image.getPixelCount());
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const std::uint32_t p = image.pixels[i];
            values[i] = (std::uint8_t) (0.2126 * getRed (p) + 0.7152 * getGreen (p) + 0.0722 * getBlue (p));
        }
        return values;
    }

    /** A window histogram that slides along a row, with a bit per occupied bin so
        that only those bins are visited (in ascending order, as a full scan would). */
    struct SlidingHistogram
    {
        OilPaintHistogram bins;
        // One bit for each of the 256 bins, set exactly while its count is above 0: bin 130 is bit
        // 2 of word 2. add and remove change it only when a count leaves or reaches 0.
        std::uint64_t occupied[4] = {};

        SlidingHistogram() { std::memset (&bins, 0, sizeof (bins)); }

        void add (int bin, std::uint32_t p) noexcept
        {
            if (bins.counts[bin]++ == 0)
                occupied[bin >> 6] |= std::uint64_t (1) << (bin & 63);
            bins.sums[1][bin] += getRed (p);
            bins.sums[2][bin] += getGreen (p);
            bins.sums[3][bin] += getBlue (p);
        }

        // Must be called with a bin and pixel that were added earlier; otherwise counts go
        // negative and the occupied bits no longer match them.
        void remove (int bin, std::uint32_t p) noexcept
        {
            if (--bins.counts[bin] == 0)
                occupied[bin >> 6] &= ~(std::uint64_t (1) << (bin & 63));
            bins.sums[1][bin] -= getRed (p);
            bins.sums[2][bin] -= getGreen (p);
            bins.sums[3][bin] -= getBlue (p);
        }

        template <typename Visit>
        void forEachOccupied (Visit&& visit) const noexcept
        {
            // bits & (bits - 1) clears the lowest set bit, so the bins come out in ascending
            // order. The loop condition also keeps __builtin_ctzll from being called with 0, for
            // which its result is undefined.
            for (int word = 0; word < 4; ++word)
                for (std::uint64_t bits = occupied[word]; bits != 0; bits &= bits - 1)
                    visit (word * 64 + __builtin_ctzll (bits));
        }

        /** weightedAverageColour over the occupied bins only: empty bins weigh 0 for
            a positive exponent, and adding 0 leaves the float sums as they are. */
        void average (float exponent, int n, std::uint8_t* pixel) const noexcept
        {
            // Starting at 1 keeps the division below valid when the window is empty.
            int maxCount = 1;
            forEachOccupied ([&] (int i) { maxCount = std::max (maxCount, bins.counts[i]); });
            float sum[4] = {};
            // The tiny start value avoids 0 / 0: an empty window gives colour bytes of 0. With
            // exponent 8, a bin half as full as the largest weighs 1/256, so the dominant
            // intensities decide the colour.
            float divisor = 0.000001f;
            forEachOccupied ([&] (int i)
            {
                const int count = bins.counts[i];
                const float weight = raise ((float) count / (float) maxCount, n, exponent);
                for (int c = 1; c < 4; ++c)
                    sum[c] += weight * (float) bins.sums[c][i] / (float) count;
                divisor += weight;
            });
            for (int c = 1; c < 4; ++c)
            {
                const float v = sum[c] / divisor;
                // Converting NaN or a huge float to int is undefined, so NaN becomes 0 and large
                // values are cut to 1.0e6 before the cast.
                pixel[c] = (std::uint8_t) std::clamp (v != v ? 0 : (int) std::min (v, 1.0e6f), 0, 255);
            }
        }
    };

    /** The oil-paint engine: every pixel's window is the offsets around it. The
        window slides along each row: moving right, the offsets with no kernel cell
        to their left leave and those with none to their right come in. */
    void oilPaintWithOffsets (SxImageRgbaBytes& image, const std::vector<Offset>& offsets, float exponent)
    {
        const int w = image.width, h = image.height;
        if (image.pixels == nullptr || w <= 0 || h <= 0)
            return;

        const std::vector<std::uint8_t> intensity = intensitiesOf (image);
        const std::vector<std::uint32_t> source (image.pixels, image.pixels + image.getPixelCount());
        const int n = integerExponent (exponent);

        // Searches the whole list, so building the two edge lists takes time quadratic in the
        // number of offsets, once per call.
        auto inKernel = [&] (int dx, int dy)
        {
            return std::any_of (offsets.begin(), offsets.end(), [=] (const Offset& o) { return o.dx == dx && o.dy == dy; });
        };
        // For offsets -1..1 in one row, leaving holds -1 and entering holds 1: the step from x = 4
        // to 5 drops column 3 and adds column 6. Kernels with holes work too, since each separate
        // run has its own two ends.
        std::vector<Offset> leaving, entering;
        for (const auto& o : offsets)
        {
            if (! inKernel (o.dx - 1, o.dy))
                leaving.push_back (o);
            if (! inKernel (o.dx + 1, o.dy))
                entering.push_back (o);
        }

        SlidingHistogram window;
        auto update = [&] (const std::vector<Offset>& list, int x, int y, bool adding)
        {
            for (const auto& o : list)
            {
                const int sx = x + o.dx, sy = y + o.dy;
                // The unsigned cast turns negative coordinates into large numbers, so one
                // comparison checks both ends. Adding and removing skip the same positions, which
                // keeps the counts balanced at the borders.
                if ((unsigned) sx >= (unsigned) w || (unsigned) sy >= (unsigned) h)
                    continue;
                const std::size_t k = (std::size_t) sy * (std::size_t) w + (std::size_t) sx;
                if (adding)
                    window.add (intensity[k], source[k]);
                else
                    window.remove (intensity[k], source[k]);
            }
        };

        for (int y = 0; y < h; ++y)
        {
            update (offsets, 0, y, true);
            for (int x = 0; x < w; ++x)
            {
                if (x > 0)
                {
                    // Leaving offsets are taken relative to the old position x - 1 and entering
                    // ones relative to the new x; mixing these up would corrupt the histogram.
                    update (leaving, x - 1, y, false);
                    update (entering, x, y, true);
                }
                auto* pixel = reinterpret_cast<std::uint8_t*> (image.pixels + (std::size_t) y * (std::size_t) w + (std::size_t) x);
                // With exponent 0 an empty bin weighs 1 and enlarges the divisor, so the shortcut
                // over occupied bins holds only for positive exponents.
                if (exponent > 0.0f)
                    window.average (exponent, n, pixel);
                else
                    weightedAverageColour (window.bins.counts, window.bins.sums, exponent, pixel, 4);
            }
            // Removing the last window of the row leaves the histogram empty for the next one
            // without clearing all its bins.
            update (offsets, w - 1, y, false);
        }
    }

    /** trunc(size) for kernel sizes, with bad values as 0 and absurd ones limited
        to twice the image's larger side (a window that large already holds every
        pixel). */
    int kernelSize (float size, const SxImageRgbaBytes& image) noexcept
    {
        // Written as a negated comparison so that NaN ends up here as well.
        if (! (size >= 1.0f))
            return 0;
        const float limit = 2.0f * (float) std::max (image.width, image.height) + 2.0f;
        return (int) std::min (size, limit);
    }

    std::vector<Offset> maskOffsets (const SxImageAlphaByte& mask, int a)
    {
        std::vector<Offset> offsets;
        if (mask.pixels == nullptr || mask.width <= 0 || mask.height <= 0)
            return offsets;

        auto kernel = sxAdopt (SxImageAlphaByte::createBlank (a + 1, a + 1));
        kernel->drawScaled (mask, PixelRect (0, 0, (float) mask.width - 1, (float) mask.height - 1),
                            PixelRect (0, 0, (float) a, (float) a), 1);

        // An odd a leaves the last kernel row and column unused so that the window stays centred:
        // a = 5 makes a 6 x 6 kernel, of which cells 0..4 become offsets -2..2.
        const int half = a / 2;
        for (int ky = 0; ky <= 2 * half; ++ky)
            for (int kx = 0; kx <= 2 * half; ++kx)
                if (kernel->pixels[ky * (a + 1) + kx] >= 128)
                    offsets.push_back ({ kx - half, ky - half });
        return offsets;
    }
}

//==============================================================================
void weightedAverageColour (const int* counts, const int (*sums)[256], float exponent, std::uint8_t* pixel,
                            int channelCount) noexcept
{
    int maxCount = 1;
    for (int i = 0; i < 256; ++i)
        maxCount = std::max (maxCount, counts[i]);

    const int n = integerExponent (exponent);
    float sum[4] = {};
    float divisor = 0.000001f;
    // Limits the writes to the four entries of sum and the four bytes of a pixel.
    channelCount = std::clamp (channelCount, 1, 4);

    for (int i = 0; i < 256; ++i)
    {
        const int count = counts[i];
        const float weight = raise ((float) count / (float) maxCount, n, exponent);
        if (count > 0)
            for (int c = 1; c < channelCount; ++c)
                sum[c] += weight * (float) sums[c][i] / (float) count;
        // Empty bins add their weight too, which matters only for exponents that do not turn a
        // ratio of 0 into 0.
        divisor += weight;
    }
    for (int c = 1; c < channelCount; ++c)
    {
        const float v = sum[c] / divisor;
        pixel[c] = (std::uint8_t) std::clamp (v != v ? 0 : (int) std::min (v, 1.0e6f), 0, 255);
    }
}

void weightedMaskFilter (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size)
{
    oilPaintWithOffsets (image, maskOffsets (mask, kernelSize (size, image)), 8.0f);
}

void oilPaintCircle (SxImageRgbaBytes& image, float size)
{
    // A size of 5 gives r = 2 and a disc of 13 offsets.
    const int r = kernelSize (size, image) / 2;
    std::vector<Offset> offsets;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r)
                offsets.push_back ({ dx, dy });
    oilPaintWithOffsets (image, offsets, 8.0f);
}

WeightedMaskThread::WeightedMaskThread (SxImageRgbaBytes& i, const SxImageAlphaByte& m, float s)
    : juce::Thread ("WeightedMaskThread"), image (i), mask (sxAdopt (m.clone())), size (s)
{
}

WeightedMaskThread::~WeightedMaskThread()
{
    // A negative timeout waits without limit instead of killing the thread. run does not check for
    // an exit request, so this lasts until the filter is done, while the members it uses still
    // exist.
    stopThread (-1);
}

void WeightedMaskThread::run()
{
    weightedMaskFilter (image, *mask, size);
}

void applyWeightedMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size)
{
    const int h = image.height, w = image.width;
    const int s = kernelSize (size, image);
    const int half = h / 2;

    // Small images (halves that would overlap past the image) are done in one piece.
    if (getCachedCpuCount() <= 1 || image.pixels == nullptr || w <= 0 || half - s < 0 || half + s > h)
    {
        weightedMaskFilter (image, mask, size);
        return;
    }

    // Each band carries s extra rows beyond the cut, more than the a / 2 rows a window reaches, so
    // the rows kept see all their neighbours. For h = 100 and s = 10, top holds rows 0..59 and
    // bottom rows 40..99.
    auto top = sxAdopt (SxImageRgbaBytes::createBlank (w, half + s));
    auto bottom = sxAdopt (SxImageRgbaBytes::createBlank (w, h - half + s));
    const std::size_t rowWords = (std::size_t) w;
    std::memcpy (top->pixels, image.pixels, rowWords * (std::size_t) (half + s) * 4);
    std::memcpy (bottom->pixels, image.pixels + rowWords * (std::size_t) (half - s), rowWords * (std::size_t) (h - half + s) * 4);

    {
        // The worker writes only to top and this thread only to bottom. Both bands are declared
        // outside this block, so they outlive the worker.
        WeightedMaskThread worker (*top, mask, size);
        const bool started = worker.startThread();
        weightedMaskFilter (*bottom, mask, size);
        // The halves are read only after the worker has exited; it is never abandoned.
        if (started)
            worker.waitForThreadToExit (-1);
        else
            worker.run();
    }

    // Only the rows on each band's own side of the cut are copied back. The first s rows of bottom
    // are overlap, so its row s is image row half.
    std::memcpy (image.pixels, top->pixels, rowWords * (std::size_t) half * 4);
    std::memcpy (image.pixels + rowWords * (std::size_t) half, bottom->pixels + rowWords * (std::size_t) s,
                 rowWords * (std::size_t) (h - half) * 4);
}
