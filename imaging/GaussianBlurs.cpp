/*
 * Blurs byte masks, float masks and four-channel images with Gaussian, stack, Hann and directional
 * kernels. The first three work in two directions one after the other, which keeps the cost far
 * below that of a full square window, while the motion blur walks a line from each pixel. The
 * Gaussian and stack blurs repeat the edge pixels; the Hann and motion blurs average only the
 * pixels inside the image. The byte results are cut, not rounded. Each method checks its sizes and
 * pixel pointers before it touches pixels itself, and returns with nothing filtered when they do
 * not fit.
 */
#include "imaging/GaussianBlurs.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/SxImageAlphaFloat.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    /** Widest kernel half-width accepted (a radius of about 740000 pixels). */
    constexpr int maxKernelHalfWidth = 1 << 20;
}

// Builds an odd-length symmetric kernel whose Gaussian falls to 1/255 at distance b, where a tap
// of 255 would drop to 1. Radius 2 gives b = 3.7, k = 4 and the taps 0, 6, 50, 170, 255, 170, 50,
// 6, 0. They are not normalised; GaussianLineFilter divides by their sum.
std::vector<int> gaussianKernelTaps (double radius)
{
    // Written as a negation so that NaN also gives an empty kernel.
    if (! (radius > 0.0))
        return {};

    const double b = std::fabs (radius * (double) 1.35f) + 1.0;
    const double l = std::log (1.0 / 255.0);
    const double variance = -(b * b) / (2.0 * l);
    const double f = 2.0 * variance;
    const double halfWidth = std::ceil (std::sqrt (-f * l));
    // The limit is applied while the value is still a double, because converting a double too
    // large for int is undefined.
    const int k = (int) std::min (halfWidth, (double) maxKernelHalfWidth);

    std::vector<int> taps ((std::size_t) (2 * k + 1));
    taps[(std::size_t) k] = 255;
    for (int i = 1; i <= k; ++i)
    {
        const int w = (int) (std::exp (-(double) i * (double) i / f) * 255.0);
        taps[(std::size_t) (k + i)] = taps[(std::size_t) (k - i)] = w;
    }
    return taps;
}

namespace
{
    /**
        Convolves one line with the Gaussian taps (edges repeated), using the runs of
        equal values: a run inside the window adds (P[end] - P[start]) * value, P the
        prefix sums of the taps.
    */
    class GaussianLineFilter
    {
    public:
        // Expects an odd number of taps with a sum above 0, since filter divides by that sum.
        // gaussianBlur ensures this by rejecting a radius that is not positive first.
        explicit GaussianLineFilter (const std::vector<int>& taps)
            : k ((int) (taps.size() / 2)), prefix (taps.size() + 1, 0)
        {
            for (std::size_t t = 0; t < taps.size(); ++t)
                prefix[t + 1] = prefix[t] + taps[t];
            total = prefix.back();
        }

        /** Filters values[0 .. n-1] into out[0 .. n-1]. */
        void filter (const std::uint8_t* values, std::uint8_t* out, int n)
        {
            // Needs n of at least 1. The backward scan gives every position the last index of its
            // run of equal values: 5 5 9 9 9 gives 1 1 4 4 4.
            runEnd.resize ((std::size_t) n);
            runEnd[(std::size_t) (n - 1)] = n - 1;
            for (int p = n - 2; p >= 0; --p)
                runEnd[(std::size_t) p] = values[p] == values[p + 1] ? runEnd[(std::size_t) (p + 1)] : p;

            const long long taps = 2LL * k + 1;
            for (int y = 0; y < n; ++y)
            {
                // Tap t covers position y + t - k.
                const long long before = std::clamp ((long long) k - y, 0LL, taps);
                // Index of the first tap past the end of the line, while before counts the taps
                // ahead of position 0. With n = 5, k = 4 and y = 1, taps 0 to 2 repeat values[0]
                // and tap 8 repeats values[4].
                const long long afterStart = std::clamp ((long long) n - y + k, 0LL, taps);
                long long sum = prefix[(std::size_t) before] * values[0]
                              + (total - prefix[(std::size_t) afterStart]) * values[n - 1];

                const int last = (int) std::min ((long long) y + k, (long long) n - 1);
                // Takes one step per run rather than per pixel, so flat stretches of a mask cost
                // little even with a wide kernel. A run that began left of the window is entered
                // in the middle, and one that leaves it is cut at last.
                for (int s = (int) std::max ((long long) y - k, 0LL); s <= last;)
                {
                    const int e = std::min (runEnd[(std::size_t) s], last);
                    sum += (prefix[(std::size_t) (e - y + k + 1)] - prefix[(std::size_t) (s - y + k)]) * values[s];
                    s = e + 1;
                }

                // The taps used for each pixel add up to exactly total, so a constant line comes
                // out unchanged and the quotient fits a byte.
                out[y] = (std::uint8_t) (sum / total);
            }
        }

