/*
 * Replaces pixels by the median of their square neighbourhood in two ways, both counting values in
 * histograms instead of sorting. The image functions check sizes, take a private copy when source
 * and destination are one image, and pass raw rows to a planner that cuts the width into
 * overlapping stripes. The stripe filter slides column histograms down the rows and a kernel
 * histogram along the columns. The threaded variant runs the same path on two overlapping row
 * bands with separate buffers, so the threads share no pixels. The last filter keeps histograms
 * per output row, walks the columns and leaves alpha alone.
 */
#include "imaging/MedianFilter.h"

#include "imaging/PixelHelpers.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    /** Kernel histogram of one channel: 16 coarse counters and 16 x 16 fine ones. */
    struct KernelHistogram
    {
        // A value v is counted in coarse[v >> 4] and fine[v >> 4][v & 15]: 183 goes to coarse[11]
        // and fine[11][7]. The coarse counters follow each output pixel, while a fine row is
        // brought up to date only when the median falls into it, so the other fine rows may be
        // stale.
        std::int32_t coarse[16];
        std::int32_t fine[16][16];
    };

    /** Bytes one kernel histogram counts for in the stripe planning. */
    constexpr long long kHistogramBytes = 1088;

    inline void histogramAdd (const std::int32_t* x, std::int32_t* y) noexcept
    {
        for (int i = 0; i < 16; ++i)
            y[i] += x[i];
    }

    inline void histogramSub (const std::int32_t* x, std::int32_t* y) noexcept
    {
        for (int i = 0; i < 16; ++i)
            y[i] -= x[i];
    }

    inline void histogramMulAdd (int a, const std::int32_t* x, std::int32_t* y) noexcept
    {
        for (int i = 0; i < 16; ++i)
            y[i] += a * x[i];
    }

    inline int limitRadius (int r) noexcept
    {
        // At the limit a window holds (2 * 23000 + 1)^2 = 2116092001 samples, which still fits a
        // 32-bit counter (up to 2147483647) even if they all fall into one bin.
        return std::clamp (r, 0, kMaxMedianRadius);
    }

    /** Copies height rows of rowBytes bytes. */
    void copyRows (const std::uint8_t* src, std::uint8_t* dst, int rowBytes, int height, int srcStep, int dstStep) noexcept
    {
        // memmove lets source and destination be the same memory; bytes between rowBytes and the
        // step stay untouched.
        for (int y = 0; y < height; ++y)
            std::memmove (dst + (std::size_t) dstStep * (std::size_t) y, src + (std::size_t) srcStep * (std::size_t) y,
                          (std::size_t) rowBytes);
    }
}