    private:
        int k;
        std::vector<long long> prefix;
        long long total = 0;
        std::vector<int> runEnd;
    };
}

// Filters columns, then rows, in place. Both passes cut to bytes, so swapping them could change
// some values.
void gaussianBlur (SxImageAlphaByte& image, double radius)
{
    const int w = image.width, h = image.height;
    if (! (radius > 0.0) || w < 1 || h < 1 || image.pixels == nullptr)
        return;

    GaussianLineFilter filter (gaussianKernelTaps (radius));
    std::vector<std::uint8_t> line ((std::size_t) std::max (w, h)), result ((std::size_t) std::max (w, h));

    for (int x = 0; x < w; ++x)
    {
        for (int y = 0; y < h; ++y)
            line[(std::size_t) y] = image.pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x];
        // The output must not overlap the input, because later positions still read earlier values
        // and the run table describes the unfiltered line. Hence the copy into line, which also
        // lets the row pass write straight into the image.
        filter.filter (line.data(), result.data(), h);
        for (int y = 0; y < h; ++y)
            image.pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x] = result[(std::size_t) y];
    }

    for (int y = 0; y < h; ++y)
    {
        std::uint8_t* row = image.pixels + (std::size_t) y * (std::size_t) w;
        std::memcpy (line.data(), row, (std::size_t) w);
        filter.filter (line.data(), row, w);
    }
}

//==============================================================================
namespace
{
    /** One stack-blur pass over a line of n values read with a stride:
        out[i] = trunc(sum((r + 1 - |k|) * v[clamp(i + k)]) / (r + 1)^2). */
    template <typename In, typename Out>
    void stackBlurLine (const In* in, std::ptrdiff_t inStride, Out* out, std::ptrdiff_t outStride, int n, int r)
    {
        auto v = [&] (long long i) -> std::uint32_t
        {
            return (std::uint32_t) in[std::clamp (i, 0LL, (long long) n - 1) * inStride];
        };

        // The weights 1, 2 ... r + 1 ... 2, 1 add up to (r + 1)^2; for r = 2 that is 1 + 2 + 3 + 2
        // + 1 = 9.
        const std::uint64_t divisor = (std::uint64_t) (r + 1) * (std::uint64_t) (r + 1);
        std::uint64_t sum = 0, sumIn = 0, sumOut = 0;
        for (long long k = -r; k <= r; ++k)
            sum += (std::uint64_t) (r + 1 - std::llabs (k)) * v (k);
        // sumIn holds the r + 1 values right of the centre, which gain weight at the next step;
        // sumOut holds the centre and the r values left of it, which lose weight. At the start the
        // latter are all copies of v (0).
        for (long long m = 1; m <= r + 1; ++m)
            sumIn += v (m);
        sumOut = (std::uint64_t) (r + 1) * v (0);

        for (long long i = 0; i < n; ++i)
        {
            out[i * outStride] = (Out) (sum / divisor);
            // Moving from i to i + 1: the right half gains weight, the left half loses it.
            sum = sum + sumIn - sumOut;
            // Both sums shift one place along with the centre, so the cost per pixel does not
            // depend on r. For 0 0 9 0 0 and r = 1 the window sums are 0, 9, 18, 9, 0 and the
            // output is 0 2 4 2 0. Input already passed is read again here, so in and out must be
            // separate.
            sumOut = sumOut + v (i + 1) - v (i - r);
            sumIn = sumIn + v (i + r + 2) - v (i + 1);
        }
    }
}

void stackBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    // Fractions are dropped, so a radius of 0.9 counts as 0 and takes the plain copy below.
    const int r = (int) std::clamp (std::trunc (radius), -1.0f, 1.0e6f);
    if (r < 1)
    {
        if (&source != &target)
            target.copyPixelsFrom (source);
        return;
    }

    const int w = target.width, h = target.height;
    if (source.width != w || source.height != h || w <= 0 || h <= 0
        || source.pixels == nullptr || target.pixels == nullptr)
        return;

    const std::size_t count = (std::size_t) w * (std::size_t) h;
    // Holds the horizontal result, one plane per channel. The source has been read completely
    // before the target is written, so both may be the same image. All four channels are filtered
    // alike, with no weighting by alpha.
    std::vector<std::uint32_t> planes (count * 4);
    const auto* srcBytes = reinterpret_cast<const std::uint8_t*> (source.pixels);

    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < h; ++y)
            stackBlurLine (srcBytes + (std::size_t) y * (std::size_t) w * 4 + (std::size_t) c, 4,
                           planes.data() + (std::size_t) c * count + (std::size_t) y * (std::size_t) w, 1, w, r);

    auto* dstBytes = reinterpret_cast<std::uint8_t*> (target.pixels);
    for (int c = 0; c < 4; ++c)
        for (int x = 0; x < w; ++x)
            stackBlurLine (planes.data() + (std::size_t) c * count + (std::size_t) x, (std::ptrdiff_t) w,
                           dstBytes + (std::size_t) x * 4 + (std::size_t) c, (std::ptrdiff_t) w * 4, h, r);
}

//==============================================================================
void hannBlurAlphaFloat (const SxImageAlphaFloat& source, SxImageAlphaFloat& target, float radius,
                         std::optional<PixelRect> rect)
{
    SxImageAlphaFloat clone;
    // src may refer to clone, so clone has to live as long as src is read.
    const SxImageAlphaFloat* src = &readableSource (source, target, clone);

    const int w = std::min (src->width, target.width), h = std::min (src->height, target.height);
    if (w <= 0 || h <= 0 || src->data == nullptr || target.data == nullptr)
        return;

    const int r = std::max (NumericConversions::truncToIntWithMargin (std::floor ((double) radius + 0.5)), 0);

    // Offsets beyond the image never occur, so only those weights are made.
    std::vector<float> weight ((std::size_t) std::min (r, std::max (w, h)) + 1);
    // A raised cosine that would reach 0 at distance r + 1, just outside the window. Radius 1
    // gives the weights 1 and 0.5.
    for (int i = 0; i < (int) weight.size(); ++i)
        weight[(std::size_t) i] = (std::cos ((float) i / (float) (r + 1) * 3.141592f) + 1.0f) * 0.5f;

    const auto bound = NumericConversions::truncToIntWithMargin;
    int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
    if (rect)
    {
        x0 = std::max (bound (rect->left), 0);
        y0 = std::max (bound (rect->top), 0);
        // The right and bottom edges are inclusive. Target pixels outside the clipped rectangle
        // keep their values.
        x1 = std::min ({ bound (rect->right), target.width - 1, w - 1 });
        y1 = std::min ({ bound (rect->bottom), target.height - 1, h - 1 });
    }
    if (x1 < x0 || y1 < y0)
        return;

    // Only columns within r of the rectangle are summed. The long long arithmetic keeps x1 + r
    // from overflowing for a huge radius.
    const int c0 = (int) std::max ((long long) x0 - r, 0LL), c1 = (int) std::min ((long long) x1 + r, (long long) w - 1);
    std::vector<float> columnSum ((std::size_t) (c1 - c0 + 1));

    for (int y = y0; y <= y1; ++y)
    {
        const int j0 = (int) std::max ((long long) y - r, 0LL), j1 = (int) std::min ((long long) y + r, (long long) h - 1);

        float weightSum = 0.0f;
        for (int j = j0; j <= j1; ++j)
            weightSum += weight[(std::size_t) std::abs (j - y)];

        // Collapses the rows around y into one weighted sum per column, which every pixel of this
        // row then reuses, so a pixel costs about 2r + 1 steps instead of the square of that.
        std::fill (columnSum.begin(), columnSum.end(), 0.0f);
        for (int j = j0; j <= j1; ++j)
        {
            const float wj = weight[(std::size_t) std::abs (j - y)];
            const float* row = src->getRow (j);
            for (int k = c0; k <= c1; ++k)
                columnSum[(std::size_t) (k - c0)] += wj * row[k];
        }

        float* out = target.getRow (y);
        for (int x = x0; x <= x1; ++x)
        {
            float num = 0.0f, den = 0.0f;
            const int first = (int) std::max ((long long) x - r, 0LL);
            const int last = (int) std::min ((long long) x + r, (long long) w - 1);
            for (int k = first; k <= last; ++k)
            {
                const float wk = weight[(std::size_t) std::abs (k - x)];
                num += wk * columnSum[(std::size_t) (k - c0)];
                den += wk * weightSum;
            }
            // Divides by the weights that were actually inside the image, so borders do not
            // darken. In a corner with radius 1, den is 1.5 * 1.5 = 2.25. The centre weight of 1
            // keeps den above 0.
            out[x] = num / den;
        }
    }
}

//==============================================================================
void motionBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float length, float angle,
                     bool bothDirections)
{
    const int steps = (int) std::clamp (std::trunc (length), -1.0f, 1.0e9f);
    // Leaves the target as it is, without copying the source into it.
    if (steps < 1)
        return;

    SxRef<SxImageRgbaBytes> clone;
    const SxImageRgbaBytes* src = &source;
    // Blurring in place reads from a copy; otherwise the walks would pick up pixels that are
    // already blurred.
    if (&source == &target)
    {
        clone.reset (source.clone());
        src = clone.get();
    }

    const int w = std::min (src->width, target.width), h = std::min (src->height, target.height);
    if (w <= 0 || h <= 0 || src->pixels == nullptr || target.pixels == nullptr)
        return;

    // The angle is in radians. Both components are cut towards zero, so a length of 1 at 45
    // degrees gives dx = dy = 0.
    const int dx = (int) ((double) std::cos (angle) * steps);
    const int dy = (int) ((double) std::sin (angle) * steps);
    const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const int ax = std::abs (dx), ay = std::abs (dy);
    const bool steep = ay > ax;
    const long long major = std::max (ax, ay), minor = std::min (ax, ay);
    const long long e0 = 2 * minor - major;

    struct Sums { std::uint64_t a = 0, ar = 0, ag = 0, ab = 0, n = 0; };

    // Walks an integer line in the Bresenham manner, one pixel along the longer axis per step, and
    // e decides when to move along the shorter one. With dx = 4, dy = 2 and 5 steps it visits
    // (0,0), (1,1), (2,1), (3,2), (4,2).
    auto walk = [&] (int x, int y, int stepX, int stepY, Sums& s)
    {
        long long e = e0;
        for (int i = 0; i < steps; ++i)
        {
            // Ends the walk at the image border, so pixels near it average fewer samples.
            if (x < 0 || y < 0 || x >= src->width || y >= src->height)
                break;

            const std::uint32_t p = getImageRow (*src, y)[x];
            const std::uint64_t a = PackedArgb::getAlpha (p);
            s.a += a;
            s.ar += a * PackedArgb::getRed (p);
            s.ag += a * PackedArgb::getGreen (p);
            s.ab += a * PackedArgb::getBlue (p);
            ++s.n;

            // Without the test on major, a direction of zero length would loop forever, since e
            // would start at 0 and never fall.
            while (e >= 0 && major != 0)
            {
                if (steep) x += stepX; else y += stepY;
                e -= 2 * major;
            }
            e += 2 * minor;
            if (steep) y += stepY; else x += stepX;
        }
    };

    for (int y = 0; y < h; ++y)
    {
        std::uint32_t* out = getImageRow (target, y);
        for (int x = 0; x < w; ++x)
        {
            Sums s;
            walk (x, y, sx, sy, s);
            if (bothDirections)
                walk (x, y, -sx, -sy, s);

            // The start pixel lies inside the source, so s.n is at least 1.
            const auto a = (std::uint8_t) (s.a / s.n);
            std::uint32_t word = out[x];
            // Colours are weighted by alpha so that transparent pixels do not tint the result: an
            // opaque red and a fully transparent pixel give alpha 127 with red still 255. A
            // nonzero mean alpha also means s.a is above 0, so the divisions are defined.
            if (a != 0)
                word = PackedArgb::fromArgb (a, (std::uint8_t) (s.ar / s.a), (std::uint8_t) (s.ag / s.a),
                                             (std::uint8_t) (s.ab / s.a));
            else
                word = PackedArgb::withAlpha (word, 0);
            out[x] = word;
        }
    }
}