//==============================================================================
void constantTimeMedianStripe (const std::uint8_t* src, std::uint8_t* dst, int n, int m, int srcStep, int dstStep,
                               int radius, int cn, bool padLeft, bool padRight)
{
    if (src == nullptr || dst == nullptr || n <= 0 || m <= 0 || cn <= 0)
        return;

    // The header also offers this function on its own, so it limits the radius itself instead of
    // relying on constantTimeMedian.
    const int r = limitRadius (radius);
    // The counters are ordered by channel, then (in hFine) by coarse bin, then by column, so the
    // groups of 16 that a sliding window reads one after another lie side by side.
    std::vector<std::int32_t> hCoarse ((std::size_t) 16 * (std::size_t) n * (std::size_t) cn, 0);
    std::vector<std::int32_t> hFine ((std::size_t) 256 * (std::size_t) n * (std::size_t) cn, 0);

    // Column histogram counters of value v at column j, channel c.
    const auto columnOp = [&] (int c, int j, int v, int delta) noexcept
    {
        hCoarse[(std::size_t) 16 * ((std::size_t) n * (std::size_t) c + (std::size_t) j) + (std::size_t) (v >> 4)] += delta;
        hFine[(std::size_t) 16 * ((std::size_t) n * (std::size_t) (16 * c + (v >> 4)) + (std::size_t) j) + (std::size_t) (v & 15)] += delta;
    };
    // delta is a weight: 1 for an entering row, -1 for a leaving one, r + 1 for the repeats of the
    // top row.
    const auto rowOp = [&] (int row, int delta) noexcept
    {
        const std::uint8_t* p = src + (std::size_t) srcStep * (std::size_t) row;
        for (int j = 0; j < n; ++j)
            for (int c = 0; c < cn; ++c)
                columnOp (c, j, p[cn * j + c], delta);
    };
    const auto coarseOf = [&] (int c, int j) noexcept
    {
        return &hCoarse[(std::size_t) 16 * ((std::size_t) n * (std::size_t) c + (std::size_t) j)];
    };
    const auto fineOf = [&] (int c, int k, int j) noexcept
    {
        return &hFine[(std::size_t) 16 * ((std::size_t) n * (std::size_t) (16 * c + k) + (std::size_t) j)];
    };

    // The window of the row above row 0: row 0 counted r + 2 times, then rows
    // 1 .. r - 1 (repeating the last row when the image is shorter).
    rowOp (0, r + 1);
    for (int i = 0; i < r; ++i)
        rowOp (std::min (i, m - 1), 1);

    std::vector<KernelHistogram> H ((std::size_t) cn);
    // A marker is one past the last column summed into its fine segment; the segment covers the 2r
    // + 1 columns before the marker.
    std::vector<std::array<int, 16>> markers ((std::size_t) cn);
    // A window has 4r^2 + 4r + 1 samples, so the median is the first value whose running count
    // exceeds t. For r = 1, t is 4 and the fifth smallest of nine samples is chosen.
    const std::int64_t t = 2 * (std::int64_t) r * r + 2 * (std::int64_t) r;

    for (int i = 0; i < m; ++i)
    {
        // Moves the column histograms from the window of row i - 1 to that of row i. With r = 2,
        // row 0 drops one copy of row 0 and adds row 2, leaving row 0 three times and rows 1 and 2
        // once. dst must not overlay src: row i - r - 1 is read again after its output was stored,
        // and it must subtract the same values it once added.
        rowOp (std::max (0, i - r - 1), -1);
        rowOp (std::min (m - 1, i + r), 1);

        std::memset (H.data(), 0, sizeof (KernelHistogram) * (std::size_t) cn);
        for (auto& mk : markers)
            mk.fill (0);

        for (int c = 0; c < cn; ++c)
        {
            // The coarse sum starts one column short of the first window, because the loop below
            // adds column j + r before it searches. With padLeft and r = 2 it holds column 0 three
            // times (for columns -2, -1 and 0) and column 1; j = 0 then adds column 2.
            if (padLeft)
                histogramMulAdd (r, coarseOf (c, 0), H[(std::size_t) c].coarse);
            for (int j = 0; j < (padLeft ? r : 2 * r); ++j)
                histogramAdd (coarseOf (c, std::min (j, n - 1)), H[(std::size_t) c].coarse);
            // Marker 0 stands for the columns -2r - 1 .. -1, which all replicate column 0, hence
            // the weight 2r + 1. The sliding update below is therefore valid from its first step.
            for (int k = 0; k < 16; ++k)
                histogramMulAdd (2 * r + 1, fineOf (c, k, 0), H[(std::size_t) c].fine[k]);
        }

        std::uint8_t* outRow = dst + (std::size_t) dstStep * (std::size_t) i;
        const int jEnd = padRight ? n : n - r;

        for (int j = padLeft ? 0 : r; j < jEnd; ++j)
        {
            for (int c = 0; c < cn; ++c)
            {
                KernelHistogram& kh = H[(std::size_t) c];
                int* luc = markers[(std::size_t) c].data();

                // Column j + r enters while column j - r is still counted, so the coarse counters
                // now cover the full window.
                histogramAdd (coarseOf (c, std::min (j + r, n - 1)), kh.coarse);

                // Median at coarse level.
                std::int64_t sum = 0;
                int k = 0;
                for (; k < 16; ++k)
                {
                    sum += kh.coarse[k];
                    if (sum > t)
                    {
                        // Takes bin k back out, so sum is the number of samples below 16 * k and
                        // the search inside the segment can go on from there.
                        sum -= kh.coarse[k];
                        break;
                    }
                }
                if (k > 15)
                    k = 15; // unreachable: the window holds (2r + 1)^2 > t samples

                // Bring fine segment k up to date.
                if (luc[k] <= j - r)
                {
                    // The last summed column, luc[k] - 1, lies left of the window, so nothing can
                    // be reused and the segment is summed afresh from column j - r.
                    std::memset (kh.fine[k], 0, sizeof (kh.fine[k]));
                    for (luc[k] = j - r; luc[k] < std::min (j + r + 1, n); ++luc[k])
                        histogramAdd (fineOf (c, k, luc[k]), kh.fine[k]);
                    if (luc[k] < j + r + 1)
                    {
                        // Window columns past n - 1 repeat the last column. With n = 10, r = 2 and
                        // j = 9, columns 7 to 9 have been summed and 9 + 2 + 1 - 10 = 2 more
                        // copies of column 9 are added.
                        histogramMulAdd (j + r + 1 - n, fineOf (c, k, n - 1), kh.fine[k]);
                        luc[k] = j + r + 1;
                    }
                }
                else
                {
                    // The summed columns overlap the window, so the segment slides: each step
                    // removes the column 2r + 1 places behind the entering one. Clamping both
                    // indices repeats the edge columns, which keeps the total at 2r + 1 columns.
                    for (; luc[k] < j + r + 1; ++luc[k])
                    {
                        histogramSub (fineOf (c, k, std::max (luc[k] - 2 * r - 1, 0)), kh.fine[k]);
                        histogramAdd (fineOf (c, k, std::min (luc[k], n - 1)), kh.fine[k]);
                    }
                }

                // Column j - r leaves only after the coarse search that needed it; the next j
                // expects the 2r columns that remain.
                histogramSub (coarseOf (c, std::max (j - r, 0)), kh.coarse);

                // Median inside the segment.
                const std::int32_t* segment = kh.fine[k];
                // Bin 15 needs no test, as it is the only one left when 0 .. 14 fail. With r = 1,
                // three samples below the segment and counts 1, 0, 2, the sum runs 4, 4, 6 and
                // passes t = 4 at b = 2.
                int b = 0;
                for (; b < 15; ++b)
                {
                    sum += segment[b];
                    if (sum > t)
                        break;
                }
                outRow[cn * j + c] = (std::uint8_t) (16 * k + b);
            }
        }
    }
}

void constantTimeMedian (const std::uint8_t* src, std::uint8_t* dst, int width, int height, int srcStep, int dstStep,
                         int radius, int channels, std::size_t budget)
{
    if (src == nullptr || dst == nullptr || width <= 0 || height <= 0 || channels <= 0)
        return;

    const int r = limitRadius (radius);
    // A window of one pixel is its own median, so no histograms are needed.
    if (r == 0)
    {
        copyRows (src, dst, width * channels, height, srcStep, dstStep);
        return;
    }

    // The 2r overlap columns use up budget too. A budget of 524288 with r = 10 gives 481 - 20 =
    // 461; a large radius makes the result negative.
    const long long perStripe = (long long) (budget / (std::size_t) kHistogramBytes) - 2LL * r;

    // An image no wider than the window, or a budget that leaves no columns: one
    // stripe padded on both sides.
    if (width <= 2 * r + 1 || perStripe <= 0)
    {
        constantTimeMedianStripe (src, dst, width, height, srcStep, dstStep, r, channels, true, true);
        return;
    }

    // Rounding up keeps a stripe, overlap included, within perStripe + 2r columns; stripeWidth
    // then spreads the columns evenly. For width 2000, r = 10 and perStripe 461 there are
    // ceil(1980 / 461) = 5 stripes of ceil(2080 / 5) = 416 columns.
    const long long stripes = ((long long) width - 2LL * r + perStripe - 1) / perStripe;
    const long long stripeWidth = ((long long) width + stripes * 2LL * r - 2LL * r + stripes - 1) / stripes;

    // Advancing by stripeWidth - 2r makes the written columns join without gap or overlap: in the
    // example the first stripe writes columns 0 .. 405, and the second starts at 396 and writes
    // from 396 + 10 = 406.
    for (long long i = 0;; i += stripeWidth - 2LL * r)
    {
        long long stride = stripeWidth;
        // When the rest would be narrower than one window, this stripe runs to the right edge. In
        // the example, i = 1584 leaves 2000 - 1980 = 20 columns, fewer than 21, so the stripe
        // takes the last 416.
        if (i + stripeWidth - 2LL * r >= width || width - (i + stripeWidth - 2LL * r) < 2LL * r + 1)
            stride = width - i;

        const bool last = stride == width - i;
        constantTimeMedianStripe (src + (std::size_t) channels * (std::size_t) i, dst + (std::size_t) channels * (std::size_t) i,
                                  (int) stride, height, srcStep, dstStep, r, channels, i == 0, last);
        if (last)
            break;
    }
}

//==============================================================================
void medianFilterAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius)
{
    if (source.pixels == nullptr || destination.pixels == nullptr
        || source.width != destination.width || source.height != destination.height)
        return;

    SxRef<SxImageAlphaByte> copy;
    const SxImageAlphaByte* from = &readableSource (source, destination, copy);

    constantTimeMedian (from->pixels, destination.pixels, source.width, source.height, source.width, destination.width,
                        radius, 1, kMedianStripeBudget);
}

void medianFilterRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int radius)
{
    if (source.pixels == nullptr || destination.pixels == nullptr
        || source.width != destination.width || source.height != destination.height)
        return;

    SxRef<SxImageRgbaBytes> copy;
    const SxImageRgbaBytes* from = &readableSource (source, destination, copy);

    // Each 32-bit pixel is filtered as four interleaved bytes, so the width counts pixels while
    // the steps count bytes.
    constantTimeMedian (reinterpret_cast<const std::uint8_t*> (from->pixels),
                        reinterpret_cast<std::uint8_t*> (destination.pixels), source.width, source.height,
                        source.width * 4, destination.width * 4, radius, 4, kMedianStripeBudget);
}

//==============================================================================
MedianFilterAlphaThread::MedianFilterAlphaThread (SxImageAlphaByte& im, int r)
    : juce::Thread ("MedianFilterAlphaThread"), image (sxRetain (&im)), radius (r) {}

MedianFilterAlphaThread::~MedianFilterAlphaThread()
{
    // run() uses the members of this class, so the thread has to end before they are destroyed. It
    // does not poll for an exit request, so the wait lasts until the filter is done.
    stopThread (-1);
}

void MedianFilterAlphaThread::run()
{
    medianFilterAlpha (*image, *image, radius);
}

MedianFilterColorThread::MedianFilterColorThread (SxImageRgbaBytes& im, int r)
    : juce::Thread ("MedianFilterColorThread"), image (sxRetain (&im)), radius (r) {}

MedianFilterColorThread::~MedianFilterColorThread()
{
    // Joins here for the same reason as the alpha worker: run() reads the image and radius
    // members.
    stopThread (-1);
}

void MedianFilterColorThread::run()
{
    medianFilterRgba (*image, *image, radius);
}

namespace
{
    /** Splits the rows at half = height / 2 into a top part (rows 0 .. half + r - 1)
        filtered by a worker and a bottom part (rows half - r .. height - 1) filtered
        by the caller, then copies the rows each part owns back. The worker is
        joined without a time limit before its image is read. */
    template <typename Image, typename Worker, typename Filter>
    void filterInTwoHalves (Image& image, int radius, Filter filter)
    {
        // Limited first, because the overlap must match the radius the filter really uses; a
        // negative one would cut rows off both parts.
        const int r = limitRadius (radius);
        const int w = image.width, h = image.height;
        if (image.pixels == nullptr || w <= 0 || h <= 0)
            return;
        // A single row cannot be split: half would be 0 and the top part would own no row.
        if (h < 2)
        {
            filter (image, image, r);
            return;
        }

        constexpr std::size_t bytesPerPixel = sizeof (*image.pixels);
        const std::size_t rowBytes = (std::size_t) w * bytesPerPixel;
        auto* bytes = reinterpret_cast<std::uint8_t*> (image.pixels);

        const int half = h / 2;
        // The r extra rows give the rows beside the cut their full window. With h = 10 and r = 3
        // the top part holds rows 0 .. 7 and the bottom part rows 2 .. 9; row 4 needs rows up to
        // 7, and row 5 needs rows from 2.
        const int topRows = std::min (half + r, h);
        const int bottomStart = std::max (half - r, 0);

        auto top = sxAdopt (Image::createBlank (w, topRows));
        auto bottom = sxAdopt (Image::createBlank (w, h - bottomStart));
        std::memcpy (top->pixels, bytes, rowBytes * (std::size_t) topRows);
        std::memcpy (bottom->pixels, bytes + rowBytes * (std::size_t) bottomStart, rowBytes * (std::size_t) (h - bottomStart));

        {
            // If the caller's own filter call throws, unwinding destroys the worker, whose
            // destructor joins the thread.
            auto worker = std::make_unique<Worker> (*top, r);
            const bool started = worker->startThread();

            filter (*bottom, *bottom, r);

            if (started)
                worker->waitForThreadToExit (-1);
            else
                worker->run(); // no thread to be had: the caller does the top half too
        }

        std::memcpy (bytes, top->pixels, rowBytes * (std::size_t) half);
        // Skips the rows that only served as context: in the example, image row 5 is row 5 - 2 = 3
        // of the bottom part.
        std::memcpy (bytes + rowBytes * (std::size_t) half,
                     reinterpret_cast<const std::uint8_t*> (bottom->pixels) + rowBytes * (std::size_t) (half - bottomStart),
                     rowBytes * (std::size_t) (h - half));
    }
}

void medianFilterThreaded (SxImageAlphaByte& image, int radius)
{
    filterInTwoHalves<SxImageAlphaByte, MedianFilterAlphaThread> (
        image, radius, [] (const SxImageAlphaByte& s, SxImageAlphaByte& d, int r) { medianFilterAlpha (s, d, r); });
}

void medianFilterThreaded (SxImageRgbaBytes& image, int radius)
{
    filterInTwoHalves<SxImageRgbaBytes, MedianFilterColorThread> (
        image, radius, [] (const SxImageRgbaBytes& s, SxImageRgbaBytes& d, int r) { medianFilterRgba (s, d, r); });
}

//==============================================================================
int histogramPercentile (const int* counts, int count) noexcept
{
    long long sum = 0;
    for (int i = 0; i < 256; ++i)
    {
        sum += counts[i];
        if (sum >= count)
            return i;
    }
    return 0;
}

void medianFilterRgbaHistogram (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    if (source.pixels == nullptr || destination.pixels == nullptr
        || source.width != destination.width || source.height != destination.height)
        return;

    const int w = source.width, h = source.height;
    // The negated comparison also sends a radius that is not a number to the copy path.
    if (! (radius > 0.0f) || 3.0f * radius > (float) w || 3.0f * radius > (float) h)
    {
        if (&source != &destination)
            destination.copyPixelsFrom (source);
        return;
    }

    SxRef<SxImageRgbaBytes> copy;
    const SxImageRgbaBytes* src = &readableSource (source, destination, copy);

    const int d = (int) std::lround (radius);
    const int k = 2 * d + 1;
    // The rank of the median is half the window, rounded up. Radius 1 gives k = 3 and t = 5, the
    // fifth of nine samples; radius 0.4 gives k = 1 and t = 1, which keeps the pixel's own colour.
    const int t = (int) std::ceil ((double) k * (double) k * 0.5);

    // Three 256-bin histograms per output row.
    std::vector<int> hist ((std::size_t) h * 3 * 256, 0);
    const auto histOf = [&] (int y) noexcept { return hist.data() + (std::size_t) y * 3 * 256; };
    const auto at = [&] (int x, int y) noexcept
    {
        return getImageRow (*src, std::clamp (y, 0, h - 1))[std::clamp (x, 0, w - 1)];
    };
    const auto count = [] (int* hh, std::uint32_t p, int delta) noexcept
    {
        // The low byte, alpha, is not counted; the other three use the bins from 0, 256 and 512.
        hh[(p >> 8) & 0xffu] += delta;
        hh[256 + ((p >> 16) & 0xffu)] += delta;
        hh[512 + (p >> 24)] += delta;
    };

    // Fills the windows of column 0 in full; later columns only apply differences to them.
    for (int y = 0; y < h; ++y)
        for (int j = -d; j <= d; ++j)
            for (int i = -d; i <= d; ++i)
                count (histOf (y), at (i, y + j), 1);

    for (int x = 0; x < w; ++x)
    {
        if (x > 0)
        {
            // Every window row, replicated edge rows included, moves one column.
            for (int j = -d; j <= h - 1 + d; ++j)
            {
                // Pixel row j lies in the windows of output rows j - d .. j + d, so one pair of
                // reads serves them all. With d = 1, j = -1 repeats row 0 and changes output row 0
                // only.
                const std::uint32_t added = at (x + d, j);
                const std::uint32_t removed = at (x - d - 1, j);
                // Equal colours would cancel out, so the updates are skipped; the mask leaves out
                // the uncounted alpha.
                if (((added ^ removed) & 0xffffff00u) == 0)
                    continue;
                for (int y = std::max (0, j - d); y <= std::min (h - 1, j + d); ++y)
                {
                    count (histOf (y), added, 1);
                    count (histOf (y), removed, -1);
                }
            }
        }

        for (int y = 0; y < h; ++y)
        {
            const int* hh = histOf (y);
            std::uint32_t& out = getImageRow (destination, y)[x];
            out = (out & 0xffu)
                | ((std::uint32_t) histogramPercentile (hh, t) << 8)
                | ((std::uint32_t) histogramPercentile (hh + 256, t) << 16)
                | ((std::uint32_t) histogramPercentile (hh + 512, t) << 24);
        }
    }
}
